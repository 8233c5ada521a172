#pragma once

// The payment of an income, expense, planned transfer, loan or mortgage: one card with its
// amount, schedule and next occurrence, opened for editing by a click; "Set Up" when there is
// none; pause and "Resume" for an expense. Offered only while the edit gate's strict test passes.

#include "Model/Records/Item.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include <QWidget>

namespace tallyfern::ui {

class CashFlowPaymentSection final : public QWidget {
    Q_OBJECT
public:
    CashFlowPaymentSection(const Item& item, ItemDetailServices& services,
                           QWidget* parent = nullptr);

    void openSetUp();
    void openEditor(std::size_t index);

private:
    void endPayment(const Payment& payment);
    void resumePayment(const Payment& payment);

    Item m_item;
    ItemDetailServices& m_services;
};

} // namespace tallyfern::ui
