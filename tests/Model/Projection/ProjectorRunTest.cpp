#include "Model/Projection/Projector.h"
#include "Platform/Coding/Decoder.h"
#include "ProjectionTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;
using PC = PaymentCategory;
using ITC = IncomeTaxCategory;

const PoolKey kAdvantaged = PoolKey::taxStatus(AccountTaxStatus::taxAdvantaged);

Projector yearFrom(const char* begin, std::optional<Day> cutoff = std::nullopt) {
    return Projector(day(begin), TaxMode::annualized(2025), cutoff);
}

Projector monthsFrom(const char* begin, int months) {
    return Projector(day(begin), Projector::monthlySchedule(months), TaxMode::annualized(2025));
}

TestItem salary(int amount = 5000) {
    return TestItem("salary", ItemSubtype::salary, PC::income, {monthlyOn(1, Decimal(amount))});
}

TestItem rent(int amount = 2500) {
    return TestItem("rent", ItemSubtype::expense, PC::expense, {monthlyOn(3, Decimal(amount))});
}

std::vector<Decimal> deductionsOf(const ProjectorResults& results) {
    std::vector<Decimal> deductions;
    for (const auto& result : results) {
        deductions.push_back(result.deductions);
    }
    return deductions;
}

TEST(ProjectorRun, DefaultScheduleGivesTwelveWholeMonths) {
    const auto results = yearFrom("2025-01-01").run(std::vector<ItemSnapshot>{}, std::nullopt);
    ASSERT_EQ(results.size(), 12U);
    Day begin = day("2025-01-01");
    for (const auto& result : results) {
        EXPECT_EQ(result.range, Days(begin, begin.monthEnd()));
        EXPECT_EQ(result.deductions, Decimal(0));
        EXPECT_TRUE(result.pools.empty());
        begin = begin.nextMonth();
    }
}

TEST(ProjectorRun, OnePoolPerTaxStatusInPlay) {
    TestItem advantagedStock("stock", ItemSubtype::stock, PC::income, {monthlyOn(15, Decimal(3))});
    advantagedStock.advantaged();
    const auto standardOnly = yearFrom("2025-01-01").run({salary().build()}, std::nullopt);
    const auto both =
        yearFrom("2025-01-01").run({salary().build(), advantagedStock.build()}, std::nullopt);
    for (std::size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(standardOnly[k].pools.size(), 1U);
        EXPECT_TRUE(standardOnly[k].pools.contains(PoolKey::standard()));
        EXPECT_EQ(both[k].pools.size(), 2U);
        EXPECT_TRUE(both[k].pools.contains(kAdvantaged));
    }
}

// The scenario of the product's tax example: 5,000 of monthly salary and 2,500 of monthly
// expense, single filer, under the 2025 United States rules (standard deduction 15,750):
// federal (44,250 taxable: 1,192.50 + 3,879) 5,071.50, Social Security 3,720, Medicare 870;
// 9,661.50 a year, 805.125 a month.
TEST(ProjectorRun, SalaryAndExpenseUnderUSRulesOweTheYearsTaxInTwelveShares) {
    const auto results =
        yearFrom("2025-01-01")
            .run({salary().build(), rent().build()}, TaxProfile::us(USTaxProfile{}));
    ASSERT_EQ(results.size(), 12U);
    Decimal balance;
    for (const auto& result : results) {
        EXPECT_EQ(result.totalTaxes(), dec("805.125"));
        EXPECT_EQ(result.taxes().valueOr(TaxCategory::ordinary, Decimal()), dec("422.625"));
        EXPECT_EQ(result.taxes().valueOr(TaxCategory::socialSecurity, Decimal()), Decimal(310));
        EXPECT_EQ(result.taxes().valueOr(TaxCategory::medicare, Decimal()), dec("72.5"));
        EXPECT_EQ(result.amount(PC::income), Decimal(5000));
        EXPECT_EQ(result.expense(), Decimal(2500));
        balance += dec("1694.875");
        EXPECT_EQ(result.standardPool()->balance, balance);
    }
    EXPECT_EQ(results.totalTaxes(), dec("9661.5"));
}

TEST(ProjectorRun, TwoYearsOfSalaryOweNoMoreTaxPerMonthThanOne) {
    const auto results =
        monthsFrom("2025-01-01", 24)
            .run({salary().build(), rent().build()}, TaxProfile::us(USTaxProfile{}));
    ASSERT_EQ(results.size(), 24U);
    for (const auto& result : results) {
        EXPECT_EQ(result.totalTaxes(), dec("805.125"));
    }
}

