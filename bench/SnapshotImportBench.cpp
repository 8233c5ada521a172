// The preview of a balance-history import, which the window builds on its main thread before it
// shows the rows: a CSV of month-end rows over the three years of stored weekly snapshots of a
// document of 2,000 or 8,000 items (the package benchmark's documents), looked up against those
// years. The preview needs only the stored days of each year and whether each was imported, so
// it reads the days alone; `wholeYears` reads the same years whole, as the import does just
// before it writes, for comparison. `snapshotImportRun` is the Import click after the preview:
// every row imported into the three years, each year read and written again, the reading and
// encoding on the executor's background queue; `main_ms` is the longest time the main thread
// spent in one step of it. Each document is opened once; every iteration gets a package of its
// own over it, so no year read by one iteration is remembered by the next, and one import runs
// before the timed ones at both sizes (`first_ms`).

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Tallyfern/imports/logic/SnapshotImportModel.h"
#include "bench/support/GeneratedDocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tallyfern {
namespace {

constexpr int kYears = 3;

bench::DocumentShape shapeOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), kYears};
}

// 2,000 and 8,000 items, in real and process time.
void atBothSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("items")
        ->Arg(2000)
        ->Arg(8000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
}

// One row at the end of every month of the document's years.
std::string monthEndRows(const bench::DocumentShape& shape) {
    std::string csv = "Date,Cash,Debt\n";
    for (std::int64_t year = shape.lastDay.year() - kYears + 1; year <= shape.lastDay.year();
         ++year) {
        for (int month = 1; month <= 12; ++month) {
            const Day end = Day(year, month, 1).addingMonths(1).addingDays(-1);
            csv += end.description() + "," + std::to_string(1000 + month) + ",250\n";
        }
    }
    return csv;
}

class OpenedDocument {
public:
    explicit OpenedDocument(const bench::DocumentShape& shape)
        : m_tree(readPackage(bench::generatedDocument(shape).path)),
          m_store(ScenarioStore::create(
              Scenario(ScenarioInfo("bench-import-00000000", "Finances", Currency::USD), {}, {}, {},
                       {}),
              std::make_shared<SystemClock>())) {}

    // A package that has read nothing yet.
    std::shared_ptr<DocumentPackage> freshPackage() {
        auto package = std::make_shared<DocumentPackage>(m_tree);
        m_store->setDocumentPackage(package);
        return package;
    }
    [[nodiscard]] ScenarioStore& store() { return *m_store; }

private:
    std::shared_ptr<FileNode> m_tree;
    std::shared_ptr<ScenarioStore> m_store;
};

void snapshotImportPreview(benchmark::State& state) {
    const bench::DocumentShape shape = shapeOf(state);
    OpenedDocument document(shape);
    const std::string csv = monthEndRows(shape);
    std::size_t replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto package = document.freshPackage();
        csv::SnapshotImportModel model(document.store());
        state.ResumeTiming();
        model.parse(csv);
        replaced = model.replacedDays().size();
    }
    state.counters["rows"] = 12 * kYears;
    state.counters["stored days replaced"] = static_cast<double>(replaced);
    state.counters["peak RSS MB"] = bench::peakMemoryMegabytes();
}
BENCHMARK(snapshotImportPreview)->Apply(atBothSizes);

// The same years read whole, as the import reads them before writing.
void wholeYears(benchmark::State& state) {
    const bench::DocumentShape shape = shapeOf(state);
    OpenedDocument document(shape);
    for (auto _ : state) {
        state.PauseTiming();
        const auto package = document.freshPackage();
        state.ResumeTiming();
        for (std::int64_t year = shape.lastDay.year() - kYears + 1; year <= shape.lastDay.year();
             ++year) {
            benchmark::DoNotOptimize(package->readSnapshotYear(year));
        }
    }
}
BENCHMARK(wholeYears)->Apply(atBothSizes);

// The Import click after the preview, until the years are in the package, with the setup (the
// package and the preview) outside the timing when `state` is given. `timedOnMain` runs each
// main-thread step. The click's time, or nothing when the import did not finish.
template <class TimedOnMain>
std::optional<double> importEveryRow(OpenedDocument& document, const std::string& csv,
                                     benchmark::State* state, const TimedOnMain& timedOnMain) {
    if (state) {
        state->PauseTiming();
    }
    const auto package = document.freshPackage();
    ManualExecutor executor;
    csv::SnapshotImportModel model(document.store(), &executor);
    model.parse(csv);
    model.setCapturedReplacementAcknowledged(true);
    if (state) {
        state->ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    timedOnMain([&] { model.importRows(); });
    while (executor.pendingBackground() + executor.pendingMain() > 0) {
        executor.runBackground();
        timedOnMain([&] { executor.runMain(); });
    }
    if (model.phase().kind != csv::ImportPhase::Kind::done) {
        return std::nullopt;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

void snapshotImportRun(benchmark::State& state) {
    const bench::DocumentShape shape = shapeOf(state);
    OpenedDocument document(shape);
    const std::string csv = monthEndRows(shape);
    double longestMainMs = 0;
    const auto timedOnMain = [&](const auto& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        longestMainMs = std::max(longestMainMs, took.count());
    };
    // One import outside the timing first, at both sizes alike. Google Benchmark times an import
    // only after a first run that sizes the iterations, and an 8,000-item import takes long
    // enough that this first run is the one it reports: without this, that size alone would be
    // timed while the process first grows its heap to an import's size, and the two sizes would
    // not compare. `first_ms` is the first such import of the size in the process.
    const std::optional<double> firstImportMs = importEveryRow(document, csv, nullptr, timedOnMain);
    if (!firstImportMs) {
        state.SkipWithError("the import did not finish");
        return;
    }
    for (auto _ : state) {
        if (!importEveryRow(document, csv, &state, timedOnMain)) {
            state.SkipWithError("the import did not finish");
            break;
        }
    }
    state.counters["rows"] = 12 * kYears;
    state.counters["main_ms"] = longestMainMs;
    // Google Benchmark may call this more than once per size; the first call's import is the
    // one made in a process that has imported nothing of this size yet.
    static std::map<std::int64_t, double> firstOfProcess;
    state.counters["first_ms"] =
        firstOfProcess.try_emplace(state.range(0), *firstImportMs).first->second;
    state.counters["peak RSS MB"] = bench::peakMemoryMegabytes();
}
BENCHMARK(snapshotImportRun)->Apply(atBothSizes);

} // namespace
} // namespace tallyfern
