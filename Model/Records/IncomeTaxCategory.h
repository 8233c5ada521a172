#pragma once

// The eighteen kinds of income that the tax computations tell apart, and the fixed sets of them
// that the computations read (employment, self-employment, preferential, net investment,
// qualified business and untaxed income).
//
// A category is stored by its code ("o", "s", … "199a", "cashBack", "rd"), matched exactly and
// case-sensitively. `incomeTaxCategoryFromCode` answers nothing for an unknown code; reading a
// category stored by itself fails with "Unknown IncomeTaxCategory raw value: " and the text.
// The sets are compile-time constants, so they are safe to read from any thread.

#include "Platform/Coding/Coding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class IncomeTaxCategory : std::uint8_t {
    ordinary,
    salary,
    commission,
    bonus,
    tip,
    alimony,
    pension,
    interest,
    ordinaryDividend,
    qualifiedDividend,
    socialSecurity,
    section199a,
    capitalGains,
    returnOfCapital,
    rental,
    royalty,
    cashBack,
    retirementDistribution,
};

inline constexpr std::size_t kIncomeTaxCategoryCount = 18;

[[nodiscard]] std::string_view code(IncomeTaxCategory category);
[[nodiscard]] std::optional<IncomeTaxCategory> incomeTaxCategoryFromCode(std::string_view code);

// Position of a category in declaration order, for the fixed arrays keyed by category.
[[nodiscard]] constexpr std::size_t indexOf(IncomeTaxCategory category) {
    return static_cast<std::size_t>(category);
}

// A set of categories as a bit mask.
class IncomeTaxCategorySet {
public:
    constexpr IncomeTaxCategorySet() = default;
    constexpr IncomeTaxCategorySet(std::initializer_list<IncomeTaxCategory> categories) {
        for (const auto category : categories) {
            m_bits |= bit(category);
        }
    }

    [[nodiscard]] constexpr bool contains(IncomeTaxCategory category) const {
        return (m_bits & bit(category)) != 0;
    }
    [[nodiscard]] constexpr bool empty() const { return m_bits == 0; }
    [[nodiscard]] constexpr std::size_t size() const {
        std::size_t count = 0;
        for (std::uint32_t bits = m_bits; bits != 0; bits &= bits - 1) {
            ++count;
        }
        return count;
    }
    [[nodiscard]] constexpr IncomeTaxCategorySet united(IncomeTaxCategorySet other) const {
        IncomeTaxCategorySet result;
        result.m_bits = m_bits | other.m_bits;
        return result;
    }

    friend constexpr bool operator==(IncomeTaxCategorySet, IncomeTaxCategorySet) = default;

private:
    static constexpr std::uint32_t bit(IncomeTaxCategory category) {
        return std::uint32_t{1} << indexOf(category);
    }
    std::uint32_t m_bits = 0;
};

namespace income_tax_categories {

inline constexpr IncomeTaxCategorySet kEmployment{IncomeTaxCategory::salary,
                                                  IncomeTaxCategory::commission,
                                                  IncomeTaxCategory::bonus, IncomeTaxCategory::tip};
inline constexpr IncomeTaxCategorySet kSelfEmployment{IncomeTaxCategory::ordinary};
inline constexpr IncomeTaxCategorySet kPreferential{IncomeTaxCategory::qualifiedDividend,
                                                    IncomeTaxCategory::capitalGains};
inline constexpr IncomeTaxCategorySet kNetInvestmentIncome{IncomeTaxCategory::interest,
                                                           IncomeTaxCategory::ordinaryDividend,
                                                           IncomeTaxCategory::qualifiedDividend,
                                                           IncomeTaxCategory::capitalGains,
                                                           IncomeTaxCategory::rental,
                                                           IncomeTaxCategory::royalty};
inline constexpr IncomeTaxCategorySet kQualifiedBusinessIncome{IncomeTaxCategory::section199a,
                                                               IncomeTaxCategory::rental};
inline constexpr IncomeTaxCategorySet kNonTaxable{IncomeTaxCategory::returnOfCapital,
                                                  IncomeTaxCategory::cashBack};

} // namespace income_tax_categories

[[nodiscard]] constexpr IncomeTaxCategorySet employmentCategories() {
    return income_tax_categories::kEmployment;
}
[[nodiscard]] constexpr IncomeTaxCategorySet selfEmploymentCategories() {
    return income_tax_categories::kSelfEmployment;
}
[[nodiscard]] constexpr IncomeTaxCategorySet preferentialCategories() {
    return income_tax_categories::kPreferential;
}
[[nodiscard]] constexpr IncomeTaxCategorySet netInvestmentIncomeCategories() {
    return income_tax_categories::kNetInvestmentIncome;
}
[[nodiscard]] constexpr IncomeTaxCategorySet qualifiedBusinessIncomeCategories() {
    return income_tax_categories::kQualifiedBusinessIncome;
}
[[nodiscard]] constexpr IncomeTaxCategorySet nonTaxableCategories() {
    return income_tax_categories::kNonTaxable;
}

// Stored by itself as one text, its code.
template <> struct Coding<IncomeTaxCategory> {
    static void encode(IncomeTaxCategory category, Encoder& encoder);
    static IncomeTaxCategory decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::IncomeTaxCategory> {
    std::size_t operator()(tallyfern::IncomeTaxCategory category) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(category));
    }
};
