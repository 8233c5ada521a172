#pragma once

// The one source of item rows per open document, and the evaluator of every dashboard query:
// today's live rows (built from the scenario's items and current prices), the latest stored
// snapshot on or before an earlier day, and the stored snapshots inside a range of days. Stored
// snapshots live in the document package, one file per calendar year; a year's file is read in
// the background the first time a question needs it, and the question is answered "loading"
// until it arrives. Years stay in memory up to a budget of rows (see below); a year let go is read
// again when a question next needs it. Settled query outputs are kept in a bounded cache.
//
// Policies:
// - Rows are shared, never copied: the live rows, every loaded year and every answer hold the
//   same ItemSnapshot objects (answers for a stored day alias the year's list).
// - Each year load carries its own token. A load whose token is no longer the year's current
//   one (another package was attached, or the year was reloaded since) is dropped when it comes
//   back, also when the same year is loading again. At most maxConcurrentLoads() reads run at
//   once, newest year first; the others wait their turn, so a ten-year query never holds ten
//   decoded years in flight.
// - A year with a file that exists but cannot be read is not passed off as a quiet or complete
//   year: it is listed in unreadableYears() and announced (Change::unreadableYears) until a read
//   finds every file of it readable. Lookups use the snapshots of its readable files; a year
//   none of whose files can be read counts as a year without snapshots, and lookups go on with
//   older years.
// - Memory: the loaded years hold at most residentRowLimit() rows between them. When a read
//   brings more, the years used least recently are let go (the older year first among equals),
//   except the year just read, years used since the read before, and the years of any question
//   still waiting for a year; such questions can thus always be answered, at the cost of going
//   over the budget while they wait. Years without rows are kept. Letting a year go is announced
//   as Change::storedYears; the answers already given keep their rows.
// - storedSnapshotsChanged() reloads the years the document wrote to (a capture at save, an
//   import); until the new read arrives the year keeps answering with what it had.
// - Whether a day has a stored snapshot is answered from the days of its year's files alone, read
//   in the background, and only while those are still the year's files: a question whose year
//   changed before its answer came, or whose package was replaced, is asked again. A question
//   about a year being read for the views waits for that read rather than reading the same file
//   beside it; the days then come from memory.
// - "Today" comes from the injected Clock. Live rows are dated with the day of their refresh;
//   the first question after midnight re-dates them to the new day (same items and prices), so
//   today's rows never carry yesterday's date.
// - The query cache holds at most kCacheLimit settled outputs, oldest evicted first; a hit
//   neither reorders nor notifies. Loading and unavailable outputs are never stored. It is
//   emptied by every refresh, every completed year load and every attach, and only the
//   emptying is announced (Change::pipelineCache), not each insertion.
//
// Threads: main thread only (asserted in debug builds). Only the file read and its decoding run
// in the background, through the injected Executor; the result comes back with postToMain, and
// only that completion changes the provider. The provider may be destroyed while reads run:
// they finish, find it gone and drop their result. The Clock and Executor must outlive it and
// its reads.

#include "Model/Pipelines/ItemSnapshotProvider.h"
#include "Model/Pipelines/Pipeline.h"
#include "Model/Records/Currency.h"
#include "Model/Records/Item.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Scheduling/Day.h"
#include "Model/Scheduling/Days.h"
#include "Model/Snapshots/InsertionOrderedMap.h"
#include "Model/Snapshots/PipelineCacheKey.h"
#include "Model/Snapshots/Snapshot.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tallyfern {

class Clock;
class DocumentPackage;
class Executor;
class SnapshotYearDays;

class SnapshotProvider {
public:
    static constexpr std::size_t kCacheLimit = 256;
    // The rows the loaded years may hold by default: every year of a document of a few hundred
    // items, a few years of one of thousands.
    static constexpr std::size_t kDefaultResidentRows = 200'000;
    // How many years load at once by default: one. A year being read holds its file's whole
    // decompressed text and index besides its rows (some 40 MB for a year of 2,000 weekly items),
    // so reading several at once costs more memory than it saves time; the newest year still
    // comes first.
    static std::size_t defaultConcurrentLoads();

