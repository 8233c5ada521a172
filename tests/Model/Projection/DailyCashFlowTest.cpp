#include "Model/Projection/DailyCashFlow.h"
#include "ProjectionTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;
using PC = PaymentCategory;

TestItem flowOf(const char* id, PaymentCategory category, std::vector<Payment> payments) {
    return TestItem(id, ItemSubtype::otherIncome, category, std::move(payments));
}

TEST(DailyCashFlow, SumsEachDayByTheItemsCategory) {
    const Day payday = day("2026-03-10");
    const std::vector<ItemSnapshot> items{
        flowOf("pay", PC::income, {onceOn(payday, Decimal(100))}).build(),
        flowOf("bill", PC::expense, {onceOn(payday, Decimal(40))}).build(),
        flowOf("in", PC::contribution, {onceOn(day("2026-03-11"), Decimal(200))}).build(),
        flowOf("out", PC::withdrawal, {onceOn(day("2026-03-11"), Decimal(50))}).build(),
        flowOf("re", PC::reinvestment, {onceOn(day("2026-03-11"), Decimal(30))}).build(),
    };
    const auto flow = DailyCashFlow::build(items, Days(day("2026-03-01"), day("2026-03-31")));
    EXPECT_EQ(flow.entries().size(), 2U);
    const auto& first = flow.entry(payday);
    EXPECT_EQ(first.income, Decimal(100));
    EXPECT_EQ(first.expense, Decimal(40));
    EXPECT_EQ(first.net(), Decimal(60));
    const auto& second = flow.entry(day("2026-03-11"));
    EXPECT_EQ(second.reinvestment, Decimal(30));
    EXPECT_EQ(second.net(), Decimal(-150));
    EXPECT_EQ(flow.largestAbsoluteNet(), Decimal(150));
}

TEST(DailyCashFlow, ItemsWithoutACategoryAndEmptyDaysGiveNothing) {
    TestItem uncategorised = flowOf("x", PC::income, {monthlyOn(1, Decimal(10))});
    uncategorised.category.reset();
    const auto flow =
        DailyCashFlow::build({uncategorised.build()}, Days(day("2026-01-01"), day("2026-12-31")));
    EXPECT_TRUE(flow.entries().empty());
    EXPECT_EQ(flow.entry(day("2026-01-01")), DailyCashFlow::Entry::zero);
    EXPECT_EQ(flow.largestAbsoluteNet(), Decimal(0));
    EXPECT_EQ(DailyCashFlow::empty.entries().size(), 0U);
}

TEST(DailyCashFlow, TheYearFormCoversExactlyTheCalendarYear) {
    const std::vector<ItemSnapshot> items{
        flowOf("a", PC::income,
               {onceOn(day("2026-12-31"), Decimal(5)), onceOn(day("2027-01-01"), Decimal(7)),
                onceOn(day("2026-01-01"), Decimal(0))})
            .build()};
    const auto flow = DailyCashFlow::build(items, 2026);
    EXPECT_EQ(flow.entry(day("2026-12-31")).income, Decimal(5));
    EXPECT_FALSE(flow.entries().contains(day("2027-01-01")));
    EXPECT_TRUE(flow.entries().contains(day("2026-01-01"))); // a zero result still makes an entry
}

TEST(DailyCashFlow, PaymentsOfOneItemOnOneDayAddUp) {
    const std::vector<ItemSnapshot> items{
        flowOf("a", PC::expense, {monthlyOn(5, Decimal(3)), monthlyOn(5, Decimal(4))}).build()};
    const auto flow = DailyCashFlow::build(items, Days(day("2026-02-01"), day("2026-03-31")));
    EXPECT_EQ(flow.entries().size(), 2U);
    EXPECT_EQ(flow.entry(day("2026-03-05")).expense, Decimal(7));
}

TEST(DailyCashFlow, ShareBasedAmountsUseTheSummaryCount) {
    TestItem holding = flowOf("s", PC::income, {});
    holding.payments = {Payment("div", PaymentPurpose::regularDividend, std::nullopt, std::nullopt,
                                PaymentOccurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=1"), std::nullopt,
                                PaymentBasis::shares, dec("0.5"), std::nullopt)};
    holding.summary = holdingOf(Decimal(10), Decimal(100));
    TestItem noSummary = holding;
    noSummary.id = "t";
    noSummary.summary.reset();
    noSummary.category = PC::reinvestment;
    const auto flow = DailyCashFlow::build({holding.build(), noSummary.build()},
                                           Days(day("2026-01-01"), day("2026-01-31")));
    EXPECT_EQ(flow.entry(day("2026-01-01")).income, Decimal(5));
    EXPECT_EQ(flow.entry(day("2026-01-01")).reinvestment, Decimal(0));
}

} // namespace
} // namespace tallyfern
