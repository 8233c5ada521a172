/*
 * Turns one chosen year of stored snapshots into summary rows, with today's live figures added
 * when a live source is set and today falls in that year. Choosing a year asks the provider for
 * its snapshots. Once they are loaded, here or on a later provider change, a background task
 * summarises them and posts the rows back to the main thread. A token decides whether those rows
 * are still wanted. The stored rows are kept apart from the shown ones, so a live change only
 * needs the two merged again, not a new build.
 */
#include "Tallyfern/history/logic/HistoryYearLoader.h"

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Tallyfern/history/logic/HistoryYearRows.h"

#include <algorithm>

namespace tallyfern {

HistoryYearLoader::HistoryYearLoader(SnapshotProvider& provider, Executor& executor,
                                     LiveTodaySource liveToday)
    : m_provider(provider), m_executor(executor), m_liveToday(std::move(liveToday)),
      m_anchor(std::make_shared<Anchor>(Anchor{this})) {
    m_listener = m_provider.addListener(
        [this](SnapshotProvider::Change change) { providerChanged(change); });
}

HistoryYearLoader::~HistoryYearLoader() {
    m_provider.removeListener(m_listener);
}

std::vector<SnapshotSummary>
HistoryYearLoader::summariesOf(const std::vector<Snapshot>& snapshots) {
    std::vector<SnapshotSummary> rows;
    for (const Snapshot& snapshot : snapshots) {
        // Each snapshot is summarised with its own tax profile, and may contribute several rows.
        auto summaries = SnapshotSummary::summaries(snapshot, snapshot.taxProfile);
        rows.insert(rows.end(), std::make_move_iterator(summaries.begin()),
                    std::make_move_iterator(summaries.end()));
    }
    return rows;
}

Snapshot liveTodaySnapshot(SnapshotProvider& provider, const ScenarioStore& store,
                            const Clock& clock) {
    // Without rows from the provider the capture is still dated today, with no items.
    const SnapshotProvider::Rows rows = provider.snapshots();
    const Day today = Day::today(clock);
    return Snapshot(today, rows ? *rows : ItemSnapshotRows{}, false, store.scenario().taxProfile);
}

LiveToday liveToday(SnapshotProvider& provider, const ScenarioStore& store, const Clock& clock) {
    return {liveTodaySnapshot(provider, store, clock), store.currency()};
}

// The live capture replaces stored rows of its day and goes last: with rows for 3 May and 9 May
// and a capture of 9 May, the result is 3 May, then the live rows.
std::vector<SnapshotSummary>
HistoryYearLoader::withLiveToday(const std::vector<SnapshotSummary>& stored,
                                 const LiveToday& live) {
    const Snapshot& capture = live.snapshot;
    std::vector<SnapshotSummary> rows;
    rows.reserve(stored.size() + 1);
    for (const SnapshotSummary& row : stored) {
        if (row.day() != capture.day) {
            rows.push_back(row);
        }
    }
    auto today = SnapshotSummary::summaries(capture, capture.taxProfile);
    // A capture that yields no summary still gets one row, in the live currency, so today is not
    // missing.
    if (today.empty()) {
        today.emplace_back(capture, live.currency, capture.taxProfile);
    }
    rows.insert(rows.end(), std::make_move_iterator(today.begin()),
                std::make_move_iterator(today.end()));
    return rows;
}

void HistoryYearLoader::updateShownRows() {
    // A year that cannot be read is reported as such, without a row of today in front of it.
    if (!m_liveToday || m_loading || !m_selected || isSelectedYearUnreadable()) {
        m_shown = m_rows;
        return;
    }
    const LiveToday live = m_liveToday();
    m_shown = live.snapshot.day.year() == *m_selected ? withLiveToday(m_rows, live) : m_rows;
}

void HistoryYearLoader::show() {
    m_onScreen = true;
    readYears();
    if (!m_selected) {
        m_selected = initialHistoryYear(m_years);
    }
    if (m_selected) {
        selectYear(*m_selected);
    } else {
        notify();
    }
}

// Clearing both source pointers matters when the same year is chosen again: a match with the old
// source would make startBuildIfNeeded return early and leave the loading state set.
void HistoryYearLoader::selectYear(std::int64_t year) {
    ++m_token; // whatever is being built now belongs to another choice
    m_selected = year;
    m_rows.clear();
    m_shown.clear();
    m_builtFrom.reset();
    m_buildingFrom.reset();
    m_loading = true;
    m_provider.loadYear(year);
    startBuildIfNeeded();
    notify();
}

bool HistoryYearLoader::isSelectedYearUnreadable() const {
    return m_selected && m_provider.unreadableYears().contains(*m_selected);
}

void HistoryYearLoader::readYears() {
    const auto package = m_provider.documentPackage();
    m_years = package ? package->snapshotYears() : std::vector<std::int64_t>{};
    if (m_liveToday) {
        const std::int64_t thisYear = m_liveToday().snapshot.day.year();
        // The search and the insertion rely on ascending years: {2022, 2023} with 2025 becomes
        // {2022, 2023, 2025}, while a list already holding 2025 stays as it is.
        const auto at = std::lower_bound(m_years.begin(), m_years.end(), thisYear);
        if (at == m_years.end() || *at != thisYear) {
            m_years.insert(at, thisYear);
        }
    }
}

void HistoryYearLoader::providerChanged(SnapshotProvider::Change change) {
    if (change == SnapshotProvider::Change::liveRows) {
        // During a load nothing is merged here; completeBuild reads the live source itself when
        // the rows arrive.
        if (m_liveToday && m_selected && !m_loading) {
            updateShownRows();
            notify();
        }
        return;
    }
    if (change != SnapshotProvider::Change::storedYears &&
        change != SnapshotProvider::Change::documentPackage &&
        change != SnapshotProvider::Change::unreadableYears) {
        return;
    }
    if (!m_onScreen) {
        return;
    }
    readYears();
    if (!m_selected) {
        // A first year (a capture or an import wrote it) reaches a page that showed none.
        if (!m_years.empty()) {
            show();
        }
        return;
    }
    // The selected year is gone from the list, so show() picks an initial one again.
    if (std::find(m_years.begin(), m_years.end(), *m_selected) == m_years.end()) {
        m_selected.reset();
        show();
        return;
    }
    if (!m_provider.loadedSnapshots(*m_selected) &&
        !m_provider.loadingYears().contains(*m_selected)) {
        m_provider.loadYear(*m_selected); // forgotten, for another package or to save memory
    }
    startBuildIfNeeded();
    notify();
}

void HistoryYearLoader::startBuildIfNeeded() {
    if (!m_selected) {
        return;
    }
    Year source = m_provider.loadedSnapshots(*m_selected);
    // Sources are compared by pointer, so a year read again counts as new even if its contents are
    // equal. Its rebuild leaves the current rows in place until it completes.
    if (!source || source == m_builtFrom || source == m_buildingFrom) {
        return;
    }
    const std::uint64_t token = ++m_token;
    m_buildingFrom = source;
    // The task holds the snapshots through the shared pointer but the loader only through a weak
    // anchor, checked on the main thread. The executor is held by reference and must outlive the
    // task.
    m_executor.runInBackground(
        [source, token, &executor = m_executor, anchor = std::weak_ptr<Anchor>(m_anchor)] {
            auto rows = summariesOf(*source);
            executor.postToMain([anchor, token, source, rows = std::move(rows)]() mutable {
                if (const auto alive = anchor.lock()) {
                    alive->loader->completeBuild(token, source, std::move(rows));
                }
            });
        });
}

void HistoryYearLoader::completeBuild(std::uint64_t token, Year source,
                                      std::vector<SnapshotSummary> rows) {
    if (token != m_token) {
        return; // another year was chosen, or the year was read again since
    }
    m_rows = std::move(rows);
    m_builtFrom = std::move(source);
    m_buildingFrom.reset();
    // Cleared before updateShownRows, which would otherwise leave out today's live rows.
    m_loading = false;
    updateShownRows();
    notify();
}

void HistoryYearLoader::notify() const {
    if (m_changed) {
        m_changed();
    }
}

} // namespace tallyfern
