#pragma once

// The 17 expense categories a statement transaction can fall in. Stored (inside merchant rules)
// as the raw value, the case name; the declaration order is the order every list of categories
// uses. `uncategorized` is the fallback wherever no category can be decided.

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class ExpenseCategory {
    groceries,
    dining,
    transportation,
    gas,
    shopping,
    subscriptions,
    utilities,
    entertainment,
    health,
    home,
    travel,
    education,
    gifts,
    services,
    income,
    transfers,
    uncategorized,
};

inline constexpr std::size_t kExpenseCategoryCount = 17;

// Every case in declaration order.
[[nodiscard]] const std::array<ExpenseCategory, kExpenseCategoryCount>& allExpenseCategories();

// The raw value: the case name.
[[nodiscard]] std::string_view code(ExpenseCategory category);

// The case whose raw value equals the text exactly (case-sensitive, no trimming).
[[nodiscard]] std::optional<ExpenseCategory> parseExpenseCategory(std::string_view rawValue);

template <> struct Coding<ExpenseCategory> {
    static void encode(ExpenseCategory category, Encoder& encoder);
    // A text that is no raw value is a data-corruption error.
    static ExpenseCategory decode(const Decoder& decoder);
};

} // namespace tallyfern
