/*
 * Checks the rules between what a user types in a tax row's field, what is stored, and what the
 * field shows afterwards. Functions ending in Entered turn an optional number into the stored
 * value, and those ending in Shown turn the stored value back; an absent number stands for an
 * empty field. The tests chain the two, so the shown value is derived from the stored one and not
 * from the typed one. Other tests cover the refusal texts, the rows that may be deleted without
 * asking, and the label prompts.
 */
#include "Tallyfern/taxsettings/logic/TaxRowRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tallyfern {
namespace {

// Gives the optional number that the Entered functions take and the Shown functions return, so
// table rows can be written as typed text.
std::optional<Decimal> number(const char* text) {
    return Decimal::parse(text);
}

// A rate is clamped when it is entered, so 150 is stored as 100 and then shown as 100. Zero is
// shown as an empty field, which means that -3, an emptied field and a typed 0 all end up looking
// alike.
TEST(TaxRowRulesTest, RatesAreKeptWithinZeroToHundredAndZeroShowsAnEmptyField) {
    struct Case {
        const char* name;
        std::optional<Decimal> typed;
        Decimal stored;
        std::optional<Decimal> shown;
    };
    const Case cases[] = {
        {"a fraction is kept", number("12.5"), Decimal::precise("12.5"), number("12.5")},
        {"above 100 stores 100", number("150"), Decimal(100), number("100")},
        {"below 0 stores 0", number("-3"), Decimal(0), std::nullopt},
        {"an emptied field stores 0", std::nullopt, Decimal(0), std::nullopt},
        {"a typed 0 shows only the prompt", number("0"), Decimal(0), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Percent rate = tax_rows::rateEntered(c.typed);
        EXPECT_EQ(rate.decimal(), c.stored);
        // Works from the stored rate, so the field shows the clamped number.
        EXPECT_EQ(tax_rows::rateShown(rate), c.shown);
    }
}

TEST(TaxRowRulesTest, AmountsAndInclusionRatesFollowTheirFieldKinds) {
    // Amounts: no bounds, negative kept; an emptied field stores 0, which shows empty.
    EXPECT_EQ(tax_rows::amountEntered(number("-50")), Decimal(-50));
    // Only zero is hidden; a negative amount is shown with its sign.
    EXPECT_EQ(tax_rows::amountShown(Decimal(-50)), number("-50"));
    EXPECT_EQ(tax_rows::amountEntered(std::nullopt), Decimal(0));
    EXPECT_EQ(tax_rows::amountShown(Decimal(0)), std::nullopt);
    EXPECT_EQ(tax_rows::amountShown(Decimal::precise("12570.5")), number("12570.5"));

    // An inclusion rate is itself optional, unlike a plain rate. Clearing the field stores no
    // rate, while typing 0 stores Percent(0); both show an empty field, so the difference can be
    // seen only in the stored value.
    struct Case {
        const char* name;
        std::optional<Decimal> typed;
        std::optional<Percent> stored;
        std::optional<Decimal> shown;
    };
    const Case inclusion[] = {
        {"50 stores 50", number("50"), Percent(50), number("50")},
        {"250 stores 100", number("250"), Percent(100), number("100")},
        {"clearing removes the rate", std::nullopt, std::nullopt, std::nullopt},
        {"0 stores 0 and shows only the prompt", number("0"), Percent(0), std::nullopt},
    };
    for (const Case& c : inclusion) {
        SCOPED_TRACE(c.name);
        const auto stored = tax_rows::inclusionEntered(c.typed);
        // Compares optionals, so an absent rate and Percent(0) count as different.
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(tax_rows::inclusionShown(stored), c.shown);
    }
}

// A rate and an inclusion rate are percents, and their fields' refusals give a percent to type;
// the other fields hold money.
TEST(TaxRowRulesTest, ARefusedFieldGivesAnExampleOfWhatItHolds) {
    const AmountMarks point;
    // Swaps the roles of the two marks, so the percent example has to be written 12,5 instead of
    // 12.5.
    const AmountMarks comma{.decimalPoint = ",", .groupSeparator = "."};
    const struct {
        const char* name;
        tax_rows::TaxNumber number;
        AmountMarks marks;
        const char* says;
    } cases[] = {
        {"a rate", tax_rows::TaxNumber::rate, point, "Not a number: type digits like 12.5"},
        {"an inclusion rate", tax_rows::TaxNumber::inclusionRate, point,
         "Not a number: type digits like 12.5"},
        {"an inclusion rate where German writes a comma", tax_rows::TaxNumber::inclusionRate, comma,
         "Not a number: type digits like 12,5"},
        {"a floor, cap or threshold", tax_rows::TaxNumber::money, point,
         "Not a number: type digits like 1250.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // amountKind turns the tax number into a field kind, and that kind selects the example in
        // the message. Both percent numbers must map to the kind whose example is 12.5, and money
        // to the one with 1250.50.
        EXPECT_EQ(amountProblemText(AmountProblem::unreadable, tax_rows::amountKind(c.number),
                                    /*allowNegative=*/true, c.marks),
                  c.says);
    }
}

// The field holds the income that costs one unit of allowance, while the rule stores the inverse.
// Typing 2.5 stores 1 / 2.5 = 0.4, and showing it takes 1 / 0.4 = 2.5 again. Zero has no inverse
// and a negative number makes no reduction, so both store 0, which shows an empty field.
TEST(TaxRowRulesTest, TheReductionIsEditedAsIncomePerUnitLostAndShowsWhatWasTyped) {
    struct Case {
        const char* name;
        std::optional<Decimal> typed;
        Decimal rate;
        std::optional<Decimal> shown;
    };
    const Case cases[] = {
        {"2 stores a half", number("2"), Decimal::precise("0.5"), number("2")},
        {"4 stores a quarter", number("4"), Decimal::precise("0.25"), number("4")},
        {"2.5 stores 0.4", number("2.5"), Decimal::precise("0.4"), number("2.5")},
        {"0 stores 0", number("0"), Decimal(0), std::nullopt},
        {"a negative number stores 0", number("-1"), Decimal(0), std::nullopt},
        {"an emptied field stores 0", std::nullopt, Decimal(0), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decimal rate = tax_rows::reductionRateEntered(c.typed);
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(tax_rows::reductionShown(PhaseoutRule{.threshold = 0, .reductionRate = rate}),
                  c.shown);
    }
    // Without a phaseout rule there is nothing to invert, and the field stays empty.
    EXPECT_EQ(tax_rows::reductionShown(std::nullopt), std::nullopt);

    // 1/(1/v) leaves a tail in the last of 38 digits for these; the field shows v as typed.
    for (const char* typed : {"7", "6", "9.87654321"}) {
        SCOPED_TRACE(typed);
        const Decimal rate = tax_rows::reductionRateEntered(number(typed));
        // Makes sure each sample really has an inexact inverse. If the plain division returned the
        // typed number, the check below would pass without any rounding.
        ASSERT_NE(Decimal(1) / rate, *number(typed)); // the fault the rounding hides
        const auto shown =
            tax_rows::reductionShown(PhaseoutRule{.threshold = 0, .reductionRate = rate});
        ASSERT_TRUE(shown);
        // Compares the text, so a leftover tail of digits would show up here.
        EXPECT_EQ(shown->toString(), typed);
    }
}

// A row is blank when it holds nothing the user entered as label, rate or amount. Choices such as
// refundable, scope and category do not count. Optional numbers count by presence, so a floor of 0
// or an inclusion rate of 0 makes the row worth asking about, and so does a label of spaces.
TEST(TaxRowRulesTest, OnlyRowsHoldingNothingAreDeletedWithoutAsking) {
    // One id serves all rows, since isBlank looks at a single row at a time and the id does not
    // affect the answer.
    const Uuid id = Uuid::random();
    struct Case {
        const char* name;
        // Computed while the table is built, because the rows are of different types and could not
        // share one field.
        bool blank;
        bool expected;
    };
    const Case cases[] = {
        {"new bracket", tax_rows::isBlank(TaxBracketRow{id, 0, Percent()}), true},
        {"bracket with a rate", tax_rows::isBlank(TaxBracketRow{id, 0, Percent(5)}), false},
        {"bracket with a threshold", tax_rows::isBlank(TaxBracketRow{id, 1000, Percent()}), false},
        {"new deduction", tax_rows::isBlank(Deduction{id, "", 0}), true},
        {"deduction with a negative amount", tax_rows::isBlank(Deduction{id, "", -1}), false},
        {"deduction with only spaces as label", tax_rows::isBlank(Deduction{id, " ", 0}), false},
        {"refundable credit without label or amount", tax_rows::isBlank(TaxCredit{id, "", 0, true}),
         true},
        {"credit with an amount", tax_rows::isBlank(TaxCredit{id, "", 5, false}), false},
        {"contribution in another scope",
         tax_rows::isBlank(SocialContributionRule{
             id, "", Percent(), SocialContributionScope::selfEmployed, {}, {}}),
         true},
        {"contribution with a floor of 0",
         tax_rows::isBlank(
             SocialContributionRule{id, "", Percent(), SocialContributionScope::allEarned, 0, {}}),
         false},
        {"investment rule in any category",
         tax_rows::isBlank(
             InvestmentTaxRule{id, "", Percent(), IncomeTaxCategory::royalty, {}, {}, {}}),
         true},
        {"investment rule with a label",
         tax_rows::isBlank(InvestmentTaxRule{
             id, "Dividend Tax", Percent(), IncomeTaxCategory::royalty, {}, {}, {}}),
         false},
        {"investment rule with an inclusion rate of 0",
         tax_rows::isBlank(
             InvestmentTaxRule{id, "", Percent(), IncomeTaxCategory::royalty, {}, {}, Percent(0)}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.blank, c.expected);
    }
}

// The first argument is the currency's own name and wins when it has text; the second is the
// general example.
TEST(TaxRowRulesTest, LabelPromptsFallBackToTheirExample) {
    EXPECT_EQ(tax_rows::examplePrompt("Medicare Levy", "National Insurance"), "e.g. Medicare Levy");
    EXPECT_EQ(tax_rows::examplePrompt("", "National Insurance"), "e.g. National Insurance");
}

} // namespace
} // namespace tallyfern
