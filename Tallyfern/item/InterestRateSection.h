#pragma once

// The yearly interest rate (APY) of a checking, savings or line-of-credit item, kept as its
// interest payment: shown, set, changed and removed while the edit gate's strict test passes.

#include "Model/Records/Item.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include <QWidget>

namespace tallyfern::ui {

class InterestRateSection final : public QWidget {
    Q_OBJECT
public:
    InterestRateSection(const Item& item, ItemDetailServices& services, QWidget* parent = nullptr);

    void openEditor();

private:
    Item m_item;
    ItemDetailServices& m_services;
};

} // namespace tallyfern::ui
