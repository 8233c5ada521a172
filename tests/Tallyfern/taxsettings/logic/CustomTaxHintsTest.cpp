/*
 * Checks the texts and default names that CustomTaxHints gives for a currency. One table row holds
 * a property and its four expected texts, and a single loop runs every property against six
 * currencies. GBP, CAD and AUD have a column each, while USD, EUR and JPY share the last one.
 */
#include "Tallyfern/taxsettings/logic/CustomTaxHints.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tallyfern {
namespace {

using Text = std::function<std::string(const CustomTaxHints&)>;

// Each property in the four cases: pounds, Canadian dollars, Australian dollars and the rest.
TEST(CustomTaxHintsTest, TextsFollowTheDocumentCurrencyInFourCases) {
    // The member function is wrapped in a std::function, so the loop can call each property the
    // same way on a hints object it builds from a currency.
    struct Case {
        const char* property;
        Text text;
        const char* gbp;
        const char* cad;
        const char* aud;
        const char* other;
    };
    // Each row spells out all four texts even where they agree, so a change to one currency's
    // wording cannot slip through. The regional brackets text, for instance, differs for Canadian
    // dollars alone, while the phase-out text differs for pounds alone.
    const Case cases[] = {
        {"personal allowance", &CustomTaxHints::personalAllowanceHint,
         "e.g. UK Personal Allowance (£12,570)", "e.g. Basic Personal Amount ($15,705)",
         "e.g. Tax-Free Threshold ($18,200)", "The tax-free amount before income tax applies"},
        {"regional brackets", &CustomTaxHints::regionalBracketsHint,
         "Provincial, state, or regional tax rates", "Provincial tax rates",
         "Provincial, state, or regional tax rates", "Provincial, state, or regional tax rates"},
        {"deductions", &CustomTaxHints::deductionsHint, "Deductions beyond the personal allowance",
         "e.g. RRSP contributions", "e.g. Work-related expenses",
         "Deductions beyond the personal allowance"},
        {"phase-out", &CustomTaxHints::phaseoutHint,
         "UK: allowance reduces by £1 for every £2 over £100,000",
         "Reduces your allowance at higher income", "Reduces your allowance at higher income",
         "Reduces your allowance at higher income"},
        {"inclusion rate", &CustomTaxHints::inclusionRateHint,
         "Fraction taxed at your marginal rate instead of the flat rate. Leave blank if the full "
         "amount is taxed at the flat rate.",
         "Fraction taxed at your marginal rate. e.g. Canada: 50% inclusion for capital gains "
         "means half is taxed at marginal rates.",
         "Fraction taxed at your marginal rate. e.g. CGT discount: 50% inclusion means half is "
         "taxed.",
         "Fraction taxed at your marginal rate instead of the flat rate. Leave blank if the full "
         "amount is taxed at the flat rate."},
        {"contribution floor", &CustomTaxHints::contributionFloorHint,
         "Earnings below this amount are exempt. e.g. UK NI: no contributions below the Primary "
         "Threshold (£12,570).",
         "Earnings below this amount are exempt from this contribution. Leave blank if there is "
         "no floor.",
         "Earnings below this amount are exempt from this contribution. Leave blank if there is "
         "no floor.",
         "Earnings below this amount are exempt from this contribution. Leave blank if there is "
         "no floor."},
        {"contribution name", &CustomTaxHints::contributionName, "National Insurance", "CPP",
         "Medicare Levy", ""},
        {"investment rule name", &CustomTaxHints::investmentRuleName, "Dividend Tax",
         "Capital Gains", "CGT Discount", ""},
        {"credit name", &CustomTaxHints::creditName, "", "Dividend Credit", "Franking Credit", ""},
        {"deduction example", &CustomTaxHints::deductionExample, "", "RRSP", "", ""},
    };
    // A property added to CustomTaxHints is covered once it has a row here; the loop needs no
    // change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // The braces build a temporary CustomTaxHints from the currency. The result is a
        // std::string, so the comparison is by content and not by pointer.
        EXPECT_EQ(c.text({Currency::GBP}), c.gbp);
        EXPECT_EQ(c.text({Currency::CAD}), c.cad);
        EXPECT_EQ(c.text({Currency::AUD}), c.aud);
        // Three currencies are tried against the shared column to show that the text is a common
        // fallback and not tied to one of them. A currency that gets its own wording needs a
        // column of its own and has to leave this list.
        for (const Currency other : {Currency::USD, Currency::EUR, Currency::JPY}) {
            EXPECT_EQ(c.text({other}), c.other);
        }
    }
}

} // namespace
} // namespace tallyfern
