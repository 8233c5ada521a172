/*
 * Turns a store's notice rules into a list of entries sorted by day, and carries out the user's
 * answers to them. evaluate() rebuilds the list and publish() tells the listeners when it differs;
 * this happens at start, on a repeating timer, after a dividend check and after an action's write.
 * Actions go through perform(), which hands the write to the guard, if one is set, and runs it as
 * a store batch. A write may run later than its request, so the bodies look up items and rules
 * again. Without a store from start(), actions do nothing and the list is empty.
 */
#include "Tallyfern/document/logic/NoticeOrchestrator.h"

#include "Model/Notices/NoticeEvaluator.h"
#include "Model/Records/Item.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/ItemType.h"
#include "Model/Records/Payment.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Quotes/SymbolText.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/logic/ItemEditGate.h"

#include <algorithm>
#include <exception>
#include <variant>

namespace tallyfern {
namespace {

// Balances of allocated buckets are stored negated and shown as their magnitude.
Decimal shownForm(const Item& item, const Decimal& stored) {
    return item.subtype == ItemSubtype::allocated ? stored.abs() : stored;
}
// Undoes shownForm for amounts of zero or more: an allocated item shown at 40 is stored as -40,
// whose magnitude is 40 again. Other subtypes pass through unchanged.
Decimal storedForm(const Item& item, const Decimal& shown) {
    return item.subtype == ItemSubtype::allocated ? shown.negated() : shown;
}

// Returns a copy, which callers change and hand back through updateNoticeRule. None means that the
// rule has been deleted since the notice was made, and callers then leave the store alone.
std::optional<NoticeRule> ruleOf(const ScenarioStore& store, const Notice& notice) {
    for (const NoticeRule& rule : store.noticeRules()) {
        if (rule.ruleId == notice.ruleId()) {
            return rule;
        }
    }
    return std::nullopt;
}

// The item as the store holds it now, also inside an open batch.
std::optional<Item> currentItem(const ScenarioStore& store, std::string_view itemId) {
    // The copy keeps its payments valid for the caller while the store is being written to.
    const Item* item = store.itemById(itemId);
    return item ? std::optional<Item>(*item) : std::nullopt;
}

// The payment with the approved amount and basis; none when those make no valid payment.
std::optional<Payment> withRate(const Payment& payment, const NoticeEvaluator::Update& update) {
    // The constructor checks the new combination and throws InvalidPayment when it does not hold;
    // the caller then leaves the old payment in place. The label and the notes are not constructor
    // arguments, so without the two setters an approval would erase them.
    try {
        Payment changed(payment.paymentId(), payment.purpose(), payment.begin(), payment.end(),
                        payment.occurs(), payment.shares(), update.basis, update.amount,
                        payment.units());
        changed.setUnitsLabel(payment.unitsLabel());
        changed.setNotes(payment.notes());
        return changed;
    } catch (const InvalidPayment&) {
        return std::nullopt;
    }
}

std::string approvalName(const Notice& notice) {
    const auto& change = notice.proposedChange();
    if (change && change->asAddPayment()) {
        return "Add Dividend";
    }
    if (change && change->asAdjustLinkedBalance()) {
        return "Complete Transfer";
    }
    return "Update Dividend";
}

// Decides whether listeners hear of a change, so a field added to NoticeEntryData must be compared
// here too; otherwise a change in that field alone would never be published.
bool sameEntry(const NoticeEntryData& a, const NoticeEntryData& b) {
    return a.notice == b.notice && a.itemName == b.itemName && a.symbol == b.symbol &&
           a.folderName == b.folderName && a.currentDividendAmount == b.currentDividendAmount &&
           a.currentBalance == b.currentBalance && a.balanceCurrency == b.balanceCurrency;
}

} // namespace

// Order counts, and lists of different length are unequal, because both end iterators are passed.
bool sameEntries(const std::vector<NoticeEntryData>& a, const std::vector<NoticeEntryData>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameEntry);
}

NoticeOrchestrator::NoticeOrchestrator(const Clock& clock, TimerScheduler& timers)
    : m_clock(clock), m_timers(timers) {}

// The timer callback and the writes given to the guard hold weak pointers to m_alive, and test
// them before they touch this object. A write that is released after the orchestrator is gone
// therefore returns at once.
NoticeOrchestrator::~NoticeOrchestrator() {
    *m_alive = false;
    m_timers.cancel(m_hourly);
}