    using Rows = std::shared_ptr<const ItemSnapshotRows>;
    using Prices = std::unordered_map<std::string, MarketPrice>;
    using TagIds = std::set<std::string>;
    using Pair = ItemSnapshotProvider::SeriesEntry; // one stored snapshot of a range

    // What changed, told to every listener right after the change.
    enum class Change : std::uint8_t {
        liveRows,        // the live rows differ from before
        documentPackage, // another package was attached
        storedYears,     // a year started or finished loading, or was forgotten
        unreadableYears, // the set of years with a file that could not be read changed
        pipelineCache,   // the query cache was emptied
    };
    using Listener = std::function<void(Change)>;
    using ListenerId = std::uint64_t;

    enum class CachePolicy : std::uint8_t { cached, bypassed };

    // The answer for one day from the stored snapshots.
    class HistoryEntry {
    public:
        [[nodiscard]] static HistoryEntry captured(Rows items, const Day& resolvedDay) {
            return HistoryEntry(ItemSnapshotProvider::Point{std::move(items), resolvedDay});
        }
        [[nodiscard]] static HistoryEntry unavailable() {
            return HistoryEntry(Loading::unavailable);
        }
        [[nodiscard]] static HistoryEntry loading() { return HistoryEntry(Loading::loading); }

        // The stored rows and their snapshot's own day; nothing for the other two cases.
        [[nodiscard]] const ItemSnapshotProvider::Point* captured() const {
            return std::get_if<ItemSnapshotProvider::Point>(&m_value);
        }
        [[nodiscard]] bool isLoading() const { return is(Loading::loading); }
        [[nodiscard]] bool isUnavailable() const { return is(Loading::unavailable); }

    private:
        explicit HistoryEntry(std::variant<ItemSnapshotProvider::Point, Loading> value)
            : m_value(std::move(value)) {}
        [[nodiscard]] bool is(Loading state) const {
            const Loading* held = std::get_if<Loading>(&m_value);
            return held && *held == state;
        }
        std::variant<ItemSnapshotProvider::Point, Loading> m_value;
    };

    // The answer for a range of days from the stored snapshots: one pair per stored snapshot in
    // the range, ascending by day (equal days in year, then file order).
    struct SeriesEntry {
        enum class State : std::uint8_t {
            loading,     // some year of the range is still being read; `pairs` is what is known
            loaded,      // every year of the range with a file is in memory; `pairs` is complete
            unavailable, // no package, no file for any year of the range, or an inverted range
        };
        State state = State::unavailable;
        std::vector<Pair> pairs;

        [[nodiscard]] bool isLoading() const { return state == State::loading; }
    };

    SnapshotProvider(const Clock& clock, Executor& executor,
                     std::size_t concurrentLoads = defaultConcurrentLoads(),
                     std::size_t residentRowLimit = kDefaultResidentRows);
    ~SnapshotProvider();
    SnapshotProvider(const SnapshotProvider&) = delete;
    SnapshotProvider& operator=(const SnapshotProvider&) = delete;

    // ---- Package and stored years ----

    // Binds the provider to the package the document has just read: every year is forgotten,
    // every running read will be dropped, and the cache is emptied. The live rows stay. The
    // provider holds the package weakly; a read holds it while it runs.
    void attach(const std::shared_ptr<DocumentPackage>& package);
    [[nodiscard]] std::shared_ptr<DocumentPackage> documentPackage() const;

    // Starts the background read of a year unless it is loaded or loading.
    void loadYear(std::int64_t year);
    // The document wrote snapshots into these years: each one that is loaded or loading is read
    // again; the others are read when first needed anyway, and are announced as
    // Change::storedYears, since the package may hold a year it did not hold before.
    void storedSnapshotsChanged(const std::set<std::int64_t>& years);

