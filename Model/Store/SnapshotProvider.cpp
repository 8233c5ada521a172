/*
 * Answers questions about item rows for one document, from live rows built in memory or from
 * stored snapshots loaded year by year. For queries, rows() sends a range to series(), takes today
 * from the live rows and sends another day to snapshot(). Both stored lookups ask the package
 * which years exist, call loadYear() for a missing one and answer "loading", so the caller has to
 * ask again later. They register such a question with wait() and end it with answered(). Live rows
 * are replaced as a whole by rebuildLiveRows(), which also empties the query cache.
 */
#include "Model/Store/SnapshotProvider.h"

#include "Model/Store/DocumentPackage.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace tallyfern {

namespace {

// False for an empty tag set, so a caller that takes "no tags" to mean "no filter" must handle
// that case first.
bool carriesAnyTag(const ItemSnapshot& row, const SnapshotProvider::TagIds& tags) {
    return std::any_of(row.tagIds().begin(), row.tagIds().end(),
                       [&](const std::string& tag) { return tags.contains(tag); });
}

// Builds a new list and leaves the given one untouched, since that one may belong to a loaded year
// and be shared with other answers.
SnapshotProvider::Rows inCurrency(const SnapshotProvider::Rows& rows, Currency currency) {
    auto narrowed = std::make_shared<ItemSnapshotRows>();
    for (const ItemSnapshotRef& row : *rows) {
        if (row->currency() == currency) {
            narrowed->push_back(row);
        }
    }
    return narrowed;
}

// Compares the rows by value and in order. Each rebuild makes a new list, so comparing the lists'
// addresses would report a change every time.
bool sameRows(const ItemSnapshotRows& a, const ItemSnapshotRows& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ItemSnapshotRef& x, const ItemSnapshotRef& y) { return *x == *y; });
}

} // namespace

std::size_t SnapshotProvider::defaultConcurrentLoads() {
    return 1;
}

// The live rows start as an empty list, not null, because the lookups dereference them even before
// the first refresh. A limit of 0 loads is raised to 1, and the constructing thread becomes the
// main thread.
SnapshotProvider::SnapshotProvider(const Clock& clock, Executor& executor,
                                   std::size_t concurrentLoads, std::size_t residentRowLimit)
    : m_clock(clock), m_executor(executor), m_mainThread(std::this_thread::get_id()),
      m_anchor(std::make_shared<Anchor>(Anchor{this})),
      m_live(std::make_shared<const ItemSnapshotRows>()),
      m_maxConcurrentLoads(std::max<std::size_t>(concurrentLoads, 1)),
      m_residentRowLimit(residentRowLimit) {}

// Reads still running hold the anchor weakly and find it gone.
SnapshotProvider::~SnapshotProvider() = default;

void SnapshotProvider::assertMainThread() const {
    assert(std::this_thread::get_id() == m_mainThread && "SnapshotProvider is main-thread only");
}

// ---- Observation ----

