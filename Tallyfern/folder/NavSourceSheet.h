#pragma once

// The sheet that sets where a fund's net asset value comes from: a ticker whose quote gives it,
// looked up before it can be saved, or a value the user types; "Clear" removes a stored source.
// Saving writes the item through the store, and only while the edit lock lets the item be
// changed; a locked item's sheet shows the source without Save or Clear.

#include "Tallyfern/folder/FolderPageServices.h"
#include "Tallyfern/folder/logic/NavSourceState.h"

#include "Tallyfern/components/SheetFrame.h"

#include <memory>

class QPushButton;
class QRadioButton;
class QWidget;

namespace tallyfern::ui {

class AmountField;
class QtTimerScheduler;
class TickerSearchField;

class NavSourceSheet final : public SheetFrame {
    Q_OBJECT

public:
    NavSourceSheet(const FolderPageServices& services, const Item& item, QWidget* parent = nullptr);
    ~NavSourceSheet() override;

    [[nodiscard]] const NavSourceState& state() const { return m_state; }
    void save();
    void clear();

private:
    void lookup();
    void sync();
    [[nodiscard]] bool writable() const;

    FolderPageServices m_services;
    Item m_item;
    NavSourceState m_state;
    // Qt's timers when the services bring none.
    std::unique_ptr<QtTimerScheduler> m_ownTimers;
    // Dropped with the sheet, so a late answer finds nothing to write to.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QRadioButton* m_symbolMode;
    QRadioButton* m_manualMode;
    TickerSearchField* m_ticker;
    QWidget* m_manualSection;
    AmountField* m_value;
    QPushButton* m_save = nullptr;
    QPushButton* m_clear = nullptr;
};

} // namespace tallyfern::ui
