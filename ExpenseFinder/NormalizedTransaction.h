#pragma once

// A transaction whose merchant and category are decided: the merchant is the name of the rule
// that claimed it or the cleaned description.

#include "ExpenseFinder/ExpenseCategory.h"
#include "ExpenseFinder/ParsedTransaction.h"

#include <string>

namespace tallyfern {

struct NormalizedTransaction {
    ParsedTransaction parsed;
    std::string normalizedMerchant;
    ExpenseCategory category = ExpenseCategory::uncategorized;

    friend bool operator==(const NormalizedTransaction&, const NormalizedTransaction&) = default;
};

} // namespace tallyfern
