#pragma once

// The explanations and default rule names of the custom tax form, chosen by the document
// currency: pounds give United Kingdom examples, Canadian and Australian dollars their countries'
// examples, and every other currency neutral texts. The texts are English and fixed; the currency
// signs inside them are part of the text, not formatted amounts. A plain value, computed on use.

#include "Model/Records/Currency.h"

#include <string>

namespace tallyfern {

struct CustomTaxHints {
    Currency currency = Currency::USD;

    // Section hints.
    [[nodiscard]] std::string personalAllowanceHint() const;
    [[nodiscard]] std::string bracketsHint() const;
    [[nodiscard]] std::string regionalBracketsHint() const;
    [[nodiscard]] std::string socialContributionsHint() const;
    [[nodiscard]] std::string investmentRulesHint() const;
    [[nodiscard]] std::string deductionsHint() const;
    [[nodiscard]] std::string creditsHint() const;
    [[nodiscard]] std::string phaseoutHint() const;

    // Field hints.
    [[nodiscard]] std::string contributionFloorHint() const;
    [[nodiscard]] std::string contributionCapHint() const;
    [[nodiscard]] std::string investmentFloorHint() const;
    [[nodiscard]] std::string inclusionRateHint() const;

    // Default names; empty where the currency has none.
    [[nodiscard]] std::string contributionName() const;
    [[nodiscard]] std::string investmentRuleName() const;
    [[nodiscard]] std::string creditName() const;
    [[nodiscard]] std::string deductionExample() const;
};

} // namespace tallyfern
