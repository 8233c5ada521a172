#include "Model/Projection/ProjectionPass.h"
#include "Model/Projection/Projector.h"
#include "ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tallyfern {
namespace {

using namespace test;
using PC = PaymentCategory;

const Day kToday = Day(2025, 1, 1);

Projection rule(PoolKey key, ProjectionType type, std::optional<const char*> fraction,
                std::optional<const char*> rate, std::optional<const char*> amount = {}) {
    Projection made;
    made.projectionId = "rule";
    made.poolKey = std::move(key);
    made.type = type;
    if (fraction) {
        made.fraction = dec(*fraction);
    }
    if (rate) {
        made.annualRate = dec(*rate);
    }
    if (amount) {
        made.annualAmount = dec(*amount);
    }
    return made;
}

ProjectionProfile profileOf(std::vector<Projection> rules,
                            std::optional<Decimal> defaultRate = std::nullopt) {
    return ProjectionProfile{defaultRate, std::move(rules)};
}

TestItem stockHolding(PaymentCategory category = PC::reinvestment) {
    TestItem holding("stock", ItemSubtype::stock, category);
    holding.summary = holdingOf(Decimal(100), Decimal(700));
    holding.marketPrice = Decimal(10);
    return holding;
}

ProjectorResults runWithPass(const std::vector<TestItem>& items, const ProjectionProfile& profile,
                             int months = 12) {
    ItemSnapshotRows rows;
    for (const TestItem& item : items) {
        rows.push_back(item.row());
    }
    const Projector projector(kToday, Projector::monthlySchedule(months),
                              TaxMode::annualized(2025));
    return projector.run(rows, std::nullopt, profile, kToday);
}

std::vector<Decimal> valueBalances(const ProjectorResults& results, const char* itemId) {
    std::vector<Decimal> balances;
    for (const auto& result : results) {
        if (const ProjectorPool* pool = result.pools.find(PoolKey::value(itemId))) {
            balances.push_back(pool->balance);
        }
    }
    return balances;
}

ProjectionPass monthlyPass(ProjectionProfile profile = {}) {
    return ProjectionPass(std::move(profile), {}, Decimal(12), kToday);
}

TEST(ProjectionPass, PeriodicRateOfFivePercentAYear) {
    const Decimal periodic = monthlyPass().periodicRate(dec("0.05"));
    EXPECT_NEAR(periodic.toDouble(), 0.004074124, 1e-9);
    EXPECT_EQ(periodic, Decimal::fromDouble(std::pow(1.05, 1.0 / 12.0) - 1.0));
    EXPECT_EQ(monthlyPass().periodicRate(Decimal(0)), Decimal(0));
    EXPECT_EQ(ProjectionPass({}, {}, Decimal(0), kToday).periodicRate(dec("0.05")), Decimal(0));
}

TEST(ProjectionPass, DefaultGrowthCompoundsAHoldingToTheClosedForm) {
    const auto results = runWithPass({stockHolding()}, profileOf({}, dec("0.05")));
    const Decimal periodic = monthlyPass().periodicRate(dec("0.05"));
    const auto balances = valueBalances(results, "stock");
    ASSERT_EQ(balances.size(), 12U);
    const ProjectorPool& first = *results[0].pools.find(PoolKey::value("stock"));
    EXPECT_EQ(first.growth, Decimal(1000) * periodic);
    EXPECT_EQ(first.balance, Decimal(1000) + Decimal(1000) * periodic);
    EXPECT_TRUE(first.amounts().empty());
    EXPECT_EQ(first.contributions, Decimal(0));
    EXPECT_NEAR(balances.back().toDouble(), 1050.0, 1e-9);
    EXPECT_NEAR(results.totalGrowth().toDouble(), 50.0, 1e-9);
}

TEST(ProjectionPass, PaidOutDividendsLowerTheGrowthRate) {
    struct Case {
        int yearlyDividend;
        double expectedAfterAYear;
    };
    for (const Case c : {Case{30, 1020.0}, Case{80, 1000.0}}) {
        SCOPED_TRACE(c.yearlyDividend);
        TestItem paying = stockHolding(PC::income);
        paying.payments = {yearlyOn(6, 15, Decimal(c.yearlyDividend))};
        const auto balances =
            valueBalances(runWithPass({paying}, profileOf({}, dec("0.05"))), "stock");
        ASSERT_EQ(balances.size(), 12U);
        EXPECT_NEAR(balances.back().toDouble(), c.expectedAfterAYear, 1e-9);
    }
}

TEST(ProjectionPass, AValueRuleBeatsTheBlendedAndDefaultRates) {
    const auto results =
        runWithPass({stockHolding()},
                    profileOf({rule(PoolKey::standard(), ProjectionType::rate, "1", "0.10"),
                               rule(PoolKey::value("stock"), ProjectionType::rate, {}, "0.07"),
                               rule(PoolKey::value("stock"), ProjectionType::rate, {}, "0")},
                              dec("0.05")));
    const auto balances = valueBalances(results, "stock");
    EXPECT_EQ(balances, std::vector<Decimal>(12, Decimal(1000)));
}

TEST(ProjectionPass, TaxStatusRulesBlendIntoTheRateOfHoldings) {
    const auto results = runWithPass(
        {stockHolding()}, profileOf({rule(PoolKey::standard(), ProjectionType::rate, "0.6", "0.10"),
                                     rule(PoolKey::taxStatus(AccountTaxStatus::taxAdvantaged),
                                          ProjectionType::rate, "1", "0.50")},
                                    dec("0.01")));
    EXPECT_NEAR(valueBalances(results, "stock").back().toDouble(), 1060.0, 1e-9);
}

TEST(ProjectionPass, OnlyStockHoldingsWithAPositiveValueGrow) {
    TestItem crypto = stockHolding();
    crypto.id = "coin";
    crypto.subtype = ItemSubtype::crypto;
    TestItem noSummary = stockHolding();
    noSummary.id = "bare";
    noSummary.summary.reset();
    TestItem worthless = stockHolding();
    worthless.id = "zero";
    worthless.marketPrice = Decimal(0);
    worthless.summary = holdingOf(Decimal(100), Decimal(0));
    TestItem costOnly = stockHolding();
    costOnly.id = "cost";
    costOnly.marketPrice.reset();
    const auto results =
        runWithPass({crypto, noSummary, worthless, costOnly}, profileOf({}, dec("0.05")));
    EXPECT_TRUE(valueBalances(results, "coin").empty());
    EXPECT_TRUE(valueBalances(results, "bare").empty());
    EXPECT_TRUE(valueBalances(results, "zero").empty());
    EXPECT_NEAR(valueBalances(results, "cost").back().toDouble(), 735.0, 1e-9);
}

TEST(ProjectionPass, WithoutADefaultRateUnruledHoldingsGetNoValuePool) {
    const auto results = runWithPass({stockHolding()}, profileOf({}));
    EXPECT_TRUE(valueBalances(results, "stock").empty());
}

TEST(ProjectionPass, RateRulesGrowTheBalanceTheLastRuleLeft) {
    const ProjectionPass pass = monthlyPass();
    const Decimal p = pass.periodicRate(dec("0.12"));
    Decimal running(1000);
    const auto rules = std::vector<Projection>{
        rule(PoolKey::transfer("x"), ProjectionType::rate, "0.5", "0.12"),
        rule(PoolKey::transfer("x"), ProjectionType::amount, {}, {}, "1200"),
        rule(PoolKey::transfer("x"), ProjectionType::rate, "0.5", "0.12")};
    const Decimal first = Decimal(1000) * dec("0.5") * p;
    const Decimal second = (Decimal(1000) + first) * dec("0.5") * p;
    EXPECT_EQ(pass.applyRateRules(rules, running), first + second);
    EXPECT_EQ(running, Decimal(1000) + first + second);

    Decimal added(0);
    EXPECT_EQ(pass.applyAmountRules(rules, added), Decimal(100));
    EXPECT_EQ(added, Decimal(100));
}

// A monthly contribution grown at a yearly rate: the balance after n periods is the annuity due
// C × (1 + p) × ((1 + p)^n − 1) ÷ p, since each period's contribution grows with that period.
TEST(ProjectionPass, AGrownMonthlyContributionFollowsTheAnnuityDue) {
    const TestItem plan("plan", ItemSubtype::savingsPlan, PC::contribution,
                        {monthlyOn(1, Decimal(100))});
    const auto results = runWithPass(
        {plan}, profileOf({rule(PoolKey::transfer("plan"), ProjectionType::rate, "1", "0.06")}),
        120);
    const double p = std::pow(1.06, 1.0 / 12.0) - 1.0;
    for (const int n : {1, 12, 120}) {
        const double annuityDue = 100.0 * (1.0 + p) * (std::pow(1.0 + p, n) - 1.0) / p;
        const ProjectorPool& pool = *results[n - 1].pools.find(PoolKey::transfer("plan"));
        EXPECT_NEAR(pool.balance.toDouble(), annuityDue, 1e-9 * annuityDue) << n;
        EXPECT_EQ(pool.contributions, Decimal(100));
    }
}

TEST(ProjectionPass, AmountRulesInjectAYearlySumSpreadOverThePeriods) {
    const TestItem plan("plan", ItemSubtype::savingsPlan, PC::contribution,
                        {monthlyOn(1, Decimal(50))});
    const auto results = runWithPass(
        {plan},
        profileOf({rule(PoolKey::transfer("plan"), ProjectionType::amount, {}, {}, "1200"),
                   rule(PoolKey::transfer("missing"), ProjectionType::amount, {}, {}, "1200")}));
    Decimal balance;
    for (const auto& result : results) {
        const ProjectorPool& pool = *result.pools.find(PoolKey::transfer("plan"));
        balance += Decimal(150);
        EXPECT_EQ(pool.injections, Decimal(100));
        EXPECT_EQ(pool.balance, balance);
        EXPECT_FALSE(result.pools.contains(PoolKey::transfer("missing")));
    }
}

TEST(ProjectionPass, ATransferBalanceCarriesOverPeriodsWithoutThePool) {
    std::vector<ProjectorResult> results = monthsOf(2025, 1, 3);
    for (const std::size_t k : {0U, 2U}) {
        results[k]
            .pools.put(PoolKey::transfer("x"), ProjectorPool(AccountTaxStatus::standardDefault))
            .contributions = Decimal(10);
    }
    monthlyPass(profileOf({rule(PoolKey::transfer("x"), ProjectionType::amount, {}, {}, "12")}))
        .apply(results);
    EXPECT_EQ(results[0].pools.find(PoolKey::transfer("x"))->balance, Decimal(11));
    EXPECT_FALSE(results[1].pools.contains(PoolKey::transfer("x")));
    EXPECT_EQ(results[2].pools.find(PoolKey::transfer("x"))->balance, Decimal(22));
}

TEST(ProjectionPass, ATaxStatusRuleWithoutAFractionOnlyRewritesTheBalance) {
    std::vector<ProjectorResult> results{
        periodWith("2025-01-01", "2025-01-31", {{PC::income, 1000}, {PC::expense, 300}}),
        periodWith("2025-02-01", "2025-02-28", {{PC::expense, 100}, {PC::reinvestment, 50}})};
    standardOf(results[0]).editCategories().taxes.set(TaxCategory::ordinary, Decimal(100));
    standardOf(results[0]).growth = Decimal(3);
    monthlyPass(profileOf({rule(PoolKey::standard(), ProjectionType::rate, {}, "0.05"),
                           rule(PoolKey::standard(), ProjectionType::amount, {}, {}, "999")}))
        .apply(results);
    EXPECT_EQ(standardOf(results[0]).balance, Decimal(600));
    EXPECT_EQ(standardOf(results[0]).growth, Decimal(3));
    EXPECT_EQ(standardOf(results[1]).balance, Decimal(500));
    EXPECT_EQ(standardOf(results[1]).injections, Decimal(0));
}

TEST(ProjectionPass, ATaxStatusRuleGrowsTheAccumulatedNetFlow) {
    std::vector<ProjectorResult> results{
        periodWith("2025-01-01", "2025-01-31", {{PC::income, 1000}}),
        periodWith("2025-02-01", "2025-02-28", {})};
    const ProjectionPass pass =
        monthlyPass(profileOf({rule(PoolKey::standard(), ProjectionType::rate, "0.5", "0.12")}));
    pass.apply(results);
    const Decimal p = pass.periodicRate(dec("0.12"));
    const Decimal first = Decimal(1000) * dec("0.5") * p;
    EXPECT_EQ(standardOf(results[0]).growth, first);
    const Decimal afterFirst = Decimal(1000) + first;
    EXPECT_EQ(standardOf(results[1]).balance, afterFirst + afterFirst * dec("0.5") * p);
}

// Rates with no periodic equivalent: −100 % or below loses the value in the first period, a
// rate that is not a number grows nothing; neither leaves a NaN anywhere.
TEST(ProjectionPass, RatesOfMinusHundredPercentOrNotANumberNeverMakeNaN) {
    struct Case {
        const char* name;
        Decimal rate;
        Decimal expected;
    };
    const Case cases[] = {{"minus one", Decimal(-1), Decimal(0)},
                          {"below minus one", dec("-2.5"), Decimal(0)},
                          {"not a number", Decimal::nan(), Decimal(1000)},
                          {"beyond a double", Decimal::fromParts(false, 1, 9000), Decimal(1000)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto results = runWithPass({stockHolding()}, profileOf({}, c.rate));
        for (const Decimal& balance : valueBalances(results, "stock")) {
            EXPECT_FALSE(balance.isNaN());
            EXPECT_EQ(balance, c.expected);
        }
        EXPECT_FALSE(results.totalGrowth().isNaN());
    }
}

TEST(ProjectionPass, GrowthThatWouldOverflowIsDropped) {
    std::vector<ProjectorResult> results = monthsOf(2025, 1, 2);
    for (auto& result : results) {
        result.pools.put(PoolKey::transfer("x"), ProjectorPool(AccountTaxStatus::standardDefault))
            .contributions = Decimal::fromParts(false, 9, 9995);
    }
    monthlyPass(profileOf({rule(PoolKey::transfer("x"), ProjectionType::rate, "1",
                                "1000000000000000000000000000000")}))
        .apply(results);
    for (const auto& result : results) {
        EXPECT_FALSE(result.pools.find(PoolKey::transfer("x"))->balance.isNaN());
    }
}

TEST(ProjectionPass, WithoutPeriodsPerYearAmountsAddNothing) {
    const ProjectionPass pass({}, {}, Decimal(0), kToday);
    Decimal running(5);
    EXPECT_EQ(pass.applyAmountRules(
                  {rule(PoolKey::transfer("x"), ProjectionType::amount, {}, {}, "1200")}, running),
              Decimal(0));
    EXPECT_EQ(running, Decimal(5));
}

} // namespace
} // namespace tallyfern
