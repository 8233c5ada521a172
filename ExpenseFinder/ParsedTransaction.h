#pragma once

// One transaction as read from a statement row. The amount is a magnitude, never negative; the
// direction is in `sign`. The date is the start of the transaction's day in the user's zone.

#include "Platform/Decimal.h"
#include "Platform/Instant.h"

#include <string>

namespace tallyfern {

enum class TransactionSign {
    credit, // money received
    debit,  // money spent
};

struct ParsedTransaction {
    Instant date;
    std::string description;
    Decimal amount;
    TransactionSign sign = TransactionSign::debit;

    friend bool operator==(const ParsedTransaction&, const ParsedTransaction&) = default;
};

} // namespace tallyfern
