#pragma once

// The single balance of an account, card, debt, bucket or asset: its label and value, editable
// for today while the edit gate offers it, with each change undoable from Edit ▸ Undo.

#include "Model/Records/Item.h"
#include "Tallyfern/item/ItemDetailSection.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

namespace tallyfern::ui {

class EditableAmountField;

class SimpleBalanceSection final : public QWidget, public ItemDetailSection {
    Q_OBJECT
public:
    SimpleBalanceSection(const Item& item, ItemDetailServices& services, QWidget* parent = nullptr);

    // The new balance in place; an amount being typed stays.
    bool showItem(const Item& item) override;

private:
    void commitAmount(const Decimal& typed);
    void toggleSplitCalculator();

    Item m_item;
    ItemDetailServices& m_services;
    EditableAmountField* m_field = nullptr;
    QLabel* m_value = nullptr;
    QLabel* m_label = nullptr;
    QToolButton* m_splitButton = nullptr;
    // Made on first use and kept, hidden, so the calculator keeps its state.
    QFrame* m_splitPopover = nullptr;
};

} // namespace tallyfern::ui
