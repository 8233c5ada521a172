/*
 * Supplies the custom tax form's example texts and default row names, chosen by the currency the
 * object holds. Most methods hand four texts to pick, which selects one; those whose wording
 * differs for fewer countries branch on the currency themselves. Nothing is cached or changed, and
 * each call builds a new string. The amounts and rates are plain display text that no code here
 * calculates with, so they have to be edited by hand when the rules they quote change.
 */
#include "Tallyfern/taxsettings/logic/CustomTaxHints.h"

namespace tallyfern {

namespace {

// One text per country the form knows, and the neutral text for every other currency.
struct CountryTexts {
    // The callers fill these fields by position, so the order is pounds, Canadian dollars,
    // Australian dollars, then the rest. All four have the same type, and a swapped pair would
    // compile unnoticed. Give all four: one left out would be null, which must not be turned into
    // a std::string.
    const char* gbp;
    const char* cad;
    const char* aud;
    const char* other;
};

// Returns an own copy of the text, so the temporary CountryTexts of the caller may end with the
// call.
std::string pick(Currency currency, const CountryTexts& texts) {
    switch (currency) {
    case Currency::GBP:
        return texts.gbp;
    case Currency::CAD:
        return texts.cad;
    case Currency::AUD:
        return texts.aud;
    default:
        return texts.other;
    }
}

} // namespace

std::string CustomTaxHints::personalAllowanceHint() const {
    return pick(currency,
                {"e.g. UK Personal Allowance (£12,570)", "e.g. Basic Personal Amount ($15,705)",
                 "e.g. Tax-Free Threshold ($18,200)",
                 "The tax-free amount before income tax applies"});
}

std::string CustomTaxHints::bracketsHint() const {
    return pick(currency, {"UK income tax rates", "Federal income tax rates",
                           "Australian tax rates", "Your country's income tax rates"});
}

std::string CustomTaxHints::regionalBracketsHint() const {
    // Named once because three of the four slots share it; only Canadian dollars get a text of
    // their own.
    constexpr const char* kGeneral = "Provincial, state, or regional tax rates";
    return pick(currency, {kGeneral, "Provincial tax rates", kGeneral, kGeneral});
}

std::string CustomTaxHints::socialContributionsHint() const {
    return pick(currency, {"e.g. National Insurance", "e.g. CPP / EI", "e.g. Medicare Levy",
                           "e.g. Social insurance contributions"});
}

std::string CustomTaxHints::investmentRulesHint() const {
    return pick(currency, {"e.g. Dividend Tax (8.75%)", "e.g. Capital Gains (50% inclusion)",
                           "e.g. CGT Discount (50%)", "Special rates for investment income"});
}

std::string CustomTaxHints::deductionsHint() const {
    constexpr const char* kGeneral = "Deductions beyond the personal allowance";
    return pick(currency,
                {kGeneral, "e.g. RRSP contributions", "e.g. Work-related expenses", kGeneral});
}

std::string CustomTaxHints::creditsHint() const {
    constexpr const char* kGeneral = "Credits that reduce your tax bill";
    return pick(currency,
                {kGeneral, "e.g. Dividend Tax Credit", "e.g. Franking Credits", kGeneral});
}

std::string CustomTaxHints::phaseoutHint() const {
    // By the pound text, an income of £110,000 is £10,000 over and loses £5,000 of allowance. This
    // only explains the idea: addPart still starts the rule at zeros.
    constexpr const char* kGeneral = "Reduces your allowance at higher income";
    return pick(currency, {"UK: allowance reduces by £1 for every £2 over £100,000", kGeneral,
                           kGeneral, kGeneral});
}

std::string CustomTaxHints::contributionFloorHint() const {
    if (currency == Currency::GBP) {
        return "Earnings below this amount are exempt. e.g. UK NI: no contributions below the "
               "Primary Threshold (£12,570).";
    }
    return "Earnings below this amount are exempt from this contribution. Leave blank if there is "
           "no floor.";
}

// The two texts differ in meaning, not just in example. For pounds, earnings above the cap still
// pay a lower rate: £60,270 is £10,000 over, and 2% of that is £200. For other currencies nothing
// is due above the cap.
std::string CustomTaxHints::contributionCapHint() const {
    if (currency == Currency::GBP) {
        return "Earnings above this amount are charged at a lower rate. e.g. UK NI: 2% above the "
               "Upper Earnings Limit (£50,270).";
    }
    return "Earnings above this amount are not subject to this contribution. Leave blank for no "
           "cap.";
}

std::string CustomTaxHints::investmentFloorHint() const {
    if (currency == Currency::GBP) {
        return "Income below this amount is exempt. e.g. UK dividend allowance: first £1,000 of "
               "dividends is tax-free.";
    }
    return "Income below this amount is exempt from this rate. Leave blank if there is no "
           "exemption.";
}

// With 50% inclusion, a gain of 1,000 counts as 500 at the marginal rate. Pounds take the default
// text here.
std::string CustomTaxHints::inclusionRateHint() const {
    switch (currency) {
    case Currency::CAD:
        return "Fraction taxed at your marginal rate. e.g. Canada: 50% inclusion for capital "
               "gains means half is taxed at marginal rates.";
    case Currency::AUD:
        return "Fraction taxed at your marginal rate. e.g. CGT discount: 50% inclusion means half "
               "is taxed.";
    default:
        return "Fraction taxed at your marginal rate instead of the flat rate. Leave blank if the "
               "full amount is taxed at the flat rate.";
    }
}

// addSocialContribution copies this into the new rule's label, so a later change of currency does
// not rename rows already added. An empty name is a valid result and leaves the label blank.
std::string CustomTaxHints::contributionName() const {
    return pick(currency, {"National Insurance", "CPP", "Medicare Levy", ""});
}

std::string CustomTaxHints::investmentRuleName() const {
    return pick(currency, {"Dividend Tax", "Capital Gains", "CGT Discount", ""});
}

// Pounds have no default credit name, so addCredit gives such a row an empty label.
std::string CustomTaxHints::creditName() const {
    return pick(currency, {"", "Dividend Credit", "Franking Credit", ""});
}

// Empty for all but Canadian dollars, so a caller must cope with having no example to show.
std::string CustomTaxHints::deductionExample() const {
    return pick(currency, {"", "RRSP", "", ""});
}

} // namespace tallyfern
