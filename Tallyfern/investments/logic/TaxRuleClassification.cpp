/*
 * Converts between an item's stored tax rule and the three shares shown on sliders. load fills the
 * values from a rule, the total and remainder are computed from them, and ruleForShares merges
 * them back into the stored allocation. applyTaxShares ties this to the store: it reads the
 * current item, asks for the merged rule and writes it if the gate agrees.
 */
#include "Tallyfern/investments/logic/TaxRuleClassification.h"

#include "Model/Records/Percent.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/document/logic/ItemEditGate.h"

#include <algorithm>

namespace tallyfern {

// The order of these rows is the index order of values, used by both load and ruleForShares.
// Reordering them also changes which category a caller's array position means.
const std::array<TaxRuleRow, 3>& TaxRuleClassification::rows() {
    static const std::array<TaxRuleRow, 3> kRows{{
        {IncomeTaxCategory::qualifiedDividend, "Qualified Dividends",
         "Taxed at the lower capital gains rate. Most dividends from U.S. stocks held over 60 "
         "days qualify."},
        {IncomeTaxCategory::capitalGains, "Capital Gains",
         "Distributions from the fund selling assets at a profit. Taxed at capital gains rates."},
        {IncomeTaxCategory::returnOfCapital, "Return of Capital",
         "A return of your original investment \u2014 not taxed now, but reduces your cost "
         "basis."},
    }};
    return kRows;
}

TaxRuleClassification TaxRuleClassification::load(const std::optional<IncomeTaxRule>& rule) {
    TaxRuleClassification classification;
    if (!rule) {
        return classification;
    }
    for (std::size_t i = 0; i < rows().size(); ++i) {
        // A category the rule does not name keeps its default of zero.
        if (const Percent* share = rule->allocation().find(rows()[i].category)) {
            classification.values[i] = share->decimal();
        }
    }
    return classification;
}

Decimal TaxRuleClassification::total() const {
    return values[0] + values[1] + values[2];
}

Decimal TaxRuleClassification::remainder() const {
    const Decimal rest = Decimal(100) - total();
    // Shares of 30, 20 and 10 leave 40; 60 and 50 already pass 100, so the rest is zero instead of
    // -10.
    return rest > Decimal() ? rest : Decimal();
}

std::string TaxRuleClassification::percentText(const Decimal& value) {
    return value.rounded(0, RoundingMode::down).toString() + "%";
}

int TaxRuleClassification::sliderValue(const Decimal& value) {
    // NaN is sorted out first, and the range checks come before the conversion, so only values
    // above 0 and up to 100 reach toInt64.
    if (value.isNaN() || !(value > Decimal())) {
        return 0;
    }
    if (value > Decimal(100)) {
        return 100;
    }
    return static_cast<int>(value.rounded(0, RoundingMode::down).toInt64().value_or(0));
}

std::optional<std::optional<IncomeTaxRule>>
TaxRuleClassification::ruleForShares(const std::optional<IncomeTaxRule>& stored,
                                     const std::array<Decimal, 3>& shares) {
    TaxRuleClassification next;
    next.values = shares;
    // The total is tested on the shares as passed in, before each one is clamped.
    if (next.exceedsHundred()) {
        return std::nullopt;
    }
    IncomeTaxRule::Allocation allocation =
        stored ? stored->allocation() : IncomeTaxRule::Allocation{};
    for (std::size_t i = 0; i < rows().size(); ++i) {
        const Decimal share = std::clamp(shares[i], Decimal(0), Decimal(100));
        if (share > Decimal()) {
            allocation.set(rows()[i].category, Percent(share));
        } else {
            // A zero share is removed instead of stored as 0 %, which matches how load reads a
            // missing category and lets an unchanged rule compare equal below.
            allocation.erase(rows()[i].category);
        }
    }
    std::optional<IncomeTaxRule> rule;
    if (!allocation.empty()) {
        rule = IncomeTaxRule(allocation);
    }
    if (rule == stored) {
        // Leaves the outer optional empty: nothing to write.
        return std::nullopt;
    }
    // Fills the outer optional even when rule itself is empty. If the stored rule held only
    // capital gains of 20 and all three shares are now zero, the caller gets an inner none and
    // clears the rule.
    return rule;
}

bool applyTaxShares(ScenarioStore& store, ItemEditGate& gate, const Item& item,
                    const TaxRuleClassification& shown) {
    Item current = store.item(item.itemId).value_or(item);
    // Merged against the store's current rule, so categories outside the three rows come from
    // there and not from the caller's older copy.
    const auto rule = TaxRuleClassification::ruleForShares(current.taxRule, shown.values);
    if (!rule) {
        return false;
    }
    current.taxRule = *rule;
    return gate.writeIfStrictlyAllowed(current, [&] { store.updateItem(current); });
}

} // namespace tallyfern
