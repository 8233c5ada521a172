#include "Model/Projection/Projector.h"
#include "Model/Taxes/USTax.h"
#include "ProjectionTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;
using PC = PaymentCategory;

// Ordinary income taxed at a flat 10 % after pre-tax contributions, with an optional allowance.
TaxProfile flatTenPercent(int allowance = 0) {
    CustomTaxProfile profile;
    profile.personalAllowance = Decimal(allowance);
    profile.brackets = {TaxBracketRow{Uuid(), Decimal(0), Percent(10)}};
    return TaxProfile::custom(profile);
}

void addIncome(ProjectorResult& result, IncomeTaxCategory category, const Decimal& amount) {
    standardOf(result).editCategories().income[category] += amount;
}

Decimal taxIn(const ProjectorResult& result, TaxCategory category) {
    return result.taxes().valueOr(category, Decimal());
}

Decimal usYearlyTax(int year, const Decimal& salary) {
    const USTax calculator(USTaxProfile{}, year);
    return calculator.tax(IncomeByCategory{{IncomeTaxCategory::salary, salary}}).totalTax();
}

TEST(ProjectorTaxes, ThreePeriodsShareTheYearsTaxEqually) {
    auto results = monthsOf(2026, 1, 3);
    addIncome(results[0], IncomeTaxCategory::salary, Decimal(1000));
    Projector::applyTaxes(results, flatTenPercent());
    for (const auto& result : results) {
        EXPECT_EQ(taxIn(result, TaxCategory::ordinary), Decimal(100) / Decimal(3));
    }
    EXPECT_EQ(taxIn(results[0], TaxCategory::ordinary).toString(),
              "33.333333333333333333333333333333333333");
}

TEST(ProjectorTaxes, PreTaxContributionsAreTheSummedDeductions) {
    auto results = monthsOf(2026, 1, 2);
    addIncome(results[0], IncomeTaxCategory::salary, Decimal(700));
    addIncome(results[1], IncomeTaxCategory::salary, Decimal(500));
    results[0].deductions = Decimal(150);
    results[1].deductions = Decimal(50);
    Projector::applyAnnualizedTaxes(results, flatTenPercent(), 2026, Decimal(2));
    for (const auto& result : results) {
        EXPECT_EQ(taxIn(result, TaxCategory::ordinary), Decimal(50)); // 10 % of 1000, halved
        EXPECT_EQ(result.reportedDeductions().valueOr(DeductionType::contribution, Decimal()),
                  Decimal(100));
    }
}

TEST(ProjectorTaxes, AYearWithoutIncomeEntriesIsNotTaxedButAZeroEntryIs) {
    auto withoutEntries = monthsOf(2026, 1, 2);
    withoutEntries[0].deductions = Decimal(500);
    Projector::applyTaxes(withoutEntries, flatTenPercent(1200));
    EXPECT_TRUE(withoutEntries[0].reportedDeductions().empty());
    EXPECT_TRUE(withoutEntries[1].taxes().empty());

    auto zeroEntry = monthsOf(2026, 1, 2);
    addIncome(zeroEntry[1], IncomeTaxCategory::salary, Decimal(0));
    Projector::applyTaxes(zeroEntry, flatTenPercent(1200));
    for (const auto& result : zeroEntry) {
        EXPECT_EQ(result.reportedDeductions().valueOr(DeductionType::standard, Decimal()),
                  Decimal(600));
    }
}

TEST(ProjectorTaxes, IncomeOfTheTaxAdvantagedPoolIsNotTaxed) {
    auto results = monthsOf(2026, 1, 1);
    results[0]
        .pools
        .put(PoolKey::taxStatus(AccountTaxStatus::taxAdvantaged),
             ProjectorPool(AccountTaxStatus::taxAdvantaged))
        .editCategories()
        .income.set(IncomeTaxCategory::salary, Decimal(1000));
    Projector::applyTaxes(results, flatTenPercent());
    Projector::applyAnnualizedTaxes(results, flatTenPercent(), 2026, Decimal(12));
    EXPECT_TRUE(results[0].taxes().empty());
}

TEST(ProjectorTaxes, CalendarYearsAreTaxedApartUnderTheirOwnRules) {
    // Twelve months from 1 July: two half years, each taxed as the whole income of its year.
    auto results = monthsOf(2025, 7, 12);
    for (auto& result : results) {
        addIncome(result, IncomeTaxCategory::salary, Decimal(5000));
    }
    Projector::applyTaxes(results, TaxProfile::us(USTaxProfile{}));
    EXPECT_EQ(results[0].totalTaxes() * Decimal(6), usYearlyTax(2025, Decimal(30000)));
    EXPECT_EQ(results[6].totalTaxes() * Decimal(6), usYearlyTax(2026, Decimal(30000)));
    EXPECT_EQ(results[0].totalTaxes(), results[5].totalTaxes());
}

