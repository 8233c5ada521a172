#pragma once

// The state behind the history's year table: the years the document holds history for, the
// chosen year and its rows (one snapshot summary per stored snapshot and currency, in file order).
// The year's file is read by the document's snapshot provider; the summaries, one projection per
// currency of each stored day, are built in the background.
//
// Policies:
// - Each build carries a token; a build that finishes after another year was chosen, or after a
//   newer build started, is dropped, so the rows always belong to the chosen year.
// - Choosing a year empties the rows and shows progress until its rows arrive. When the provider
//   reads a year again (after a save or an import wrote to it) the rows shown stay until the new
//   ones are built, then are replaced without a progress state.
// - The year list is read afresh from the package at every provider change once the page is
//   shown; when the chosen year is gone (the last snapshot of it was deleted, another package was
//   attached) the newest year is chosen again, and a page that had no year takes the first one
//   written.
// - Today's row is the document as it is now: in the year of today, the summaries of the live
//   capture (`liveToday`, the rows every other screen reads, with the scenario's tax profile)
//   stand in for any snapshot stored today and follow every change of the live rows. They come
//   last, as today comes last in the year's file. With `liveToday` the year of today is always
//   listed, whether or not the package holds a file for it (a new document, the first days of a
//   year, a document whose capture could not be written), and a document without items shows
//   one row of zeros in its currency.
// Threads: main thread only; the executor runs the builds and posts their results back. The
// loader may be destroyed while a build runs: the build finishes and its result is dropped.

#include "Model/Snapshots/Snapshot.h"
#include "Model/Snapshots/SnapshotSummary.h"
#include "Model/Store/SnapshotProvider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tallyfern {

class Executor;

class Clock;
class ScenarioStore;

// Today's capture of the live document, as the history shows it, and the document's currency.
struct LiveToday {
    Snapshot snapshot;
    Currency currency = Currency::USD;
};
using LiveTodaySource = std::function<LiveToday()>;
// The provider's live rows (those the dashboard and the statement read), dated today, with the
// scenario's tax profile.
[[nodiscard]] Snapshot liveTodaySnapshot(SnapshotProvider& provider, const ScenarioStore& store,
                                        const Clock& clock);
// The same with the document's currency.
[[nodiscard]] LiveToday liveToday(SnapshotProvider& provider, const ScenarioStore& store,
                                  const Clock& clock);

class HistoryYearLoader {
public:
    // Without `liveToday` the rows are the stored snapshots alone.
    HistoryYearLoader(SnapshotProvider& provider, Executor& executor,
                      LiveTodaySource liveToday = {});
    ~HistoryYearLoader();
    HistoryYearLoader(const HistoryYearLoader&) = delete;
    HistoryYearLoader& operator=(const HistoryYearLoader&) = delete;

    // Told after every change of what the accessors answer.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // The page is on screen: chooses the newest year when none is chosen, and loads it.
    void show();
    void selectYear(std::int64_t year);

    // Ascending: the years the package holds, and with `liveToday` the year of today.
    [[nodiscard]] const std::vector<std::int64_t>& years() const { return m_years; }
    [[nodiscard]] const std::optional<std::int64_t>& selectedYear() const { return m_selected; }
    // The stored rows with today's replaced by the live ones.
    [[nodiscard]] const std::vector<SnapshotSummary>& rows() const { return m_shown; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    // The years whose file could not be read, as far as they were read.
    [[nodiscard]] const std::set<std::int64_t>& unreadableYears() const {
        return m_provider.unreadableYears();
    }
    [[nodiscard]] bool isSelectedYearUnreadable() const;

    // Every summary of the snapshots in file order; runs a projection per currency of each.
    [[nodiscard]] static std::vector<SnapshotSummary>
    summariesOf(const std::vector<Snapshot>& snapshots);
    // `stored` without the rows dated `live`'s day, followed by the summaries of `live`, each
    // currency's projected with the live capture's own tax profile; a capture without rows
    // gives one summary in the document's currency.
    [[nodiscard]] static std::vector<SnapshotSummary>
    withLiveToday(const std::vector<SnapshotSummary>& stored, const LiveToday& live);

private:
    using Year = std::shared_ptr<const std::vector<Snapshot>>;
    struct Anchor {
        HistoryYearLoader* loader;
    };

    void providerChanged(SnapshotProvider::Change change);
    void readYears();
    void startBuildIfNeeded();
    void completeBuild(std::uint64_t token, Year source, std::vector<SnapshotSummary> rows);
    void notify() const;
    void updateShownRows();

    SnapshotProvider& m_provider;
    Executor& m_executor;
    LiveTodaySource m_liveToday;
    std::shared_ptr<Anchor> m_anchor;
    SnapshotProvider::ListenerId m_listener = 0;
    std::function<void()> m_changed;

    bool m_onScreen = false;
    std::vector<std::int64_t> m_years;
    std::optional<std::int64_t> m_selected;
    std::vector<SnapshotSummary> m_rows;  // of the stored snapshots
    std::vector<SnapshotSummary> m_shown; // with today's live rows
    bool m_loading = false;
    Year m_builtFrom;    // the year's snapshots the rows were built from
    Year m_buildingFrom; // those a running build works on
    std::uint64_t m_token = 0;
};

} // namespace tallyfern
