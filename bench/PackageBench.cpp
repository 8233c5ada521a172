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

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

namespace tallyfern {
namespace {

namespace fs = std::filesystem;

constexpr int kShares = 24;

std::vector<Share> sharesOf(int item) {
    std::vector<Share> shares;
    for (int i = 0; i < kShares; ++i) {
        shares.emplace_back("sh" + std::to_string(item) + "-" + std::to_string(i), Decimal(i + 1),
                            Decimal(item % 300 + 1), Decimal((i + 1) * (item % 300 + 1)),
                            Day(2020, 1, 1).addingDays(i * 30));
    }
    return shares;
}

Scenario makeScenario(int itemCount) {
    std::vector<Item> items;
    static const ItemSubtype kKinds[] = {ItemSubtype::checking, ItemSubtype::stock,
                                         ItemSubtype::savings, ItemSubtype::expense,
                                         ItemSubtype::creditCard};
    for (int i = 0; i < itemCount; ++i) {
        Item item = Item::make("folder-" + std::to_string(i % 8), "Item " + std::to_string(i),
                               kKinds[i % 5]);
        item.itemId = "item-" + std::to_string(i);
        item.modified = Instant{700'000'000.0 + i};
        item.shareHistory = item.subtype == ItemSubtype::stock     ? ShareHistory::cumulative
                            : item.subtype == ItemSubtype::expense ? ShareHistory::none
                                                                   : ShareHistory::discrete;
        if (item.shareHistory != ShareHistory::none) {
            item.summary = ShareSummary::fromShares(sharesOf(i), item.shareHistory);
        }
        if (item.subtype == ItemSubtype::stock) {
            item.symbol = "SYM" + std::to_string(i);
        }
        items.push_back(std::move(item));
    }
    return Scenario(ScenarioInfo("bench-scenario-0000000", "Finances", Currency::USD), {},
                    std::move(items), {}, {});
}

struct Document {
    fs::path folder;
    fs::path path;
    std::size_t files = 0;
    std::size_t bytes = 0;
};

// Writes the document; runs in a child process, so that its memory does not count.
void generate(const fs::path& path, int itemCount, int years) {
    Scenario scenario = makeScenario(itemCount);
    DocumentPackage package;
    for (Item& item : scenario.items) {
        if (item.summary) {
            package.setShares(sharesOf(std::stoi(item.itemId.substr(5))), item.itemId);
            item.summary->sharesBytes = package.sharesFileSize(item.itemId);
        }
    }
    (void)package.write(scenario, std::nullopt);
    std::unordered_map<std::string, MarketPrice> prices;
    for (const Item& item : scenario.items) {
        prices.emplace(item.itemId, MarketPrice{*Decimal::parse("101.25"), Currency::USD});
    }
    std::vector<Snapshot> weekly;
    for (Day day(2025 - years, 1, 4); day.year() < 2025; day = day.addingWeeks(1)) {
        weekly.push_back(Snapshot::capture(scenario.items, prices, day, std::nullopt));
    }
    package.setImportedSnapshots(weekly);
    writePackage(*package.write(std::nullopt, std::nullopt), path);
}

// A temporary folder, removed when the program ends.
struct TemporaryFolder {
    fs::path path;
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "tallyfern-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Built once per size, in a temporary folder.
const Document& document(int itemCount, int years) {
    static const TemporaryFolder temporary;
    static std::map<std::pair<int, int>, Document> made;
    auto& doc = made[{itemCount, years}];
    if (!doc.path.empty()) {
        return doc;
    }
    doc.folder = temporary.path;
    doc.path = doc.folder / ("Large-" + std::to_string(itemCount) + "-" + std::to_string(years) +
                             ".tallyfern");
    if (const pid_t child = ::fork(); child == 0) {
        generate(doc.path, itemCount, years);
        ::_exit(0);
    } else {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    const auto tree = readPackage(doc.path);
    doc.files = tree->fileCount();
    doc.bytes = tree->byteCount();
    return doc;
}

const Document& document(const benchmark::State& state) {
    return document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

double peakMemoryMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(benchmark::State& state) {
    state.counters["files"] = static_cast<double>(document(state).files);
    state.counters["MB on disk"] = static_cast<double>(document(state).bytes) / (1 << 20);
    state.counters["peak RSS MB"] = peakMemoryMegabytes();
}

// What opening a document waits for: the package read from disk and the scenario decoded,
// migrated and checked against the share files.
void openDocument(benchmark::State& state) {
    const Document& doc = document(state);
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
    const Document& doc = document(state);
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
    const Document& doc = document(state);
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
    const Document& doc = document(state);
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
    const Document& doc = document(state);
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
    const Document& doc = document(state);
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
