#include "Model/Snapshots/SnapshotSummary.h"

#include "Model/Snapshots/SnapshotRows.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace testrows;

TEST(SnapshotSummaryTest, SignedValueOfOneRow) {
    struct Case {
        const char* name;
        ItemSnapshot row;
        std::optional<Decimal> value;
    };
    const Case cases[] = {
        {"priced holding: count times price", holding("a", ItemSubtype::stock, 10, 800, 95), 950},
        {"unpriced holding: its cost", holding("a", ItemSubtype::stock, 10, 800, std::nullopt),
         800},
        {"zero count with a price: its cost", holding("a", ItemSubtype::stock, 0, 800, 95), 800},
        {"credit card counts negative", balance("c", ItemSubtype::creditCard, 500), -500},
        {"mortgage counts negative", balance("m", ItemSubtype::mortgage, 1000), -1000},
        {"row without summary has no value",
         flow("e", "Rent", ItemSubtype::expense, 1200, PaymentCategory::expense), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(signedBalanceValue(c.row), c.value);
    }
}

TEST(SnapshotSummaryTest, BalanceFiguresByTypeTaxStatusAndCurrency) {
    const std::vector<ItemSnapshot> rows = {
        balance("chk", ItemSubtype::checking, 2000),
        balance("cc", ItemSubtype::creditCard, 500),
        holding("std", ItemSubtype::stock, 10, 800, 95),
        holding("ira", ItemSubtype::crypto, 2, 100, 300, kCurrent, AccountTaxStatus::taxAdvantaged),
        balance("house", ItemSubtype::property, 100000),
        balance("eur", ItemSubtype::checking, 7777, kCurrent, Currency::EUR),
        flow("rent", "Rent", ItemSubtype::expense, 1200, PaymentCategory::expense),
    };
    const auto s = SnapshotSummary::balancesOf(kCurrent, true, rows, Currency::USD);
    EXPECT_EQ(s.day(), kCurrent);
    EXPECT_TRUE(s.imported());
    EXPECT_EQ(s.currency(), Currency::USD);
    EXPECT_EQ(s.netWorth(), Decimal(2000 - 500 + 950 + 600 + 100000));
    EXPECT_EQ(s.balance(), Decimal(2000));
    EXPECT_EQ(s.liability(), Decimal(-500));
    EXPECT_EQ(s.investment(), Decimal(1550));
    EXPECT_EQ(s.investmentStandard(), Decimal(950));
    EXPECT_EQ(s.investmentTaxAdvantaged(), Decimal(600));
    EXPECT_EQ(s.asset(), Decimal(100000));
    for (const Decimal* flowFigure :
         {&s.income(), &s.expenses(), &s.taxes(), &s.netCashFlowIn(), &s.deferredIncome(),
          &s.deferredExpense(), &s.reinvestment()}) {
        EXPECT_TRUE(flowFigure->isZero());
    }

    const auto eur = SnapshotSummary::balancesOf(kCurrent, false, makeRows(rows), Currency::EUR);
    EXPECT_EQ(eur.netWorth(), Decimal(7777));
    EXPECT_EQ(eur.balance(), Decimal(7777));
    EXPECT_TRUE(eur.investment().isZero());

    const auto none = SnapshotSummary::balancesOf(kCurrent, false, rows, Currency::GBP);
    EXPECT_TRUE(none.netWorth().isZero());
    EXPECT_TRUE(none.asset().isZero());
}

TEST(SnapshotSummaryTest, IsTodayFollowsTheClock) {
    const auto s = SnapshotSummary::balancesOf(Day(2025, 3, 10), false, std::vector<ItemSnapshot>{},
                                               Currency::USD);
    FakeClock clock(Instant::fromUnixSeconds(1741608000)); // 2025-03-10 12:00 GMT
    EXPECT_TRUE(s.isToday(clock));
    clock.advance(86400);
    EXPECT_FALSE(s.isToday(clock));
}

} // namespace
} // namespace tallyfern
