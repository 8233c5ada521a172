// Projector runs over a generated scenario of 500 items: twelve months (every snapshot summary
// and projection widget runs one) and fifty years, with annualized and calendar-year taxes, and
// the projection pass with growth rules on top.

#include "Model/Projection/ProjectionPass.h"
#include "Model/Projection/Projector.h"

#include <benchmark/benchmark.h>

#include <random>

namespace tallyfern {
namespace {

const Day kBegin(2025, 1, 1);

Payment fixedPayment(int index, PaymentOccurs occurs, int amount) {
    return Payment("payment-" + std::to_string(index), PaymentPurpose::general, std::nullopt,
                   std::nullopt, std::move(occurs), std::nullopt, PaymentBasis::fixed,
                   Decimal::fromParts(false, static_cast<unsigned>(amount), -2), std::nullopt);
}

// A household of many items: mostly expenses on monthly and quarterly rules, some salaries and
// other income, dividend-paying holdings, tax-advantaged contributions and withdrawals.
ItemSnapshotRows generatedScenario(int count) {
    std::mt19937 random(20250101);
    const PaymentOccurs rules[] = {
        PaymentOccurs::monthlyLastWeekday(),
        PaymentOccurs::monthlyFirstWeekday(),
        PaymentOccurs::monthlyMidMonth(),
        PaymentOccurs::quarterlyOnLastWeekday(),
        PaymentOccurs::quarterlyMidMonth(),
        PaymentOccurs::yearlyOnDate(4, 15),
        PaymentOccurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=1"),
        PaymentOccurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=20"),
    };
    ItemSnapshotRows rows;
    for (int index = 0; index < count; ++index) {
        const int kind = index % 20;
        ItemSubtype subtype = ItemSubtype::expense;
        PaymentCategory category = PaymentCategory::expense;
        AccountTaxStatus status = AccountTaxStatus::standardDefault;
        std::optional<ShareSummary> summary;
        std::optional<MarketPrice> price;
        std::optional<Decimal> deduction;
        if (kind == 0) {
            subtype = ItemSubtype::salary;
            category = PaymentCategory::income;
        } else if (kind == 1 || kind == 2) {
            subtype = ItemSubtype::stock;
            category = kind == 1 ? PaymentCategory::income : PaymentCategory::reinvestment;
            status = kind == 2 ? AccountTaxStatus::taxAdvantaged : status;
            summary = ShareSummary{kBegin, kBegin, Decimal(100 + index), Decimal(5000), 0};
            price = MarketPrice{Decimal(42), Currency::USD};
        } else if (kind == 3) {
            subtype = ItemSubtype::contribution;
            category = PaymentCategory::contribution;
            status = AccountTaxStatus::taxAdvantaged;
            deduction = Decimal(23000);
        } else if (kind == 4) {
            subtype = ItemSubtype::withdrawal;
            category = PaymentCategory::withdrawal;
        } else if (kind == 5) {
            subtype = ItemSubtype::rental;
            category = PaymentCategory::income;
        }
        std::vector<Payment> payments;
        const int paymentCount = 1 + static_cast<int>(random() % 2);
        for (int p = 0; p < paymentCount; ++p) {
            payments.push_back(fixedPayment(p, rules[random() % std::size(rules)],
                                            1000 + static_cast<int>(random() % 500000)));
        }
        // Record ids are 22 characters, too long to live inside a string object.
        std::string id = "item-" + std::to_string(index);
        id.resize(22, 'x');
        rows.push_back(makeRow(ItemSnapshot(id, id, subtype, status, kBegin, std::nullopt, summary,
                                            price, Currency::USD, std::move(payments), category,
                                            deduction, std::nullopt, {})));
    }
    return rows;
}

const ItemSnapshotRows& scenario() {
    static const ItemSnapshotRows rows = generatedScenario(500);
    return rows;
}

ProjectionProfile growthProfile(const ItemSnapshotRows& rows) {
    ProjectionProfile profile{Decimal::precise("0.05"), {}};
    for (const ItemSnapshotRef& row : rows) {
        if (row->paymentCategory() == PaymentCategory::contribution) {
            Projection rule;
            rule.projectionId = "grow-" + row->itemId();
            rule.poolKey = PoolKey::transfer(row->itemId());
            rule.type = ProjectionType::rate;
            rule.fraction = Decimal(1);
            rule.annualRate = Decimal::precise("0.06");
            profile.projections.push_back(rule);
        }
    }
    return profile;
}

void run(benchmark::State& state, TaxMode mode) {
    const Projector projector(kBegin, Projector::monthlySchedule(state.range(0)), mode);
    const TaxProfile taxes = TaxProfile::us(USTaxProfile{});
    for (auto _ : state) {
        benchmark::DoNotOptimize(projector.run(scenario(), taxes));
    }
}

void annualized(benchmark::State& state) {
    run(state, TaxMode::annualized(2025));
}

void calendarYears(benchmark::State& state) {
    run(state, TaxMode::calendarYear());
}

void withProjectionPass(benchmark::State& state) {
    const Projector projector(kBegin, Projector::monthlySchedule(state.range(0)),
                              TaxMode::annualized(2025));
    const TaxProfile taxes = TaxProfile::us(USTaxProfile{});
    const ProjectionProfile profile = growthProfile(scenario());
    for (auto _ : state) {
        benchmark::DoNotOptimize(projector.run(scenario(), taxes, profile, kBegin));
    }
}

BENCHMARK(annualized)->Arg(12)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(calendarYears)->Arg(12)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(withProjectionPass)->Arg(12)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tallyfern
