#pragma once

// The state behind one day of the history in the inspector: the snapshot stored on that day, the
// one stored before it, and either their comparison (when both exist) or the day's totals alone.
// The year files are read by the document's snapshot provider; the comparison or the totals are
// computed in the background and their grid rows and narrative written once, on the main thread.
//
// Policies:
// - The day's snapshot is the first one of its year's file dated that day. The one before it is
//   the last snapshot of the same file, in file order, dated before the day; without one, the last
//   snapshot of the previous year's file. No earlier year is searched.
// - Today's capture is the live document (`liveToday`), as the history's Today row shows it: it
//   stands in for a snapshot stored today and is computed again when the live rows change.
// - Amounts are compared and summed in the document's currency.
// - Each load carries a token; a load that is overtaken by another is dropped. When the provider
//   reads a year again (a save or import wrote to it) the day is computed again, and what was
//   shown stays until the new result arrives.
// Threads: main thread only; the executor runs the computation. The loader may be destroyed while
// it runs: the result is dropped.

#include "Model/Records/Currency.h"
#include "Model/Scheduling/Day.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Snapshots/SnapshotDiff.h"
#include "Model/Snapshots/SnapshotNarrative.h"
#include "Model/Snapshots/SnapshotSummary.h"
#include "Model/Store/SnapshotProvider.h"
#include "Tallyfern/history/logic/HistoryDiffRows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class Clock;
class CurrencyFormatter;
class Executor;

// The day's snapshot and the one before it, found in the day's year and, when the day's year
// holds nothing earlier, in the previous year (null: not read yet).
struct HistoryDayCaptures {
    std::optional<Snapshot> current;
    std::optional<Snapshot> prior;
};
// Whether the previous year's file is needed to find the snapshot before the day.
[[nodiscard]] bool needsPreviousYear(const std::vector<Snapshot>& sameYear, const Day& day);
[[nodiscard]] HistoryDayCaptures findDayCaptures(const std::vector<Snapshot>& sameYear,
                                                 const std::vector<Snapshot>* previousYear,
                                                 const Day& day);

// One line of the totals shown for a day without an earlier snapshot.
struct HistorySummaryLine {
    std::string label;
    std::string amount;
    friend bool operator==(const HistorySummaryLine&, const HistorySummaryLine&) = default;
};
// "Net Worth", "Investment", "Accounts", "Debt", "Assets", "Income", "Expenses", each only when
// not zero, without cents.
[[nodiscard]] std::vector<HistorySummaryLine>
historySummaryLines(const SnapshotSummary& summary, const CurrencyFormatter& formatter);

class HistoryDayLoader {
public:
    struct Result {
        std::optional<Snapshot> snapshot;
        std::optional<Snapshot> prior;
        std::optional<SnapshotSummary> summary; // only without a prior snapshot
        std::optional<SnapshotDiff> diff;       // only with both
        DiffRows diffRows;
        std::vector<NarrativeRun> narrative;
        std::vector<HistorySummaryLine> summaryLines;
    };

    // Without `liveToday` today is read from the stored snapshots like any day.
    HistoryDayLoader(SnapshotProvider& provider, Executor& executor, const Clock& clock,
                     const CurrencyFormatter& formatter,
                     std::function<Snapshot()> liveToday = {});
    ~HistoryDayLoader();
    HistoryDayLoader(const HistoryDayLoader&) = delete;
    HistoryDayLoader& operator=(const HistoryDayLoader&) = delete;

    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // Starts loading the day in the currency; without a package nothing happens.
    void load(const Day& day, Currency currency);

    [[nodiscard]] const std::optional<Day>& day() const { return m_day; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] const Result& result() const { return m_result; }

    // The comparison or the totals of the captures, as the background computes them.
    [[nodiscard]] static Result compute(HistoryDayCaptures captures, Currency currency,
                                        const Day& today);

private:
    using Year = std::shared_ptr<const std::vector<Snapshot>>;
    struct Anchor {
        HistoryDayLoader* loader;
    };

    void providerChanged(SnapshotProvider::Change change);
    void advance();
    void complete(std::uint64_t token, Result result);
    void notify() const;

    SnapshotProvider& m_provider;
    Executor& m_executor;
    const Clock& m_clock;
    const CurrencyFormatter& m_formatter;
    std::function<Snapshot()> m_liveToday;
    bool m_liveChanged = false; // today's live rows changed since the last computation
    std::shared_ptr<Anchor> m_anchor;
    SnapshotProvider::ListenerId m_listener = 0;
    std::function<void()> m_changed;

    std::optional<Day> m_day;
    Currency m_currency = Currency::USD;
    bool m_loading = false;
    Result m_result;
    // The year files the shown result (or the running computation) was made from.
    Year m_sameYear;
    Year m_previousYear;
    std::uint64_t m_token = 0;
    bool m_computing = false;
};

} // namespace tallyfern
