/*
 * Checks how a stored income tax rule turns into three slider values and back into a rule. Loading
 * picks out qualified dividends, capital gains and return of capital, in that order, and the text
 * shows whole percents while the values keep their fractions. Going back, ruleForShares decides
 * whether there is anything to write and preserves the categories without a slider. The last test
 * takes the same path through the store and the edit gate, where a locked item must stay as it
 * was.
 */
#include "Tallyfern/investments/logic/TaxRuleClassification.h"

#include "Model/Records/Percent.h"

#include "InvestmentFixture.h"

namespace tallyfern::test {
namespace {

// The percentages are deliberately unclamped, so that a case can build a rule of 150 percent and
// see how loading copes with it.
IncomeTaxRule rule(std::initializer_list<std::pair<IncomeTaxCategory, const char*>> shares) {
    IncomeTaxRule::Allocation allocation;
    for (const auto& [category, share] : shares) {
        allocation.set(category, Percent::unclamped(Decimal::precise(share)));
    }
    return IncomeTaxRule(allocation);
}

// Positions in the array of slider values; return of capital holds the third place, index 2.
constexpr std::size_t kQualified = 0;
constexpr std::size_t kGains = 1;

TEST(TaxRuleClassificationTest, SlidersAndRemainder) {
    struct Case {
        const char* name;
        std::optional<IncomeTaxRule> stored;
        std::array<const char*, 3> shown;
        const char* remainder;
        bool exceeds;
    };
    // Percent texts cut off the fraction and do not round. With 23.45 stored, the slider shows 23%
    // and the remainder of 76.55 shows 76%, so the two need not add up to 100. Interest has no
    // slider and does not reduce the remainder. At 150 the remainder stops at 0% and the excess is
    // told by the flag alone.
    const Case kCases[] = {
        {"no rule", std::nullopt, {"0%", "0%", "0%"}, "100%", false},
        {"whole shares",
         rule({{IncomeTaxCategory::qualifiedDividend, "60"},
               {IncomeTaxCategory::capitalGains, "30"},
               {IncomeTaxCategory::returnOfCapital, "10"}}),
         {"60%", "30%", "10%"},
         "0%",
         false},
        {"fractional share shows its whole part",
         rule({{IncomeTaxCategory::qualifiedDividend, "23.45"}}),
         {"23%", "0%", "0%"},
         "76%",
         false},
        {"other categories are not counted",
         rule({{IncomeTaxCategory::qualifiedDividend, "40"}, {IncomeTaxCategory::interest, "50"}}),
         {"40%", "0%", "0%"},
         "60%",
         false},
        {"over a hundred",
         rule({{IncomeTaxCategory::qualifiedDividend, "150"}}),
         {"150%", "0%", "0%"},
         "0%",
         true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto loaded = TaxRuleClassification::load(c.stored);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(TaxRuleClassification::percentText(loaded.values[i]), c.shown[i]);
        }
        EXPECT_EQ(TaxRuleClassification::percentText(loaded.remainder()), c.remainder);
        EXPECT_EQ(loaded.exceedsHundred(), c.exceeds);
    }
}

TEST(TaxRuleClassificationTest, RuleForTheSharesShown) {
    using R = std::optional<IncomeTaxRule>;
    using Shares = std::array<Decimal, 3>; // qualified, gains, return of capital
    const auto d = [](const char* text) { return Decimal::precise(text); };
    struct Case {
        const char* name;
        R stored;
        Shares shown;
        // Two levels of optional keep two answers apart. An empty outer value means that nothing
        // is to be written; an outer value holding an empty rule means that the stored rule is to
        // be cleared.
        std::optional<R> written;
    };
    // A total of exactly 100 is accepted, while 60 + 31 + 10 = 101 yields no write. Interest of 5
    // survives a change to the gains slider, and so does the fraction in 23.45. In the last case
    // the shares shown add up to 30 + 20 + 40 = 90, so the return of capital is written together
    // with the lowered gains, although the stored rule never held it.
    const Case kCases[] = {
        {"first share",
         std::nullopt,
         {d("40"), d("0"), d("0")},
         R(rule({{IncomeTaxCategory::qualifiedDividend, "40"}}))},
        {"back to zero clears the rule",
         rule({{IncomeTaxCategory::qualifiedDividend, "40"}}),
         {d("0"), d("0"), d("0")},
         R(std::nullopt)},
        {"exactly a hundred saves",
         rule({{IncomeTaxCategory::qualifiedDividend, "60"},
               {IncomeTaxCategory::capitalGains, "30"}}),
         {d("60"), d("30"), d("10")},
         R(rule({{IncomeTaxCategory::qualifiedDividend, "60"},
                 {IncomeTaxCategory::capitalGains, "30"},
                 {IncomeTaxCategory::returnOfCapital, "10"}}))},
        {"one step over a hundred writes nothing",
         rule({{IncomeTaxCategory::qualifiedDividend, "60"},
               {IncomeTaxCategory::capitalGains, "30"},
               {IncomeTaxCategory::returnOfCapital, "10"}}),
         {d("60"), d("31"), d("10")},
         std::nullopt},
        {"the same values write nothing",
         rule({{IncomeTaxCategory::capitalGains, "30"}}),
         {d("0"), d("30"), d("0")},
         std::nullopt},
        {"other categories and fractions of the other rows stay",
         rule(
             {{IncomeTaxCategory::qualifiedDividend, "23.45"}, {IncomeTaxCategory::interest, "5"}}),
         {d("23.45"), d("20"), d("0")},
         R(rule({{IncomeTaxCategory::qualifiedDividend, "23.45"},
                 {IncomeTaxCategory::capitalGains, "20"},
                 {IncomeTaxCategory::interest, "5"}}))},
        {"a share refused over a hundred is saved once the total fits",
         rule({{IncomeTaxCategory::qualifiedDividend, "30"},
               {IncomeTaxCategory::capitalGains, "40"}}),
         {d("30"), d("20"), d("40")},
         R(rule({{IncomeTaxCategory::qualifiedDividend, "30"},
                 {IncomeTaxCategory::capitalGains, "20"},
                 {IncomeTaxCategory::returnOfCapital, "40"}}))},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaxRuleClassification::ruleForShares(c.stored, c.shown), c.written);
    }
}

class TaxRuleWriteTest : public InvestmentFixture {};

TEST_F(TaxRuleWriteTest, OnlyAnEditableSliderMoveWrites) {
    Item item = addStock(ShareHistory::simple);
    item.taxRule = rule({{IncomeTaxCategory::qualifiedDividend, "23.45"}});
    store->updateItem(item);
    // The item is read back so that the rule and the modified time compared below are those the
    // store really holds.
    item = stored(item);
    const Instant before = item.modified;

    // Showing the tab only loads the values.
    const auto shown = TaxRuleClassification::load(item.taxRule);
    // The slider stands at the whole number 23, but the stored rule must still say 23.45: moving
    // to a slider position is not an edit.
    EXPECT_EQ(TaxRuleClassification::sliderValue(shown.values[kQualified]), 23);
    EXPECT_EQ(stored(item).taxRule, item.taxRule);

    // With this edit rule and the window still locked, the gate turns the change down. The counter
    // is reset after the update, so that only the attempt below could raise it.
    item.editRule = EditRule::increaseOnly;
    store->updateItem(item);
    item = stored(item);
    changes = 0;
    // The copy starts from the loaded values, not from the slider positions, so the untouched
    // dividend share keeps its fraction when the gains move to 10.
    auto moved = shown;
    moved.values[kGains] = Decimal(10);
    EXPECT_FALSE(applyTaxShares(*store, gate, item, moved));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(lock.held); // the tax tab never asks for the PIN
    // The fake clock stands still by itself. Without this step a successful write would carry the
    // same modified time as before, and the final comparison could not tell that it was stamped.
    clock->advance(60);
    lock.unlocked = true;
    EXPECT_TRUE(applyTaxShares(*store, gate, item, moved));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stored(item).taxRule, rule({{IncomeTaxCategory::qualifiedDividend, "23.45"},
                                          {IncomeTaxCategory::capitalGains, "10"}}));
    EXPECT_NE(stored(item).modified, before);
}

} // namespace
} // namespace tallyfern::test
