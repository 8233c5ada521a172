#pragma once

// A snapshot provider on a fixed clock and a manual executor, over an in-memory package, for
// the provider tests.

#include "Model/Store/SnapshotProvider.h"
#include "Model/Store/DocumentPackage.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tallyfern::test {

inline const Day kProviderToday(2025, 3, 10);
inline constexpr double kProviderNoon = 1741608000; // 2025-03-10 12:00 GMT

// One checking row per id, in USD unless the id starts with "eur".
inline Snapshot storedSnapshot(const Day& day, const std::vector<std::string>& ids,
                               bool imported = true) {
    std::vector<ItemSnapshot> rows;
    for (const std::string& id : ids) {
        const Currency currency = id.starts_with("eur") ? Currency::EUR : Currency::USD;
        rows.push_back(ItemSnapshot::balance(id, id, ItemSubtype::checking, currency, day, 100));
    }
    return Snapshot(day, std::move(rows), imported, std::nullopt);
}

inline std::vector<std::string> idsOf(const ItemSnapshotRows& rows) {
    std::vector<std::string> ids;
    for (const ItemSnapshotRef& row : rows) {
        ids.push_back(row->itemId());
    }
    return ids;
}

inline std::vector<Day> daysOf(const std::vector<SnapshotProvider::Pair>& pairs) {
    std::vector<Day> days;
    for (const auto& pair : pairs) {
        days.push_back(pair.day);
    }
    return days;
}

class ProviderFixture : public ::testing::Test {
protected:
    ProviderFixture() {
        provider->addListener([this](SnapshotProvider::Change change) { heard.push_back(change); });
    }

    // Writes the snapshots into their year files as they are (no weekly compaction).
    static void store(DocumentPackage& into, const std::vector<Snapshot>& snapshots) {
        into.setImportedSnapshots(snapshots);
    }
    void store(const std::vector<Snapshot>& snapshots) { store(*package, snapshots); }

    // Puts bytes that are no snapshot file at the year's file name.
    void damageYear(std::int64_t year) {
        store({storedSnapshot(Day(year, 1, 1), {"x"})});
        auto tree = package->write(std::nullopt, std::nullopt);
        tree->child(DocumentPackage::kSnapshotsFolderName)
            ->setChild(std::to_string(year) + ".plist", FileNode::makeFile("not a snapshot file"));
    }

    [[nodiscard]] int count(SnapshotProvider::Change change) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), change));
    }

    FakeClock clock{Instant::fromUnixSeconds(kProviderNoon)};
    ManualExecutor executor;
    std::shared_ptr<DocumentPackage> package = std::make_shared<DocumentPackage>();
    // Two reads at once, so that a stale read and a fresh one of the same year can both be
    // under way.
    std::unique_ptr<SnapshotProvider> provider =
        std::make_unique<SnapshotProvider>(clock, executor, 2);
    std::vector<SnapshotProvider::Change> heard;
};

} // namespace tallyfern::test