TEST(ProjectorRun, WithoutATaxProfileNothingIsTaxedButBalancesRun) {
    const auto results =
        yearFrom("2025-01-01").run({salary().build(), rent().build()}, std::nullopt);
    EXPECT_EQ(results.totalTaxes(), Decimal(0));
    EXPECT_TRUE(results[0].reportedDeductions().empty());
    EXPECT_EQ(results.endingBalance(PoolKey::standard()), Decimal(30000));
}

TEST(ProjectorRun, TaxModeChangesOnlyTaxesAndBalances) {
    Projector projector(day("2025-07-01"), TaxMode::annualized(2025));
    const std::vector<ItemSnapshot> items{salary().build(), rent().build()};
    const auto annualized = projector.run(items, TaxProfile::us(USTaxProfile{}));
    projector.setTaxMode(TaxMode::calendarYear());
    const auto calendar = projector.run(items, TaxProfile::us(USTaxProfile{}));
    ASSERT_EQ(annualized.size(), calendar.size());
    EXPECT_NE(annualized.totalTaxes(), calendar.totalTaxes());
    for (std::size_t k = 0; k < calendar.size(); ++k) {
        EXPECT_EQ(annualized[k].range, calendar[k].range);
        EXPECT_EQ(annualized[k].deductions, calendar[k].deductions);
        const ProjectorPool& a = *annualized[k].standardPool();
        const ProjectorPool& c = *calendar[k].standardPool();
        EXPECT_EQ(a.amounts(), c.amounts());
        EXPECT_EQ(a.income(), c.income());
    }
}

TEST(ProjectorRun, TaxModesCompareByCaseAndYear) {
    EXPECT_EQ(TaxMode::calendarYear(), TaxMode::calendarYear());
    EXPECT_EQ(TaxMode::annualized(2025), TaxMode::annualized(2025));
    EXPECT_NE(TaxMode::annualized(2025), TaxMode::annualized(2026));
    EXPECT_NE(TaxMode::annualized(0), TaxMode::calendarYear());
    const std::hash<TaxMode> hash;
    const TaxMode mode = TaxMode::annualized(2025);
    EXPECT_EQ(hash(mode), hash(TaxMode::annualized(2025)));
    EXPECT_NE(hash(mode), hash(TaxMode::annualized(2026)));
    EXPECT_NE(hash(mode), hash(TaxMode::calendarYear()));
}

TEST(ProjectorRun, DeductibleContributionsAreCappedPerCalendarYear) {
    TestItem plan("401k", ItemSubtype::contribution, PC::contribution,
                  {monthlyOn(1, Decimal(1000))});
    plan.advantaged().deduction(Decimal(2500));
    const auto results = monthsFrom("2025-01-01", 24).run({plan.build()}, std::nullopt);
    std::vector<Decimal> expected(24, Decimal(0));
    expected[0] = expected[1] = expected[12] = expected[13] = Decimal(1000);
    expected[2] = expected[14] = Decimal(500);
    EXPECT_EQ(deductionsOf(results), expected);
}

TEST(ProjectorRun, AHorizonFromOctoberGetsAFreshAllowanceInJanuary) {
    std::vector<ProjectorResult> periods;
    for (const Day& begin :
         {day("2025-10-01"), day("2025-11-01"), day("2025-12-01"), day("2026-01-01")}) {
        periods.emplace_back(Days(begin, begin.monthEnd()));
    }
    const std::vector<Decimal> paid(4, Decimal(1000));
    EXPECT_EQ(Projector::deductibleContributions(paid, Decimal(2500), periods),
              (std::vector<Decimal>{Decimal(1000), Decimal(1000), Decimal(500), Decimal(1000)}));
}

TEST(ProjectorRun, ContributionsWithoutADeductibleAllowanceDeductNothing) {
    TestItem base("plan", ItemSubtype::contribution, PC::contribution,
                  {monthlyOn(1, Decimal(1000))});
    base.advantaged();
    TestItem zero = base;
    zero.annualDeduction = Decimal(0);
    TestItem standard = base;
    standard.taxStatus = AccountTaxStatus::standardDefault;
    standard.annualDeduction = Decimal(2500);
    for (const TestItem& item : {base, zero, standard}) {
        const auto results = yearFrom("2025-01-01").run({item.build()}, std::nullopt);
        EXPECT_EQ(deductionsOf(results), std::vector<Decimal>(12, Decimal(0)));
    }
}

