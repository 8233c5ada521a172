#include "Model/Store/DocumentMerge.h"

#include "Platform/Clock.h"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tallyfern {

namespace DocumentMerge {

namespace {

// The deletion records of one copy by id, in the order their ids first appear.
class TombstoneTable {
public:
    explicit TombstoneTable(const std::vector<Tombstone>& list) {
        for (const Tombstone& tombstone : list) {
            add(tombstone, false);
        }
    }

    // Keeps the later record of an id; of two equally late ones the one added last, unless
    // `onlyLater` asks for a strictly later one.
    void add(const Tombstone& tombstone, bool onlyLater) {
        const auto [slot, inserted] = m_index.try_emplace(tombstone.id, m_records.size());
        if (inserted) {
            m_records.push_back(tombstone);
            return;
        }
        Tombstone& kept = m_records[slot->second];
        if (tombstone.deletedAt > kept.deletedAt ||
            (!onlyLater && tombstone.deletedAt == kept.deletedAt)) {
            kept = tombstone;
        }
    }

    [[nodiscard]] const Tombstone* find(const std::string& id) const {
        const auto found = m_index.find(id);
        return found == m_index.end() ? nullptr : &m_records[found->second];
    }
    [[nodiscard]] const std::vector<Tombstone>& records() const { return m_records; }

private:
    std::vector<Tombstone> m_records;
    std::unordered_map<std::string, std::size_t> m_index;
};

struct Counters {
    std::int64_t* added = nullptr;
    std::int64_t* updated = nullptr;
    std::int64_t* deleted = nullptr;

