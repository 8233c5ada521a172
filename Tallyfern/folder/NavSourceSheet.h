#pragma once

// The sheet that sets where a fund's net asset value comes from: a ticker whose quote gives it,
// or a value the user types. Saving writes the item through the store, and only while the edit
// lock lets the item be changed; a locked item's sheet shows the source without a Save button.

#include "Tallyfern/folder/FolderPageServices.h"
#include "Tallyfern/folder/logic/NavSourceState.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tallyfern::ui {

class NavSourceSheet final : public QDialog {
    Q_OBJECT

public:
    NavSourceSheet(const FolderPageServices& services, const Item& item, QWidget* parent = nullptr);

    [[nodiscard]] const NavSourceState& state() const { return m_state; }
    void save();

private:
    void sync();

    FolderPageServices m_services;
    std::string m_itemId;
    NavSourceState m_state;
    QRadioButton* m_symbolMode;
    QRadioButton* m_manualMode;
    QLineEdit* m_symbol;
    QLineEdit* m_value;
    QPushButton* m_save = nullptr;
};

} // namespace tallyfern::ui