Day NoticeOrchestrator::today() const {
    return Day::today(m_clock);
}

// ---- Lifecycle ----

void NoticeOrchestrator::start(ScenarioStore& store) {
    // Must be set before evaluate(), which would otherwise publish an empty list.
    m_store = &store;
    evaluate();
    scheduleHourly();
}

// With the store cleared, a write still waiting at the guard finds no store and returns.
// Publishing an empty list tells the listeners if entries were showing.
void NoticeOrchestrator::stop() {
    m_timers.cancel(m_hourly);
    m_hourly = 0;
    m_store = nullptr;
    publish({});
}

// Sets a single timer that renews itself after it fires. Cancelling first keeps a second start()
// from leaving two timers running.
void NoticeOrchestrator::scheduleHourly() {
    m_timers.cancel(m_hourly);
    m_hourly =
        m_timers.schedule(kEvaluationIntervalSeconds, [this, alive = std::weak_ptr(m_alive)] {
            if (!alive.lock()) {
                return;
            }
            // This timer has fired, so its id is cleared before scheduleHourly() would cancel it.
            m_hourly = 0;
            evaluate();
            scheduleHourly();
        });
}

// ---- Evaluation ----

void NoticeOrchestrator::evaluate() {
    publish(m_store ? collectEntries(today()) : std::vector<NoticeEntryData>{});
}

