// Opening and saving a large document on disk: 500 items, share files for the accounts and
// holdings, and ten years of weekly snapshots of every item (and the same at 2,000 items and
// twenty years). Opening reads the package, the scenario (with the share-summary check) and every
// snapshot year; saving puts the scenario and a capture into the tree and writes the package
// beside the old one and swaps it in (synced); saveDocument also waits for the old copy's
// removal, the other saves leave it to their caller as the application does. Each benchmark
// reports the process's peak resident memory; loadAllSnapshotYears also that of a fresh process
// that only opens and decodes.

#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"
#include "bench/support/GeneratedDocument.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace tallyfern {
namespace {

namespace fs = std::filesystem;
using bench::GeneratedDocument;

const GeneratedDocument& document(const benchmark::State& state) {
    return bench::generatedDocument(
        {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
}

double peakMemoryMegabytes() {
    return bench::peakMemoryMegabytes();
}

void report(benchmark::State& state) {
    state.counters["files"] = static_cast<double>(document(state).files);
    state.counters["MB on disk"] = static_cast<double>(document(state).bytes) / (1 << 20);
    state.counters["peak RSS MB"] = peakMemoryMegabytes();
}

// What opening a document waits for: the package read from disk and the scenario decoded,
// migrated and checked against the share files.
void openDocument(benchmark::State& state) {
    const GeneratedDocument& doc = document(state);
    for (auto _ : state) {
        const DocumentPackage package(readPackage(doc.path));
        const Scenario scenario = package.readData();
        benchmark::DoNotOptimize(scenario.items.data());
    }
    report(state);
}
BENCHMARK(openDocument)->Args({500, 10})->Args({2000, 20})->Unit(benchmark::kMillisecond);

// Open and decode every year, as the history views and the snapshot provider read them.
std::size_t openAndLoadEveryYear(const fs::path& path) {
    const DocumentPackage package(readPackage(path));
    const Scenario scenario = package.readData();
    benchmark::DoNotOptimize(scenario.items.data());
    std::size_t snapshots = 0;
    auto years = package.snapshotYears();
    std::reverse(years.begin(), years.end());
    for (const std::int64_t year : years) {
        snapshots += package.snapshotArchive(year)->snapshots.size();
    }
    return snapshots;
}

// The peak memory of a process that only opens the document and decodes every year.
double childPeakMegabytes(const fs::path& path) {
    if (const pid_t child = ::fork(); child == 0) {
        (void)openAndLoadEveryYear(path);
        ::_exit(0);
    } else {
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
}

void loadAllSnapshotYears(benchmark::State& state) {
    const GeneratedDocument& doc = document(state);
    std::size_t snapshots = 0;
    for (auto _ : state) {
        snapshots = openAndLoadEveryYear(doc.path);
        benchmark::DoNotOptimize(snapshots);
    }
    report(state);
    state.counters["snapshots"] = static_cast<double>(snapshots);
    state.counters["open+decode process max RSS MB"] = childPeakMegabytes(doc.path);
}
BENCHMARK(loadAllSnapshotYears)
    ->Args({500, 10})
    ->Args({2000, 20})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// Saves as the application does, leaving the replaced copy for its caller; that copy is
// removed outside the timed part (the application removes it in the background), so that every
// iteration starts from the document alone.
void saveAsTheApplicationDoes(benchmark::State& state, const FileNode& tree, const fs::path& path) {
    std::optional<OldCopy> oldCopy;
    writePackage(tree, path, nullptr, &oldCopy);
    if (oldCopy) {
        state.PauseTiming();
        removeOldCopy(*oldCopy);
        state.ResumeTiming();
    }
}

// The autosave after a one-item edit, with no capture due.
void saveAfterEdit(benchmark::State& state) {
    const GeneratedDocument& doc = document(state);
    DocumentPackage package(readPackage(doc.path));
    Scenario scenario = package.readData();
    int edit = 0;
    for (auto _ : state) {
        scenario.items[0].name = "Renamed " + std::to_string(++edit);
        saveAsTheApplicationDoes(state, *package.write(scenario, std::nullopt), doc.path);
    }
    report(state);
}
BENCHMARK(saveAfterEdit)->Args({500, 10})->Args({2000, 20})->Unit(benchmark::kMillisecond);

// A save that captures today's snapshot into a year that already holds 52, after the provider has
// loaded that year.
void saveWithCapture(benchmark::State& state) {
    const GeneratedDocument& doc = document(state);
    DocumentPackage package(readPackage(doc.path));
    Scenario scenario = package.readData();
    (void)package.snapshotArchive(2024);
    Day day(2024, 12, 23);
    for (auto _ : state) {
        scenario.items[0].name = "Renamed " + day.description();
        const Snapshot capture = Snapshot::capture(scenario.items, {}, day, std::nullopt);
        saveAsTheApplicationDoes(state, *package.write(scenario, capture), doc.path);
        day = day.next() == Day(2024, 12, 30) ? Day(2024, 12, 23) : day.next();
    }
    report(state);
}
BENCHMARK(saveWithCapture)->Args({500, 10})->Args({2000, 20})->Unit(benchmark::kMillisecond);

void saveDocument(benchmark::State& state) {
    const GeneratedDocument& doc = document(state);
    DocumentPackage package(readPackage(doc.path));
    Scenario scenario = package.readData();
    Day day(2024, 12, 29);
    for (auto _ : state) {
        scenario.items[0].name = "Renamed " + day.description();
        const Snapshot capture = Snapshot::capture(scenario.items, {}, day, std::nullopt);
        writePackage(*package.write(scenario, capture), doc.path);
        day = day.next();
    }
    report(state);
}
BENCHMARK(saveDocument)->Args({500, 10})->Unit(benchmark::kMillisecond);

// A save in memory only: the scenario encoded and one year file merged, pruned and compressed.
void buildSaveTree(benchmark::State& state) {
    const GeneratedDocument& doc = document(state);
    DocumentPackage package(readPackage(doc.path));
    const Scenario scenario = package.readData();
    for (auto _ : state) {
        const Snapshot capture =
            Snapshot::capture(scenario.items, {}, Day(2024, 12, 30), std::nullopt);
        benchmark::DoNotOptimize(package.write(scenario, capture).tree.get());
    }
    report(state);
}
BENCHMARK(buildSaveTree)->Args({500, 10})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tallyfern
