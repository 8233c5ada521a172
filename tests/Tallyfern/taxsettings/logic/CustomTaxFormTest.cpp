/*
 * Exercises the functions that edit a CustomTaxProfile in place: adding rows, finding and removing
 * them by id, and switching its optional parts on and off. An adding function returns the id of
 * the new row, and the tests use that id with findRow to inspect what was stored. An optional list
 * has three states that matter here: absent, present but empty, and holding rows. Adding a row to
 * an absent list creates it, and removing the last row makes it absent again. CustomTaxHints
 * supplies the currency's default labels to the functions that take it.
 */
#include "Tallyfern/taxsettings/logic/CustomTaxForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyfern {
namespace {

using namespace custom_tax_form;

// Reduces rows to their thresholds, in list order, so that a test can compare positions without
// knowing the random ids.
std::vector<Decimal> thresholds(const std::vector<TaxBracketRow>& rows) {
    std::vector<Decimal> values;
    for (const TaxBracketRow& row : rows) {
        values.push_back(row.threshold);
    }
    return values;
}

// Builds rows in the order given, without sorting. Their rate is 10 percent so that a newly added
// row, which starts at Percent(), can be told apart from them.
std::vector<TaxBracketRow> bracketsAt(std::vector<int> values) {
    std::vector<TaxBracketRow> rows;
    for (const int value : values) {
        rows.push_back({Uuid::random(), Decimal(value), Percent(10)});
    }
    return rows;
}

// The position of the new row depends on whether some row already has threshold 0. With {10000,
// 40000} the new zero row goes to the front and gives {0, 10000, 40000}. With {0, 10000} it goes
// to the end and gives {0, 10000, 0}, so the list may hold two zero rows until the user types a
// threshold.
TEST(CustomTaxFormTest, ANewBracketStartsTheListAtZeroUnlessARowAlreadyDoes) {
    struct Case {
        const char* name;
        std::vector<int> before;
        std::vector<Decimal> after;
    };
    const Case cases[] = {
        {"empty list", {}, {0}},
        {"no zero row: the new one goes first", {10000, 40000}, {0, 10000, 40000}},
        {"a zero row already: appended", {0, 10000}, {0, 10000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = bracketsAt(c.before);
        const Uuid id = addBracket(rows);
        // The whole list is compared, which also proves that the rows already there keep their
        // order.
        EXPECT_EQ(thresholds(rows), c.after);
        // Asserted rather than expected, because the next line dereferences the result.
        ASSERT_NE(findRow(rows, id), nullptr);
        EXPECT_EQ(findRow(rows, id)->rate, Percent());
    }

    // The United States editor always appends, and a regional list appears on its first bracket.
    std::optional<std::vector<TaxBracketRow>> state = bracketsAt({0, 10000});
    // Takes the optional list itself, unlike addBracket above, which works on a plain vector.
    appendBracket(state);
    EXPECT_EQ(thresholds(*state), (std::vector<Decimal>{0, 10000, 0}));
    CustomTaxProfile profile;
    // The profile starts without regional brackets, so this call has to create the list before it
    // can put the row in.
    addRegionalBracket(profile);
    ASSERT_TRUE(profile.regionalBrackets);
    EXPECT_EQ(thresholds(*profile.regionalBrackets), std::vector<Decimal>{0});
}

// The hints object is built from the currency alone, and each adding function takes its label from
// it. The remaining fields start the same whatever the currency is.
TEST(CustomTaxFormTest, NewRulesTakeTheCurrencysDefaultNames) {
    struct Case {
        Currency currency;
        const char* contribution;
        const char* investment;
        const char* credit;
    };
    const Case cases[] = {
        {Currency::GBP, "National Insurance", "Dividend Tax", ""},
        {Currency::CAD, "CPP", "Capital Gains", "Dividend Credit"},
        {Currency::AUD, "Medicare Levy", "CGT Discount", "Franking Credit"},
        {Currency::USD, "", "", ""},
        {Currency::EUR, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(code(c.currency)));
        const CustomTaxHints hints{c.currency};
        CustomTaxProfile profile;
        const Uuid contribution = addSocialContribution(profile, hints);
        const auto investment = addInvestmentRule(profile, hints);
        const Uuid credit = addCredit(profile, hints);
        // Takes no hints, so the label of a new deduction cannot depend on the currency.
        const Uuid deduction = addDeduction(profile.deductions);
        // addInvestmentRule returns an optional id because it can refuse, so the result is checked
        // before it is dereferenced below.
        ASSERT_TRUE(investment);
        const auto* rule = findRow(profile.socialContributions, contribution);
        EXPECT_EQ(rule->label, c.contribution);
        EXPECT_EQ(rule->scope, SocialContributionScope::allEarned);
        // Both are optionals, so this tests presence and not value: a floor or cap of 0 would fail
        // here too.
        EXPECT_FALSE(rule->floor || rule->cap);
        EXPECT_EQ(findRow(profile.investmentRules, *investment)->label, c.investment);
        EXPECT_EQ(findRow(profile.credits, credit)->label, c.credit);
        EXPECT_FALSE(findRow(profile.credits, credit)->refundable);
        EXPECT_EQ(findRow(profile.deductions, deduction)->label, "");
    }
}

// An income category may be used by one investment rule at most. Adding therefore picks a free
// category, and the category choice of a rule leaves out those that other rules hold.
TEST(CustomTaxFormTest, EachIncomeCategoryBelongsToOneInvestmentRule) {
    const CustomTaxHints hints{Currency::USD};
    CustomTaxProfile profile;
    // The list is absent in a new profile and must exist before rows can be pushed into it.
    profile.investmentRules.emplace();
    // Five of the six categories are taken, with capitalGains left out, so the rule added next has
    // just one category it can get.
    for (const auto category :
         {IncomeTaxCategory::qualifiedDividend, IncomeTaxCategory::ordinaryDividend,
          IncomeTaxCategory::interest, IncomeTaxCategory::rental, IncomeTaxCategory::royalty}) {
        profile.investmentRules->push_back({Uuid::random(), "", Percent(), category, {}, {}, {}});
    }
    EXPECT_TRUE(canAddInvestmentRule(profile));
    const auto added = addInvestmentRule(profile, hints);
    ASSERT_TRUE(added);
    EXPECT_EQ(findRow(profile.investmentRules, *added)->category, IncomeTaxCategory::capitalGains);
    EXPECT_FALSE(canAddInvestmentRule(profile));
    // With all six taken the call returns an empty optional, and the size check below shows that
    // it added no row.
    EXPECT_FALSE(addInvestmentRule(profile, hints));
    EXPECT_EQ(profile.investmentRules->size(), 6u);

    using C = IncomeTaxCategory;
    // The used set covers every rule, including the one being edited, so its own category has to
    // be put back into the offer. For own ordinaryDividend and used {ordinaryDividend, interest,
    // capitalGains}, what remains is qualifiedDividend, ordinaryDividend, rental and royalty, in
    // the fixed order of the six.
    struct Case {
        const char* name;
        C own;
        IncomeTaxCategorySet used;
        std::vector<C> offered;
    };
    const Case cases[] = {
        {"a single rule sees all six",
         C::interest,
         {C::interest},
         {C::qualifiedDividend, C::ordinaryDividend, C::capitalGains, C::interest, C::rental,
          C::royalty}},
        {"others' categories disappear",
         C::ordinaryDividend,
         {C::ordinaryDividend, C::interest, C::capitalGains},
         {C::qualifiedDividend, C::ordinaryDividend, C::rental, C::royalty}},
        {"only its own is left",
         C::rental,
         {C::qualifiedDividend, C::ordinaryDividend, C::capitalGains, C::interest, C::rental,
          C::royalty},
         {C::rental}},
        {"a stored category outside the six stays, first", C::salary, {C::salary, C::interest},
         {C::salary, C::qualifiedDividend, C::ordinaryDividend, C::capitalGains, C::rental,
          C::royalty}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offeredCategories(c.own, c.used), c.offered);
    }
    EXPECT_EQ(categoryText(C::ordinaryDividend), "Dividends");
    EXPECT_EQ(categoryText(C::rental), "Rental Income");
    // A category outside the six still needs a readable text, since a stored rule may hold it.
    EXPECT_EQ(categoryText(C::salary), "Salary");
}

TEST(CustomTaxFormTest, OptionalPartsComeAndGoThroughTheirAddRowsHeadersAndLastRows) {
    const CustomTaxHints hints{Currency::GBP};
    CustomTaxProfile profile;
    // The absent parts come back in the order of kOptionalParts, not in the order in which they
    // were removed or added.
    EXPECT_EQ(absentParts(profile),
              std::vector<OptionalPart>(kOptionalParts.begin(), kOptionalParts.end()));
    EXPECT_EQ(addButtonTitle(OptionalPart::allowancePhaseout), "Add Allowance Phaseout");

    // An added list part is present but empty: its header removes it without asking.
    addPart(profile, OptionalPart::regionalBrackets);
    EXPECT_TRUE(holds(profile, OptionalPart::regionalBrackets));
    EXPECT_FALSE(sectionHasData(profile, OptionalPart::regionalBrackets));
    addPart(profile, OptionalPart::allowancePhaseout);
    // The phaseout is a single rule and not a list, so it has no empty state: once added it counts
    // as data, even with both numbers at 0.
    EXPECT_EQ(profile.allowancePhaseout, (PhaseoutRule{0, 0}));
    EXPECT_TRUE(sectionHasData(profile, OptionalPart::allowancePhaseout));
    EXPECT_EQ(
        absentParts(profile),
        (std::vector<OptionalPart>{OptionalPart::socialContributions, OptionalPart::investmentRules,
                                   OptionalPart::deductions, OptionalPart::credits}));

    // Deleting the only contribution makes the part absent; the income brackets stay a list.
    const Uuid only = addSocialContribution(profile, hints);
    EXPECT_TRUE(sectionHasData(profile, OptionalPart::socialContributions));
    // On an optional list, removing the last row resets the optional. The plain brackets vector
    // below has no absent state and just becomes empty.
    removeRow(profile.socialContributions, only);
    EXPECT_FALSE(profile.socialContributions);
    const Uuid bracket = addBracket(profile.brackets);
    removeRow(profile.brackets, bracket);
    EXPECT_TRUE(profile.brackets.empty());

    // Two rows with equal values but their own ids: deleting one leaves the other.
    const Uuid first = addDeduction(profile.deductions);
    const Uuid second = addDeduction(profile.deductions);
    removeRow(profile.deductions, first);
    ASSERT_TRUE(profile.deductions);
    ASSERT_EQ(profile.deductions->size(), 1u);
    EXPECT_EQ(profile.deductions->front().id, second);

    // Removing a section discards its rows; adding it again starts empty.
    removePart(profile, OptionalPart::deductions);
    EXPECT_FALSE(profile.deductions);
    addPart(profile, OptionalPart::deductions);
    // An absent optional never equals a vector, so this proves both that the list is present and
    // that it is empty.
    EXPECT_EQ(profile.deductions, std::vector<Deduction>{});
}

} // namespace
} // namespace tallyfern
