#pragma once

// The lines of one item type in the statement, split into groups.

#include "Model/Records/ItemType.h"
#include "Model/Report/ReportCurrencyTotal.h"
#include "Model/Report/ReportGroup.h"
#include "Platform/Decimal.h"

#include <vector>

namespace tallyfern {

struct ReportSection {
    ItemType type = ItemType::balance;
    // Never empty.
    std::vector<ReportGroup> groups;
    // The sum of the groups' subtotals, in the statement's currency.
    Decimal subtotal;
    // Per other currency, the sum of the groups' totals of that currency, ordered by code.
    std::vector<ReportCurrencyTotal> otherCurrencySubtotals;
};

} // namespace tallyfern