TEST(ProjectorRun, AWithdrawalMovesNegativeAmountsIntoATaxAdvantagedTransferPool) {
    const TestItem withdrawal("ira", ItemSubtype::withdrawal, PC::withdrawal,
                              {monthlyOn(5, Decimal(500))});
    const auto results = yearFrom("2025-01-01").run({withdrawal.build()}, std::nullopt);
    Decimal balance;
    for (const auto& result : results) {
        const ProjectorPool* pool = result.pools.find(PoolKey::transfer("ira"));
        ASSERT_NE(pool, nullptr);
        balance -= Decimal(500);
        EXPECT_EQ(pool->contributions, Decimal(-500));
        EXPECT_EQ(pool->balance, balance);
        EXPECT_EQ(pool->taxStatus, AccountTaxStatus::taxAdvantaged);
        EXPECT_TRUE(pool->amounts().empty());
        // The withdrawal itself flows into the standard pool as taxable income.
        EXPECT_EQ(result.withdrawal(), Decimal(500));
        EXPECT_EQ(result.incomeByCategory().valueOr(ITC::retirementDistribution, Decimal()),
                  Decimal(500));
    }
}

TEST(ProjectorRun, ATransferPoolExistsInPeriodsWithoutPayments) {
    const TestItem plan("plan", ItemSubtype::savingsPlan, PC::contribution,
                        {yearlyOn(3, 10, Decimal(1200))});
    const auto results = yearFrom("2025-01-01").run({plan.build()}, std::nullopt);
    for (std::size_t k = 0; k < results.size(); ++k) {
        const ProjectorPool* pool = results[k].pools.find(PoolKey::transfer("plan"));
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->contributions, k == 2 ? Decimal(1200) : Decimal(0));
        EXPECT_EQ(pool->balance, k < 2 ? Decimal(0) : Decimal(1200));
        EXPECT_EQ(pool->taxStatus, AccountTaxStatus::standardDefault);
    }
}

TEST(ProjectorRun, ItemsWithoutCategoryOrPaymentsContributeNothing) {
    TestItem noCategory = salary();
    noCategory.category = std::nullopt;
    TestItem noPayments = salary();
    noPayments.payments.clear();
    const auto results =
        yearFrom("2025-01-01").run({noCategory.build(), noPayments.build()}, std::nullopt);
    EXPECT_FALSE(results.hasPositiveAmounts());
    EXPECT_EQ(results[0].pools.size(), 1U);
}

// Payments read from a document are not checked again; those that break the rules expand to
// nothing and the run carries on with the others.
TEST(ProjectorRun, StoredPaymentsThatBreakTheRulesAddNothing) {
    const auto stored = [](const char* occurs, const char* basis, const char* begin,
                           const char* end) {
        Value record = Value::dictionary();
        record.set("id", Value::string("stored"));
        record.set("o", Value::string(occurs));
        record.set("bs", Value::string(basis));
        record.set("a", Value::string("100"));
        if (begin != nullptr) {
            record.set("b", Value::string(begin));
        }
        if (end != nullptr) {
            record.set("e", Value::string(end));
        }
        return decodeFromValue<Payment>(record);
    };
    TestItem broken("broken", ItemSubtype::salary, PC::income,
                    {stored("me", "fx", "2025-06-01", "2025-02-01"),
                     stored("d", "p", nullptr, nullptr), stored("o", "fx", nullptr, nullptr)});
    const auto results = yearFrom("2025-01-01")
                             .run({broken.build(), rent().build()}, TaxProfile::us(USTaxProfile{}));
    EXPECT_EQ(results.total(PC::income), Decimal(0));
    EXPECT_EQ(results.total(PC::expense), Decimal(30000));
    EXPECT_EQ(results.totalTaxes(), Decimal(0));
}

TEST(ProjectorItemFlows, SalaryWithoutARuleIsSalaryIncome) {
    const auto results = yearFrom("2025-01-01").run({salary().build()}, std::nullopt);
    for (const auto& result : results) {
        EXPECT_EQ(result.incomeByCategory(), IncomeByCategory({{ITC::salary, Decimal(5000)}}));
        EXPECT_EQ(result.standardPool()->amounts(),
                  PaymentCategoryAmounts({{PC::income, Decimal(5000)}}));
        EXPECT_TRUE(result.standardPool()->pastAmounts().empty());
    }
}

