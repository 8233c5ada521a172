#pragma once

// The single balance of an account, card, debt, bucket or asset: its label and value, editable
// for today while the edit gate offers it, with each change undoable from Edit ▸ Undo.

#include "Model/Records/Item.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include <QWidget>

class QLineEdit;

namespace tallyfern::ui {

class SimpleBalanceSection final : public QWidget {
    Q_OBJECT
public:
    SimpleBalanceSection(const Item& item, ItemDetailServices& services, QWidget* parent = nullptr);

private:
    void commitText();

    Item m_item;
    ItemDetailServices& m_services;
    QLineEdit* m_field = nullptr;
};

} // namespace tallyfern::ui
