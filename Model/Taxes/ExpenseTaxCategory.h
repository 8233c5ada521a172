#pragma once

// The key of the expense map handed to a tax calculator. One case, stored as "n"; reading any
// other text fails with "Unknown ExpenseTaxCategory raw value: " and the text.

#include "Model/Records/EnumMap.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Decimal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class ExpenseTaxCategory : std::uint8_t {
    none,
};

inline constexpr std::size_t kExpenseTaxCategoryCount = 1;

using ExpenseDeductions = EnumMap<ExpenseTaxCategory, kExpenseTaxCategoryCount, Decimal>;

[[nodiscard]] std::string_view code(ExpenseTaxCategory category);
[[nodiscard]] std::optional<ExpenseTaxCategory> expenseTaxCategoryFromCode(std::string_view text);

template <> struct Coding<ExpenseTaxCategory> {
    static void encode(ExpenseTaxCategory category, Encoder& encoder);
    static ExpenseTaxCategory decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::ExpenseTaxCategory> {
    std::size_t operator()(tallyfern::ExpenseTaxCategory category) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(category));
    }
};
