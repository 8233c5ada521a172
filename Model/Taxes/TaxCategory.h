#pragma once

// The kind of one tax line of a result. Stored by its code ("o", "q", "199a", …); reading any other
// text fails with "Unknown TaxCategory raw value: " and the text. Credit lines (`credit`,
// `childTaxCredit`) hold negative amounts. `kTaxCategoryDisplayOrder` is the order in which lines
// are listed; `section199a` is not in it and no calculator records it.

#include "Platform/Coding/Coding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class TaxCategory : std::uint8_t {
    ordinary,
    qualified,
    section199a,
    medicare,
    socialSecurity,
    netInvestmentIncome,
    state,
    socialContribution,
    investmentIncome,
    credit,
    childTaxCredit,
};

inline constexpr std::size_t kTaxCategoryCount = 11;

inline constexpr std::array<TaxCategory, 10> kTaxCategoryDisplayOrder = {
    TaxCategory::ordinary,
    TaxCategory::qualified,
    TaxCategory::socialSecurity,
    TaxCategory::medicare,
    TaxCategory::netInvestmentIncome,
    TaxCategory::socialContribution,
    TaxCategory::investmentIncome,
    TaxCategory::state,
    TaxCategory::credit,
    TaxCategory::childTaxCredit,
};

[[nodiscard]] std::string_view code(TaxCategory category);
[[nodiscard]] std::optional<TaxCategory> taxCategoryFromCode(std::string_view text);
[[nodiscard]] std::string_view displayName(TaxCategory category);

template <> struct Coding<TaxCategory> {
    static void encode(TaxCategory category, Encoder& encoder);
    static TaxCategory decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::TaxCategory> {
    std::size_t operator()(tallyfern::TaxCategory category) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(category));
    }
};