    // The years in memory now.
    [[nodiscard]] const std::set<std::int64_t>& loadedYears() const { return m_loaded; }
    [[nodiscard]] std::size_t residentRowLimit() const { return m_residentRowLimit; }
    // The rows the loaded years hold between them.
    [[nodiscard]] std::size_t residentRows() const;
    [[nodiscard]] std::set<std::int64_t> loadingYears() const;
    [[nodiscard]] std::size_t maxConcurrentLoads() const { return m_maxConcurrentLoads; }
    // Years with a file that could not be read at their last read; such a year still serves
    // the snapshots of its readable files.
    [[nodiscard]] const std::set<std::int64_t>& unreadableYears() const { return m_unreadable; }
    // The snapshots of a loaded year in file order (counting as a use of it); nothing for a year
    // that is not loaded.
    [[nodiscard]] std::shared_ptr<const std::vector<Snapshot>>
    loadedSnapshots(std::int64_t year) const;

    // ---- Live rows ----

    // Rebuilds the live rows for today from the scenario's items and the prices of its holdings
    // by item id. Listeners hear of the rows only when they changed; the cache is emptied (and
    // that announced) every time.
    void refresh(const std::vector<Item>& items, const Prices& prices);

    // One row per item in scenario order, dated today.
    [[nodiscard]] Rows snapshots();
    // The live rows carrying one of the tags; every live row when the set is empty.
    [[nodiscard]] ItemSnapshotRows snapshots(const TagIds& taggedWith);
    // The same, narrowed to one currency, in the same order.
    [[nodiscard]] ItemSnapshotRows snapshots(Currency currency, const TagIds& taggedWith);

    // ---- Stored snapshots ----

    // The latest stored snapshot on or before the day, consulting the newest candidate year
    // first and starting at most one read.
    [[nodiscard]] HistoryEntry snapshot(const Day& onOrBefore);
    // The same with the rows narrowed to one currency (the resolved day stays).
    [[nodiscard]] HistoryEntry snapshot(const Day& onOrBefore, Currency currency);
    // Every stored snapshot from the range's first to its last day; starts the reads of all its
    // missing years at once.
    [[nodiscard]] SeriesEntry series(const Days& range);
    // The same with every pair's rows narrowed to one currency (emptied pairs stay).
    [[nodiscard]] SeriesEntry series(const Days& range, Currency currency);

    // Whether the package holds a stored snapshot of the day, told to `answer` on the main thread
    // (never before this returns), once, and right as the package stands then. Not told once the
    // provider is gone.
    using StoredAnswer = std::function<void(bool stored)>;
    void askWhetherStored(const Day& day, StoredAnswer answer);

    // ---- Rows for queries ----

    // Today: the live rows followed by the overlay, resolved to today. Any other day: the latest
    // stored snapshot on or before it (also a day after today). A range: its stored snapshots,
    // or `loading` until every year of it is in memory.
    [[nodiscard]] ItemSnapshotProvider::Answer rows(const Timeframe& timeframe,
                                                    const ItemSnapshotRows& overlay = {});
    // A row source over this provider (no overlay); it answers `unavailable` once the provider
    // is gone.
    [[nodiscard]] ItemSnapshotProvider rowSource() const { return rowSourceWith({}); }

    // Runs the query over the rows plus the overlay (today's what-if rows). With `cached`, a
    // settled output of an equal query and overlay is returned without running the query, and a
    // new settled output is kept, evicting the oldest entry when the cache is full.
    template <Pipeline P>
    [[nodiscard]] typename P::Output evaluate(const P& query, const ItemSnapshotRows& overlay,
                                              CachePolicy policy);

    [[nodiscard]] std::size_t cachedResultCount() const { return m_cache.size(); }
    // On by default; off, `cached` behaves as `bypassed`.
    void setCachingEnabled(bool enabled) { m_cachingEnabled = enabled; }

    // ---- Observation ----

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

private:
    struct Anchor {
        SnapshotProvider* provider;
    };
    // What a background read hands back.
    struct YearRead {
        std::shared_ptr<const std::vector<Snapshot>> snapshots;
        bool unreadable = false;
    };
    struct QueuedLoad {
        std::int64_t year;
        std::uint64_t token;
    };
    // Whether a day has a stored snapshot, and whom to tell.
    struct DayQuestion {
        Day day;
        StoredAnswer answer;
    };
    // A question answered "loading": a day lookup or a range, and the years it has used or
    // waits for. It is forgotten once answered, or once it could have been answered at two reads
    // in a row without being asked again.
    struct WaitingKey {
        bool range = false;
        Day first;
        Day last;
        friend auto operator<=>(const WaitingKey&, const WaitingKey&) = default;
    };
    struct Waiting {
        std::set<std::int64_t> years;
        int answerableReads = 0;
    };