TEST(ProjectorTaxes, APeriodBelongsToTheYearItBeginsIn) {
    std::vector<ProjectorResult> results;
    results.emplace_back(Days(day("2025-12-15"), day("2026-01-14")));
    results.emplace_back(Days(day("2026-01-15"), day("2026-02-14")));
    for (auto& result : results) {
        result.pools.put(PoolKey::standard(), ProjectorPool(AccountTaxStatus::standardDefault));
        addIncome(result, IncomeTaxCategory::salary, Decimal(100000));
    }
    ASSERT_NE(usYearlyTax(2025, Decimal(100000)), usYearlyTax(2026, Decimal(100000)));
    Projector::applyTaxes(results, TaxProfile::us(USTaxProfile{}));
    EXPECT_EQ(results[0].totalTaxes(), usYearlyTax(2025, Decimal(100000)));
    EXPECT_EQ(results[1].totalTaxes(), usYearlyTax(2026, Decimal(100000)));
}

// The horizon is taxed at yearly rates: a steady salary owes the same tax per month whether the
// horizon holds 6, 12 or 24 months.
TEST(ProjectorTaxes, AnnualizedHorizonsOfAnyLengthOweTheSameTaxPerMonth) {
    const Decimal perMonth = usYearlyTax(2025, Decimal(60000)) / Decimal(12);
    EXPECT_EQ(perMonth, dec("805.125"));
    for (const int months : {6, 12, 24, 36}) {
        SCOPED_TRACE(months);
        std::vector<ProjectorResult> results;
        for (int k = 0; k < months; ++k) {
            const Day begin = Day(2025, 1, 1).addingMonths(k);
            results.emplace_back(Days(begin, begin.addingMonths(1).previous()));
            results.back().pools.put(PoolKey::standard(),
                                     ProjectorPool(AccountTaxStatus::standardDefault));
            addIncome(results.back(), IncomeTaxCategory::salary, Decimal(5000));
        }
        Projector::applyAnnualizedTaxes(results, TaxProfile::us(USTaxProfile{}), 2025, Decimal(12));
        for (const auto& result : results) {
            EXPECT_EQ(result.totalTaxes(), perMonth);
        }
        EXPECT_EQ(results.front().reportedDeductions().valueOr(DeductionType::standard, Decimal()),
                  Decimal(15750) / Decimal(12));
    }
}

TEST(ProjectorTaxes, UnusableYearLengthTaxesTheHorizonUnscaled) {
    for (const Decimal& periodsPerYear : {Decimal(0), Decimal::nan()}) {
        auto results = monthsOf(2026, 1, 2);
        addIncome(results[0], IncomeTaxCategory::salary, Decimal(1000));
        Projector::applyAnnualizedTaxes(results, flatTenPercent(), 2026, periodsPerYear);
        EXPECT_EQ(taxIn(results[1], TaxCategory::ordinary), Decimal(50));
    }
}

TEST(ProjectorRunningNet, BalanceIsTheCumulativeNetAfterTaxes) {
    std::vector<ProjectorResult> results{
        periodWith("2026-01-01", "2026-01-31", {{PC::income, 1000}, {PC::expense, 400}}),
        periodWith("2026-02-01", "2026-02-28", {{PC::income, 0}, {PC::expense, 700}})};
    standardOf(results[0]).editCategories().taxes.set(TaxCategory::ordinary, Decimal(100));
    standardOf(results[1]).balance = Decimal(12345); // overwritten
    Projector::applyRunningNet(results, {{AccountTaxStatus::standardDefault, PoolKey::standard()}});
    EXPECT_EQ(standardOf(results[0]).balance, Decimal(500));
    EXPECT_EQ(standardOf(results[1]).balance, Decimal(-200));
}

TEST(ProjectorRunningNet, TransfersCancelAndReinvestmentIsLeftOut) {
    std::vector<ProjectorResult> results{
        periodWith("2026-01-01", "2026-01-31",
                   {{PC::withdrawal, 300}, {PC::contribution, 300}, {PC::reinvestment, 999}})};
    const PoolKey advantaged = PoolKey::taxStatus(AccountTaxStatus::taxAdvantaged);
    results[0]
        .pools.put(advantaged, ProjectorPool(AccountTaxStatus::taxAdvantaged))
        .editCategories()
        .amounts.set(PC::income, Decimal(40));
    Projector::applyRunningNet(results, {{AccountTaxStatus::standardDefault, PoolKey::standard()},
                                         {AccountTaxStatus::taxAdvantaged, advantaged}});
    EXPECT_EQ(standardOf(results[0]).balance, Decimal(0));
    EXPECT_EQ(results[0].pools.find(advantaged)->balance, Decimal(40));
}

} // namespace
} // namespace tallyfern
