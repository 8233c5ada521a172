/*
 * Holds the decisions and wording of the notices screen as functions without widgets or changing
 * state: each works out its result from the entries, items and formatter passed in. For the tabs,
 * availableTabs counts the entries, and correctedTab and showsBatchBar then judge its result, so
 * they need a list made from the current entries. For the rows and the table, the rest turns a
 * notice's proposed change into sort keys, figures and the questions asked before an action.
 * Missing values become an empty optional or a neutral wording, not an error.
 */
#include "Tallyfern/notices/logic/NoticesScreenModel.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/Item.h"
#include "Tallyfern/components/logic/GainLossText.h"
#include "Tallyfern/components/logic/SymbolTable.h"

#include <algorithm>
#include <array>

namespace tallyfern::notices {
namespace {

// availableTabs follows this order, so it also decides where correctedTab goes. It has to match
// the order of the view's tab strip for that to be the leftmost tab shown.
constexpr std::array kTabOrder = {NoticeType::dividendChange, NoticeType::billDue,
                                  NoticeType::transferDue, NoticeType::balanceUpdate};
// The tilde comes after all ASCII letters and digits in a plain byte comparison, so entries
// without a value gather at the end of an ascending sort.
constexpr const char* kNoValueSortKey = "~~~";
constexpr int kChangePlaces = 1;

// Only a count of exactly 1 stays singular, so 0 gives "0 days". The word must form its plural
// with a bare "s".
std::string plural(std::int64_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

} // namespace

// ---- Tabs ----

std::string tabTitle(NoticeType type) {
    switch (type) {
    case NoticeType::billDue:
        return "Bills Due";
    case NoticeType::dividendChange:
        return "Dividend Changes";
    case NoticeType::balanceUpdate:
        return "Stale Balances";
    case NoticeType::transferDue:
        return "Transfer Reminders";
    }
    return {};
}

std::string tabSymbol(NoticeType type) {
    switch (type) {
    case NoticeType::billDue:
        return std::string(symbolName("calendar"));
    case NoticeType::dividendChange:
        return std::string(symbolName("arrow.up.arrow.down"));
    case NoticeType::balanceUpdate:
        return std::string(symbolName("clock.arrow.circlepath"));
    case NoticeType::transferDue:
        return std::string(symbolName("link"));
    }
    return {};
}

// Returns copies in their original order, so the result stays valid when the source list changes.
std::vector<NoticeEntryData> entriesOfType(const std::vector<NoticeEntryData>& entries,
                                           NoticeType type) {
    std::vector<NoticeEntryData> result;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(result),
                 [type](const NoticeEntryData& entry) { return entry.notice.type() == type; });
    return result;
}

std::vector<NoticeTab> availableTabs(const std::vector<NoticeEntryData>& entries) {
    std::vector<NoticeTab> tabs;
    for (const NoticeType type : kTabOrder) {
        const auto count = std::count_if(entries.begin(), entries.end(), [type](const auto& entry) {
            return entry.notice.type() == type;
        });
        // A kind without entries gets no tab: two bills and one stale balance give "Bills Due"
        // with 2 and "Stale Balances" with 1.
        if (count > 0) {
            tabs.push_back({type, tabTitle(type), tabSymbol(type), count});
        }
    }
    return tabs;
}

NoticeType correctedTab(NoticeType selected, const std::vector<NoticeTab>& tabs) {
    const bool offered = std::any_of(tabs.begin(), tabs.end(), [selected](const NoticeTab& tab) {
        return tab.type == selected;
    });
    // The test for an empty list comes first because front() on an empty vector is undefined. With
    // nothing offered the selection stays where it is.
    return offered || tabs.empty() ? selected : tabs.front().type;
}

bool showsBatchBar(NoticeType selected, const std::vector<NoticeTab>& tabs) {
    // The selection alone is not enough: correctedTab leaves it on the dividend changes when no
    // entries remain, and the buttons would then have nothing to act on.
    return selected == NoticeType::dividendChange &&
           std::any_of(tabs.begin(), tabs.end(),
                       [](const NoticeTab& tab) { return tab.type == NoticeType::dividendChange; });
}

// ---- Snoozing and batches ----

const std::vector<std::int64_t>& snoozeChoices(NoticeType type) {
    // The lists are static because a reference to them is returned. Stale balances can also be put
    // off for 30 days.
    static const std::vector<std::int64_t> kShort = {1, 3, 7};
    static const std::vector<std::int64_t> kWithMonth = {1, 3, 7, 30};
    return type == NoticeType::balanceUpdate ? kWithMonth : kShort;
}

std::string snoozeChoiceText(std::int64_t days) {
    return plural(days, "day");
}

std::string batchRejectQuestion(std::int64_t count) {
    return "Reject " + plural(count, "dividend change") + "? No payments will be modified.";
}

std::string batchApproveQuestion(std::int64_t count) {
    // One count serves both nouns, each change being taken as one item: 2 gives "2 dividend
    // changes" and "2 items".
    return "Approve " + plural(count, "dividend change") + "? This will update payment rates for " +
           plural(count, "item") + ".";
}

// ---- Dividend table ----

std::optional<Decimal> proposedAmount(const NoticeEntryData& entry) {
    // Two kinds of change carry a rate: an update has the new amount, and an added payment has the
    // amount of that payment. A notice with another change, or with none, has no proposed amount.
    const auto& change = entry.notice.proposedChange();
    if (!change) {
        return std::nullopt;
    }
    if (const auto* update = change->asUpdateDividend()) {
        return update->newAmount;
    }
    if (const auto* add = change->asAddPayment()) {
        return add->payment.amount();
    }
    return std::nullopt;
}

std::string symbolSortValue(const NoticeEntryData& entry) {
    return entry.symbol.value_or(kNoValueSortKey);
}

std::string folderSortValue(const NoticeEntryData& entry) {
    return entry.folderName.value_or(kNoValueSortKey);
}

std::string rateText(const Decimal& rate, Currency currency, const CurrencyFormatter& formatter) {
    return formatter.formatWithMaxFractionDigits(currency, rate, 4);
}

// The change is measured against the current rate: from 0.50 to 0.55 is 0.05 / 0.50 * 100 = 10
// percent, a rise. The current rate must be above zero, which also rules out a division by zero.
// No current rate gives "New", even without a proposed amount; a current rate of zero or a missing
// proposal gives the dash.
ChangeCell changeCell(const NoticeEntryData& entry) {
    const auto proposed = proposedAmount(entry);
    const auto& current = entry.currentDividendAmount;
    if (proposed && current && *current > Decimal(0)) {
        // "+" unless the change is below zero, which keeps its minus and its colour however
        // small.
        const SignedFigure change = signedPercent((*proposed - *current) / *current * Decimal(100),
                                                  kChangePlaces, SignRule::always);
        const ChangeTone tone = change.tone == GainLossTone::gain   ? ChangeTone::rise
                                : change.tone == GainLossTone::loss ? ChangeTone::fall
                                                                    : ChangeTone::unchanged;
        return {change.text, tone};
    }
    if (!current) {
        return {"New", ChangeTone::fresh};
    }
    return {"\u2014", ChangeTone::none};
}

std::string dividendApproveQuestion(const NoticeEntryData& entry, Currency currency,
                                    const CurrencyFormatter& formatter) {
    // What counts is whether a current rate is present, not its size, so a rate of 0 still reads
    // as an update. A missing proposed amount is written as zero.
    const std::string lead =
        entry.currentDividendAmount ? "Update dividend to " : "Add dividend at ";
    return lead + rateText(proposedAmount(entry).value_or(Decimal(0)), currency, formatter) +
           "/yr/share?";
}

// ---- Bills, transfers and balances ----

std::string dueText(const Day& due) {
    // Month, day and year without leading zeros: 5 March 2025 becomes "Due: 3/5/2025".
    return "Due: " + std::to_string(due.month()) + "/" + std::to_string(due.day()) + "/" +
           std::to_string(due.year());
}

bool isOverdue(const Day& due, const Day& today) {
    // A notice due today is not overdue yet; it becomes so on the following day.
    return due < today;
}

std::optional<std::string> dueAmountText(const Notice& notice, const CurrencyFormatter& formatter) {
    // An amount without its currency cannot be written, so both must be present.
    if (!notice.billDueAmount() || !notice.billDueCurrency()) {
        return std::nullopt;
    }
    return formatter.format(*notice.billDueCurrency(), *notice.billDueAmount(), true);
}

std::optional<std::string> transferTargetId(const Notice& notice) {
    const auto& change = notice.proposedChange();
    // Only a change that adjusts a linked balance names a target; a missing change takes the null
    // branch and ends in the same empty result.
    if (const auto* adjust = change ? change->asAdjustLinkedBalance() : nullptr) {
        return adjust->targetItemId;
    }
    return std::nullopt;
}

TransferAction transferAction(const NoticeEntryData& entry, const std::optional<Item>& target,
                              const CurrencyFormatter& formatter) {
    // Without a proposed change there is no balance to adjust, so the question only asks to mark
    // the transfer as done, and the target is not used.
    if (!entry.notice.proposedChange()) {
        return {false, "Mark this transfer as done?", "Mark Done",
                std::string(symbolName("checkmark.circle"))};
    }
    const std::string amount = dueAmountText(entry.notice, formatter).value_or("this transfer");
    const std::string targetName = target ? target->name : "linked item";
    const auto& change = entry.notice.proposedChange();
    const auto* adjust = change->asAdjustLinkedBalance();
    const Decimal delta = adjust ? adjust->delta : Decimal(0);
    // Tested before the sign, so an allocated target gets the "Allocate" wording even for a
    // negative delta.
    if (target && target->subtype == ItemSubtype::allocated) {
        return {true, "Allocate " + amount + " to " + targetName + "?", "Allocate",
                std::string(symbolName("checkmark.circle.fill"))};
    }
    // The sign of the delta only picks the wording; the figure shown comes from the notice's due
    // amount. A delta of -200 reads "withdrawn from", while 200, zero or a change of another kind
    // reads "deposited to".
    if (delta.isNegative()) {
        return {true, "Mark " + amount + " withdrawn from " + targetName + "?", "Mark Done",
                std::string(symbolName("checkmark.circle"))};
    }
    return {true, "Mark " + amount + " deposited to " + targetName + "?", "Mark Done",
            std::string(symbolName("checkmark.circle"))};
}

std::optional<std::string> transferTargetText(const std::optional<Item>& target) {
    if (!target) {
        return std::nullopt;
    }
    return "\u2192 " + target->name;
}

} // namespace tallyfern::notices