TEST(ProjectorItemFlows, RulesSplitTaxableIncome) {
    struct Case {
        const char* name;
        IncomeTaxRule rule;
        IncomeByCategory expected;
    };
    const Case cases[] = {
        {"the rest goes to the default category",
         ruleOf({{ITC::qualifiedDividend, 60}, {ITC::ordinaryDividend, 30}}),
         {{ITC::ordinary, Decimal(100)},
          {ITC::ordinaryDividend, Decimal(300)},
          {ITC::qualifiedDividend, Decimal(600)}}},
        {"over-allocation is kept, nothing for the default",
         ruleOf({{ITC::qualifiedDividend, 60}, {ITC::ordinaryDividend, 50}}),
         {{ITC::ordinaryDividend, Decimal(500)}, {ITC::qualifiedDividend, Decimal(600)}}},
        {"an empty rule gives the whole amount to the default",
         IncomeTaxRule(),
         {{ITC::ordinary, Decimal(1000)}}},
        {"a third is divided before it is multiplied",
         ruleOf({{ITC::rental, 33}}),
         {{ITC::rental, Decimal(1000) * (Decimal(33) / Decimal(100))},
          {ITC::ordinary, (Decimal(1000) * Decimal(67)) / Decimal(100)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestItem item("other", ItemSubtype::otherIncome, PC::income,
                      {monthlyOn(20, Decimal(1000))});
        item.rule(c.rule);
        const auto results = monthsFrom("2025-01-01", 1).run({item.build()}, std::nullopt);
        EXPECT_EQ(results[0].incomeByCategory(), c.expected);
    }
}

TEST(ProjectorItemFlows, WhereEachKindOfFlowGoes) {
    TestItem advantagedStock("stock", ItemSubtype::stock, PC::income, {monthlyOn(15, Decimal(40))});
    advantagedStock.advantaged();
    TestItem advantagedReinvest = advantagedStock;
    advantagedReinvest.id = "fund";
    advantagedReinvest.category = PC::reinvestment;
    const auto results =
        monthsFrom("2025-01-01", 1)
            .run({advantagedStock.build(), advantagedReinvest.build(), rent().build()},
                 std::nullopt);
    const ProjectorPool& standard = *results[0].standardPool();
    const ProjectorPool& advantaged = *results[0].pools.find(kAdvantaged);
    EXPECT_EQ(advantaged.amounts(), PaymentCategoryAmounts({{PC::income, Decimal(40)}}));
    EXPECT_TRUE(advantaged.income().empty());
    EXPECT_EQ(standard.amounts(), PaymentCategoryAmounts({{PC::expense, Decimal(2500)},
                                                          {PC::reinvestment, Decimal(40)}}));
    EXPECT_TRUE(standard.income().empty());
}

TEST(ProjectorItemFlows, PaymentsInOnePeriodAddUp) {
    TestItem twice = salary(1000);
    twice.payments.push_back(monthlyOn(15, Decimal(250)));
    const auto results = monthsFrom("2025-01-01", 2).run({twice.build()}, std::nullopt);
    EXPECT_EQ(results[1].amount(PC::income), Decimal(1250));
    EXPECT_EQ(results[1].incomeByCategory().valueOr(ITC::salary, Decimal()), Decimal(1250));
}

TEST(ProjectorItemFlows, FlowsBeforeTheCutoffAreAlsoPast) {
    TestItem item = rent(0);
    item.payments = {monthlyOn(10, Decimal(7)), monthlyOn(15, Decimal(11))};
    const auto results =
        yearFrom("2025-01-01", day("2025-01-15")).run({item.build()}, std::nullopt);
    EXPECT_EQ(results[0].expense(), Decimal(18));
    EXPECT_EQ(results[0].pastFlowAmounts().valueOr(PC::expense, Decimal()), Decimal(7));
    EXPECT_EQ(results[0].pastOutflow(), Decimal(7));
    EXPECT_TRUE(results[1].standardPool()->pastAmounts().empty());
}

TEST(ProjectorItemFlows, DefaultIncomeCategoryBySubtype) {
    const std::pair<ItemSubtype, ITC> cases[] = {
        {ItemSubtype::salary, ITC::salary},
        {ItemSubtype::rental, ITC::rental},
        {ItemSubtype::pension, ITC::pension},
        {ItemSubtype::socialSecurity, ITC::socialSecurity},
        {ItemSubtype::cashBack, ITC::cashBack},
        {ItemSubtype::checking, ITC::interest},
        {ItemSubtype::savings, ITC::interest},
        {ItemSubtype::stock, ITC::ordinaryDividend},
        {ItemSubtype::withdrawal, ITC::retirementDistribution},
        {ItemSubtype::freelance, ITC::ordinary},
        {ItemSubtype::crypto, ITC::ordinary},
        {ItemSubtype::otherAsset, ITC::ordinary},
    };
    for (const auto& [subtype, category] : cases) {
        EXPECT_EQ(Projector::defaultIncomeTaxCategory(subtype), category) << code(subtype);
    }
}

} // namespace
} // namespace tallyfern
