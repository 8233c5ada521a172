#include "Model/Snapshots/Snapshot.h"
#include "Model/Snapshots/SnapshotSummary.h"

#include "Model/Snapshots/SnapshotRows.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace testrows;

Snapshot household() {
    return Snapshot(kCurrent,
                    std::vector<ItemSnapshot>{
                        balance("chk", ItemSubtype::checking, 2000),
                        holding("std", ItemSubtype::stock, 10, 800, 95),
                        flow("pay", "Salary", ItemSubtype::salary, 60000, PaymentCategory::income),
                        flow("rent", "Rent", ItemSubtype::expense, 24000, PaymentCategory::expense),
                        flow("lyon", "Lyon", ItemSubtype::rental, 9000, PaymentCategory::income,
                             kCurrent, Currency::EUR),
                        balance("konto", ItemSubtype::checking, 700, kCurrent, Currency::EUR),
                    },
                    false, std::nullopt);
}

TEST(SnapshotSummaryFlowsTest, FullSummaryAddsTheYearsFlowsOfItsCurrency) {
    const Snapshot snapshot = household();
    const SnapshotSummary full = SnapshotSummary::of(snapshot, Currency::USD, std::nullopt);
    const SnapshotSummary balances =
        SnapshotSummary::balancesOf(snapshot.day, false, snapshot.items, Currency::USD);

    EXPECT_EQ(full.netWorth(), balances.netWorth());
    EXPECT_EQ(full.balance(), Decimal(2000));
    EXPECT_EQ(full.investment(), balances.investment());
    EXPECT_EQ(full.income(), Decimal(60000));
    EXPECT_EQ(full.expenses(), Decimal(24000));
    EXPECT_TRUE(full.taxes().isZero());
    EXPECT_EQ(full.netCashFlowIn(), Decimal(60000));
    EXPECT_TRUE(full.deferredExpense().isZero());

    const SnapshotSummary euro = SnapshotSummary::of(snapshot, Currency::EUR, std::nullopt);
    EXPECT_EQ(euro.balance(), Decimal(700));
    EXPECT_EQ(euro.income(), Decimal(9000));
    EXPECT_TRUE(euro.expenses().isZero());

    const SnapshotSummary none = SnapshotSummary::of(snapshot, Currency::JPY, std::nullopt);
    EXPECT_TRUE(none.netWorth().isZero());
    EXPECT_TRUE(none.income().isZero());
}

} // namespace
} // namespace tallyfern
