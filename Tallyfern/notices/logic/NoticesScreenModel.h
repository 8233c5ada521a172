#pragma once

// The rules of the notices screen, apart from its widgets: which tabs it offers and in which
// order, which tab it shows, and every text and figure of its four lists (the dividend table's
// rates and change cell, the due lines of bills and transfers, a transfer's question and button,
// the snooze choices and the batch questions).
//
// Texts are the screen's own, in English. Amounts go through the injected currency formatter,
// which falls back to plain decimal text. Percentages are computed in decimals and rounded only
// for display.

#include "Model/Notices/NoticeEntryData.h"
#include "Model/Notices/NoticeType.h"
#include "Model/Records/Currency.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;
struct Item;

namespace notices {

// ---- Tabs ----

struct NoticeTab {
    NoticeType type;
    std::string title;
    std::string symbol;
    std::int64_t count = 0;
    friend bool operator==(const NoticeTab&, const NoticeTab&) = default;
};

// "Bills Due", "Dividend Changes", "Stale Balances", "Transfer Reminders".
[[nodiscard]] std::string tabTitle(NoticeType type);
[[nodiscard]] std::string tabSymbol(NoticeType type);
// The tab a new screen shows.
inline constexpr NoticeType kInitialTab = NoticeType::dividendChange;

// The entries of one kind, in the given order.
[[nodiscard]] std::vector<NoticeEntryData>
entriesOfType(const std::vector<NoticeEntryData>& entries, NoticeType type);
// One tab per kind that has entries: dividend changes, bills, transfers, balances.
[[nodiscard]] std::vector<NoticeTab> availableTabs(const std::vector<NoticeEntryData>& entries);
// The tab to show: the selected one while it is offered, else the first offered; the selected
// one when no tab is offered.
[[nodiscard]] NoticeType correctedTab(NoticeType selected, const std::vector<NoticeTab>& tabs);
// The batch bar shows on the dividend tab while it has entries.
[[nodiscard]] bool showsBatchBar(NoticeType selected, const std::vector<NoticeTab>& tabs);

// ---- Snoozing and batches ----

// The snooze choices of rows and of the batch bar; the stale balances add a month.
[[nodiscard]] const std::vector<std::int64_t>& snoozeChoices(NoticeType type);
// "1 day", "3 days".
[[nodiscard]] std::string snoozeChoiceText(std::int64_t days);
// "Reject 2 dividend changes? No payments will be modified."
[[nodiscard]] std::string batchRejectQuestion(std::int64_t count);
// "Approve 2 dividend changes? This will update payment rates for 2 items."
[[nodiscard]] std::string batchApproveQuestion(std::int64_t count);
inline constexpr const char* kConfirmRatesHint =
    "Confirm rates using the company's latest press releases.";

// ---- Dividend table ----

// The yearly rate per share the notice proposes; none for other proposals.
[[nodiscard]] std::optional<Decimal> proposedAmount(const NoticeEntryData& entry);
// The sort keys of the "Symbol" and "Folder" columns: the text, or "~~~" when absent.
[[nodiscard]] std::string symbolSortValue(const NoticeEntryData& entry);
[[nodiscard]] std::string folderSortValue(const NoticeEntryData& entry);
// A rate with at most four fraction digits, in the document currency.
[[nodiscard]] std::string rateText(const Decimal& rate, Currency currency,
                                   const CurrencyFormatter& formatter);

enum class ChangeTone : std::uint8_t { rise, fall, unchanged, fresh, none };
struct ChangeCell {
    std::string text;
    ChangeTone tone;
    friend bool operator==(const ChangeCell&, const ChangeCell&) = default;
};
// "+8.3%" (rise), "-7.7%" (fall), "+0.0%" (unchanged, also for a change too small to show),
// "New" without a current rate, "—" when the current rate is not above zero or nothing is
// proposed.
[[nodiscard]] ChangeCell changeCell(const NoticeEntryData& entry);
// "Update dividend to $1.15/yr/share?" or, without a current rate, "Add dividend at …".
[[nodiscard]] std::string dividendApproveQuestion(const NoticeEntryData& entry, Currency currency,
                                                  const CurrencyFormatter& formatter);

// ---- Bills, transfers and balances ----

// "Due: 3/5/2026".
[[nodiscard]] std::string dueText(const Day& due);
// Due before today; a bill due today is not overdue.
[[nodiscard]] bool isOverdue(const Day& due, const Day& today);
// The amount with cents, when the notice has an amount and a currency.
[[nodiscard]] std::optional<std::string> dueAmountText(const Notice& notice,
                                                       const CurrencyFormatter& formatter);

struct TransferAction {
    // Approve the proposal; otherwise the row only marks the transfer done.
    bool approves = false;
    std::string question;
    std::string buttonTitle;
    std::string symbol;
    friend bool operator==(const TransferAction&, const TransferAction&) = default;
};
// The linked item's id when the notice proposes moving money into it.
[[nodiscard]] std::optional<std::string> transferTargetId(const Notice& notice);
// "Allocate $100.00 to Vacation?", "Mark $100.00 withdrawn from Savings?", "Mark … deposited
// to …?", or the plain done question of a transfer without a linked item.
[[nodiscard]] TransferAction transferAction(const NoticeEntryData& entry,
                                            const std::optional<Item>& target,
                                            const CurrencyFormatter& formatter);
// "→ Savings" under a transfer with a linked item that exists.
[[nodiscard]] std::optional<std::string> transferTargetText(const std::optional<Item>& target);

} // namespace notices
} // namespace tallyfern
