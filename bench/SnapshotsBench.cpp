#include "Model/Records/CurrencyFormatter.h"
#include "Model/Snapshots/SnapshotDiff.h"
#include "Model/Snapshots/SnapshotNarrative.h"
#include "Model/Snapshots/SnapshotSummary.h"

#include <benchmark/benchmark.h>

namespace tallyfern {
namespace {

std::vector<ItemSnapshot> rows(const Day& day, int count, int priceStep) {
    std::vector<ItemSnapshot> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string id = "item-" + std::to_string(i);
        switch (i % 4) {
        case 0:
            out.push_back(ItemSnapshot::holding(id, id, ItemSubtype::stock, "S" + id, 10 + i,
                                                1000, 100 + (i % 7) * priceStep, Currency::USD,
                                                day));
            break;
        case 1:
            out.push_back(ItemSnapshot::balance(id, id, ItemSubtype::checking, Currency::USD, day,
                                                1000 + i * priceStep));
            break;
        case 2:
            out.push_back(ItemSnapshot::flow(id, id, ItemSubtype::salary, Currency::USD, day,
                                             12000 + i * priceStep, PaymentCategory::income));
            break;
        default:
            out.push_back(ItemSnapshot::flow(id, id, ItemSubtype::expense, Currency::USD, day,
                                             500 + i, PaymentCategory::expense));
        }
    }
    return out;
}

// A year of weekly captures of 500 rows, summarised one balance summary each.
void BM_YearOfBalanceSummaries(benchmark::State& state) {
    std::vector<std::vector<ItemSnapshot>> year;
    for (int week = 0; week < 53; ++week) {
        year.push_back(rows(Day(2025, 1, 1), 500, week));
    }
    for (auto _ : state) {
        for (const auto& capture : year) {
            benchmark::DoNotOptimize(
                SnapshotSummary::balancesOf(Day(2025, 1, 1), false, capture, Currency::USD));
        }
    }
}
BENCHMARK(BM_YearOfBalanceSummaries)->Unit(benchmark::kMillisecond);

// Comparison of 500 against 500 items, with its narrative.
void BM_ComparisonAndNarrative(benchmark::State& state) {
    const Day prior(2025, 3, 3);
    const Day current(2025, 3, 10);
    const auto before = rows(prior, 500, 1);
    const auto after = rows(current, 500, 3);
    const auto& formatter = CurrencyFormatter::shared("en_US");
    for (auto _ : state) {
        const SnapshotDiff diff({prior, before}, {current, after}, Currency::USD, current);
        benchmark::DoNotOptimize(narrative(diff, formatter));
    }
}
BENCHMARK(BM_ComparisonAndNarrative)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tallyfern
