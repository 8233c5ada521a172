#pragma once

// A flat rate for the income of one category, between an optional floor (exempt below it) and an
// optional cap (the most the rule treats). With an inclusion rate, that share of the category's
// income joins ordinary income and only the rest stays with the rule.
// Stored keys: "id", "l", "r", "c" always; "fl", "ca", "ir" only when present. Missing keys read
// as a new id, "", 0 %, `qualifiedDividend` and absent.

#include "Model/Records/Percent.h"
#include "Model/Records/IncomeTaxCategory.h"
#include "Model/Taxes/Uuid.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>

namespace tallyfern {

struct InvestmentTaxRule {
    Uuid id;
    std::string label;
    Percent rate;
    IncomeTaxCategory category = IncomeTaxCategory::qualifiedDividend;
    std::optional<Decimal> floor;
    std::optional<Decimal> cap;
    std::optional<Percent> inclusionRate;

    void encode(KeyedEncoder& encoder) const;
    static InvestmentTaxRule decode(const KeyedDecoder& decoder);

    friend bool operator==(const InvestmentTaxRule&, const InvestmentTaxRule&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::InvestmentTaxRule> {
    std::size_t operator()(const tallyfern::InvestmentTaxRule& rule) const noexcept;
};
