#pragma once

// A run of lines inside a statement section: the investments of one tax status, the expenses of
// one category tag, or all lines of a section that is not split.

#include "Model/Report/ReportCurrencyTotal.h"
#include "Model/Report/ReportItem.h"
#include "Model/Records/AccountTaxStatus.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct ReportGroup {
    // Set only for the investment groups.
    std::optional<AccountTaxStatus> taxStatus;
    // "Standard" or "Tax-Advantaged" for investments, the tag's name for an expense category,
    // "Other" for the untagged expenses after at least one tag group; absent otherwise.
    std::optional<std::string> title;
    // Never empty; in the order of the item snapshots given to the builder.
    std::vector<ReportItem> items;
    // The sum of the present market values (balance, investment, asset, liability) or annual
    // cash flows (income, expense) of the lines in the statement's currency, each as shown (to
    // the cent); zero without any.
    Decimal subtotal;
    // The same sum for the lines of each other currency, one entry per currency that has lines,
    // ordered by currency code.
    std::vector<ReportCurrencyTotal> otherCurrencySubtotals;
};

} // namespace tallyfern
