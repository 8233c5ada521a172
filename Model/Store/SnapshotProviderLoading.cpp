#include "Model/Store/SnapshotProvider.h"

#include "Model/Store/DocumentPackage.h"
#include "Platform/Executor.h"

#include <algorithm>

// Binding a package and reading its year files in the background.

namespace tallyfern {

void SnapshotProvider::attach(const std::shared_ptr<DocumentPackage>& package) {
    assertMainThread();
    // Reads still running keep their slots until they come back, and are dropped then.
    m_loadTokens.clear();
    m_queue.clear();
    m_history.clear();
    m_loaded.clear();
    const bool hadUnreadable = !m_unreadable.empty();
    m_unreadable.clear();
    m_cache.clear();
    m_package = package;
    notify(Change::documentPackage);
    notify(Change::storedYears);
    if (hadUnreadable) {
        notify(Change::unreadableYears);
    }
    notify(Change::pipelineCache);
}

void SnapshotProvider::loadYear(std::int64_t year) {
    assertMainThread();
    if (m_loaded.contains(year) || m_loadTokens.contains(year)) {
        return;
    }
    beginLoad(year);
}

void SnapshotProvider::storedSnapshotsChanged(const std::set<std::int64_t>& years) {
    assertMainThread();
    for (const std::int64_t year : years) {
        if (m_loaded.contains(year) || m_loadTokens.contains(year)) {
            beginLoad(year); // a read already under way may predate the write
        }
    }
}

void SnapshotProvider::beginLoad(std::int64_t year) {
    const std::uint64_t token = ++m_lastToken;
    m_loadTokens[year] = token; // any earlier read of the year is now stale
    m_queue.push_back({year, token});
    notify(Change::storedYears);
    startQueuedLoads();
}

void SnapshotProvider::startQueuedLoads() {
    while (m_running < m_maxConcurrentLoads && !m_queue.empty()) {
        // Newest year first: the views show the recent past before the distant one.
        const auto newest = std::max_element(
            m_queue.begin(), m_queue.end(),
            [](const QueuedLoad& a, const QueuedLoad& b) { return a.year < b.year; });
        const QueuedLoad load = *newest;
        m_queue.erase(newest);
        const auto current = m_loadTokens.find(load.year);
        if (current == m_loadTokens.end() || current->second != load.token) {
            continue; // superseded before it started
        }
        ++m_running;
        m_executor.runInBackground([package = m_package.lock(), load, &executor = m_executor,
                                    anchor = std::weak_ptr<Anchor>(m_anchor)] {
            YearRead read = readYear(package, load.year);
            executor.postToMain([anchor, load, read = std::move(read)]() mutable {
                if (const auto alive = anchor.lock()) {
                    alive->provider->completeYearLoad(load.year, load.token, std::move(read));
                }
            });
        });
    }
}

// Runs in the background: the package copies the files' bytes under its lock and decodes them
// outside it.
SnapshotProvider::YearRead
SnapshotProvider::readYear(const std::shared_ptr<DocumentPackage>& package, std::int64_t year) {
    YearRead read;
    SnapshotYearRead stored;
    if (package) {
        stored = package->readSnapshotYear(year);
    }
    // A year with a damaged file is reported, whether or not its other files gave snapshots.
    read.unreadable = !stored.isComplete();
    read.snapshots = std::make_shared<const std::vector<Snapshot>>(
        stored.archive ? std::move(stored.archive->snapshots) : std::vector<Snapshot>{});
    return read;
}

void SnapshotProvider::completeYearLoad(std::int64_t year, std::uint64_t token, YearRead read) {
    assertMainThread();
    --m_running;
    const auto current = m_loadTokens.find(year);
    const bool accepted = current != m_loadTokens.end() && current->second == token;
    bool unreadableChanged = false;
    if (accepted) {
        m_history[year] = std::move(read.snapshots);
        m_loadTokens.erase(current);
        m_loaded.insert(year);
        unreadableChanged =
            read.unreadable ? m_unreadable.insert(year).second : m_unreadable.erase(year) > 0;
    }
    startQueuedLoads();
    if (!accepted) {
        return;
    }
    notify(Change::storedYears);
    if (unreadableChanged) {
        notify(Change::unreadableYears);
    }
    clearCache();
}

} // namespace tallyfern
