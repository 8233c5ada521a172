#include "Model/Records/ItemPipelineFilter.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tallyfern {
namespace {

using F = ItemPipelineFilter;

Decimal d(const char* literal) {
    return Decimal::precise(literal);
}

std::size_t hashOf(const F& filter) {
    return std::hash<F>{}(filter);
}

TEST(ItemPipelineFilter, AddingAndMergingKeepOrder) {
    const F::Predicate a = F::ItemIds{{"x"}};
    const F::Predicate b = F::Subtypes{{ItemSubtype::stock}};
    const F::Predicate c = F::Currencies{{Currency::EUR}};
    const F::Predicate e = F::Compare{ItemPipelineNumericColumn::shares, ComparisonOp::gt, d("0")};

    const F ab = F(a).adding(b);
    EXPECT_EQ(ab.adding(c).predicates, (std::vector<F::Predicate>{a, b, c}));
    EXPECT_EQ(ab.merged(F(c).adding(e)).predicates, (std::vector<F::Predicate>{a, b, c, e}));
    EXPECT_EQ(ab.predicates.size(), 2u); // adding makes a new filter
    EXPECT_TRUE(F().predicates.empty());
}

TEST(ItemPipelineFilter, EqualityAndHashing) {
    const F::Predicate types = F::ItemTypes{{ItemType::balance, ItemType::asset}};
    const F::Predicate statuses = F::TaxStatuses{{AccountTaxStatus::taxAdvantaged}};

    // Order of predicates matters.
    EXPECT_NE(F(types).adding(statuses), F(statuses).adding(types));
    // Sets compare as sets, whatever order they were built in.
    const F idsOne(F::ItemIds{{"b", "a", "c"}});
    const F idsTwo(F::ItemIds{{"c", "b", "a"}});
    EXPECT_EQ(idsOne, idsTwo);
    EXPECT_EQ(hashOf(idsOne), hashOf(idsTwo));
    // Thresholds compare as decimals.
    const F hundred(
        F::Compare{ItemPipelineNumericColumn::marketValue, ComparisonOp::gte, d("100")});
    const F hundredPointZero(
        F::Compare{ItemPipelineNumericColumn::marketValue, ComparisonOp::gte, d("100.0")});
    EXPECT_EQ(hundred, hundredPointZero);
    EXPECT_EQ(hashOf(hundred), hashOf(hundredPointZero));
    EXPECT_NE(hundred,
              F(F::Compare{ItemPipelineNumericColumn::marketValue, ComparisonOp::gt, d("100")}));
    EXPECT_EQ(F(F::PaymentCategories{{PaymentCategory::income, PaymentCategory::expense}}),
              F(F::PaymentCategories{{PaymentCategory::expense, PaymentCategory::income}}));
    EXPECT_NE(F(F::PaymentCategories{{PaymentCategory::income}}), F(F::PaymentCategories{}));
    // The same set in two cases is two predicates.
    EXPECT_NE(F(F::ItemIds{}), F(F::Currencies{}));

    std::unordered_set<F> filters{idsOne, idsTwo, hundred, hundredPointZero, F()};
    EXPECT_EQ(filters.size(), 3u);
}

TEST(ComparisonOp, ComparesDecimalsByValue) {
    struct Case {
        ComparisonOp op;
        const char* value;
        const char* threshold;
        bool result;
    };
    const Case cases[] = {
        {ComparisonOp::lte, "2.50", "2.5", true}, {ComparisonOp::neq, "2.50", "2.5", false},
        {ComparisonOp::eq, "2.50", "2.5", true},  {ComparisonOp::lt, "2.49", "2.5", true},
        {ComparisonOp::lt, "2.5", "2.5", false},  {ComparisonOp::gt, "-1", "-2", true},
        {ComparisonOp::gte, "-2", "-2.0", true},  {ComparisonOp::gte, "-2.1", "-2", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(evaluate(c.op, d(c.value), d(c.threshold)), c.result)
            << static_cast<int>(c.op) << " " << c.value << " " << c.threshold;
    }
}

} // namespace
} // namespace tallyfern
