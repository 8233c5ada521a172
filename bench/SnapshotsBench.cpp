#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Records/CurrencyFormatter.h"
#include "Model/Snapshots/SnapshotDiff.h"
#include "Model/Snapshots/SnapshotNarrative.h"
#include "Model/Store/SnapshotProvider.h"
#include "Model/Snapshots/SnapshotSummary.h"
#include "Model/Store/DocumentPackage.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"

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
            out.push_back(ItemSnapshot::holding(id, id, ItemSubtype::stock, "S" + id, 10 + i, 1000,
                                                100 + (i % 7) * priceStep, Currency::USD, day));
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

// A year of weekly captures of 500 rows, one full summary each (a projector run per capture).
void BM_YearOfFullSummaries(benchmark::State& state) {
    std::vector<Snapshot> year;
    for (int week = 0; week < 53; ++week) {
        const Day day = Day(2025, 1, 1).addingWeeks(week);
        year.emplace_back(day, rows(day, 500, week), false, std::nullopt);
    }
    for (auto _ : state) {
        for (const Snapshot& capture : year) {
            benchmark::DoNotOptimize(SnapshotSummary(capture, Currency::USD, std::nullopt));
        }
    }
}
BENCHMARK(BM_YearOfFullSummaries)->Unit(benchmark::kMillisecond);

// A provider over ten stored years of weekly captures of 100 rows, every year loaded.
class LoadedProvider {
public:
    LoadedProvider() : m_package(std::make_shared<DocumentPackage>()) {
        std::vector<Snapshot> snapshots;
        for (Day day(2016, 1, 4); day.year() <= 2025; day = day.addingWeeks(1)) {
            snapshots.emplace_back(day, rows(day, 100, static_cast<int>(day.month())), true,
                                   std::nullopt);
        }
        m_package->setImportedSnapshots(snapshots);
        m_provider.attach(m_package);
        (void)m_provider.series(kRange);
        m_executor.runAll();
    }
    SnapshotProvider& provider() { return m_provider; }

    static inline const Days kRange{Day(2016, 1, 1), Day(2025, 12, 31)};

private:
    FakeClock m_clock{Instant::fromUnixSeconds(1741608000)}; // 2025-03-10
    ManualExecutor m_executor;
    std::shared_ptr<DocumentPackage> m_package;
    SnapshotProvider m_provider{m_clock, m_executor};
};

ItemPipeline tenYearNetWorth() {
    return ItemPipeline{.timeframe = Timeframe::range(LoadedProvider::kRange),
                        .filter = {},
                        .groupBy = std::nullopt,
                        .groupSort = GroupSort::key(),
                        .groupSortDescending = false,
                        .aggregate = ItemAggregate::sum(ItemPipelineColumn::marketValue),
                        .currency = Currency::USD};
}

// A ten-year net-worth series evaluated afresh over the loaded rows.
void BM_TenYearSeriesOverLoadedRows(benchmark::State& state) {
    LoadedProvider loaded;
    const ItemPipeline query = tenYearNetWorth();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            loaded.provider().evaluate(query, {}, SnapshotProvider::CachePolicy::bypassed));
    }
}
BENCHMARK(BM_TenYearSeriesOverLoadedRows)->Unit(benchmark::kMillisecond);

// The same query answered from the cache.
void BM_CacheHit(benchmark::State& state) {
    LoadedProvider loaded;
    const ItemPipeline query = tenYearNetWorth();
    (void)loaded.provider().evaluate(query, {}, SnapshotProvider::CachePolicy::cached);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            loaded.provider().evaluate(query, {}, SnapshotProvider::CachePolicy::cached));
    }
}
BENCHMARK(BM_CacheHit);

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
