#include "Model/Snapshots/SnapshotSummary.h"

#include "Model/Snapshots/NetWorth.h"

#include "Model/Projection/Projector.h"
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
        {"overdrawn checking keeps its sign", balance("k", ItemSubtype::checking, -300), -300},
        {"allocated bucket counts as stored", balance("v", ItemSubtype::allocated, -6500), -6500},
        {"credit card in credit counts positive", balance("c", ItemSubtype::creditCard, -40), 40},
        {"holding without cost, count or price adds zero",
         holding("z", ItemSubtype::stock, 0, 0, std::nullopt), 0},
        {"row without summary has no value",
         flow("e", "Rent", ItemSubtype::expense, 1200, PaymentCategory::expense), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(netWorthValue(c.row), c.value);
    }
}

// The net worth of a small household, and the same figure rebuilt from a breakdown by subtype
// that shows debts as amounts owed and every other group with its sign.
TEST(SnapshotSummaryTest, NetWorthOfRowsEqualsItsBreakdownBySubtype) {
    const std::vector<ItemSnapshot> rows = {
        balance("chk", ItemSubtype::checking, -300),
        balance("sav", ItemSubtype::savings, 100),
        balance("vac", ItemSubtype::allocated, -50),
        balance("cc", ItemSubtype::creditCard, 25),
        holding("std", ItemSubtype::stock, 10, 800, 95),
        balance("eur", ItemSubtype::savings, 1000, kCurrent, Currency::EUR),
    };
    EXPECT_EQ(netWorth(rows, Currency::USD), Decimal(-300 + 100 - 50 - 25 + 950));
    EXPECT_EQ(netWorth(rows, Currency::USD),
              SnapshotSummary::balancesOf(kCurrent, false, rows, Currency::USD).netWorth());
    EXPECT_EQ(netWorth(rows, Currency::EUR), Decimal(1000));

    Decimal rebuilt;
    for (const auto& row : rows) {
        if (row.currency() != Currency::USD) {
            continue;
        }
        const Decimal shown = netWorthGroupAmount(row.subtype(), *netWorthValue(row));
        rebuilt += netWorthContribution(row.subtype(), shown);
    }
    EXPECT_EQ(rebuilt, netWorth(rows, Currency::USD));
    EXPECT_EQ(netWorthGroupAmount(ItemSubtype::creditCard, Decimal(-25)), Decimal(25));
    EXPECT_EQ(netWorthGroupAmount(ItemSubtype::checking, Decimal(-300)), Decimal(-300));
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

// A year of monthly flows from the first day of the snapshot's month, in one currency.
TEST(SnapshotSummaryTest, FlowFiguresProjectTwelveMonthsOfTheCurrencysRows) {
    const Day day(2025, 3, 10);
    const Snapshot snapshot(
        day,
        std::vector<ItemSnapshot>{
            balance("chk", ItemSubtype::checking, 2000, day),
            flow("pay", "Salary", ItemSubtype::salary, 12000, PaymentCategory::income, day),
            flow("rent", "Rent", ItemSubtype::expense, 6000, PaymentCategory::expense, day),
            flow("eur", "Bonus", ItemSubtype::salary, 999, PaymentCategory::income, day,
                 Currency::EUR),
        },
        true, std::nullopt);
    const SnapshotSummary full(snapshot, Currency::USD, std::nullopt);
    EXPECT_EQ(full.income(), Decimal(12000));
    EXPECT_EQ(full.expenses(), Decimal(6000));
    EXPECT_TRUE(full.taxes().isZero()); // no profile, no taxes
    EXPECT_TRUE(full.deferredExpense().isZero());
    EXPECT_TRUE(full.reinvestment().isZero());

    ItemSnapshotRows usdRows(snapshot.items.begin(), snapshot.items.begin() + 3);
    const auto run =
        Projector(Day(2025, 3, 1), TaxMode::annualized(2025)).run(usdRows, std::nullopt);
    EXPECT_EQ(full.netCashFlowIn(), run.netCashFlowIn());
    EXPECT_EQ(full.deferredIncome(), run.deferredIncome());

    // The balance-only summary matches in the first ten fields and has no flows.
    const auto balances = SnapshotSummary::balancesOf(snapshot, Currency::USD);
    EXPECT_EQ(balances.day(), full.day());
    EXPECT_EQ(balances.imported(), full.imported());
    EXPECT_EQ(balances.netWorth(), full.netWorth());
    EXPECT_EQ(balances.balance(), full.balance());
    EXPECT_TRUE(balances.income().isZero());
    EXPECT_TRUE(balances.expenses().isZero());

    // Taxes follow the profile the caller passes, not the snapshot's.
    const SnapshotSummary taxed(snapshot, Currency::USD, TaxProfile::us(USTaxProfile{}));
    EXPECT_EQ(taxed.taxes(), Projector(Day(2025, 3, 1), TaxMode::annualized(2025))
                                 .run(usdRows, TaxProfile::us(USTaxProfile{}))
                                 .totalTaxes());
    EXPECT_EQ(taxed.income(), Decimal(12000));

    const SnapshotSummary none(snapshot, Currency::GBP, std::nullopt);
    EXPECT_TRUE(none.netWorth().isZero());
    EXPECT_TRUE(none.income().isZero());
    EXPECT_TRUE(none.netCashFlowIn().isZero());
}

TEST(SnapshotSummaryTest, OneSummaryPerCurrencyByCode) {
    const Day day(2025, 3, 10);
    const Snapshot snapshot(day,
                            std::vector<ItemSnapshot>{
                                balance("u", ItemSubtype::checking, 1, day, Currency::USD),
                                balance("g", ItemSubtype::checking, 2, day, Currency::GBP),
                                balance("e", ItemSubtype::checking, 3, day, Currency::EUR),
                                balance("u2", ItemSubtype::checking, 4, day, Currency::USD),
                            },
                            false, std::nullopt);
    const auto summaries = SnapshotSummary::summaries(snapshot, std::nullopt);
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[0].currency(), Currency::EUR);
    EXPECT_EQ(summaries[1].currency(), Currency::GBP);
    EXPECT_EQ(summaries[2].currency(), Currency::USD);
    EXPECT_EQ(summaries[2].netWorth(), Decimal(5));
    EXPECT_EQ(summaries[2], SnapshotSummary(snapshot, Currency::USD, std::nullopt));

    EXPECT_TRUE(SnapshotSummary::summaries(Snapshot(day, ItemSnapshotRows{}, false, std::nullopt),
                                           std::nullopt)
                    .empty());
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
