#include "Model/Records/IncomeTaxRule.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyfern {
namespace {

using C = IncomeTaxCategory;

Decimal dec(std::string_view text) {
    return Decimal::precise(text);
}

Value percentValue(std::string_view number) {
    Value percent = Value::dictionary();
    percent.set("decimal", Value::string(std::string(number)));
    return percent;
}

const std::vector<std::pair<C, std::string_view>> kCodes = {
    {C::ordinary, "o"},
    {C::salary, "s"},
    {C::commission, "c"},
    {C::bonus, "b"},
    {C::tip, "t"},
    {C::alimony, "a"},
    {C::pension, "p"},
    {C::interest, "i"},
    {C::ordinaryDividend, "d"},
    {C::qualifiedDividend, "q"},
    {C::socialSecurity, "ss"},
    {C::section199a, "199a"},
    {C::capitalGains, "cg"},
    {C::returnOfCapital, "roc"},
    {C::rental, "rental"},
    {C::royalty, "royalty"},
    {C::cashBack, "cashBack"},
    {C::retirementDistribution, "rd"},
};

TEST(IncomeTaxCategoryTest, EveryCodeReadsBackAsItsCategory) {
    ASSERT_EQ(kCodes.size(), kIncomeTaxCategoryCount);
    for (const auto& [category, text] : kCodes) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(code(category), text);
        EXPECT_EQ(incomeTaxCategoryFromCode(text), category);
        EXPECT_EQ(decodeFromValue<IncomeTaxCategory>(encodeToValue(category)), category);
        EXPECT_EQ(*encodeToValue(category).asString(), text);
    }
}

TEST(IncomeTaxCategoryTest, CodesMatchExactly) {
    for (const char* text : {"Q", "cashback", "199A", "ordinary", "", " o"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(incomeTaxCategoryFromCode(text), std::nullopt);
    }
    try {
        (void)decodeFromValue<IncomeTaxCategory>(Value::string("xx"));
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.description(), "Unknown IncomeTaxCategory raw value: xx");
    }
}

TEST(IncomeTaxCategoryTest, FixedSetsHoldTheirMembers) {
    struct Case {
        const char* name;
        IncomeTaxCategorySet set;
        std::vector<C> members;
    };
    const Case cases[] = {
        {"employment", employmentCategories(), {C::salary, C::commission, C::bonus, C::tip}},
        {"self-employment", selfEmploymentCategories(), {C::ordinary}},
        {"preferential", preferentialCategories(), {C::qualifiedDividend, C::capitalGains}},
        {"net investment income",
         netInvestmentIncomeCategories(),
         {C::interest, C::ordinaryDividend, C::qualifiedDividend, C::capitalGains, C::rental,
          C::royalty}},
        {"qualified business income",
         qualifiedBusinessIncomeCategories(),
         {C::section199a, C::rental}},
        {"non-taxable", nonTaxableCategories(), {C::returnOfCapital, C::cashBack}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.set.size(), c.members.size());
        for (const auto member : c.members) {
            EXPECT_TRUE(c.set.contains(member)) << code(member);
        }
    }
    for (const auto loner :
         {C::alimony, C::pension, C::socialSecurity, C::retirementDistribution}) {
        for (const auto& c : cases) {
            EXPECT_FALSE(c.set.contains(loner)) << c.name << " " << code(loner);
        }
    }
}

TEST(IncomeTaxCategoryMapTest, AbsentAndZeroDiffer) {
    IncomeTaxCategoryMap<Decimal> map;
    EXPECT_TRUE(map.empty());
    map.set(C::bonus, Decimal(0));
    EXPECT_TRUE(map.contains(C::bonus));
    EXPECT_FALSE(map.contains(C::tip));
    EXPECT_NE(map, IncomeTaxCategoryMap<Decimal>{});
    EXPECT_EQ(map.valueOr(C::tip, Decimal(7)), Decimal(7));

    map.set(C::ordinary, Decimal(3));
    std::vector<C> order;
    for (const auto& [category, value] : map) {
        order.push_back(category);
    }
    EXPECT_EQ(order, (std::vector<C>{C::ordinary, C::bonus}));
    map.erase(C::bonus);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map, (IncomeTaxCategoryMap<Decimal>{{C::ordinary, dec("3.0")}}));
}