SnapshotProvider::ListenerId SnapshotProvider::addListener(Listener listener) {
    assertMainThread();
    const ListenerId id = m_nextListenerId++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void SnapshotProvider::removeListener(ListenerId id) {
    assertMainThread();
    std::erase_if(m_listeners, [id](const Registered& registered) { return registered.id == id; });
}

void SnapshotProvider::notify(Change change) {
    // A listener may add or remove listeners; call the ones registered now.
    const std::vector<Registered> listeners = m_listeners;
    // A listener removed by an earlier one in this round is still called once more, and one added
    // now first hears of the next change.
    for (const Registered& registered : listeners) {
        registered.listener(change);
    }
}

void SnapshotProvider::clearCache() {
    m_cache.clear();
    notify(Change::pipelineCache);
}

// ---- Live rows ----

void SnapshotProvider::refresh(const std::vector<Item>& items, const Prices& prices) {
    assertMainThread();
    m_liveItems = items;
    m_livePrices = prices;
    rebuildLiveRows(Day::today(m_clock));
}

void SnapshotProvider::rebuildLiveRows(const Day& today) {
    auto rows = std::make_shared<const ItemSnapshotRows>(
        Snapshot::capture(m_liveItems, m_livePrices, today, std::nullopt).items);
    // The day and the rows are both set before anyone is notified, so a listener that asks for
    // live rows gets the new ones and does not start another rebuild for the same day.
    m_liveDay = today;
    const bool changed = !sameRows(*rows, *m_live);
    m_live = std::move(rows);
    if (changed) {
        notify(Change::liveRows);
    }
    clearCache();
}

void SnapshotProvider::rollLiveRowsToToday() {
    if (!m_liveDay) {
        return; // never refreshed: nothing to re-date
    }
    const Day today = Day::today(m_clock);
    // Tests for a different day, not a later one, so a clock set back re-dates the rows too.
    if (today != *m_liveDay) {
        rebuildLiveRows(today);
    }
}

SnapshotProvider::Rows SnapshotProvider::snapshots() {
    assertMainThread();
    rollLiveRowsToToday();
    // The caller's list stays as it is after a later refresh, which puts a new list in place and
    // does not edit this one.
    return m_live;
}

ItemSnapshotRows SnapshotProvider::snapshots(const TagIds& taggedWith) {
    const Rows live = snapshots();
    if (taggedWith.empty()) {
        return *live;
    }
    ItemSnapshotRows tagged;
    for (const ItemSnapshotRef& row : *live) {
        if (carriesAnyTag(*row, taggedWith)) {
            tagged.push_back(row);
        }
    }
    return tagged;
}

ItemSnapshotRows SnapshotProvider::snapshots(Currency currency, const TagIds& taggedWith) {
    ItemSnapshotRows rows = snapshots(taggedWith);
    std::erase_if(rows,
                  [currency](const ItemSnapshotRef& row) { return row->currency() != currency; });
    return rows;
}

// ---- Stored snapshots ----

std::shared_ptr<DocumentPackage> SnapshotProvider::documentPackage() const {
    return m_package.lock();
}

std::shared_ptr<const std::vector<Snapshot>>
SnapshotProvider::loadedSnapshots(std::int64_t year) const {
    const auto found = m_history.find(year);
    if (found == m_history.end()) {
        return nullptr;
    }
    use(year);
    return found->second;
}

std::set<std::int64_t> SnapshotProvider::loadingYears() const {
    std::set<std::int64_t> loading;
    for (const auto& entry : m_loadTokens) {
        // A loaded year that still has a token is left out, so a year being read again while its
        // old snapshots serve does not count as loading.
        if (!m_loaded.contains(entry.first)) {
            loading.insert(entry.first);
        }
    }
    return loading;
}

// The snapshot must be an element of this very year's list, as the result keeps only that list
// alive.
SnapshotProvider::Rows
SnapshotProvider::rowsOfLoaded(const std::shared_ptr<const std::vector<Snapshot>>& year,
                               const Snapshot& snapshot) {
    // Shares the year's ownership and points at the snapshot's rows inside it.
    return Rows(year, &snapshot.items);
}

SnapshotProvider::HistoryEntry SnapshotProvider::snapshot(const Day& onOrBefore) {
    assertMainThread();
    const auto package = m_package.lock();
    if (!package) {
        return HistoryEntry::unavailable();
    }
    const std::vector<std::int64_t> years = package->snapshotYears();
    // Both days are the same here, and the false flag keeps this key apart from that of a one-day
    // range.
    const WaitingKey key{false, onOrBefore, onOrBefore};
    std::set<std::int64_t> consulted;
    // Walks from the newest year back. With files for 2021, 2023 and 2024 and a question for 10
    // February 2023, 2024 is skipped; if 2023 starts in March, the search goes on to 2021.
    for (auto year = years.rbegin(); year != years.rend(); ++year) {
        if (*year > onOrBefore.year()) {
            continue;
        }
        consulted.insert(*year);
        // Stops at a missing year instead of trying an older one, because it may hold a later
        // match. The years already passed over are registered along with it, so they stay in
        // memory for the next try.
        if (!m_loaded.contains(*year)) {
            loadYear(*year);
            wait(key, std::move(consulted));
            return HistoryEntry::loading();
        }
        use(*year);
        const auto& list = m_history.at(*year);
        const Snapshot* latest = nullptr;
        for (const Snapshot& stored : *list) {
            // Scans the whole list, so the file need not be in order of day. Among snapshots of
            // the same day the first one wins.
            if (stored.day <= onOrBefore && (!latest || stored.day > latest->day)) {
                latest = &stored;
            }
        }
        if (latest) {
            answered(key);
            return HistoryEntry::captured(rowsOfLoaded(list, *latest), latest->day);
        }
    }
    answered(key);
    return HistoryEntry::unavailable();
}

SnapshotProvider::HistoryEntry SnapshotProvider::snapshot(const Day& onOrBefore,
                                                          Currency currency) {
    HistoryEntry entry = snapshot(onOrBefore);
    if (const auto* point = entry.captured()) {
        return HistoryEntry::captured(inCurrency(point->items, currency), point->resolvedDay);
    }
    return entry;
}

SnapshotProvider::SeriesEntry SnapshotProvider::series(const Days& range) {
    assertMainThread();
    const auto package = m_package.lock();
    if (!package || range.end() < range.begin()) {
        return {};
    }
    std::vector<std::int64_t> years = package->snapshotYears();
    // Keeps whole years, both ends included; the exact days are checked snapshot by snapshot
    // below.
    std::erase_if(years, [&](std::int64_t year) {
        return year < range.begin().year() || year > range.end().year();
    });
    if (years.empty()) {
        return {};
    }
    SeriesEntry answer{SeriesEntry::State::loaded, {}};
    // Newest first, so that the reads that start at once are of the recent past; the pairs are
    // put in order of day below.
    for (auto at = years.rbegin(); at != years.rend(); ++at) {
        const std::int64_t year = *at;
        // Unlike the single-day lookup, this goes on after a missing year, so that all of them are
        // requested in one call.
        if (!m_loaded.contains(year)) {
            loadYear(year);
            answer.state = SeriesEntry::State::loading;
            continue;
        }
        use(year);
        const auto& list = m_history.at(year);
        for (const Snapshot& stored : *list) {
            if (range.begin() <= stored.day && stored.day <= range.end()) {
                answer.pairs.push_back(Pair{stored.day, rowsOfLoaded(list, stored)});
            }
        }
    }
    const WaitingKey key{true, range.begin(), range.end()};
    if (answer.isLoading()) {
        // Registers the loaded years as well as the missing ones, since the complete answer needs
        // them all in memory together.
        wait(key, std::set<std::int64_t>(years.begin(), years.end()));
    } else {
        answered(key);
    }
    // The pairs were gathered newest year first. A stable sort keeps snapshots of the same day
    // within a year in file order.
    std::stable_sort(answer.pairs.begin(), answer.pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.day < b.day; });
    return answer;
}

