#include "bench/support/GeneratedDocument.h"

#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>

namespace tallyfern::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kShares = 24;
constexpr int kFolders = 8;

std::vector<Share> sharesOf(int item) {
    std::vector<Share> shares;
    for (int i = 0; i < kShares; ++i) {
        shares.emplace_back("sh" + std::to_string(item) + "-" + std::to_string(i), Decimal(i + 1),
                            Decimal(item % 300 + 1), Decimal((i + 1) * (item % 300 + 1)),
                            Day(2020, 1, 1).addingDays(i * 30));
    }
    return shares;
}

std::string folderId(int folder) {
    return "folder-" + std::to_string(folder);
}

std::vector<Folder> foldersOf() {
    std::vector<Folder> folders;
    for (int i = 0; i < kFolders; ++i) {
        Folder folder = Folder::make("Folder " + std::to_string(i + 1), SymbolSetting::folder,
                                     std::nullopt, std::nullopt);
        folder.folderId = folderId(i);
        folder.sortOrder = i + 1;
        folders.push_back(std::move(folder));
    }
    return folders;
}

Payment monthlyPayment(int item) {
    return Payment::synthetic(Payment::Occurs::monthlyMidMonth(), Payment::Basis::fixed,
                              Decimal(item % 200 + 10));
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

void write(const fs::path& path, const DocumentShape& shape) {
    Scenario scenario = generatedScenario(shape);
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
    const Day first(shape.lastDay.year() - shape.years + 1, 1, 4);
    for (Day day = first; day <= shape.lastDay; day = day.addingWeeks(1)) {
        weekly.push_back(Snapshot::capture(scenario.items, prices, day, std::nullopt));
    }
    package.setImportedSnapshots(weekly);
    writePackage(*package.write(std::nullopt, std::nullopt), path);
}

} // namespace

Scenario generatedScenario(const DocumentShape& shape) {
    std::vector<Item> items;
    static const ItemSubtype kKinds[] = {ItemSubtype::checking, ItemSubtype::stock,
                                         ItemSubtype::savings, ItemSubtype::expense,
                                         ItemSubtype::creditCard};
    for (int i = 0; i < shape.items; ++i) {
        Item item = Item::make(folderId(i % kFolders), "Item " + std::to_string(i), kKinds[i % 5]);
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
        if (shape.foldersAndPayments &&
            (item.subtype == ItemSubtype::checking || item.subtype == ItemSubtype::expense)) {
            item.payments.push_back(monthlyPayment(i));
        }
        items.push_back(std::move(item));
    }
    return Scenario(ScenarioInfo("bench-scenario-0000000", "Finances", Currency::USD),
                    shape.foldersAndPayments ? foldersOf() : std::vector<Folder>{},
                    std::move(items), {}, {});
}

const GeneratedDocument& generatedDocument(const DocumentShape& shape) {
    static const TemporaryFolder temporary;
    static std::map<DocumentShape, GeneratedDocument> made;
    auto& doc = made[shape];
    if (!doc.path.empty()) {
        return doc;
    }
    doc.path = temporary.path /
               ("Large-" + std::to_string(shape.items) + "-" + std::to_string(shape.years) +
                (shape.foldersAndPayments ? "-folders" : "") + "-to-" +
                shape.lastDay.description() + ".tallyfern");
    if (const pid_t child = ::fork(); child == 0) {
        write(doc.path, shape);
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

double peakMemoryMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double ownPeakMemoryMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0; // in kB
        }
    }
    return 0;
}

} // namespace tallyfern::bench