    void assertMainThread() const;
    void notify(Change change);
    void clearCache();
    void rollLiveRowsToToday();
    void rebuildLiveRows(const Day& today);
    [[nodiscard]] ItemSnapshotProvider rowSourceWith(ItemSnapshotRows overlay) const;
    [[nodiscard]] static Rows rowsOfLoaded(const std::shared_ptr<const std::vector<Snapshot>>& year,
                                           const Snapshot& snapshot);

    void beginLoad(std::int64_t year);
    void startQueuedLoads();
    [[nodiscard]] static YearRead readYear(const std::shared_ptr<DocumentPackage>& package,
                                           std::int64_t year);
    void completeYearLoad(std::int64_t year, std::uint64_t token, YearRead read);
    void ask(DayQuestion question);
    void askAgainAfterRead(std::int64_t year);
    void daysRead(DayQuestion question, const std::shared_ptr<DocumentPackage>& package,
                  const std::optional<SnapshotYearDays>& days);
    void use(std::int64_t year) const;
    void wait(const WaitingKey& key, std::set<std::int64_t> years);
    void answered(const WaitingKey& key);
    void letGoBeyondBudget(std::int64_t justRead);

    const Clock& m_clock;
    Executor& m_executor;
    std::thread::id m_mainThread;
    std::shared_ptr<Anchor> m_anchor;

    // Live rows and what they were built from, to re-date them after midnight.
    Rows m_live;
    std::optional<Day> m_liveDay;
    std::vector<Item> m_liveItems;
    Prices m_livePrices;

    std::weak_ptr<DocumentPackage> m_package;
    std::map<std::int64_t, std::shared_ptr<const std::vector<Snapshot>>> m_history;
    std::set<std::int64_t> m_loaded;
    std::set<std::int64_t> m_unreadable;
    std::map<std::int64_t, std::uint64_t> m_loadTokens; // year → its current read
    std::deque<QueuedLoad> m_queue;                     // reads waiting for a free slot
    std::size_t m_maxConcurrentLoads;
    std::size_t m_running = 0; // reads in the background, dropped ones included
    std::uint64_t m_lastToken = 0;

    std::size_t m_residentRowLimit;
    std::uint64_t m_reads = 0;                               // completed reads, as a clock
    mutable std::map<std::int64_t, std::uint64_t> m_lastUse; // loaded year → m_reads at last use
    std::map<WaitingKey, Waiting> m_waiting;
    std::vector<DayQuestion> m_questionsAfterRead; // each waits for its year's read to come back

    InsertionOrderedMap<PipelineCacheKey, CacheEntry> m_cache;
    bool m_cachingEnabled = true;

    struct Registered {
        ListenerId id;
        Listener listener;
    };
    std::vector<Registered> m_listeners;
    ListenerId m_nextListenerId = 1;
};

template <Pipeline P>
typename P::Output SnapshotProvider::evaluate(const P& query, const ItemSnapshotRows& overlay,
                                              CachePolicy policy) {
    assertMainThread();
    rollLiveRowsToToday();
    const bool useCache = policy == CachePolicy::cached && m_cachingEnabled;
    if (useCache) {
        const std::size_t hash = PipelineCacheKey::hashOf(query, overlay);
        const CacheEntry* entry = m_cache.find(
            hash, [&](const PipelineCacheKey& key) { return key.matches(query, overlay); });
        if (entry) {
            if (const auto* settled = std::any_cast<typename P::Output>(&entry->settled)) {
                return *settled;
            }
        }
    }
    typename P::Output output = query.evaluate(rowSourceWith(overlay));
    if (useCache && P::isSettled(output)) {
        if (m_cache.size() >= kCacheLimit) {
            m_cache.removeFirst();
        }
        m_cache.insertOrAssign(PipelineCacheKey::make(query, overlay), CacheEntry{output});
    }
    return output;
}

} // namespace tallyfern