SnapshotProvider::SeriesEntry SnapshotProvider::series(const Days& range, Currency currency) {
    SeriesEntry answer = series(range);
    for (Pair& pair : answer.pairs) {
        pair.items = inCurrency(pair.items, currency);
    }
    return answer;
}

// ---- Rows for queries ----

ItemSnapshotProvider::Answer SnapshotProvider::rows(const Timeframe& timeframe,
                                                    const ItemSnapshotRows& overlay) {
    assertMainThread();
    if (const auto range = timeframe.asRange()) {
        SeriesEntry stored = series(*range);
        switch (stored.state) {
        case SeriesEntry::State::loaded:
            return ItemSnapshotProvider::Answer::series(std::move(stored.pairs));
        case SeriesEntry::State::loading:
            // The pairs known so far are dropped, so a query never runs over part of a range.
            return ItemSnapshotProvider::Answer::loading();
        case SeriesEntry::State::unavailable:
            break;
        }
        return ItemSnapshotProvider::Answer::unavailable();
    }
    // A timeframe that is not a range must hold a day, as this is dereferenced unchecked.
    const Day day = *timeframe.asDay();
    const Day today = Day::today(m_clock);
    if (day == today) {
        // Needed before the live rows are used, which may still carry the day of the last refresh.
        rollLiveRowsToToday();
        if (overlay.empty()) {
            return ItemSnapshotProvider::Answer::point(m_live, today);
        }
        ItemSnapshotRows withOverlay;
        withOverlay.reserve(m_live->size() + overlay.size());
        withOverlay.insert(withOverlay.end(), m_live->begin(), m_live->end());
        withOverlay.insert(withOverlay.end(), overlay.begin(), overlay.end());
        return ItemSnapshotProvider::Answer::point(std::move(withOverlay), today);
    }
    const HistoryEntry stored = snapshot(day);
    if (const auto* point = stored.captured()) {
        return ItemSnapshotProvider::Answer::point(point->items, point->resolvedDay);
    }
    return stored.isLoading() ? ItemSnapshotProvider::Answer::loading()
                              : ItemSnapshotProvider::Answer::unavailable();
}

// The source keeps its own overlay and only a weak hold on the anchor, so it may outlive the
// provider. Locking the anchor does not keep the provider itself alive, which is one more reason
// to call the source on the main thread only.
ItemSnapshotProvider SnapshotProvider::rowSourceWith(ItemSnapshotRows overlay) const {
    return ItemSnapshotProvider([anchor = std::weak_ptr<Anchor>(m_anchor),
                                 overlay = std::move(overlay)](const Timeframe& timeframe) {
        const auto alive = anchor.lock();
        return alive ? alive->provider->rows(timeframe, overlay)
                     : ItemSnapshotProvider::Answer::unavailable();
    });
}

} // namespace tallyfern
