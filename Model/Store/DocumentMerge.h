#pragma once

// The merge of two copies of one document, record by record: of two versions of a record the
// one changed last wins (the local one when both changed at the same moment), a deletion record
// dated after a record's last change removes it, and deletion records are kept for 90 calendar
// days. The merge of two sets of snapshot year files keeps one snapshot per day, preferring the
// one with more rows.
//
// Both merges are pure functions of their arguments: they read no file and ask no clock (the
// clock passed to merge() only supplies the user's time zone for the 90-day cutoff). The output
// order follows the input lists, never a hash table's order, so equal inputs give equal results.
//
// mergeConflictCopies() runs the merge over the conflict copies that file synchronisation left
// beside a document, including their share and snapshot files, and tells which copies were taken
// in whole: only those may be marked resolved and deleted. A copy that could not be read, in
// whole or in part, is reported and must be kept.

#include "Model/Snapshots/SnapshotArchive.h"
#include "Model/Store/Scenario.h"
#include "Platform/Instant.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tallyfern {

class Clock;
class DocumentPackage;

namespace DocumentMerge {

inline constexpr std::int64_t tombstoneRetentionDays = 90;

// The oldest deletion time still kept: `now` moved back 90 calendar days in the zone of `zone`.
[[nodiscard]] Instant tombstoneCutoff(Instant now, const Clock& zone);

struct Stats {
    std::int64_t itemsAdded = 0;
    std::int64_t itemsUpdated = 0;
    std::int64_t itemsDeleted = 0;
    std::int64_t foldersAdded = 0;
    std::int64_t foldersUpdated = 0;
    std::int64_t foldersDeleted = 0;
    std::int64_t tagsAdded = 0;
    std::int64_t tagsUpdated = 0;
    std::int64_t tagsDeleted = 0;
    std::int64_t dashboardsAdded = 0;
    std::int64_t dashboardsUpdated = 0;
    std::int64_t dashboardsDeleted = 0;
    std::int64_t noticeRulesAdded = 0;
    std::int64_t noticeRulesUpdated = 0;
    std::int64_t noticeRulesDeleted = 0;
    std::int64_t projectionsAdded = 0;
    std::int64_t projectionsUpdated = 0;
    std::int64_t projectionsDeleted = 0;
    std::int64_t tombstonesPruned = 0;

    friend bool operator==(const Stats&, const Stats&) = default;
};

struct Result {
    Scenario scenario;
    Stats stats;
};

// The merged scenario (version 7). Deletion records older than 90 calendar days before `now`,
// counted in the zone of `zone`, are dropped.
[[nodiscard]] Result merge(const Scenario& local, const Scenario& remote, Instant now,
                           const Clock& zone);
// The same with days counted in GMT.
[[nodiscard]] Result merge(const Scenario& local, const Scenario& remote, Instant now);

[[nodiscard]] std::map<std::int64_t, SnapshotArchive>
mergeSnapshotArchives(const std::map<std::int64_t, SnapshotArchive>& local,
                      const std::map<std::int64_t, SnapshotArchive>& remote);
[[nodiscard]] SnapshotArchive mergeSnapshotArchive(const SnapshotArchive& local,
                                                   const SnapshotArchive& remote);

// ---- Conflict copies ----

enum class CopyOutcome {
    merged,           // taken in whole: may be marked resolved and removed
    unreadable,       // its scenario could not be read: nothing was taken; keep it
    partlyUnreadable, // merged, but some of its share or snapshot files could not be read, or
                      // its snapshots of a year could not be written into the document
};

struct CopyReport {
    CopyOutcome outcome = CopyOutcome::merged;
    std::vector<std::string> problems; // what could not be read or written, in English
};

struct ConflictMergeResult {
    Scenario scenario;              // the running result after the last copy
    std::vector<CopyReport> copies; // one per copy, in the given order
};

// Merges each copy in turn into `local`, the scenario the store would save, and copies the
// share and snapshot files that the merge keeps from a copy into `package` (the document's own):
// a copy's share list goes over when its item is new or changed later in the copy (no share file
// in the copy removes the document's); share files of items the merge dropped are removed; the
// copy's snapshot years are merged into the document's.
[[nodiscard]] ConflictMergeResult mergeConflictCopies(const Scenario& local,
                                                      DocumentPackage& package,
                                                      const std::vector<DocumentPackage*>& copies,
                                                      Instant now, const Clock& zone);

} // namespace DocumentMerge

} // namespace tallyfern
