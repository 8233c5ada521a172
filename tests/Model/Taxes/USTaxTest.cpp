#include "Model/Taxes/USTax.h"

#include "TaxTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tallyfern {
namespace {

using C = IncomeTaxCategory;
using Lines = std::map<std::string, std::string>;
using tax_test::dec;
using tax_test::linesOf;

USTaxProfile profileOf(FilingStatus status, std::int64_t dependents = 0) {
    USTaxProfile profile;
    profile.filingStatus = status;
    profile.dependents = dependents;
    return profile;
}

TaxBracketRow row(const char* threshold, int rate) {
    return {Uuid::random(), dec(threshold), Percent(rate)};
}

// Worked results under the 2025 table. The standard deductions are those of the law of July 2025
// (15,750 single, 31,500 jointly), so taxable income is 750 (1,500 jointly) lower than under the
// earlier figures.
TEST(USTaxTest, WorkedResults2025) {
    USTaxProfile withState = profileOf(FilingStatus::single);
    withState.stateBrackets = std::vector<TaxBracketRow>{row("0", 5), row("20000", 6)};
    USTaxProfile emptyState = profileOf(FilingStatus::single);
    emptyState.stateBrackets = std::vector<TaxBracketRow>{};

    struct Case {
        const char* name;
        USTaxProfile profile;
        IncomeByCategory income;
        const char* contributions;
        Lines taxes;
        Lines deductions;
    };
    const Case cases[] = {
        {"single salary",
         profileOf(FilingStatus::single),
         {{C::salary, Decimal(100000)}},
         "0",
         {{"o", "13449"}, {"ss", "6200"}, {"m", "1450"}},
         {{"std", "15750"}}},
        {"jointly with dividends, contributions and two children",
         profileOf(FilingStatus::marriedJoint, 2),
         {{C::salary, Decimal(410000)}, {C::qualifiedDividend, Decimal(20000)}},
         "20000",
         // Taxable 358500 = 410000 - 31500 - 20000, its top rate 24 %.
         {{"o", "71734"},
          {"q", "3000"},
          {"ss", "10918.2"},
          {"m", "7385"},
          {"n", "760"},
          {"c", "-2900"}},
         {{"std", "31500"}, {"cont", "20000"}}},
        {"self-employment only",
         profileOf(FilingStatus::single),
         {{C::ordinary, Decimal(80000)}},
         "0",
         {{"o", "9049"}, {"ss", "9161.12"}, {"m", "2142.52"}},
         {{"std", "15750"}}},
        {"wages above the cap plus self-employment",
         profileOf(FilingStatus::single),
         {{C::salary, Decimal(190000)}, {C::ordinary, Decimal(50000)}},
         "0",
         {{"o", "48823"}, {"ss", "10918.2"}, {"m", "4419.65"}},
         {{"std", "15750"}}},
        {"capital gains stacked on wages, with state brackets",
         withState,
         {{C::salary, Decimal(60000)}, {C::capitalGains, Decimal(10000)}},
         "0",
         // 15 % of the 5900 above 48350; state tax on 54250.
         {{"o", "5071.5"}, {"q", "885"}, {"ss", "3720"}, {"m", "870"}, {"s", "3055"}},
         {{"std", "15750"}}},
        {"credit limited to the tax, payroll included",
         profileOf(FilingStatus::single, 3),
         {{C::salary, Decimal(20000)}},
         "0",
         {{"o", "425"}, {"ss", "1240"}, {"m", "290"}, {"c", "-1955"}},
         {{"std", "15750"}}},
        {"credit reduced continuously above the phase-out start",
         profileOf(FilingStatus::single, 1),
         {{C::salary, Decimal(200500)}},
         "0",
         {{"o", "37187"}, {"ss", "10918.2"}, {"m", "2911.75"}, {"c", "-2175"}},
         {{"std", "15750"}}},
        {"credit phased out entirely",
         profileOf(FilingStatus::single, 1),
         {{C::salary, Decimal(300000)}},
         "0",
         {{"o", "69034.75"}, {"ss", "10918.2"}, {"m", "5250"}},
         {{"std", "15750"}}},
        {"qualified business income deduction",
         profileOf(FilingStatus::single),
         {{C::salary, Decimal(200000)}, {C::section199a, Decimal(50000)}},
         "0",
         {{"o", "48823"}, {"ss", "10918.2"}, {"m", "2900"}},
         {{"std", "15750"}, {"qbi", "10000"}}},
        {"net investment income tax without payroll",
         profileOf(FilingStatus::single),
         {{C::interest, Decimal(300000)}},
         "0",
         {{"o", "69034.75"}, {"n", "3800"}},
         {{"std", "15750"}}},
        {"capital loss taxed as if the salary stood alone",
         profileOf(FilingStatus::single),
         {{C::salary, Decimal(50000)}, {C::capitalGains, Decimal(-10000)}},
         "0",
         {{"o", "3871.5"}, {"ss", "3100"}, {"m", "725"}},
         {{"std", "15750"}}},
        {"no income", profileOf(FilingStatus::single), {}, "0", {}, {{"std", "15750"}}},
        {"empty state brackets give no state line",
         emptyState,
         {{C::salary, Decimal(60000)}},
         "0",
         {{"o", "5071.5"}, {"ss", "3720"}, {"m", "870"}},
         {{"std", "15750"}}},
        // A business loss is no negative deduction: taxed like the other income alone.
        {"business loss does not raise the tax",
         profileOf(FilingStatus::single),
         {{C::salary, Decimal(100000)}, {C::section199a, Decimal(-50000)}},
         "0",
         {{"o", "3871.5"}, {"ss", "6200"}, {"m", "1450"}},
         {{"std", "15750"}}},
        {"untaxed income is left out",
         profileOf(FilingStatus::single),
         {{C::salary, Decimal(60000)},
          {C::returnOfCapital, Decimal(5000)},
          {C::cashBack, Decimal(300)}},
         "0",
         {{"o", "5071.5"}, {"ss", "3720"}, {"m", "870"}},
         {{"std", "15750"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const USTax calculator(c.profile, 2025);
        const TaxResult result = calculator.tax(c.income, dec(c.contributions));
        EXPECT_EQ(linesOf(result.taxes()), c.taxes);
        EXPECT_EQ(linesOf(result.deductions()), c.deductions);
    }
}

TEST(USTaxTest, CreditBringsTheTaxToZeroAndNoFurther) {
    const USTax calculator(profileOf(FilingStatus::single, 3), 2025);
    EXPECT_EQ(calculator.tax({{C::salary, Decimal(20000)}}).totalTax(), Decimal(0));
}

// A salary of 5,000 a month is 60,000 a year.
TEST(USTaxTest, MonthlySalaryOfFiveThousandForASingleFiler) {
    const USTax calculator(USTaxProfile{}, 2025);
    const TaxResult result = calculator.tax({{C::salary, Decimal(5000) * Decimal(12)}});
    EXPECT_EQ(result.tax(TaxCategory::ordinary), dec("5071.5"));
    EXPECT_EQ(result.tax(TaxCategory::socialSecurity), Decimal(3720));
    EXPECT_EQ(result.tax(TaxCategory::medicare), Decimal(870));
    EXPECT_EQ(result.totalTax(), dec("9661.5"));
}

TEST(USTaxTest, ProfileDeductionsAndStateThresholdsAsStored) {
    USTaxProfile profile = profileOf(FilingStatus::single);
    profile.additionalDeductions = Decimal(9999);
    profile.deductions = std::vector<Deduction>{{Uuid::random(), "IRA", Decimal(1000)},
                                                {Uuid::random(), "", Decimal(500)}};
    // Fractions of state thresholds are dropped; unsorted rows are sorted.
    profile.stateBrackets = std::vector<TaxBracketRow>{row("10000.75", 10), row("0", 0)};
    const USTax calculator(profile, 2025);
    ASSERT_TRUE(calculator.stateBrackets().has_value());
    EXPECT_EQ(calculator.stateBrackets()->brackets()[1].tier, Decimal(10000));

    const TaxResult result = calculator.tax({{C::salary, Decimal(30000)}});
    EXPECT_EQ(result.deduction(DeductionType::profile), Decimal(1500));
    // Taxable 30000 - 15750 - 1500 = 12750; state tax on it above 10000.
    EXPECT_EQ(result.tax(TaxCategory::state), Decimal(275));
    EXPECT_EQ(result.tax(TaxCategory::ordinary), dec("1291.5"));
}

TEST(USTaxTest, YearsAndStatusesPickTheirRows) {
    const TaxResult joint2026 =
        USTax(profileOf(FilingStatus::widowerWithChild), 2031).tax({{C::salary, Decimal(100000)}});
    EXPECT_EQ(joint2026.deduction(DeductionType::standard), Decimal(32200));
    // 6.2 % of 100000 whatever the status.
    EXPECT_EQ(joint2026.tax(TaxCategory::socialSecurity), Decimal(6200));
}

// The thresholds where the surviving spouse's row leaves the joint one, and the 2025 separate
// filer's 20 % capital-gains rate, each just at and just above its threshold.
TEST(USTaxTest, TaxesAtTheStatusThresholds) {
    const USTaxProfile survivor = profileOf(FilingStatus::widowerWithChild);
    const USTaxProfile joint = profileOf(FilingStatus::marriedJoint);
    const USTaxProfile separate = profileOf(FilingStatus::marriedSeparate);
    struct Case {
        const char* name;
        USTaxProfile profile;
        int year;
        IncomeByCategory income;
        TaxCategory line;
        const char* expected; // "0" when the line is absent
    };
    const Case cases[] = {
        // 15 % of 300000 - 48350; nothing at 20 %.
        {"separate 2025, gains reach the 20 % threshold", separate, 2025,
         {{C::capitalGains, Decimal(300000)}}, TaxCategory::qualified, "37747.5"},
        {"separate 2025, 10000 above it at 20 %", separate, 2025,
         {{C::capitalGains, Decimal(310000)}}, TaxCategory::qualified, "39747.5"},
        {"surviving spouse, wages at the additional Medicare threshold", survivor, 2025,
         {{C::salary, Decimal(200000)}}, TaxCategory::medicare, "2900"},
        {"surviving spouse, 10000 above it pays 0.9 %", survivor, 2025,
         {{C::salary, Decimal(210000)}}, TaxCategory::medicare, "3135"},
        {"jointly, the same wages stay below the joint threshold", joint, 2025,
         {{C::salary, Decimal(210000)}}, TaxCategory::medicare, "3045"},
        {"surviving spouse 2026, 10000 above 200000", survivor, 2026,
         {{C::salary, Decimal(210000)}}, TaxCategory::medicare, "3135"},
        {"surviving spouse, income at the joint NII threshold", survivor, 2025,
         {{C::salary, Decimal(190000)}, {C::qualifiedDividend, Decimal(60000)}},
         TaxCategory::netInvestmentIncome, "0"},
        {"surviving spouse, 10000 above the NII threshold", survivor, 2025,
         {{C::salary, Decimal(190000)}, {C::qualifiedDividend, Decimal(70000)}},
         TaxCategory::netInvestmentIncome, "380"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TaxResult result = USTax(c.profile, c.year).tax(c.income);
        EXPECT_EQ(result.tax(c.line), dec(c.expected));
    }

    // The child tax credit phases out from 200000 for a surviving spouse, 400000 jointly.
    struct CreditCase {
        const char* name;
        FilingStatus status;
        int salary;
        const char* credit;
    };
    const CreditCase credits[] = {
        {"surviving spouse at 200000", FilingStatus::widowerWithChild, 200000, "-2200"},
        {"surviving spouse 10000 above", FilingStatus::widowerWithChild, 210000, "-1700"},
        {"jointly 10000 above the same", FilingStatus::marriedJoint, 210000, "-2200"},
        {"jointly 10000 above 400000", FilingStatus::marriedJoint, 410000, "-1700"},
    };
    for (const auto& c : credits) {
        SCOPED_TRACE(c.name);
        const TaxResult result = USTax(profileOf(c.status, 1), 2025).tax({{C::salary, Decimal(c.salary)}});
        EXPECT_EQ(result.tax(TaxCategory::childTaxCredit), dec(c.credit));
    }
}

} // namespace
} // namespace tallyfern