void NoticeOrchestrator::publish(std::vector<NoticeEntryData> entries) {
    // An unchanged list stops here, so the hourly run does not disturb listeners for nothing.
    if (sameEntries(entries, m_entries)) {
        return;
    }
    // The new list is in place before the listeners run, so one that reads the entries sees the
    // current state.
    m_entries = std::move(entries);
    // A listener may remove itself (or another) while being told.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}

// Builds the list from the store alone and writes nothing back. m_store must be set; evaluate()
// checks that.
std::vector<NoticeEntryData> NoticeOrchestrator::collectEntries(const Day& today) const {
    const ScenarioStore& store = *m_store;
    std::vector<NoticeEntryData> entries;
    const auto add = [&](const Notice& notice, const Item& item) {
        NoticeEntryData entry{notice,       item.name,    item.symbol, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt};
        if (const auto folder = store.folder(item.folderId)) {
            entry.folderName = folder->name;
        }
        if (const auto& change = notice.proposedChange()) {
            if (const auto* update = change->asUpdateDividend()) {
                entry.currentDividendAmount = update->currentYearlyRate;
            }
        }
        if (notice.type() == NoticeType::balanceUpdate) {
            entry.currentBalance = shownForm(item, item.summary ? item.summary->cost : Decimal(0));
            entry.balanceCurrency = notice.balanceCurrency();
        }
        entries.push_back(std::move(entry));
    };
    // The order matters for notices of the same day: the sort below is stable, so a bill due on
    // the 5th stays ahead of a transfer due on the 5th, while a transfer due on the 4th comes
    // before both.
    constexpr NoticeType kOrder[] = {NoticeType::billDue, NoticeType::dividendChange,
                                     NoticeType::transferDue, NoticeType::balanceUpdate};
    for (const NoticeType type : kOrder) {
        for (const NoticeRule& rule : store.enabledNoticeRules(type)) {
            // The snooze day itself is no longer snoozed: a rule snoozed until the 10th is skipped
            // through the 9th and evaluated again on the 10th.
            if (rule.snoozedUntil && today < *rule.snoozedUntil) {
                continue;
            }
            const auto item = store.item(rule.itemId);
            if (!item) {
                continue;
            }
            switch (type) {
            case NoticeType::billDue:
                for (const Notice& notice :
                     NoticeEvaluator::evaluateBillDue(rule, *item, item->payments, today).notices) {
                    add(notice, *item);
                }
                break;
            case NoticeType::transferDue:
                for (const Notice& notice :
                     NoticeEvaluator::evaluateTransferDue(rule, *item, item->payments, today)
                         .notices) {
                    add(notice, *item);
                }
                break;
            case NoticeType::balanceUpdate:
                if (item->isValueTracked()) {
                    if (const auto notice =
                            NoticeEvaluator::evaluateBalanceUpdate(rule, *item, today).notice) {
                        add(*notice, *item);
                    }
                }
                break;
            case NoticeType::dividendChange: {
                const auto& seen = rule.lastSeenDividendValue;
                std::optional<Decimal> current;
                if (const auto payment = activeRegularDividend(item->payments, today)) {
                    current = NoticeEvaluator::currentYearlyRate(*payment);
                }
                // An empty current rate does not equal a seen one, so an item without an active
                // regular dividend still goes to the evaluator. A rejection covers one rate: with
                // 2.40 seen and rejected the rule stays silent, and once a later quote makes the
                // seen rate 2.60 it can give a notice again.
                if (!seen || !(*seen > Decimal(0)) || current == seen ||
                    (rule.rejectedDividendValue && rule.rejectedDividendValue == seen)) {
                    break;
                }
                // Compared with the rate the item holds now, not with the one last stored.
                NoticeRule working(rule.ruleId, rule.itemId, NoticeType::dividendChange, true,
                                   std::nullopt, current);
                // The last seen rate stands in for a fresh quote, so a notice can be rebuilt
                // between quote checks. The updated last seen value in the result is not used
                // here; storing it is the work of checkDividends().
                if (const auto notice = NoticeEvaluator::evaluateDividendChange(
                                            working, item->payments, seen, today)
                                            .notice) {
                    add(*notice, *item);
                }
                break;
            }
            }
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.notice.referenceDay() < b.notice.referenceDay();
    });
    return entries;
}

// Stores what the quotes say in the rules, then lets evaluate() derive the notices from those
// rules. The evaluation also runs when no quote matched.
void NoticeOrchestrator::checkDividends(const DividendRates& rates) {
    if (!m_store) {
        return;
    }
    ScenarioStore& store = *m_store;
    const Day day = today();
    // Changed rules are gathered first and written after the loop, so the rules are not altered
    // while they are being walked.
    std::vector<NoticeRule> changed;
    for (const NoticeRule& rule : store.enabledNoticeRules(NoticeType::dividendChange)) {
        const auto item = store.item(rule.itemId);
        if (!item || !item->symbol || item->symbol->empty() || rates.empty()) {
            continue;
        }
        // The symbol is upper-cased for the lookup, so the keys of the rates must be in upper case
        // as well.
        const auto found = rates.find(upperCased(*item->symbol));
        if (found == rates.end()) {
            continue;
        }
        // A quote older than the rule's last change is not used.
        if (rule.modified != Instant::distantPast() && found->second.fetchedAt < rule.modified) {
            continue;
        }
        const auto result =
            NoticeEvaluator::evaluateDividendChange(rule, item->payments, found->second.rate, day);
        // Rules whose seen rate stays the same are left out, and with none left no update is
        // opened in the store.
        if (result.updatedLastSeen != rule.lastSeenDividendValue) {
            NoticeRule updated = rule;
            updated.lastSeenDividendValue = result.updatedLastSeen;
            changed.push_back(std::move(updated));
        }
    }
    if (!changed.empty()) {
        // Bookkeeping the program does on its own: no step of the user's Undo.
        store.performAutomaticUpdates([&] {
            for (const NoticeRule& rule : changed) {
                store.updateNoticeRule(rule);
            }
        });
    }
    evaluate();
}

// ---- Actions ----

void NoticeOrchestrator::perform(bool guarded, std::string name, std::function<void()> body) {
    auto write = [this, alive = std::weak_ptr(m_alive), name = std::move(name),
                  body = std::move(body)] {
        // The weak pointer is tested first, because reading m_store already needs a living object.
        if (!alive.lock() || !m_store) {
            return;
        }
        try {
            m_store->performBatchUpdates(name, body);
        } catch (const std::exception&) {
            // The batch is closed and what it wrote stays; the evaluation shows what is still
            // due, which is all a notice action ever reports.
        }
        evaluate();
    };
    if (m_guard) {
        m_guard->performGuarded(guarded, std::move(write));
    } else {
        write();
    }
}

bool NoticeOrchestrator::paymentsLocked(const std::set<std::string>& itemIds) const {
    return m_guard && m_store && m_guard->isLocked(itemIds, *m_store);
}

// Compares stored forms, so for an allocated item the direction turns round: raising the shown
// balance from 200 to 250 takes the stored one from -200 to -250, a fall that an increase-only
// rule holds.
bool NoticeOrchestrator::balanceLocked(const Item& item, const Decimal& newStored) const {
    if (!m_guard || !m_store) {
        return false;
    }
    const Decimal oldStored = item.summary ? item.summary->cost : Decimal(0);
    return gateDecision(m_store->effectiveEditRule(item), m_guard->isEditorUnlocked(), oldStored,
                        newStored) == GateDecision::holdForPin;
}

// A transfer is judged by the edit rule of the item whose balance it changes, which need not be
// the notice's own item; other changes are judged by the lock on the notice's item. A notice
// without a proposed change, or with a target that is gone, counts as unlocked because there is
// nothing to protect.
bool NoticeOrchestrator::approvalLocked(const Notice& notice) const {
    const auto& change = notice.proposedChange();
    if (!m_store || !change) {
        return false;
    }
    if (const auto* adjust = change->asAdjustLinkedBalance()) {
        const auto target = m_store->item(adjust->targetItemId);
        if (!target) {
            return false;
        }
        const Decimal count = target->summary ? target->summary->count : Decimal(0);
        // The delta applies to the shown balance: an allocated target stored at -100 is shown as
        // 100, and a delta of 25 gives 125, stored as -125. Adding it to the stored value would
        // give -75.
        return balanceLocked(*target,
                             storedForm(*target, shownForm(*target, count) + adjust->delta));
    }
    return paymentsLocked({notice.itemId()});
}

void NoticeOrchestrator::approve(const Notice& notice) {
    if (!m_store) {
        return;
    }
    perform(approvalLocked(notice), approvalName(notice),
            [this, notice] { applyApproval(notice); });
}

void NoticeOrchestrator::approveAll(const std::vector<Notice>& notices) {
    if (!m_store || notices.empty()) {
        return;
    }
    // One locked notice marks the whole group as guarded, since all approvals share a single
    // write.
    const bool guarded = std::any_of(notices.begin(), notices.end(), [this](const Notice& notice) {
        return approvalLocked(notice);
    });
    perform(guarded,
            notices.size() == 1 ? approvalName(notices.front()) : "Approve Dividend Changes",
            [this, notices] {
                for (const Notice& notice : notices) {
                    applyApproval(notice);
                }
            });
}

// Runs inside the batch that perform() opens. The item is read again and the notice is put to the
// evaluator with the payments of that moment; if the item is gone or the evaluator applies
// nothing, the store stays untouched.
void NoticeOrchestrator::applyApproval(const Notice& notice) {
    ScenarioStore& store = *m_store;
    const auto item = currentItem(store, notice.itemId());
    if (!item) {
        return;
    }
    const Day day = today();
    const auto result = NoticeEvaluator::approve(notice, item->payments, day);
    if (!result.applied) {
        return;
    }
    if (const auto* insert = std::get_if<NoticeEvaluator::Insert>(&*result.applied)) {
        store.insertPayment(insert->payment, notice.itemId());
    } else if (const auto* update = std::get_if<NoticeEvaluator::Update>(&*result.applied)) {
        const auto payment =
            std::find_if(item->payments.begin(), item->payments.end(),
                         [&](const Payment& p) { return p.id() == update->paymentId; });
        // The payment may have been removed since the notice was made; nothing is updated then.
        if (payment != item->payments.end()) {
            if (const auto changed = withRate(*payment, *update)) {
                store.updatePayment(*changed, notice.itemId());
            }
        }
    } else if (const auto* adjust = std::get_if<NoticeEvaluator::AdjustBalance>(&*result.applied)) {
        // The same arithmetic as in approvalLocked(), repeated on the target as it is now, so the
        // delta is added to the current balance and not to the one seen at the request.
        if (const auto target = currentItem(store, adjust->itemId)) {
            const Decimal count = target->summary ? target->summary->count : Decimal(0);
            const Decimal shown = shownForm(*target, count) + adjust->delta;
            // The transfer is marked done only after its balance was recorded; otherwise the
            // notice remains due.
            if (recordBalance(*target, storedForm(*target, shown))) {
                recordDismissal(notice);
            }
        }
    }
    // An approved change ends an earlier rejection of the rule.
    if (auto rule = ruleOf(store, notice); rule && rule->rejectedDividendValue) {
        rule->rejectedDividendValue.reset();
        store.updateNoticeRule(*rule);
    }
}

// Returns whether the balance was recorded under today's date. The amount must already be in
// stored form.
bool NoticeOrchestrator::recordBalance(const Item& item, const Decimal& stored) {
    // The share store records a balance in a simple history, or in a discrete one priced at one
    // per unit; any other history is left as it is.
    const bool recordable = item.shareHistory == ShareHistory::simple ||
                            (item.shareHistory == ShareHistory::discrete &&
                             sharePrice(itemType(item.subtype)) == SharePrice::one);
    if (!recordable) {
        return false;
    }
    try {
        // A refusal by the share store ends here as false, so one failing item does not break off
        // the remaining approvals of the same batch.
        m_store->shareStore(item).updateSimpleAmount(today(), stored);
    } catch (const ShareStoreError&) {
        return false;
    }
    return true;
}

// Rejecting changes the rule and not the item, so the write is passed on as unguarded.
void NoticeOrchestrator::reject(const Notice& notice) {
    if (!m_store || notice.type() != NoticeType::dividendChange) {
        return;
    }
    perform(false, "Reject Dividend Change", [this, notice] { applyRejection(notice); });
}

void NoticeOrchestrator::rejectDividendChanges(const std::vector<Notice>& notices) {
    if (!m_store || notices.empty()) {
        return;
    }
    perform(false, "Reject Dividend Changes", [this, notices] {
        for (const Notice& notice : notices) {
            applyRejection(notice);
        }
    });
}

// Tests the type again because rejectDividendChanges() passes its notices on unfiltered.
void NoticeOrchestrator::applyRejection(const Notice& notice) {
    if (notice.type() != NoticeType::dividendChange) {
        return;
    }
    if (auto rule = ruleOf(*m_store, notice)) {
        // Marks the seen rate as rejected. collectEntries() skips the rule for as long as the two
        // values are equal.
        rule->rejectedDividendValue = rule->lastSeenDividendValue;
        m_store->updateNoticeRule(*rule);
    }
}

void NoticeOrchestrator::snoozeAll(const std::vector<Notice>& notices, const Day& until) {
    if (!m_store || notices.empty()) {
        return;
    }
    // Several notices can come from one rule, for example one for each due payment. The set makes
    // three notices of one rule a single snooze, which silences the whole rule.
    std::set<std::string> ruleIds;
    for (const Notice& notice : notices) {
        ruleIds.insert(notice.ruleId());
    }
    perform(false, notices.size() == 1 ? "Snooze Notice" : "Snooze Notices",
            [this, ruleIds, until] {
                for (const std::string& ruleId : ruleIds) {
                    m_store->snoozeRule(ruleId, until);
                }
            });
}

void NoticeOrchestrator::snooze(const Notice& notice, std::int64_t days) {
    // Counts from today: 3 days on the 10th gives the 13th, the first day on which the rule is
    // evaluated again.
    snoozeAll({notice}, today().addingDays(days));
}

void NoticeOrchestrator::dismiss(const Notice& notice) {
    if (!m_store) {
        return;
    }
    const char* name =
        notice.type() == NoticeType::transferDue ? "Mark Transfer Done" : "Mark Paid";
    perform(false, name, [this, notice] { recordDismissal(notice); });
}

void NoticeOrchestrator::recordDismissal(const Notice& notice) {
    // Through the rule's own record of dismissals, which keeps each payment's day: the store's
    // rule-wide day alone is not read once the rule holds payment entries, and the notice would
    // come back.
    if (auto rule = ruleOf(*m_store, notice)) {
        rule->recordDismissal(notice.paymentId(), notice.referenceDay(), today());
        m_store->updateNoticeRule(*rule);
    }
}

// Takes the amount as shown to the user. A value that is not a number is dropped before it can
// reach the comparison or the store.
void NoticeOrchestrator::updateBalance(const Notice& notice, const Decimal& amount) {
    if (!m_store || amount.isNaN()) {
        return;
    }
    const auto item = m_store->item(notice.itemId());
    if (!item) {
        return;
    }
    const Decimal stored = storedForm(*item, amount);
    // Keeps the id and the converted amount instead of the item, because the write may wait at the
    // guard. An item deleted in the meantime is not found and nothing is recorded.
    perform(balanceLocked(*item, stored), "Update Balance", [this, itemId = item->itemId, stored] {
        if (const auto current = currentItem(*m_store, itemId)) {
            recordBalance(*current, stored);
        }
    });
}

// ---- Listeners ----

NoticeOrchestrator::ListenerId NoticeOrchestrator::addListener(Listener listener) {
    // Ids come from a counter and are not handed out again after a removal, so an old id cannot
    // remove a newer listener.
    const ListenerId id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

// An unknown id changes nothing. A removal during publish() takes effect from the next round,
// since the current one runs over a copy.
void NoticeOrchestrator::removeListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

} // namespace tallyfern
