#pragma once

// The total of a group's or section's lines of one currency other than the statement's. The model
// holds no exchange rates, so such lines are never added into the statement-currency subtotal;
// they are totalled apart, one total per currency, and shown beside it.

#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"

namespace tallyfern {

struct ReportCurrencyTotal {
    Currency currency = Currency::USD;
    Decimal amount;

    friend bool operator==(const ReportCurrencyTotal&, const ReportCurrencyTotal&) = default;
};

} // namespace tallyfern
