#pragma once

// The kind of money flow an item's payments are: income, expense, reinvestment, contribution or
// withdrawal. An item carries one; its subtype names the default and the allowed ones.
//
// Stored by its code ("inc", "exp", "reinv", "ctrb", "wdrl"), matched exactly. Reading any other
// text fails with "Unknown PaymentCategory raw value: " and the text; `paymentCategoryFromCode`
// answers nothing instead. Hashing feeds the code.

#include "Platform/Coding/Coding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class PaymentCategory : std::uint8_t {
    income,
    expense,
    reinvestment,
    contribution,
    withdrawal,
};

inline constexpr std::array<PaymentCategory, 5> kAllPaymentCategories = {
    PaymentCategory::income, PaymentCategory::expense, PaymentCategory::reinvestment,
    PaymentCategory::contribution, PaymentCategory::withdrawal};

[[nodiscard]] std::string_view code(PaymentCategory category);
[[nodiscard]] std::optional<PaymentCategory> paymentCategoryFromCode(std::string_view text);
// "Income", "Expense", "Reinvestment", "Contribution", "Withdrawal".
[[nodiscard]] std::string_view name(PaymentCategory category);

template <> struct Coding<PaymentCategory> {
    static void encode(PaymentCategory value, Encoder& encoder);
    static PaymentCategory decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::PaymentCategory> {
    std::size_t operator()(tallyfern::PaymentCategory value) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(value));
    }
};
