#include "Model/Store/SnapshotProvider.h"

#include "Model/Store/DocumentPackage.h"
#include "Platform/Allocator.h"
#include "Platform/Executor.h"

#include <algorithm>
#include <utility>

// Binding a package and reading its year files in the background.

namespace tallyfern {

void SnapshotProvider::attach(const std::shared_ptr<DocumentPackage>& package) {
    assertMainThread();
    // Reads still running keep their slots until they come back, and are dropped then.
    m_loadTokens.clear();
    m_queue.clear();
    m_history.clear();
    m_loaded.clear();
    m_lastUse.clear();
    m_waiting.clear();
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
    // The reads they waited for are dropped: asked of the new package.
    for (DayQuestion& question : std::exchange(m_questionsAfterRead, {})) {
        ask(std::move(question));
    }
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
    bool unread = false;
    for (const std::int64_t year : years) {
        if (m_loaded.contains(year) || m_loadTokens.contains(year)) {
            beginLoad(year); // a read already under way may predate the write
        } else {
            unread = true;
        }
    }
    // A year not read yet may be new to the package: those listing the years read them again.
    if (unread) {
        notify(Change::storedYears);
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
            // Reading a year freed tens of megabytes at once (its decompressed file, its index,
            // the stored form of its rows); they go back to the system rather than staying with
            // this thread's arena.
            allocator::releaseFreedMemory();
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
        ++m_reads;
        m_lastUse[year] = m_reads;
        letGoBeyondBudget(year);
    }
    startQueuedLoads();
    askAgainAfterRead(year);
    if (!accepted) {
        return;
    }
    notify(Change::storedYears);
    if (unreadableChanged) {
        notify(Change::unreadableYears);
    }
    clearCache();
}

// ---- Stored days ----

void SnapshotProvider::askWhetherStored(const Day& day, StoredAnswer answer) {
    assertMainThread();
    ask(DayQuestion{day, std::move(answer)});
}

void SnapshotProvider::ask(DayQuestion question) {
    const auto package = m_package.lock();
    if (package && m_loadTokens.contains(question.day.year())) {
        // Read whole now: once it is, its days are in memory.
        m_questionsAfterRead.push_back(std::move(question));
        return;
    }
    m_executor.runInBackground([package, question = std::move(question), &executor = m_executor,
                                anchor = std::weak_ptr<Anchor>(m_anchor)]() mutable {
        std::optional<SnapshotYearDays> days;
        if (package) {
            days = package->readSnapshotYearDays(question.day.year());
        }
        executor.postToMain(
            [anchor, package, question = std::move(question), days = std::move(days)]() mutable {
                if (const auto alive = anchor.lock()) {
                    alive->provider->daysRead(std::move(question), package, days);
                }
            });
    });
}

void SnapshotProvider::askAgainAfterRead(std::int64_t year) {
    for (DayQuestion& question : std::exchange(m_questionsAfterRead, {})) {
        if (question.day.year() == year) {
            ask(std::move(question)); // waits again while a newer read of the year runs
        } else {
            m_questionsAfterRead.push_back(std::move(question));
        }
    }
}

void SnapshotProvider::daysRead(DayQuestion question,
                                const std::shared_ptr<DocumentPackage>& package,
                                const std::optional<SnapshotYearDays>& days) {
    // Written meanwhile, or another package: the days read may no longer be the year's.
    if (package != m_package.lock() || (days && !package->isCurrent(*days))) {
        ask(std::move(question));
        return;
    }
    question.answer(days && days->contains(question.day));
}

// ---- Memory budget ----

namespace {

std::size_t rowsIn(const std::vector<Snapshot>& snapshots) {
    std::size_t rows = 0;
    for (const Snapshot& snapshot : snapshots) {
        rows += snapshot.items.size();
    }
    return rows;
}

} // namespace

std::size_t SnapshotProvider::residentRows() const {
    std::size_t rows = 0;
    for (const auto& entry : m_history) {
        rows += rowsIn(*entry.second);
    }
    return rows;
}

void SnapshotProvider::use(std::int64_t year) const {
    m_lastUse[year] = m_reads;
}

void SnapshotProvider::wait(const WaitingKey& key, std::set<std::int64_t> years) {
    m_waiting[key] = Waiting{std::move(years), 0};
}

void SnapshotProvider::answered(const WaitingKey& key) {
    if (!m_waiting.empty()) {
        m_waiting.erase(key);
    }
}

void SnapshotProvider::letGoBeyondBudget(std::int64_t justRead) {
    // A question that could have been answered for a few reads without being asked again has
    // been given up by whoever asked it.
    constexpr int kAnswerableReads = 3;
    std::set<std::int64_t> kept{justRead};
    for (auto waiting = m_waiting.begin(); waiting != m_waiting.end();) {
        const auto& years = waiting->second.years;
        const bool answerable = std::all_of(years.begin(), years.end(), [this](std::int64_t year) {
            return m_loaded.contains(year);
        });
        if (answerable && ++waiting->second.answerableReads >= kAnswerableReads) {
            waiting = m_waiting.erase(waiting);
            continue;
        }
        kept.insert(years.begin(), years.end());
        ++waiting;
    }
    std::size_t resident = residentRows();
    if (resident <= m_residentRowLimit) {
        return;
    }
    struct Candidate {
        std::uint64_t lastUse;
        std::int64_t year;
        std::size_t rows;
    };
    std::vector<Candidate> candidates;
    for (const auto& [year, snapshots] : m_history) {
        const std::uint64_t lastUse = m_lastUse[year];
        const std::size_t rows = rowsIn(*snapshots);
        // Used since the read before: whoever used it may not have asked again yet.
        if (rows == 0 || kept.contains(year) || lastUse + 1 >= m_reads) {
            continue;
        }
        candidates.push_back({lastUse, year, rows});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.lastUse != b.lastUse ? a.lastUse < b.lastUse : a.year < b.year;
    });
    for (const Candidate& candidate : candidates) {
        if (resident <= m_residentRowLimit) {
            break;
        }
        m_history.erase(candidate.year);
        m_loaded.erase(candidate.year);
        m_lastUse.erase(candidate.year);
        resident -= candidate.rows;
    }
}

} // namespace tallyfern
