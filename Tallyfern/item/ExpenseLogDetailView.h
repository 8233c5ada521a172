#pragma once

// The expense log of an expenseLog item: this month's total, the three-month average with the
// offer to make it the recurring monthly expense, the add row and the entries newest first, each
// editable in place.

#include "Model/Records/Item.h"
#include "Model/Records/Share.h"
#include "Tallyfern/item/DetailViewState.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace tallyfern {
class ShareStore;
}

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tallyfern::ui {

class AmountField;

class ExpenseLogDetailView final : public QWidget {
    Q_OBJECT
public:
    ExpenseLogDetailView(const Item& item, ItemDetailServices& services, DetailViewState& state,
                         QWidget* parent = nullptr);

    void addEntry();
    void beginEditing(const std::string& shareId);
    void saveEntry(const Share& edited);
    void deleteEntry(const Share& entry);

signals:
    // The view changed the share file only; the pane redraws on it.
    void entriesChanged();

private:
    bool entriesEditable() const;
    QString amountText(const Share& entry) const;
    // One store batch, named for the window's Undo menu: the log's file is recorded as one step.
    bool writeShares(std::string_view step, const std::function<void(ShareStore&)>& write);
    // The texts typed into the entry's row are done with: saved, or given up for another entry.
    void forgetEntryTexts(const std::string& shareId);
    QWidget* makeRow(const Share& entry, bool striped);

    Item m_item;
    ItemDetailServices& m_services;
    DetailViewState& m_state;
    std::vector<Share> m_entries;
    // The amounts' column: wide enough for the widest amount of the log.
    int m_amountWidth = 0;
    QLineEdit* m_newLabel = nullptr;
    AmountField* m_newAmount = nullptr;
    QPushButton* m_addButton = nullptr;
    QLabel* m_newAmountProblem = nullptr;
};

} // namespace tallyfern::ui
