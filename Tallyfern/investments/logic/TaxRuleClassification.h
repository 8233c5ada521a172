#pragma once

// The tax tab of a share or crypto-currency item: which share of its distributions is taxed as
// qualified dividends, capital gains and return of capital, and the rest as ordinary dividends.
//
// Policies:
// - Showing the tab writes nothing. The stored rule changes only when the user moves one of the
//   three sliders while the item may be edited; the change writes the three shares shown (a
//   share refused while the total was over 100 % is saved with the move that brings the total
//   back) and keeps every other category of the stored rule as it was. A row the user never
//   moved shows its stored share exactly, fractions included.
// - A change that brings the three shares above 100 % in total is not written.
// - Slider values are whole percents from 0 to 100; shares are exact decimals.

#include "Model/Records/IncomeTaxCategory.h"
#include "Model/Records/IncomeTaxRule.h"
#include "Model/Records/Item.h"
#include "Platform/Decimal.h"

#include <array>
#include <optional>
#include <string>

namespace tallyfern {

class ItemEditGate;
class ScenarioStore;

struct TaxRuleRow {
    IncomeTaxCategory category;
    const char* label;
    const char* info;
};

struct TaxRuleClassification {
    static const std::array<TaxRuleRow, 3>& rows();

    // The shares of the three categories, in the order of rows().
    std::array<Decimal, 3> values{};

    [[nodiscard]] static TaxRuleClassification load(const std::optional<IncomeTaxRule>& rule);

    [[nodiscard]] Decimal total() const;
    [[nodiscard]] Decimal remainder() const;
    [[nodiscard]] bool exceedsHundred() const { return total() > Decimal(100); }
    // Whole part followed by "%": 23.45 → "23%".
    [[nodiscard]] static std::string percentText(const Decimal& value);
    // The value a slider shows: the whole part, held within 0...100.
    [[nodiscard]] static int sliderValue(const Decimal& value);

    // The rule to store with the three shares shown (each held within 0...100); none when
    // nothing is to be written (the total exceeds 100, or the rule would not change). An inner
    // none clears the rule.
    [[nodiscard]] static std::optional<std::optional<IncomeTaxRule>>
    ruleForShares(const std::optional<IncomeTaxRule>& stored, const std::array<Decimal, 3>& shares);

    static constexpr const char* kTitle = "Dividend Tax Classification";
    static constexpr const char* kExplanation =
        "Classify what percentage of distributions are typically taxed under each category. You "
        "can find this breakdown in the fund's prospectus or your year-end 1099-DIV.";
    static constexpr const char* kOrdinaryLabel = "Ordinary Dividends";
    static constexpr const char* kOrdinaryInfo =
        "Taxed as regular income. This is whatever isn't classified below.";
    static constexpr const char* kExceedsMessage =
        "Total exceeds 100% \u2014 adjust sliders to save.";
};

// Writes the shares shown after a slider move through the store when the gate offers the item's
// controls (no edit rule, or the editor unlocked; the section never asks for the PIN); returns
// whether it wrote.
bool applyTaxShares(ScenarioStore& store, ItemEditGate& gate, const Item& item,
                    const TaxRuleClassification& shown);

} // namespace tallyfern
