// The codec of one snapshot year file, step by step, on the current year of a document of 2,000
// or 8,000 items captured every week through mid-December (50 captures of every item; holdings
// priced afresh each week, the other items unchanged): the LZFSE stream decoded and encoded, the
// binary property list read into the archive and written from it, and the whole pass a save with
// a capture makes (read, add today's capture, write). Each reports the file's sizes and the
// memory the step takes above what the process held before it (`step_MB`: its peak resident
// memory less the resident memory it started with).

#include "Model/Snapshots/SnapshotArchive.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Lzfse.h"
#include "bench/support/GeneratedDocument.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>

namespace tallyfern {
namespace {

constexpr int kWeeks = 50;
const Day kFirstCapture(2026, 1, 5);

struct Year {
    Scenario scenario;
    std::string plist;
    std::string stream;
};

std::unordered_map<std::string, MarketPrice> pricesOfWeek(const Scenario& scenario, int week) {
    std::unordered_map<std::string, MarketPrice> prices;
    for (std::size_t i = 0; i < scenario.items.size(); ++i) {
        const Item& item = scenario.items[i];
        if (!item.symbol) {
            continue;
        }
        const auto cents = static_cast<std::int64_t>(10'000 + (i * 37 + week * 113) % 9'000);
        prices.emplace(item.itemId, MarketPrice{Decimal(cents) / Decimal(100), Currency::USD});
    }
    return prices;
}

const Year& year(int items) {
    static std::map<int, Year> made;
    Year& year = made[items];
    if (year.plist.empty()) {
        year.scenario = bench::generatedScenario(
            {.items = items, .years = 1, .foldersAndPayments = true, .lastDay = Day(2026, 12, 31)});
        std::vector<Snapshot> weekly;
        Day day = kFirstCapture;
        for (int week = 0; week < kWeeks; ++week, day = day.addingWeeks(1)) {
            weekly.push_back(Snapshot::capture(year.scenario.items,
                                               pricesOfWeek(year.scenario, week), day, std::nullopt));
        }
        year.plist = plist::encode(SnapshotArchive{weekly});
        year.stream = lzfse::compress(year.plist);
    }
    return year;
}

double residentMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::strtod(line.c_str() + std::char_traits<char>::length(field), nullptr) /
                   1024.0;
        }
    }
    return 0;
}

// Peak resident memory of a step above the resident memory before it, measured on one more run
// after the timed ones: the heap that earlier runs freed is given back and the peak reset first
// (Linux: "5" to clear_refs), so that neither what they took nor what they left counts. The
// timed runs reuse the heap as a long-running program does.
template <class Step> double stepMegabytes(Step step) {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = residentMegabytes("VmRSS:");
    step();
    return residentMegabytes("VmHWM:") - before;
}

template <class Step> void run(benchmark::State& state, const Year& data, Step step) {
    for (auto _ : state) {
        step();
    }
    state.counters["plist_MB"] = static_cast<double>(data.plist.size()) / 1e6;
    state.counters["lzfse_MB"] = static_cast<double>(data.stream.size()) / 1e6;
    state.counters["step_MB"] = stepMegabytes(step);
}

void decompress(benchmark::State& state) {
    const Year& data = year(static_cast<int>(state.range(0)));
    run(state, data, [&] {
        const std::string plist = lzfse::decompress(data.stream, std::size_t{1} << 30);
        benchmark::DoNotOptimize(plist.data());
    });
}

void compress(benchmark::State& state) {
    const Year& data = year(static_cast<int>(state.range(0)));
    run(state, data, [&] {
        const std::string stream = lzfse::compress(data.plist);
        benchmark::DoNotOptimize(stream.data());
    });
}

void decodeArchive(benchmark::State& state) {
    const Year& data = year(static_cast<int>(state.range(0)));
    run(state, data, [&] {
        const SnapshotArchive archive = SnapshotArchive::readPropertyList(data.plist);
        benchmark::DoNotOptimize(archive.snapshots.data());
    });
}

// The archive as a save holds it: read from the file, so rows that did not change share their
// values.
void encodeArchive(benchmark::State& state) {
    const Year& data = year(static_cast<int>(state.range(0)));
    const SnapshotArchive archive = SnapshotArchive::readPropertyList(data.plist);
    run(state, data, [&] {
        const std::string plist = plist::encode(archive);
        benchmark::DoNotOptimize(plist.data());
    });
}

// What a save with a capture does with the year: decode the file, add today's capture, and
// encode and compress it again.
void savePass(benchmark::State& state) {
    const Year& data = year(static_cast<int>(state.range(0)));
    const Snapshot today = Snapshot::capture(
        data.scenario.items, pricesOfWeek(data.scenario, kWeeks), kFirstCapture.addingWeeks(kWeeks),
        std::nullopt);
    run(state, data, [&] {
        SnapshotArchive archive = SnapshotArchive::readPropertyList(
            lzfse::decompress(data.stream, std::size_t{1} << 30));
        archive.snapshots.push_back(today);
        const std::string stream = lzfse::compress(plist::encode(archive));
        benchmark::DoNotOptimize(stream.data());
    });
}

void atBothSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("items")->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(decompress)->Apply(atBothSizes);
BENCHMARK(compress)->Apply(atBothSizes);
BENCHMARK(decodeArchive)->Apply(atBothSizes);
BENCHMARK(encodeArchive)->Apply(atBothSizes);
BENCHMARK(savePass)->Apply(atBothSizes);

} // namespace
} // namespace tallyfern