    static void bump(std::int64_t* counter) {
        if (counter) {
            ++*counter;
        }
    }
};

// Whether a deletion record of the other copy removes a record last changed at `modified`.
bool removedAfter(const TombstoneTable& table, const std::string& id, Instant modified) {
    const Tombstone* tombstone = table.find(id);
    return tombstone && tombstone->deletedAt > modified;
}

template <class T, class IdOf>
std::vector<T> mergeCollection(const std::vector<T>& local, const std::vector<T>& remote, IdOf idOf,
                               const TombstoneTable& localTable, const TombstoneTable& remoteTable,
                               Counters counters) {
    std::unordered_map<std::string_view, const T*> remoteById;
    remoteById.reserve(remote.size());
    for (const T& record : remote) {
        remoteById.try_emplace(idOf(record), &record); // the first of an id wins
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(local.size());
    std::vector<T> merged;
    merged.reserve(local.size() + remote.size());
    for (const T& record : local) {
        const std::string& id = idOf(record);
        seen.insert(id);
        if (const auto other = remoteById.find(id); other != remoteById.end()) {
            if (record.modified >= other->second->modified) {
                merged.push_back(record);
            } else {
                merged.push_back(*other->second);
                Counters::bump(counters.updated);
            }
        } else if (removedAfter(remoteTable, id, record.modified)) {
            Counters::bump(counters.deleted);
        } else {
            merged.push_back(record);
        }
    }
    for (const T& record : remote) {
        const std::string& id = idOf(record);
        if (seen.contains(id)) {
            continue;
        }
        if (removedAfter(localTable, id, record.modified)) {
            Counters::bump(counters.deleted);
        } else {
            merged.push_back(record);
            Counters::bump(counters.added);
        }
    }
    return merged;
}

// `now` moved back by the retention period in calendar days of the user's zone, keeping the
// time of day on the wall clock.
Instant tombstoneCutoff(Instant now, const Clock* zone) {
    constexpr double kDay = 86400;
    const auto offsetAt = [&](Instant at) { return zone ? zone->utcOffsetSeconds(at) : 0; };
    const double local = now.secondsSinceReferenceDate + offsetAt(now);
    const double dayStart = std::floor(local / kDay) * kDay;
    const double cutoffLocal =
        dayStart - static_cast<double>(tombstoneRetentionDays) * kDay + (local - dayStart);
    const Instant guess{cutoffLocal - offsetAt(now)};
    return Instant{cutoffLocal - offsetAt(guess)};
}

Result mergeScenarios(const Scenario& local, const Scenario& remote, Instant now,
                      const Clock* zone) {
    const TombstoneTable localTable(local.tombstones);
    const TombstoneTable remoteTable(remote.tombstones);
    Result result;
    Stats& stats = result.stats;
    Scenario& merged = result.scenario;
    const auto merge = [&](const auto& localList, const auto& remoteList, auto idOf,
                           Counters counters) {
        return mergeCollection(localList, remoteList, idOf, localTable, remoteTable, counters);
    };
    merged.folders =
        merge(local.folders, remote.folders, [](const Folder& r) -> auto& { return r.folderId; },
              {&stats.foldersAdded, &stats.foldersUpdated, &stats.foldersDeleted});
    merged.items = merge(local.items, remote.items, [](const Item& r) -> auto& { return r.itemId; },
                         {&stats.itemsAdded, &stats.itemsUpdated, &stats.itemsDeleted});
    merged.tags = merge(local.tags, remote.tags, [](const Tag& r) -> auto& { return r.tagId; },
                        {&stats.tagsAdded, &stats.tagsUpdated, &stats.tagsDeleted});
    merged.dashboards =
        merge(local.dashboards, remote.dashboards,
              [](const Dashboard& r) -> auto& { return r.dashboardId; },
              {&stats.dashboardsAdded, &stats.dashboardsUpdated, &stats.dashboardsDeleted});
    merged.noticeRules =
        merge(local.noticeRules, remote.noticeRules,
              [](const NoticeRule& r) -> auto& { return r.ruleId; },
              {&stats.noticeRulesAdded, &stats.noticeRulesUpdated, &stats.noticeRulesDeleted});
    merged.projections =
        merge(local.projections, remote.projections,
              [](const Projection& r) -> auto& { return r.projectionId; },
              {&stats.projectionsAdded, &stats.projectionsUpdated, &stats.projectionsDeleted});
    merged.merchants = merge(local.merchants, remote.merchants,
                             [](const Merchant& r) -> auto& { return r.merchantId; }, {});

    merged.scenario =
        local.scenario.modified >= remote.scenario.modified ? local.scenario : remote.scenario;

    TombstoneTable combined = localTable;
    for (const Tombstone& tombstone : remoteTable.records()) {
        combined.add(tombstone, true);
    }
    const Instant cutoff = tombstoneCutoff(now, zone);
    for (const Tombstone& tombstone : combined.records()) {
        if (tombstone.deletedAt >= cutoff) {
            merged.tombstones.push_back(tombstone);
        } else {
            ++stats.tombstonesPruned;
        }
    }
    merged.version = Scenario::kCurrentVersion;
    return result;
}

} // namespace

Instant tombstoneCutoff(Instant now, const Clock& zone) {
    return tombstoneCutoff(now, &zone);
}

Result merge(const Scenario& local, const Scenario& remote, Instant now, const Clock& zone) {
    return mergeScenarios(local, remote, now, &zone);
}

Result merge(const Scenario& local, const Scenario& remote, Instant now) {
    return mergeScenarios(local, remote, now, nullptr);
}

std::map<std::int64_t, SnapshotArchive>
mergeSnapshotArchives(const std::map<std::int64_t, SnapshotArchive>& local,
                      const std::map<std::int64_t, SnapshotArchive>& remote) {
    std::map<std::int64_t, SnapshotArchive> merged = local;
    for (const auto& [year, archive] : remote) {
        if (const auto found = merged.find(year); found != merged.end()) {
            found->second = mergeSnapshotArchive(found->second, archive);
        } else {
            merged.emplace(year, archive);
        }
    }
    return merged;
}

SnapshotArchive mergeSnapshotArchive(const SnapshotArchive& local, const SnapshotArchive& remote) {
    std::map<Day, const Snapshot*> byDay;
    for (const Snapshot& snapshot : local.snapshots) {
        byDay.try_emplace(snapshot.day, &snapshot);
    }
    for (const Snapshot& snapshot : remote.snapshots) {
        const auto [slot, inserted] = byDay.try_emplace(snapshot.day, &snapshot);
        if (!inserted && snapshot.items.size() > slot->second->items.size()) {
            slot->second = &snapshot;
        }
    }
    SnapshotArchive merged;
    merged.snapshots.reserve(byDay.size());
    for (const auto& entry : byDay) {
        merged.snapshots.push_back(*entry.second);
    }
    return merged;
}

} // namespace DocumentMerge

} // namespace tallyfern
