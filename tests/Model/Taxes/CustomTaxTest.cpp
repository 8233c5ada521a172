#include "Model/Taxes/CustomTax.h"

#include "TaxTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tallyfern {
namespace {

using C = IncomeTaxCategory;
using Lines = std::map<std::string, std::string>;
using tax_test::dec;
using tax_test::linesOf;

std::vector<TaxBracketRow> brackets(std::vector<std::pair<int, int>> rows) {
    std::vector<TaxBracketRow> result;
    for (const auto& [threshold, rate] : rows) {
        result.push_back({Uuid::random(), Decimal(threshold), Percent(rate)});
    }
    return result;
}

CustomTaxProfile profile(const std::function<void(CustomTaxProfile&)>& change) {
    CustomTaxProfile result;
    change(result);
    return result;
}

InvestmentTaxRule rule(C category, int rate, std::optional<int> inclusion = std::nullopt,
                       std::optional<int> floor = std::nullopt,
                       std::optional<int> cap = std::nullopt) {
    InvestmentTaxRule result{Uuid::random(), "",           Percent(rate), category,
                             std::nullopt,   std::nullopt, std::nullopt};
    if (inclusion) {
        result.inclusionRate = Percent(*inclusion);
    }
    if (floor) {
        result.floor = Decimal(*floor);
    }
    if (cap) {
        result.cap = Decimal(*cap);
    }
    return result;
}

SocialContributionRule social(SocialContributionScope scope) {
    return {Uuid::random(), "", Percent(10), scope, Decimal(10000), Decimal(40000)};
}

std::vector<TaxCredit> credits(std::vector<std::pair<int, bool>> amounts) {
    std::vector<TaxCredit> result;
    for (const auto& [amount, refundable] : amounts) {
        result.push_back({Uuid::random(), "", Decimal(amount), refundable});
    }
    return result;
}

const auto kBasic = profile([](auto& p) {
    p.personalAllowance = Decimal(10000);
    p.brackets = brackets({{0, 10}, {20000, 20}});
});
const auto kFlatTen = profile([](auto& p) { p.brackets = brackets({{0, 10}}); });
const auto kFlatTenWithRegional = profile([](auto& p) {
    p.brackets = brackets({{0, 10}});
    p.regionalBrackets = brackets({{0, 1}});
});

struct Case {
    const char* name;
    CustomTaxProfile profile;
    IncomeByCategory income;
    int contributions;
    Lines taxes;
    Lines deductions;
};

void check(const Case& c) {
    SCOPED_TRACE(c.name);
    const CustomTax calculator(c.profile);
    const TaxResult result = calculator.tax(c.income, Decimal(c.contributions));
    EXPECT_EQ(linesOf(result.taxes()), c.taxes);
    EXPECT_EQ(linesOf(result.deductions()), c.deductions);
}

TEST(CustomTaxTest, WorkedResults) {
    const Case cases[] = {
        {"allowance and two brackets",
         kBasic,
         {{C::salary, Decimal(50000)}},
         0,
         {{"o", "6000"}},
         {{"std", "10000"}}},
        {"allowance phased out entirely",
         profile([](auto& p) {
             p = kBasic;
             p.allowancePhaseout = PhaseoutRule{Decimal(30000), dec("0.5")};
         }),
         {{C::salary, Decimal(50000)}},
         0,
         {{"o", "8000"}},
         {}},
        {"no bracket rows",
         profile([](auto& p) { p.personalAllowance = Decimal(10000); }),
         {{C::salary, Decimal(50000)}},
         0,
         {},
         {{"std", "10000"}}},
        {"investment rule with inclusion rate and floor",
         profile([](auto& p) {
             p = kFlatTenWithRegional;
             p.investmentRules = std::vector{rule(C::capitalGains, 20, 50, 1000)};
         }),
         // 5000 joins ordinary income; the rule taxes 4000; the regional base is 5000 + 4000.
         {{C::capitalGains, Decimal(10000)}},
         0,
         {{"o", "500"}, {"ii", "800"}, {"s", "90"}},
         {}},
        {"investment rule without inclusion rate",
         profile([](auto& p) {
             p = kFlatTenWithRegional;
             p.investmentRules = std::vector{rule(C::capitalGains, 20, std::nullopt, 1000)};
         }),
         {{C::capitalGains, Decimal(10000)}},
         0,
         {{"ii", "1800"}, {"s", "90"}},
         {}},
        {"social contribution of employees",
         profile([](auto& p) {
             p.socialContributions = std::vector{social(SocialContributionScope::employed)};
         }),
         {{C::salary, Decimal(50000)}, {C::ordinary, Decimal(20000)}},
         0,
         {{"sc", "3000"}},
         {}},
        {"social contribution of all earners",
         profile([](auto& p) {
             p.socialContributions = std::vector{social(SocialContributionScope::allEarned)};
         }),
         {{C::salary, Decimal(50000)}, {C::ordinary, Decimal(20000)}},
         0,
         {{"sc", "3000"}},
         {}},
        {"social contribution of the self-employed",
         profile([](auto& p) {
             p.socialContributions = std::vector{social(SocialContributionScope::selfEmployed)};
         }),
         {{C::salary, Decimal(50000)}, {C::ordinary, Decimal(20000)}},
         0,
         {{"sc", "1000"}},
         {}},
        {"untaxed income counts nowhere",
         profile([](auto& p) {
             p = kFlatTen;
             p.personalAllowance = Decimal(10000);
             p.allowancePhaseout = PhaseoutRule{Decimal(50000), Decimal(1)};
         }),
         {{C::salary, Decimal(50000)},
          {C::returnOfCapital, Decimal(20000)},
          {C::cashBack, Decimal(5000)}},
         0,
         {{"o", "4000"}},
         {{"std", "10000"}}},
        {"credits on a tax of 6000",
         profile([](auto& p) {
             p = kBasic;
             p.credits = credits({{1000, false}, {500, true}});
         }),
         {{C::salary, Decimal(50000)}},
         0,
         {{"o", "6000"}, {"cr", "-1500"}},
         {{"std", "10000"}}},
        {"credits on a tax of 300 go below zero",
         profile([](auto& p) {
             p = kFlatTen;
             p.credits = credits({{1000, false}, {500, true}});
         }),
         {{C::salary, Decimal(3000)}},
         0,
         {{"o", "300"}, {"cr", "-800"}},
         {}},
        {"refundable credit without tax",
         profile([](auto& p) {
             p.credits = credits({{500, true}});
         }),
         {},
         0,
         {{"cr", "-500"}},
         {}},
        {"credits adding up to zero",
         profile([](auto& p) {
             p = kFlatTen;
             p.credits = credits({{0, false}, {0, true}});
         }),
         {{C::salary, Decimal(3000)}},
         0,
         {{"o", "300"}},
         {}},
        {"a loss lowers ordinary and phase-out income",
         profile([](auto& p) {
             p = kFlatTen;
             p.personalAllowance = Decimal(10000);
             p.allowancePhaseout = PhaseoutRule{Decimal(0), dec("0.5")};
             p.socialContributions = std::vector{social(SocialContributionScope::employed)};
         }),
         // Phase-out income 15000 leaves 2500 of allowance; the employee earnings are negative.
         {{C::salary, Decimal(-5000)}, {C::interest, Decimal(20000)}},
         0,
         {{"o", "1250"}},
         {{"std", "2500"}}},
        {"empty regional brackets",
         profile([](auto& p) {
             p = kFlatTen;
             p.regionalBrackets = std::vector<TaxBracketRow>{};
         }),
         {{C::salary, Decimal(1000)}},
         0,
         {{"o", "100"}},
         {}},
        {"regional base of zero", kFlatTenWithRegional, {}, 0, {}, {}},
        {"profile deductions and contributions",
         profile([](auto& p) {
             p = kBasic;
             p.deductions = std::vector<Deduction>{{Uuid::random(), "", Decimal(5000)}};
         }),
         {{C::salary, Decimal(50000)}},
         5000,
         {{"o", "4000"}},
         {{"std", "10000"}, {"prof", "5000"}, {"cont", "5000"}}},
    };
    for (const auto& c : cases) {
        check(c);
    }
}

// Profiles read from documents are not validated; the calculator still taxes every income once.
TEST(CustomTaxTest, MendedRulesForUnvalidatedProfiles) {
    const Case cases[] = {
        {"income above a rule's cap stays ordinary income",
         profile([](auto& p) {
             p = kFlatTen;
             p.investmentRules =
                 std::vector{rule(C::capitalGains, 20, std::nullopt, std::nullopt, 10000)};
         }),
         {{C::capitalGains, Decimal(30000)}},
         0,
         {{"o", "2000"}, {"ii", "2000"}},
         {}},
        {"cap after the inclusion rate",
         profile([](auto& p) {
             p = kFlatTen;
             p.investmentRules = std::vector{rule(C::capitalGains, 20, 50, std::nullopt, 3000)};
         }),
         // 5000 included; of the other 5000 the rule takes 3000 and 2000 stays ordinary.
         {{C::capitalGains, Decimal(10000)}},
         0,
         {{"o", "700"}, {"ii", "600"}},
         {}},
        {"regional tax counts capped income once",
         profile([](auto& p) {
             p = kFlatTenWithRegional;
             p.investmentRules =
                 std::vector{rule(C::capitalGains, 20, std::nullopt, std::nullopt, 10000)};
         }),
         {{C::capitalGains, Decimal(30000)}},
         0,
         {{"o", "2000"}, {"ii", "2000"}, {"s", "300"}},
         {}},
        {"a negative cap treats nothing",
         profile([](auto& p) {
             p = kFlatTen;
             p.investmentRules =
                 std::vector{rule(C::capitalGains, 20, std::nullopt, std::nullopt, -5)};
         }),
         {{C::capitalGains, Decimal(10000)}},
         0,
         {{"o", "1000"}},
         {}},
        {"only the first rule of a category applies",
         profile([](auto& p) {
             p = kFlatTenWithRegional;
             p.investmentRules = std::vector{rule(C::capitalGains, 20), rule(C::interest, 5),
                                             rule(C::capitalGains, 30, 50)};
         }),
         {{C::capitalGains, Decimal(10000)}, {C::interest, Decimal(1000)}},
         0,
         {{"ii", "2050"}, {"s", "110"}},
         {}},
    };
    for (const auto& c : cases) {
        check(c);
    }
}

TEST(CustomTaxTest, ExtraDeductionsAreIgnored) {
    const CustomTax calculator(kBasic);
    const IncomeByCategory income{{C::salary, Decimal(50000)}};
    const ExpenseDeductions extra{{ExpenseTaxCategory::none, Decimal(20000)}};
    EXPECT_EQ(linesOf(calculator.tax(income, extra, Decimal(0)).taxes()),
              linesOf(calculator.tax(income).taxes()));
}

TEST(CustomTaxTest, UnsortedAndFractionalBracketRows) {
    CustomTaxProfile unsorted;
    unsorted.brackets = {{Uuid::random(), dec("20000.9"), Percent(20)},
                         {Uuid::random(), Decimal(0), Percent(10)}};
    const CustomTax calculator(unsorted);
    EXPECT_EQ(calculator.ordinaryBrackets().brackets()[1].tier, Decimal(20000));
    EXPECT_EQ(calculator.tax({{C::salary, Decimal(30000)}}).tax(TaxCategory::ordinary),
              Decimal(4000));
    EXPECT_FALSE(calculator.regionalBrackets().has_value());
}

} // namespace
} // namespace tallyfern
