/*
 * Converts between stored tax values and the numbers an editor field holds, in pairs: one function
 * gives the number to show, or none for an empty field, and its partner turns the typed number
 * back into the stored value. The isBlank overloads judge whether a row holds nothing yet, by its
 * stored values rather than by what its fields show. The functions keep no state, so they can be
 * called in any order.
 */
#include "Tallyfern/taxsettings/logic/TaxRowRules.h"

namespace tallyfern::tax_rows {

std::optional<Decimal> rateShown(const Percent& rate) {
    if (rate.decimal().isZero()) {
        return std::nullopt;
    }
    return rate.decimal();
}

Percent rateEntered(const std::optional<Decimal>& typed) {
    return typed ? Percent(*typed) : Percent();
}

std::optional<Decimal> amountShown(const Decimal& amount) {
    if (amount.isZero()) {
        return std::nullopt;
    }
    return amount;
}

Decimal amountEntered(const std::optional<Decimal>& typed) {
    return typed.value_or(Decimal(0));
}

std::optional<Decimal> inclusionShown(const std::optional<Percent>& rate) {
    if (!rate || rate->decimal().isZero()) {
        return std::nullopt;
    }
    return rate->decimal();
}

// A typed 0 stores a rate that is present, unlike an emptied field. Both look empty through
// inclusionShown, but the stored 0 keeps isBlank from calling the rule blank.
std::optional<Percent> inclusionEntered(const std::optional<Decimal>& typed) {
    if (!typed) {
        return std::nullopt;
    }
    return Percent(*typed);
}

AmountKind amountKind(TaxNumber number) {
    return number == TaxNumber::money ? AmountKind::money : AmountKind::percent;
}

// Rates of 0 or below give none before the division is reached; 0.25 gives 1 / 0.25 = 4.
std::optional<Decimal> reductionShown(const std::optional<PhaseoutRule>& phaseout) {
    if (!phaseout || !(phaseout->reductionRate > Decimal(0))) {
        return std::nullopt;
    }
    const Decimal perUnit = Decimal(1) / phaseout->reductionRate;
    if (perUnit.isNaN()) {
        return std::nullopt;
    }
    return perUnit.rounded(kReductionPlaces, RoundingMode::halfUp);
}

// None, 0 and negative numbers store 0 and never reach the division; reductionShown turns that 0
// back into an empty field. A typed 4 stores 0.25.
Decimal reductionRateEntered(const std::optional<Decimal>& typed) {
    if (!typed || !(*typed > Decimal(0))) {
        return Decimal(0);
    }
    return Decimal(1) / *typed;
}

bool isBlank(const TaxBracketRow& bracket) {
    return bracket.threshold.isZero() && bracket.rate.decimal().isZero();
}

bool isBlank(const Deduction& deduction) {
    return deduction.label.empty() && deduction.amount.isZero();
}

// A floor or cap counts as soon as it is present, even at 0, because only its absence is tested.
bool isBlank(const SocialContributionRule& rule) {
    return rule.label.empty() && rule.rate.decimal().isZero() && !rule.floor && !rule.cap;
}

bool isBlank(const InvestmentTaxRule& rule) {
    return rule.label.empty() && rule.rate.decimal().isZero() && !rule.inclusionRate &&
           !rule.floor && !rule.cap;
}

bool isBlank(const TaxCredit& credit) {
    return credit.label.empty() && credit.amount.isZero();
}

std::string examplePrompt(const std::string& example, const std::string& fallback) {
    return "e.g. " + (example.empty() ? fallback : example);
}

} // namespace tallyfern::tax_rows
