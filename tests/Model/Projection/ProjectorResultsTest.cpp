#include "Model/Projection/ProjectorResults.h"
#include "ProjectionTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;
using PC = PaymentCategory;

const PoolKey kAdvantaged = PoolKey::taxStatus(AccountTaxStatus::taxAdvantaged);

TEST(ProjectorResults, EmptyListGivesZerosNothingAndEmptyMaps) {
    const ProjectorResults results;
    EXPECT_FALSE(results.hasPositiveAmounts());
    EXPECT_EQ(results.total(PC::income), Decimal(0));
    EXPECT_EQ(results.totalTaxes(), Decimal(0));
    EXPECT_EQ(results.netCashFlowIn(), Decimal(0));
    EXPECT_EQ(results.endingBalance(PoolKey::standard()), Decimal(0));
    EXPECT_EQ(results.endingBalance(AccountTaxStatus::standardDefault), Decimal(0));
    EXPECT_EQ(results.range(), std::nullopt);
    EXPECT_EQ(results.surplusRatio(), std::nullopt);
    EXPECT_EQ(results.afterTaxSurplusRatio(), std::nullopt);
    EXPECT_TRUE(results.taxesByCategory().empty());
    EXPECT_TRUE(results.deductionsByType().empty());
    EXPECT_EQ(results.debugDescription(), "[]");
}

TEST(ProjectorResult, FlowAmountsAlwaysHoldTheFiveCategories) {
    const ProjectorResult withPool = periodWith("2026-01-01", "2026-01-31", {{PC::income, 5000}});
    const ProjectorResult withoutPool(Days(day("2026-01-01"), day("2026-01-31")));
    for (const ProjectorResult* result : {&withPool, &withoutPool}) {
        const auto flows = result->flowAmounts();
        EXPECT_EQ(flows.size(), 5U);
        EXPECT_EQ(flows.valueOr(PC::expense, Decimal(-1)), Decimal(0));
        EXPECT_EQ(result->expense(), Decimal(0));
        EXPECT_TRUE(result->taxes().empty());
    }
    EXPECT_EQ(withPool.amount(PC::income), Decimal(5000));
}

TEST(ProjectorResults, OnlyAReinvestmentIsAPositiveAmountButNoCashFlow) {
    const ProjectorResults results{
        {periodWith("2026-01-01", "2026-01-31", {{PC::reinvestment, 10}})}};
    EXPECT_TRUE(results.hasPositiveAmounts());
    EXPECT_EQ(results.total(PC::reinvestment), Decimal(10));
    EXPECT_EQ(results.totalReinvestment(), Decimal(10));
    EXPECT_EQ(results.netCashFlowIn(), Decimal(0));
}

TEST(ProjectorResults, NegativeAmountsOnlyAreNoPositiveAmounts) {
    const ProjectorResults results{
        {periodWith("2026-01-01", "2026-01-31", {{PC::income, -5}, {PC::expense, -3}})}};
    EXPECT_FALSE(results.hasPositiveAmounts());
}

TEST(ProjectorResults, TotalsOverPeriodsWithTaxes) {
    ProjectorResults results{
        {periodWith("2026-01-01", "2026-01-31", {{PC::income, 1000}, {PC::withdrawal, 200}}),
         periodWith("2026-02-01", "2026-02-28", {{PC::income, 1000}, {PC::withdrawal, 200}})}};
    for (ProjectorResult& result : results) {
        standardOf(result).editCategories().taxes.set(TaxCategory::ordinary, Decimal(100));
        standardOf(result).editCategories().taxes.set(TaxCategory::state, Decimal(50));
    }
    EXPECT_EQ(results.netCashFlowIn(), Decimal(2100));
    EXPECT_EQ(results.totalTaxes(), Decimal(300));
    EXPECT_EQ(results.totalTaxes(TaxCategory::state), Decimal(100));
    EXPECT_EQ(results.totalTaxes(TaxCategory::medicare), Decimal(0));
    EXPECT_EQ(results.incomeAfterTaxes(), Decimal(1700));
    EXPECT_EQ(results.totalInflow(), Decimal(2400));
    EXPECT_EQ(results.inflowAfterTaxes(), Decimal(2100));
    EXPECT_EQ(results.range(), Days(day("2026-01-01"), day("2026-02-28")));
}

TEST(ProjectorResults, MergedTaxLinesDropOnlyExactZeroTotals) {
    ProjectorResults results{
        {periodWith("2026-01-01", "2026-01-31", {}), periodWith("2026-02-01", "2026-02-28", {})}};
    standardOf(results[0]).editCategories().taxes.set(TaxCategory::ordinary, Decimal(100));
    standardOf(results[1]).editCategories().taxes.set(TaxCategory::ordinary, Decimal(-100));
    standardOf(results[0]).editCategories().taxes.set(TaxCategory::state, Decimal(0));
    standardOf(results[1]).editCategories().taxes.set(TaxCategory::state, Decimal(40));
    standardOf(results[1])
        .editCategories()
        .reportedDeductions.set(DeductionType::standard, Decimal(1250));

    const TaxLines merged = results.taxesByCategory();
    EXPECT_FALSE(merged.contains(TaxCategory::ordinary));
    EXPECT_EQ(merged.valueOr(TaxCategory::state, Decimal()), Decimal(40));
    EXPECT_EQ(results.deductionsByType(),
              DeductionLines({{DeductionType::standard, Decimal(1250)}}));
}

