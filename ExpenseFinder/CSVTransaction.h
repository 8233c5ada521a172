#pragma once

// A statement transaction with the bank's optional extra columns. None of the three optional
// texts is ever empty: the reader turns an empty cell into an absent value.

#include "ExpenseFinder/ParsedTransaction.h"

#include <optional>
#include <string>

namespace tallyfern {

struct CSVTransaction {
    ParsedTransaction parsed;
    std::optional<std::string> bankCategory;
    std::optional<std::string> bankType;
    std::optional<std::string> purchasedBy;

    friend bool operator==(const CSVTransaction&, const CSVTransaction&) = default;
};

} // namespace tallyfern
