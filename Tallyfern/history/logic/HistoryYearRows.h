#pragma once

// The rows of the history's year table and what the page around it shows: one row per stored
// snapshot and currency with that day's net worth, investment, income and expenses, the table's
// columns and sort orders, the year menu and the choice between the table and its empty states.
//
// Policies:
// - A row is known by its day and currency ("2025-03-07-EUR"): selection and updates in place
//   follow that id, never the row number. A second row of the same day and currency (an
//   imported snapshot and a capture of one day) is told apart by a suffix ("2025-03-07-EUR#2").
// - Sorting compares the exact values (days by date, amounts as decimals), never the texts, and
//   is stable, so rows that tie keep the order in which the year's file holds them.
// - The header with the year menu shows whenever the document has history, so another year can
//   still be chosen while the chosen one is empty or cannot be read.
// - A year whose file could not be read is named as such, never passed off as a year without
//   history.
// Threads: pure functions; safe on any thread.

#include "Model/Records/Currency.h"
#include "Model/Scheduling/Day.h"
#include "Model/Snapshots/SnapshotSummary.h"
#include "Platform/Decimal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

struct UnwrittenYear;

class CurrencyFormatter;

enum class HistoryColumn : std::uint8_t { date, netWorth, investment, income, expenses };
inline constexpr std::size_t kHistoryColumnCount = 5;

// "Date", "Net Worth", "Investment", "Income", "Expenses".
[[nodiscard]] std::string_view historyColumnTitle(HistoryColumn column);

// "2025-03-07-USD".
[[nodiscard]] std::string historyRowId(const Day& day, Currency currency);

struct HistoryYearRow {
    std::string id;
    Day day;
    Currency currency = Currency::USD;
    Decimal netWorth;
    Decimal investment;
    Decimal income;
    Decimal expenses;
    // The five cells: "Today (In Progress)" or the day's text, then the amounts without cents.
    std::array<std::string, kHistoryColumnCount> texts;
    bool isToday = false; // the whole row is set in italics

    [[nodiscard]] const std::string& text(HistoryColumn column) const {
        return texts[static_cast<std::size_t>(column)];
    }
    friend bool operator==(const HistoryYearRow&, const HistoryYearRow&) = default;
};

[[nodiscard]] HistoryYearRow historyYearRow(const SnapshotSummary& summary, const Day& today,
                                            const CurrencyFormatter& formatter);
[[nodiscard]] std::vector<HistoryYearRow>
historyYearRows(const std::vector<SnapshotSummary>& summaries, const Day& today,
                const CurrencyFormatter& formatter);

// Whether "Delete History…" is offered for the row: not for today's, which is the live document
// rather than stored history (deleting today's capture would leave the row as it is).
[[nodiscard]] bool offersHistoryDelete(const HistoryYearRow& row);

// What the alert says when a day's history could not be deleted because its year could not be
// written again without it: the title, the text and the informative text in the user's words,
// and the writer's own reason as the detail, kept out of both texts.
struct HistoryDeleteFailure {
    std::string title;
    std::string text;
    std::string informative;
    std::string detail;
};
[[nodiscard]] HistoryDeleteFailure historyDeleteFailure(const Day& day,
                                                        const UnwrittenYear& unwritten);

struct HistorySort {
    HistoryColumn column = HistoryColumn::date;
    bool ascending = false; // newest day first until the user sorts by a column
    friend bool operator==(const HistorySort&, const HistorySort&) = default;
};
// Negative when a comes before b in ascending order of the column, zero for a tie.
[[nodiscard]] int compareHistoryRows(const HistoryYearRow& a, const HistoryYearRow& b,
                                     HistoryColumn column);
// The rows in the sort's order; ties keep their order in `rows`.
[[nodiscard]] std::vector<HistoryYearRow> sortedHistoryRows(std::vector<HistoryYearRow> rows,
                                                            const HistorySort& sort);

struct HistoryYearMenuEntry {
    std::int64_t year = 0;
    std::string title; // "2025", or "2025 (unreadable)" for a year whose file could not be read
    friend bool operator==(const HistoryYearMenuEntry&, const HistoryYearMenuEntry&) = default;
};
// The years newest first.
[[nodiscard]] std::vector<HistoryYearMenuEntry>
historyYearMenu(const std::vector<std::int64_t>& years, const std::set<std::int64_t>& unreadable);

// The year shown first: the newest, or none without history.
[[nodiscard]] std::optional<std::int64_t>
initialHistoryYear(const std::vector<std::int64_t>& years);

// What the page shows, chosen in this order.
enum class HistoryYearContent : std::uint8_t {
    noHistory,  // the document has no history at all
    loading,    // the year's rows are being computed
    unreadable, // the year has no rows because its file could not be read
    noData,     // the year has no rows
    table,
};
struct HistoryYearFacts {
    bool hasYears = false;
    bool loading = false;
    bool rowsEmpty = true;
    bool yearUnreadable = false;
};
[[nodiscard]] HistoryYearContent historyYearContent(const HistoryYearFacts& facts);

// The empty state of an unreadable year: "History for 2025 Unreadable" and why.
struct HistoryNotice {
    std::string title;
    std::string description;
};
[[nodiscard]] HistoryNotice unreadableYearNotice(std::int64_t year);

} // namespace tallyfern
