#pragma once

// An investment's dividend schedule: one card per payment with its next payment per share and
// for the holding, the add menu for regular and special dividends, and the choice between
// reinvesting and paying out. Offered only while the edit gate's strict test passes.

#include "Model/Records/Item.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include <QWidget>

namespace tallyfern::ui {

class DividendPaymentSection final : public QWidget {
    Q_OBJECT
public:
    DividendPaymentSection(const Item& item, ItemDetailServices& services,
                           QWidget* parent = nullptr);

    void openNew(PaymentPurpose purpose);
    void openEditor(std::size_t index);

private:
    Item m_item;
    ItemDetailServices& m_services;
};

} // namespace tallyfern::ui
