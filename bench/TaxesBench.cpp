// The yearly tax computations, as the projection runs them once per year of its horizon, and the
// reading of a stored tax profile.

#include "Model/Taxes/CustomTax.h"
#include "Model/Taxes/TaxProfile.h"
#include "Model/Taxes/USTax.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <benchmark/benchmark.h>

namespace tallyfern {
namespace {

using C = IncomeTaxCategory;

const IncomeByCategory kIncome = {
    {C::salary, Decimal(185000)},          {C::ordinary, Decimal(42000)},
    {C::qualifiedDividend, Decimal(9000)}, {C::capitalGains, Decimal(15000)},
    {C::interest, Decimal(2500)},          {C::rental, Decimal(18000)},
    {C::returnOfCapital, Decimal(1200)},
};

USTaxProfile usProfile() {
    USTaxProfile profile;
    profile.filingStatus = FilingStatus::marriedJoint;
    profile.dependents = 2;
    profile.stateBrackets = std::vector<TaxBracketRow>{};
    for (int index = 0; index < 9; ++index) {
        profile.stateBrackets->push_back(
            {Uuid::random(), Decimal(index * 10000), Percent(Decimal(index + 1))});
    }
    return profile;
}

CustomTaxProfile customProfile() {
    CustomTaxProfile profile;
    profile.personalAllowance = Decimal(12570);
    profile.brackets = {{Uuid::random(), Decimal(0), Percent(20)},
                        {Uuid::random(), Decimal(37700), Percent(40)},
                        {Uuid::random(), Decimal(125140), Percent(45)}};
    profile.allowancePhaseout = PhaseoutRule{Decimal(100000), Decimal::precise("0.5")};
    profile.socialContributions = std::vector<SocialContributionRule>{
        {Uuid::random(), "NI", Percent(8), SocialContributionScope::employed, Decimal(12570),
         Decimal(50270)},
        {Uuid::random(), "NI upper", Percent(2), SocialContributionScope::employed, Decimal(50270),
         std::nullopt}};
    profile.investmentRules = std::vector<InvestmentTaxRule>{
        {Uuid::random(), "CGT", Percent(24), C::capitalGains, Decimal(3000), std::nullopt,
         std::nullopt},
        {Uuid::random(), "Dividends", Percent(34), C::qualifiedDividend, Decimal(500), std::nullopt,
         Percent(50)}};
    profile.credits = std::vector<TaxCredit>{{Uuid::random(), "", Decimal(252), false}};
    return profile;
}

void usTaxYear(benchmark::State& state) {
    const USTax calculator(usProfile(), 2025);
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculator.tax(kIncome, Decimal(23000)));
    }
}
BENCHMARK(usTaxYear);

void customTaxYear(benchmark::State& state) {
    const CustomTax calculator(customProfile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculator.tax(kIncome, Decimal(5000)));
    }
}
BENCHMARK(customTaxYear);

// Building the calculator each year, as a projection over a long horizon does.
void usTaxCalculatorPerYear(benchmark::State& state) {
    const TaxProfile profile = TaxProfile::us(usProfile());
    int year = 2025;
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile.makeCalculator(year++)->tax(kIncome));
    }
}
BENCHMARK(usTaxCalculatorPerYear);

void readStoredCustomProfile(benchmark::State& state) {
    const Value stored = encodeToValue(TaxProfile::custom(customProfile()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeFromValue<TaxProfile>(stored));
    }
}
BENCHMARK(readStoredCustomProfile);

} // namespace
} // namespace tallyfern
