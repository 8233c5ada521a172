#include "Model/Store/DocumentMerge.h"

#include "Model/Store/DocumentPackage.h"

#include <set>
#include <unordered_map>

namespace tallyfern {

namespace DocumentMerge {

namespace {

std::unordered_map<std::string, const Item*> itemsById(const std::vector<Item>& items) {
    std::unordered_map<std::string, const Item*> index;
    for (const Item& item : items) {
        index.try_emplace(item.itemId, &item); // the first of an id wins
    }
    return index;
}

void problem(CopyReport& report, std::string text) {
    report.outcome = CopyOutcome::partlyUnreadable;
    report.problems.push_back(std::move(text));
}

void mergeSnapshotFiles(DocumentPackage& package, const DocumentPackage& copy, CopyReport& report) {
    const auto years = copy.snapshotYears();
    const auto incoming = copy.allSnapshotArchives();
    for (const std::int64_t year : years) {
        if (!incoming.contains(year)) {
            problem(report, "The snapshots of " + std::to_string(year) + " could not be read.");
        }
    }
    if (incoming.empty()) {
        return;
    }
    const auto local = package.allSnapshotArchives();
    const auto merged = mergeSnapshotArchives(local, incoming);
    for (const UnwrittenYear& year : package.replaceSnapshotArchives(merged)) {
        // A year that stays as the document had it loses something only when the copy brought
        // snapshots the document lacks; then the copy must stay where it is.
        const auto before = local.find(year.year);
        if (before == local.end() || !(before->second == merged.at(year.year))) {
            problem(report, year.description());
        }
    }
}

// An item taken from the copy (new there, or changed there later) takes the copy's share list
// with it, including an empty one: a copy that holds no share file for such an item removed its
// entries, and the document's old file must not bring them back.
void copyShareFiles(DocumentPackage& package, const DocumentPackage& copy, const Scenario& before,
                    const Scenario& incoming, const std::set<std::string>& mergedIds,
                    CopyReport& report) {
    const auto localIndex = itemsById(before.items);
    const auto copyFiles = copy.shareItemIds();
    std::set<std::string> done;
    for (const Item& item : incoming.items) {
        const std::string& id = item.itemId;
        if (!mergedIds.contains(id) || !done.insert(id).second) {
            continue; // dropped by the merge, or a later duplicate of an id
        }
        const auto localItem = localIndex.find(id);
        if (localItem != localIndex.end() && item.modified <= localItem->second->modified) {
            continue;
        }
        if (!copyFiles.contains(id)) {
            package.removeShares(id);
            continue;
        }
        try {
            package.setShares(copy.shares(id), id);
        } catch (const std::exception&) {
            problem(report, "The share entries of item " + id + " could not be read.");
        }
    }
}

} // namespace

ConflictMergeResult mergeConflictCopies(const Scenario& local, DocumentPackage& package,
                                        const std::vector<DocumentPackage*>& copies, Instant now,
                                        const Clock& zone) {
    ConflictMergeResult result{local, {}};
    for (DocumentPackage* copy : copies) {
        CopyReport& report = result.copies.emplace_back();
        Scenario incoming;
        try {
            incoming = copy->readData();
        } catch (const std::exception& error) {
            report.outcome = CopyOutcome::unreadable;
            report.problems.emplace_back(error.what());
            continue;
        }
        Scenario merged = merge(result.scenario, incoming, now, zone).scenario;
        std::set<std::string> mergedIds;
        for (const Item& item : merged.items) {
            mergedIds.insert(item.itemId);
        }
        mergeSnapshotFiles(package, *copy, report);
        copyShareFiles(package, *copy, result.scenario, incoming, mergedIds, report);
        for (const std::string& id : package.shareItemIds()) {
            if (!mergedIds.contains(id)) {
                package.removeShares(id);
            }
        }
        result.scenario = std::move(merged);
    }
    return result;
}

} // namespace DocumentMerge

} // namespace tallyfern