TEST(ProjectorResults, SurplusRatiosDivideByTheOutflow) {
    ProjectorResults results{
        {periodWith("2026-01-01", "2026-01-31", {{PC::income, 1200}, {PC::expense, 1000}})}};
    EXPECT_EQ(results.surplusRatio(), dec("0.2"));
    standardOf(results[0]).editCategories().taxes.set(TaxCategory::ordinary, Decimal(100));
    EXPECT_EQ(results.afterTaxSurplusRatio(), dec("0.1"));

    const ProjectorResults noOutflow{{periodWith("2026-01-01", "2026-01-31", {{PC::income, 1}})}};
    EXPECT_EQ(noOutflow.surplusRatio(), std::nullopt);
    EXPECT_EQ(noOutflow.afterTaxSurplusRatio(), std::nullopt);
}

TEST(ProjectorResults, DeferredIncomeComesFromTheTaxAdvantagedPoolOnly) {
    ProjectorResult result = periodWith("2026-01-01", "2026-01-31", {});
    result.pools.put(kAdvantaged, ProjectorPool(AccountTaxStatus::taxAdvantaged))
        .editCategories()
        .amounts.set(PC::income, Decimal(300));
    const ProjectorResults results{{result}};
    EXPECT_EQ(results.total(PC::income), Decimal(0));
    EXPECT_EQ(results.deferredIncome(), Decimal(300));
    EXPECT_FALSE(results.hasPositiveAmounts());
}

TEST(ProjectorResults, EndingBalancesReadTheLastPeriodOnly) {
    ProjectorResult first = periodWith("2026-01-01", "2026-01-31", {});
    first.pools.put(PoolKey::transfer("gone"), ProjectorPool(AccountTaxStatus::taxAdvantaged))
        .balance = Decimal(75);
    ProjectorResult last = periodWith("2026-02-01", "2026-02-28", {});
    standardOf(last).balance = Decimal(10);
    last.pools.put(PoolKey::value("stock"), ProjectorPool(AccountTaxStatus::standardDefault))
        .balance = Decimal(5);
    last.pools.put(kAdvantaged, ProjectorPool(AccountTaxStatus::taxAdvantaged)).balance =
        Decimal(7);
    last.pools.slot(1).pool.growth = Decimal(2);
    const ProjectorResults results{{first, last}};

    EXPECT_EQ(results.endingBalance(PoolKey::transfer("gone")), Decimal(0));
    EXPECT_EQ(results.endingBalance(PoolKey::value("stock")), Decimal(5));
    EXPECT_EQ(results.endingBalance(AccountTaxStatus::standardDefault), Decimal(15));
    EXPECT_EQ(results.endingBalance(AccountTaxStatus::taxAdvantaged), Decimal(7));
    EXPECT_EQ(results.totalGrowth(), Decimal(2));
}

TEST(ProjectorResult, MonthlyAverageDividesByTheAverageMonth) {
    const ProjectorResult january =
        periodWith("2026-01-01", "2026-01-31", {{PC::income, 3100}, {PC::expense, 0}});
    const Decimal months = Decimal(31) / dec("30.436875");
    EXPECT_EQ(january.monthlyAverage(PC::income), Decimal(3100) / months);
    EXPECT_NEAR(january.monthlyAverage(PC::income).toDouble(), 3043.6875, 1e-9);
    EXPECT_EQ(january.monthlyAverage(PC::expense), Decimal(0));
    EXPECT_EQ(january.monthlyAverage(PC::withdrawal), Decimal(0));
}

TEST(ProjectorResult, DebugTextListsTheNonZeroFlows) {
    const ProjectorResult january =
        periodWith("2026-01-01", "2026-01-31", {{PC::income, 5000}, {PC::expense, 1200}});
    EXPECT_EQ(january.debugDescription(), "2026-01-01 -> 2026-01-31: inc=5000;exp=1200");
    const ProjectorResults both{{january, periodWith("2026-02-01", "2026-02-28", {})}};
    EXPECT_EQ(both.debugDescription(),
              "[2026-01-01 -> 2026-01-31: inc=5000;exp=1200, 2026-02-01 -> 2026-02-28: ]");
}

TEST(PoolMap, PutReplacesInPlaceAndEqualityIgnoresSlotOrder) {
    PoolMap a;
    a.put(PoolKey::standard(), ProjectorPool(AccountTaxStatus::standardDefault));
    a.put(PoolKey::transfer("x"), ProjectorPool(AccountTaxStatus::taxAdvantaged));
    ProjectorPool replacement(AccountTaxStatus::taxAdvantaged);
    replacement.balance = Decimal(9);
    a.put(PoolKey::transfer("x"), replacement);
    EXPECT_EQ(a.size(), 2U);
    EXPECT_EQ(a.find(PoolKey::transfer("x"))->balance, Decimal(9));
    EXPECT_EQ(a.find(PoolKey::value("x")), nullptr);

    PoolMap b;
    b.put(PoolKey::transfer("x"), replacement);
    b.put(PoolKey::standard(), ProjectorPool(AccountTaxStatus::standardDefault));
    EXPECT_EQ(a, b);
    b.find(PoolKey::standard())->editCategories().amounts.set(PC::income, Decimal(0));
    EXPECT_NE(a, b); // a category present with 0 is not an absent one
}

} // namespace
} // namespace tallyfern
