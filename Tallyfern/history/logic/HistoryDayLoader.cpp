/*
 * Prepares what the history shows for one day: its snapshot, the one before it, and a comparison
 * of the two or a plain summary. load records the request, and advance takes it as far as the
 * loaded years allow; provider changes call advance again until the files are there. compute then
 * runs in the background and complete takes its result on the main thread. m_token marks the
 * newest request or computation, so older results are dropped, and m_anchor tells a late result
 * whether the loader still exists.
 */
#include "Tallyfern/history/logic/HistoryDayLoader.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"

#include <utility>

namespace tallyfern {
namespace {

// Copies the items out of their pointers; each entry is dereferenced, so none may be null.
std::vector<ItemSnapshot> rowValues(const ItemSnapshotRows& rows) {
    std::vector<ItemSnapshot> values;
    values.reserve(rows.size());
    for (const auto& row : rows) {
        values.push_back(*row);
    }
    return values;
}

} // namespace

// True also for an empty year. This is the same test as the backward search in findDayCaptures, so
// the year before is fetched just when that search would find nothing: with snapshots on 5 and 12
// January, the 5th needs it and the 12th does not.
bool needsPreviousYear(const std::vector<Snapshot>& sameYear, const Day& day) {
    for (const Snapshot& snapshot : sameYear) {
        if (snapshot.day < day) {
            return false;
        }
    }
    return true;
}

// Relies on both years being sorted oldest first, so the first earlier day met from the back is
// the nearest. A day without a snapshot leaves current empty but can still get a prior.
HistoryDayCaptures findDayCaptures(const std::vector<Snapshot>& sameYear,
                                   const std::vector<Snapshot>* previousYear, const Day& day) {
    HistoryDayCaptures captures;
    for (const Snapshot& snapshot : sameYear) {
        if (snapshot.day == day) {
            captures.current = snapshot;
            break;
        }
    }
    for (auto it = sameYear.rbegin(); it != sameYear.rend(); ++it) {
        if (it->day < day) {
            captures.prior = *it;
            return captures;
        }
    }
    // Looks back one year at most; if that year is empty, there is no prior.
    if (previousYear && !previousYear->empty()) {
        captures.prior = previousYear->back();
    }
    return captures;
}

std::vector<HistorySummaryLine> historySummaryLines(const SnapshotSummary& summary,
                                                    const CurrencyFormatter& formatter) {
    const std::pair<const char*, const Decimal*> lines[] = {
        {"Net Worth", &summary.netWorth()}, {"Investment", &summary.investment()},
        {"Accounts", &summary.balance()},   {"Debt", &summary.liability()},
        {"Assets", &summary.asset()},       {"Income", &summary.income()},
        {"Expenses", &summary.expenses()},
    };
    std::vector<HistorySummaryLine> shown;
    for (const auto& [label, amount] : lines) {
        // Zero amounts get no line, so the list can be empty.
        if (!amount->isZero()) {
            shown.push_back({label, formatter.format(summary.currency(), *amount, false)});
        }
    }
    return shown;
}

HistoryDayLoader::HistoryDayLoader(SnapshotProvider& provider, Executor& executor,
                                   const Clock& clock, const CurrencyFormatter& formatter,
                                   std::function<Snapshot()> liveToday)
    : m_provider(provider), m_executor(executor), m_clock(clock), m_formatter(formatter),
      m_liveToday(std::move(liveToday)), m_anchor(std::make_shared<Anchor>(Anchor{this})) {
    m_listener = m_provider.addListener(
        [this](SnapshotProvider::Change change) { providerChanged(change); });
}

// The listener holds a bare this, so it has to go before the loader does. Background tasks hold
// only a weak pointer to the anchor, which ends with the members.
HistoryDayLoader::~HistoryDayLoader() {
    m_provider.removeListener(m_listener);
}

// Two captures give a diff, a current one alone gives a summary, and without a current one there
// is neither, even if a prior exists.
HistoryDayLoader::Result HistoryDayLoader::compute(HistoryDayCaptures captures, Currency currency,
                                                   const Day& today) {
    Result result;
    if (captures.current && captures.prior) {
        const auto priorRows = rowValues(captures.prior->items);
        const auto currentRows = rowValues(captures.current->items);
        result.diff.emplace(SnapshotDiff::Side{captures.prior->day, priorRows},
                            SnapshotDiff::Side{captures.current->day, currentRows}, currency,
                            today);
    } else if (captures.current) {
        result.summary.emplace(*captures.current, currency, std::nullopt);
    }
    // Moved out last, because the diff and the summary above read from the captures.
    result.snapshot = std::move(captures.current);
    result.prior = std::move(captures.prior);
    return result;
}

void HistoryDayLoader::load(const Day& day, Currency currency) {
    if (!m_provider.documentPackage()) {
        return;
    }
    // Makes any result still on its way stale. Together with m_loading set and m_computing
    // cleared, this lets advance compute again even when the new day lies in the same year files.
    ++m_token;
    m_day = day;
    m_currency = currency;
    m_loading = true;
    m_computing = false;
    m_sameYear.reset();
    m_previousYear.reset();
    notify();
    advance();
}

void HistoryDayLoader::providerChanged(SnapshotProvider::Change change) {
    if (change == SnapshotProvider::Change::liveRows) {
        if (m_day && m_liveToday && *m_day == Day::today(m_clock)) {
            // Stays set until advance starts a computation, so a live change that arrives while a
            // year is still loading is not lost.
            m_liveChanged = true;
            advance();
        }
        return;
    }
    if (m_day && (change == SnapshotProvider::Change::storedYears ||
                  change == SnapshotProvider::Change::documentPackage)) {
        advance();
    }
}

// Needs m_day to be set. May be called any number of times: it asks for a missing year unless that
// is already loading, then returns and is resumed by providerChanged.
void HistoryDayLoader::advance() {
    const std::int64_t year = m_day->year();
    const Year sameYear = m_provider.loadedSnapshots(year);
    if (!sameYear) {
        if (!m_provider.loadingYears().contains(year)) {
            m_provider.loadYear(year);
        }
        return;
    }
    Year previousYear;
    if (needsPreviousYear(*sameYear, *m_day)) {
        previousYear = m_provider.loadedSnapshots(year - 1);
        if (!previousYear) {
            if (!m_provider.loadingYears().contains(year - 1)) {
                m_provider.loadYear(year - 1);
            }
            return;
        }
    }
    // Compares the pointers, not the snapshots, so a year that was loaded anew counts as a new
    // source.
    const bool sameSources = sameYear == m_sameYear && previousYear == m_previousYear;
    if (sameSources && !m_liveChanged && (m_computing || !m_loading)) {
        return; // already computed, or being computed, from these files
    }
    m_sameYear = sameYear;
    m_previousYear = previousYear;
    m_computing = true;
    m_liveChanged = false;
    HistoryDayCaptures captures = findDayCaptures(*sameYear, previousYear.get(), *m_day);
    // For today the live snapshot takes the place of the stored one, or fills in if none is
    // stored; the prior is unaffected.
    if (m_liveToday && *m_day == Day::today(m_clock)) {
        captures.current = m_liveToday();
    }
    // Each computation gets its own token: if number 5 is running when live rows change, number 6
    // starts and the result of 5 is dropped in complete.
    const std::uint64_t token = ++m_token;
    // Takes copies and no this, since the loader may be gone before the task ends. The executor is
    // held by reference and must outlive the task.
    m_executor.runInBackground([captures = std::move(captures),
                                currency = m_currency, today = Day::today(m_clock), token,
                                &executor = m_executor,
                                anchor = std::weak_ptr<Anchor>(m_anchor)]() mutable {
        Result result = compute(std::move(captures), currency, today);
        executor.postToMain([anchor, token, result = std::move(result)]() mutable {
            if (const auto alive = anchor.lock()) {
                alive->loader->complete(token, std::move(result));
            }
        });
    });
}

void HistoryDayLoader::complete(std::uint64_t token, Result result) {
    if (token != m_token) {
        return; // overtaken by a newer load
    }
    // Text is formatted here, after the token check, so the formatter stays on the main thread and
    // stale results cost no formatting.
    if (result.diff) {
        result.diffRows = buildDiffRows(*result.diff, m_formatter);
        result.narrative = narrative(*result.diff, m_formatter);
    }
    if (result.summary) {
        result.summaryLines = historySummaryLines(*result.summary, m_formatter);
    }
    m_result = std::move(result);
    // Both flags are cleared before notify, so a listener finds the finished state along with the
    // result.
    m_loading = false;
    m_computing = false;
    notify();
}

void HistoryDayLoader::notify() const {
    if (m_changed) {
        m_changed();
    }
}

} // namespace tallyfern
