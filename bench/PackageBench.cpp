// Opening and saving a large document on disk: 500 items, share files for the accounts and
// holdings, and ten years of weekly snapshots of every item. Opening reads the package, the
// scenario (with the share-summary check) and every snapshot year; saving puts the scenario and a
// capture into the tree and writes the package beside the old one and swaps it in (synced).
// Each benchmark reports the process's peak resident memory.

#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace tallyfern {
namespace {

namespace fs = std::filesystem;

constexpr int kItems = 500;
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

Scenario makeScenario() {
    std::vector<Item> items;
    static const ItemSubtype kKinds[] = {ItemSubtype::checking, ItemSubtype::stock,
                                         ItemSubtype::savings, ItemSubtype::expense,
                                         ItemSubtype::creditCard};
    for (int i = 0; i < kItems; ++i) {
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
void generate(const fs::path& path) {
    Scenario scenario = makeScenario();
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
    for (Day day(2015, 1, 4); day.year() < 2025; day = day.addingWeeks(1)) {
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

// Built once, in a temporary folder.
const Document& document() {
    static const TemporaryFolder temporary;
    static const Document made = [] {
        Document doc;
        doc.folder = temporary.path;
        doc.path = doc.folder / "Large.tallyfern";
        if (const pid_t child = ::fork(); child == 0) {
            generate(doc.path);
            ::_exit(0);
        } else {
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        const auto tree = readPackage(doc.path);
        doc.files = tree->fileCount();
        doc.bytes = tree->byteCount();
        return doc;
    }();
    return made;
}

double peakMemoryMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(benchmark::State& state) {
    state.counters["files"] = static_cast<double>(document().files);
    state.counters["MB on disk"] = static_cast<double>(document().bytes) / (1 << 20);
    state.counters["peak RSS MB"] = peakMemoryMegabytes();
}

// What opening a document waits for: the package read from disk and the scenario decoded,
// migrated and checked against the share files.
void openDocument(benchmark::State& state) {
    const Document& doc = document();
    for (auto _ : state) {
        const DocumentPackage package(readPackage(doc.path));
        const Scenario scenario = package.readData();
        benchmark::DoNotOptimize(scenario.items.data());
    }
    report(state);
}
BENCHMARK(openDocument)->Unit(benchmark::kMillisecond);

// Every snapshot year decoded, as the history views and the snapshot provider read them.
void loadAllSnapshotYears(benchmark::State& state) {
    const Document& doc = document();
    const DocumentPackage package(readPackage(doc.path));
    std::size_t snapshots = 0;
    for (auto _ : state) {
        snapshots = 0;
        for (const std::int64_t year : package.snapshotYears()) {
            snapshots += package.snapshotArchive(year)->snapshots.size();
        }
        benchmark::DoNotOptimize(snapshots);
    }
    report(state);
    state.counters["snapshots"] = static_cast<double>(snapshots);
}
BENCHMARK(loadAllSnapshotYears)->Unit(benchmark::kMillisecond);

void saveDocument(benchmark::State& state) {
    const Document& doc = document();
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
BENCHMARK(saveDocument)->Unit(benchmark::kMillisecond);

// A save in memory only: the scenario encoded and one year file merged, pruned and compressed.
void buildSaveTree(benchmark::State& state) {
    const Document& doc = document();
    DocumentPackage package(readPackage(doc.path));
    const Scenario scenario = package.readData();
    for (auto _ : state) {
        const Snapshot capture =
            Snapshot::capture(scenario.items, {}, Day(2024, 12, 30), std::nullopt);
        benchmark::DoNotOptimize(package.write(scenario, capture).get());
    }
    report(state);
}
BENCHMARK(buildSaveTree)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tallyfern
