#pragma once

// The rows of a day's comparison grid: one row per line of a SnapshotDiff, filed under its
// section, with every text written out once (amounts without cents, share counts, signed changes,
// percentages) and what the grid needs to colour a change and mark an added or removed item.
//
// Policies:
// - A change is the exact difference, rounded once as it is written; its own sign decides its
//   sign and colour, so a change too small to show still reads as the rise or fall it is. A
//   change of money is written as the narrative writes it (signedChangeText: "+", or the
//   formatter's own minus), so a summary line and its sentence read one text; a share count's
//   carries "+" or the hyphen-minus "-". A zero change has no sign.
// - A percentage is taken against the base's magnitude, so a change toward more carries "+"
//   even when the base is negative (a negative net worth that improves reads as a rise).
// - The "Debt" line holds the debts as the summary signs them: negative while money is owed.
//   It is judged as a balance, so a debt that grows (its total falls further below zero) is a
//   worsening, and one that shrinks an improvement. "Expenses" is the one line where a rise is
//   unfavourable.
// - Percentages are rounded as every percentage is (ties away from zero, on the exact decimal)
//   and written with the C locale's digits, whatever the process locale.
// Threads: pure functions; safe on any thread.

#include "Model/Records/Currency.h"
#include "Model/Snapshots/SnapshotDiff.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

// The sections of the grid, in the order they are shown.
enum class DiffSection : std::uint8_t { summary, income, expenses, shares, movers, added, removed };

[[nodiscard]] std::string_view code(DiffSection section);
// None for a text that names no section.
[[nodiscard]] std::optional<DiffSection> parseDiffSection(std::string_view text);
// "Summary", "Income", …, "Notable Movers", "Added", "Removed".
[[nodiscard]] std::string diffSectionTitle(DiffSection section);

enum class DiffBadge : std::uint8_t { added, removed };

// How a change is coloured: the secondary colour, green or red.
enum class ChangeTone : std::uint8_t { neutral, favourable, unfavourable };

struct DiffRow {
    std::string id;                          // the section's prefix, then an item id or a label
    std::string name;                        // a label, an item name or a ticker symbol
    std::string value;                       // may be empty
    std::optional<std::string> delta;        // none: the cell stays empty
    std::optional<std::string> deltaPercent; // shown when there is no badge
    Decimal deltaRaw;
    bool positiveIsGood = true;
    std::optional<DiffBadge> badge;

    [[nodiscard]] ChangeTone tone() const;
    friend bool operator==(const DiffRow&, const DiffRow&) = default;
};

using DiffRows = std::map<DiffSection, std::vector<DiffRow>>;

// What the rows are built from: a comparison's currency and lists, as plain values.
struct DiffContents {
    Currency currency = Currency::USD;
    std::vector<SnapshotDiff::SummaryField> summary;
    std::vector<SnapshotDiff::CashFlowChange> incomeChanges;
    std::vector<SnapshotDiff::CashFlowChange> expenseChanges;
    std::vector<SnapshotDiff::ShareChange> shareChanges;
    std::vector<SnapshotDiff::InvestmentMover> movers;
    std::vector<SnapshotDiff::ItemStub> added;
    std::vector<SnapshotDiff::ItemStub> removed;

    [[nodiscard]] static DiffContents of(const SnapshotDiff& diff);
};

// The summary section always, possibly empty; every other section only when the diff's list
// for it has entries, one row per entry in the diff's order. An item without a market value
// that is listed as added or removed under income or expenses, with its yearly amount, is not
// listed again under "Added" or "Removed"; an item with a value always is.
[[nodiscard]] DiffRows buildDiffRows(const DiffContents& diff, const CurrencyFormatter& formatter);
[[nodiscard]] DiffRows buildDiffRows(const SnapshotDiff& diff, const CurrencyFormatter& formatter);

// The change against its base in percent: none for a zero base; whole numbers from 10 percent
// up, cut toward zero ("+33%", "-250%"), one decimal below ("+2.5%", "-0.3%", "+0.0%").
[[nodiscard]] std::optional<std::string> percentChangeText(const Decimal& change,
                                                           const Decimal& base);

// The rows of the income or expenses section.
[[nodiscard]] std::vector<DiffRow>
cashFlowRows(const std::vector<SnapshotDiff::CashFlowChange>& changes, DiffSection section,
             bool positiveIsGood, Currency currency, const CurrencyFormatter& formatter);

} // namespace tallyfern
