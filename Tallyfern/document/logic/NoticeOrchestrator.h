#pragma once

// The owner of one window's notices: it turns the document's notice rules into the rows of the
// notices screen, keeps them current (at start, every hour, after a dividend check and after
// every action) and carries out what the user decides about a notice.
//
// Policies:
// - Evaluation rebuilds the whole list for today and tells the listeners once, and only when
//   the list differs from the one shown (a re-evaluation that finds the same notices is silent).
// - The hourly re-evaluation runs through the injected scheduler. Starting again replaces the
//   pending wait instead of adding a second one, and stop() or destruction cancels it, so a
//   closed document leaves no timer behind.
// - Every user action is one named store batch, so the window's undo records it as one step, and
//   is followed by one evaluation. Actions that change an item (a payment's dividend, a balance)
//   pass the window's edit lock first: a locked item holds the action until the PIN is entered,
//   and a cancelled prompt drops it. Snoozing, dismissing and rejecting only change notice rules.
// - Nothing reports an error: a missing store, item, payment or rule makes that step do nothing,
//   and the evaluation that follows shows what is still due. A balance the item's share history
//   cannot hold (or whose share file cannot be read) is left unchanged, and its notice stays.
// - Amounts of allocated buckets are stored negated; the rows show their magnitude and a typed
//   balance is negated before it is stored.
// Main thread only.

#include "Model/Notices/Notice.h"
#include "Model/Notices/NoticeEntryData.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"
#include "Platform/Instant.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/logic/TimerScheduler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tallyfern {

class Clock;
class EditGuard;
class ScenarioStore;
struct Item;

class NoticeOrchestrator {
public:
    static constexpr double kEvaluationIntervalSeconds = 3600;

    // Fetched yearly dividends per share with the time of their quotes, by upper-case symbol
    // (QuoteService::snapshotDividendRates).
    using DividendRates = std::map<std::string, QuoteService::DividendRate>;
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    NoticeOrchestrator(const Clock& clock, TimerScheduler& timers);
    ~NoticeOrchestrator();
    NoticeOrchestrator(const NoticeOrchestrator&) = delete;
    NoticeOrchestrator& operator=(const NoticeOrchestrator&) = delete;

    // The window's PIN lock; without one, every action writes at once.
    void setEditGuard(EditGuard* guard) { m_guard = guard; }

    [[nodiscard]] const std::vector<NoticeEntryData>& entries() const { return m_entries; }
    [[nodiscard]] ScenarioStore* store() const { return m_store; }
    [[nodiscard]] bool isRunning() const { return m_hourly != 0; }

    // Keeps the store, evaluates at once and re-evaluates every hour from now on.
    void start(ScenarioStore& store);
    // Forgets the store and the entries and cancels the hourly wait.
    void stop();
    // Rebuilds the entries from the store's enabled rules for today.
    void evaluate();
    // Stores newly fetched dividend rates in the dividend-change rules, then evaluates.
    void checkDividends(const DividendRates& rates);

    // --- The user's decisions; each is one undo step and ends with an evaluation ---
    // Applies the notice's proposed change (a dividend, a new dividend payment, a transfer).
    void approve(const Notice& notice);
    // Records a dividend change as rejected; other kinds are passed over.
    void reject(const Notice& notice);
    void approveAll(const std::vector<Notice>& notices);
    void rejectDividendChanges(const std::vector<Notice>& notices);
    // Each distinct rule once.
    void snoozeAll(const std::vector<Notice>& notices, const Day& until);
    // Today plus the days.
    void snooze(const Notice& notice, std::int64_t days);
    // A bill marked paid or a transfer without a linked item marked done: this occurrence of its
    // payment does not come back.
    void dismiss(const Notice& notice);
    // Records the amount (as shown) as the item's balance for today.
    void updateBalance(const Notice& notice, const Decimal& amount);

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

private:
    [[nodiscard]] Day today() const;
    [[nodiscard]] std::vector<NoticeEntryData> collectEntries(const Day& today) const;
    void scheduleHourly();
    void publish(std::vector<NoticeEntryData> entries);

    // Runs the body as one named store batch behind the lock (when `guarded`), then evaluates.
    void perform(bool guarded, std::string name, std::function<void()> body);
    [[nodiscard]] bool paymentsLocked(const std::set<std::string>& itemIds) const;
    [[nodiscard]] bool balanceLocked(const Item& item, const Decimal& newStored) const;
    [[nodiscard]] bool approvalLocked(const Notice& notice) const;

    // The work of one approval and one rejection inside an open batch.
    void applyApproval(const Notice& notice);
    void applyRejection(const Notice& notice);
    // Writes the stored form of a balance for today; false when nothing was written.
    bool recordBalance(const Item& item, const Decimal& stored);
    void recordDismissal(const Notice& notice);

    const Clock& m_clock;
    TimerScheduler& m_timers;
    EditGuard* m_guard = nullptr;
    ScenarioStore* m_store = nullptr;
    std::vector<NoticeEntryData> m_entries;
    TimerScheduler::Token m_hourly = 0;
    std::vector<std::pair<ListenerId, Listener>> m_listeners;
    ListenerId m_nextListener = 1;
    // Held writes check it, so a write that waits for the PIN does nothing once this is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Whether two entry lists show the same rows with the same figures.
[[nodiscard]] bool sameEntries(const std::vector<NoticeEntryData>& a,
                               const std::vector<NoticeEntryData>& b);

} // namespace tallyfern
