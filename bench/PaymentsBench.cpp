// Dated payment amounts, the hot path of pipelines and projections: a year of amounts for 750
// payments and fifty years for 500, each lazily and over a shared day cache (built inside the
// timed loop, as every evaluation builds its own).

#include "Model/Payments/PaymentDayCache.h"

#include <benchmark/benchmark.h>

#include <random>

namespace tallyfern {
namespace {

using Basis = Payment::Basis;
using Occurs = Payment::Occurs;

// A scenario's mix: mostly monthly bills and income, quarterly dividends priced per share,
// yearly dates, weekly and daily payments, a few custom rules and one-off payments.
std::vector<Payment> mixedPayments(std::size_t count) {
    std::mt19937 random(7);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    std::vector<Payment> payments;
    payments.reserve(count);
    while (payments.size() < count) {
        const Day begin = Day(2015, 1, 1).addingDays(pick(3650));
        const std::optional<Day> end =
            pick(5) == 0 ? std::optional(begin.addingDays(365 + pick(7300))) : std::nullopt;
        const Decimal amount = Decimal::fromParts(false, 1000 + pick(500000), -2);
        const int kind = pick(100);
        std::optional<Occurs> sharesRule;
        Basis basis = Basis::fixed;
        Occurs occurs;
        if (kind < 40) {
            occurs = Occurs(static_cast<Occurs::Kind>(
                std::array{3, 4, 7}[static_cast<std::size_t>(pick(3))]));
            basis = pick(4) == 0 ? Basis::yearlyFixed : Basis::fixed;
        } else if (kind < 55) {
            occurs = Occurs(static_cast<Occurs::Kind>(5 + pick(2)));
            sharesRule = Occurs(static_cast<Occurs::Kind>(5 + pick(2)));
            basis = pick(2) == 0 ? Basis::shares : Basis::yearlyShares;
        } else if (kind < 65) {
            occurs = Occurs(static_cast<Occurs::Kind>(15 + pick(3)));
        } else if (kind < 75) {
            occurs = Occurs::yearlyOnDate(1 + pick(12), 1 + pick(28));
        } else if (kind < 85) {
            occurs = Occurs::weekly();
        } else if (kind < 90) {
            occurs = Occurs::daily();
        } else if (kind < 95) {
            occurs = Occurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=1,15");
        } else {
            occurs = Occurs::once();
        }
        payments.emplace_back("bench-payment-0000000", PaymentPurpose::general, begin, end,
                              occurs, sharesRule, basis, amount, std::nullopt);
    }
    return payments;
}

void BM_DatedAmountsLazy(benchmark::State& state, std::size_t count, int years) {
    const auto payments = mixedPayments(count);
    const Days range(Day(2025, 1, 1), Day(2025 + years - 1, 12, 31));
    const FixedSharesOnDay shares(Decimal(100));
    for (auto _ : state) {
        Decimal total;
        std::size_t results = 0;
        for (const Payment& payment : payments) {
            PaymentResultIterator iterator(payment, range, shares);
            while (const auto result = iterator.next()) {
                total += result->amount;
                ++results;
            }
        }
        benchmark::DoNotOptimize(total);
        state.counters["results"] = static_cast<double>(results);
    }
}

void BM_DatedAmountsCached(benchmark::State& state, std::size_t count, int years) {
    const auto payments = mixedPayments(count);
    const Days range(Day(2025, 1, 1), Day(2025 + years - 1, 12, 31));
    const FixedSharesOnDay shares(Decimal(100));
    for (auto _ : state) {
        PaymentDayCache cache(range);
        PaymentCachedResults::days(payments, range, cache);
        Decimal total;
        std::size_t results = 0;
        for (const Payment& payment : payments) {
            auto iterator = PaymentCachedResults::makeIterator(payment, range, shares, cache);
            while (const auto result = iterator.next()) {
                total += result->amount;
                ++results;
            }
        }
        benchmark::DoNotOptimize(total);
        state.counters["results"] = static_cast<double>(results);
    }
}

BENCHMARK_CAPTURE(BM_DatedAmountsLazy, year_750_payments, 750, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatedAmountsCached, year_750_payments, 750, 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatedAmountsLazy, fifty_years_500_payments, 500, 50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatedAmountsCached, fifty_years_500_payments, 500, 50)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tallyfern
