#pragma once

// Maps a bank's own category text (Food & Drink, Bills & Utilities…) to an expense category by a
// fixed table of 34 lower-case names. The whole text is lower-cased and looked up exactly: no
// trimming, no partial matches. A text the table does not know is an unrecognised bank category,
// which the on-device model may place (AICategoryMapper). Built once, thread-safely; read-only.

#include "ExpenseFinder/ExpenseCategory.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tallyfern {

class BankCategoryMapper {
public:
    [[nodiscard]] static const std::unordered_map<std::string, ExpenseCategory>& aliasTable();

    // Nothing for an absent or empty text and for a text the table does not hold.
    [[nodiscard]] std::optional<ExpenseCategory> map(const std::optional<std::string>& text) const {
        return text ? map(std::string_view(*text)) : std::nullopt;
    }
    [[nodiscard]] std::optional<ExpenseCategory> map(std::string_view text) const;
};

} // namespace tallyfern
