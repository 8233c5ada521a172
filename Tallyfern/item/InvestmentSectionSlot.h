#pragma once

// The place in an investment's detail where the investment sections go: the holdings summary,
// the share count valued at the quote, the tax classification and the list of trades. Those
// sections are built by the investments part of the application, which installs its maker once
// at start-up; until one is installed, or when it builds nothing, the detail shows a placeholder
// naming the section.

#include "Model/Records/Item.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include <QWidget>

#include <functional>

namespace tallyfern::ui {

enum class InvestmentSection {
    holdingsSummary, // individual trades, or no history
    simpleHoldings,  // one share count
    taxRule,
    shareTransactions,
};

// `onConvertedToDiscrete` is for the trades list: it switches the detail back to its overview.
using InvestmentSectionMaker = std::function<QWidget*(
    InvestmentSection section, const Item& item, ItemDetailServices& services,
    std::function<void()> onConvertedToDiscrete, QWidget* parent)>;

void setInvestmentSectionMaker(InvestmentSectionMaker maker);
[[nodiscard]] QWidget* makeInvestmentSection(InvestmentSection section, const Item& item,
                                             ItemDetailServices& services,
                                             std::function<void()> onConvertedToDiscrete,
                                             QWidget* parent);

} // namespace tallyfern::ui
