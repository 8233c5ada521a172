#pragma once

// A user-defined income tax system: a personal allowance with an optional phase-out, progressive
// brackets, optional regional brackets, social contributions, investment-income rules, credits
// and deductions.
//
// An absent list and an empty list are different values (they compare and hash differently), but
// the validation, the stored form and the calculator treat both as "none".
//
// Stored keys: "pa" (when not 0), "br" (when not empty), "soc", "inv", "cr", "rb", "ded" (when
// present and not empty), "apo" (when present). Missing or null keys read as their default; a key
// of the wrong form or an unreadable element fails the whole read. So a present but empty list
// reads back absent.
//
// `validate()` lists the problems in a fixed order as the system's own messages; records read from
// a document are not validated, so the calculator copes with any content.

#include "Model/Taxes/Deduction.h"
#include "Model/Taxes/InvestmentTaxRule.h"
#include "Model/Taxes/PhaseoutRule.h"
#include "Model/Taxes/SocialContributionRule.h"
#include "Model/Taxes/TaxBracketRow.h"
#include "Model/Taxes/TaxCredit.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct CustomTaxProfile {
    Decimal personalAllowance;
    std::vector<TaxBracketRow> brackets;
    std::optional<std::vector<SocialContributionRule>> socialContributions;
    std::optional<std::vector<InvestmentTaxRule>> investmentRules;
    std::optional<std::vector<TaxCredit>> credits;
    std::optional<PhaseoutRule> allowancePhaseout;
    std::optional<std::vector<TaxBracketRow>> regionalBrackets;
    std::optional<std::vector<Deduction>> deductions;

    // The sum of the deductions' amounts; 0 without any.
    [[nodiscard]] Decimal totalDeductions() const;

    // Every problem as a message, in a fixed order; empty when the profile is valid.
    [[nodiscard]] std::vector<std::string> validate() const;
    [[nodiscard]] bool isValid() const { return validate().empty(); }

    void encode(KeyedEncoder& encoder) const;
    static CustomTaxProfile decode(const KeyedDecoder& decoder);

    friend bool operator==(const CustomTaxProfile&, const CustomTaxProfile&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::CustomTaxProfile> {
    std::size_t operator()(const tallyfern::CustomTaxProfile& profile) const noexcept;
};