TEST(IncomeTaxRuleTest, SharesAndAllocationState) {
    struct Case {
        const char* name;
        IncomeTaxRule rule;
        const char* total;
        bool full;
        bool over;
    };
    const Case cases[] = {
        {"empty", IncomeTaxRule(), "0", false, false},
        {"sixty and forty",
         IncomeTaxRule({{C::qualifiedDividend, Percent(60)}, {C::capitalGains, Percent(40)}}),
         "100", true, false},
        {"over",
         IncomeTaxRule({{C::qualifiedDividend, Percent(60)}, {C::capitalGains, Percent(60)}}),
         "120", true, true},
        {"stored negative", IncomeTaxRule({{C::interest, Percent::unclamped(Decimal(-10))}}), "-10",
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rule.totalShare(), dec(c.total));
        EXPECT_EQ(c.rule.isFullyAllocated(), c.full);
        EXPECT_EQ(c.rule.isOverAllocated(), c.over);
    }
}

TEST(IncomeTaxRuleTest, EqualityComparesCategoriesAndPercentValues) {
    const IncomeTaxRule a({{C::qualifiedDividend, Percent(50)}, {C::capitalGains, Percent(50)}});
    const IncomeTaxRule b(
        {{C::capitalGains, Percent(dec("50.00"))}, {C::qualifiedDividend, Percent(50)}});
    const IncomeTaxRule alone({{C::qualifiedDividend, Percent(50)}});
    const IncomeTaxRule withZero(
        {{C::qualifiedDividend, Percent(50)}, {C::capitalGains, Percent(0)}});
    EXPECT_EQ(a, b);
    EXPECT_NE(alone, withZero);
}

TEST(IncomeTaxRuleTest, StoredFormRoundTrips) {
    const IncomeTaxRule rule({{C::section199a, Percent(dec("12.5"))},
                              {C::cashBack, Percent(dec("37.5"))},
                              {C::ordinary, Percent(0)}});
    const Value stored = encodeToValue(rule);
    ASSERT_NE(stored.asDictionary(), nullptr);
    std::vector<std::string> keys;
    for (const auto& entry : *stored.asDictionary()) {
        keys.push_back(entry.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"o", "199a", "cashBack"}));
    EXPECT_EQ(*stored.find("199a")->find("decimal")->asString(), "12.5");
    EXPECT_EQ(decodeFromValue<IncomeTaxRule>(stored), rule);

    const Value empty = encodeToValue(IncomeTaxRule());
    ASSERT_NE(empty.asDictionary(), nullptr);
    EXPECT_TRUE(empty.asDictionary()->empty());
    EXPECT_EQ(decodeFromValue<IncomeTaxRule>(empty), IncomeTaxRule());
}

TEST(IncomeTaxRuleTest, ReadingSkipsKeysThatAreNoCode) {
    Value stored = Value::dictionary();
    stored.set("q", percentValue("60"));
    stored.set("Q", percentValue("40"));
    stored.set("qualified", percentValue("10"));
    stored.set("CASHBACK", Value::string("not even a percent"));
    EXPECT_EQ(decodeFromValue<IncomeTaxRule>(stored),
              IncomeTaxRule({{C::qualifiedDividend, Percent(60)}}));
}

TEST(IncomeTaxRuleTest, ReadingFailsOnAKnownKeyThatIsNoPercent) {
    Value stored = Value::dictionary();
    stored.set("q", percentValue("60"));
    stored.set("cg", Value::string("40"));
    EXPECT_THROW((void)decodeFromValue<IncomeTaxRule>(stored), DecodingError);
    EXPECT_THROW((void)decodeFromValue<IncomeTaxRule>(Value::array()), DecodingError);
}

TEST(IncomeTaxRuleTest, SplitGivesTheRestToTheDefaultCategory) {
    const IncomeTaxRule rule({{C::qualifiedDividend, Percent(60)}, {C::interest, Percent(15)}});
    const IncomeByCategory withDefault = rule.split(Decimal(1000), C::ordinaryDividend);
    EXPECT_EQ(withDefault, (IncomeByCategory{{C::qualifiedDividend, Decimal(600)},
                                             {C::interest, Decimal(150)},
                                             {C::ordinaryDividend, Decimal(250)}}));
    const IncomeByCategory withoutDefault = rule.split(Decimal(1000), std::nullopt);
    EXPECT_EQ(withoutDefault, (IncomeByCategory{{C::qualifiedDividend, Decimal(600)},
                                                {C::interest, Decimal(150)}}));
    // The default adds to an entry of its own category.
    EXPECT_EQ(
        rule.split(Decimal(1000), C::interest),
        (IncomeByCategory{{C::qualifiedDividend, Decimal(600)}, {C::interest, Decimal(400)}}));
    // Over-allocated rules are not scaled down.
    const IncomeTaxRule over({{C::interest, Percent(80)}, {C::royalty, Percent(40)}});
    EXPECT_EQ(over.split(Decimal(100), C::ordinary),
              (IncomeByCategory{{C::interest, Decimal(80)}, {C::royalty, Decimal(40)}}));
}

} // namespace
} // namespace tallyfern
