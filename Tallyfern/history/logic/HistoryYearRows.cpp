/*
 * Turns snapshot summaries into the rows of the history table and settles which year, menu and
 * page state go with them. Summaries pass through historyYearRows, which formats each one and
 * makes the ids distinct, and the rows then go to sortedHistoryRows, which orders them by the
 * values kept beside the texts. Today's date, the formatter and the set of unreadable years come
 * in as arguments, so a result depends on nothing held here.
 */
#include "Tallyfern/history/logic/HistoryYearRows.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/DocumentPackage.h"

#include <algorithm>
#include <compare>
#include <unordered_map>

namespace tallyfern {
namespace {

// Compares the largest unit first and goes on to the next one only on a tie: 2024-12-31 comes
// before 2025-01-01 because the years already decide, whatever the months and days say.
std::strong_ordering compareDays(const Day& a, const Day& b) {
    if (auto order = a.year() <=> b.year(); order != 0) {
        return order;
    }
    if (auto order = a.month() <=> b.month(); order != 0) {
        return order;
    }
    return a.day() <=> b.day();
}

// The date column has no amount. compareHistoryRows deals with it before calling this, so the case
// is here only to keep the switch complete, and it shares the expenses result after the switch so
// that each path returns a reference into the row.
const Decimal& amountOf(const HistoryYearRow& row, HistoryColumn column) {
    switch (column) {
    case HistoryColumn::netWorth:
        return row.netWorth;
    case HistoryColumn::investment:
        return row.investment;
    case HistoryColumn::income:
        return row.income;
    case HistoryColumn::expenses:
    case HistoryColumn::date:
        break;
    }
    return row.expenses;
}

} // namespace

bool offersHistoryDelete(const HistoryYearRow& row) {
    return !row.isToday;
}

HistoryDeleteFailure historyDeleteFailure(const Day& day, const UnwrittenYear& unwritten) {
    const std::string year = std::to_string(unwritten.year);
    return {.title = "History Not Deleted",
            .text = "The history for " + day.description() + " could not be deleted.",
            .informative = "The snapshots of " + year +
                           " could not be saved in the document without it, so nothing was "
                           "deleted: the stored history is kept as it was.",
            .detail = unwritten.description()};
}

// Amounts are compared with less-than in both directions, and when neither is smaller the result
// is 0. Net worths of 100 and 250 give -1, and swapped they give 1. sortedHistoryRows relies on
// that 0 to recognise ties.
int compareHistoryRows(const HistoryYearRow& a, const HistoryYearRow& b, HistoryColumn column) {
    if (column == HistoryColumn::date) {
        const auto order = compareDays(a.day, b.day);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const Decimal& left = amountOf(a, column);
    const Decimal& right = amountOf(b, column);
    return left < right ? -1 : (right < left ? 1 : 0);
}

std::string_view historyColumnTitle(HistoryColumn column) {
    switch (column) {
    case HistoryColumn::date:
        return "Date";
    case HistoryColumn::netWorth:
        return "Net Worth";
    case HistoryColumn::investment:
        return "Investment";
    case HistoryColumn::income:
        return "Income";
    case HistoryColumn::expenses:
        return "Expenses";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "";
}

std::string historyRowId(const Day& day, Currency currency) {
    return day.description() + "-" + std::string(code(currency));
}

HistoryYearRow historyYearRow(const SnapshotSummary& summary, const Day& today,
                              const CurrencyFormatter& formatter) {
    HistoryYearRow row;
    row.id = historyRowId(summary.day(), summary.currency());
    row.day = summary.day();
    row.currency = summary.currency();
    row.netWorth = summary.netWorth();
    row.investment = summary.investment();
    row.income = summary.income();
    row.expenses = summary.expenses();
    // Judged by the day alone, so with several currencies each of today's rows carries the mark,
    // and offersHistoryDelete refuses all of them.
    row.isToday = summary.day() == today;
    // Captures the row by reference and reads its currency at the time of the call, so the
    // currency has to be set before the first amount is formatted.
    const auto money = [&](const Decimal& amount) {
        return formatter.format(row.currency, amount, false);
    };
    // The order must match the enumerators of HistoryColumn, because HistoryYearRow::text uses the
    // column's value as the index into this array.
    row.texts = {row.isToday ? std::string("Today (In Progress)") : row.day.description(),
                 money(row.netWorth), money(row.investment), money(row.income),
                 money(row.expenses)};
    return row;
}

std::vector<HistoryYearRow> historyYearRows(const std::vector<SnapshotSummary>& summaries,
                                            const Day& today, const CurrencyFormatter& formatter) {
    std::vector<HistoryYearRow> rows;
    rows.reserve(summaries.size());
    // Counts the ids as they are before a suffix is added. Three rows of 2025-03-07 in EUR become
    // "2025-03-07-EUR", "2025-03-07-EUR#2" and "2025-03-07-EUR#3". The suffix follows the order of
    // the summaries, so ids have to be given before any sorting.
    std::unordered_map<std::string, int> seen;
    for (const auto& summary : summaries) {
        rows.push_back(historyYearRow(summary, today, formatter));
        // An imported snapshot and a capture of one day give two rows of one day and currency;
        // the later one gets a suffix so that every row of the table can be told apart.
        const int count = ++seen[rows.back().id];
        if (count > 1) {
            rows.back().id += "#" + std::to_string(count);
        }
    }
    return rows;
}

std::vector<HistoryYearRow> sortedHistoryRows(std::vector<HistoryYearRow> rows,
                                              const HistorySort& sort) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&sort](const HistoryYearRow& a, const HistoryYearRow& b) {
                         const int order = compareHistoryRows(a, b, sort.column);
                         // Descending order swaps the test instead of reversing the sorted rows.
                         // Two rows that tie give false either way, so the stable sort leaves them
                         // in their incoming order in both directions.
                         return sort.ascending ? order < 0 : order > 0;
                     });
    return rows;
}

std::vector<HistoryYearMenuEntry> historyYearMenu(const std::vector<std::int64_t>& years,
                                                  const std::set<std::int64_t>& unreadable) {
    std::vector<std::int64_t> newestFirst = years;
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
    // std::unique drops only neighbouring duplicates, so it depends on the sort just before: 2024,
    // 2025, 2024 becomes 2025, 2024, 2024 and then 2025, 2024.
    newestFirst.erase(std::unique(newestFirst.begin(), newestFirst.end()), newestFirst.end());
    std::vector<HistoryYearMenuEntry> entries;
    for (const std::int64_t year : newestFirst) {
        std::string title = std::to_string(year);
        if (unreadable.contains(year)) {
            title += " (unreadable)";
        }
        entries.push_back({year, std::move(title)});
    }
    return entries;
}

std::optional<std::int64_t> initialHistoryYear(const std::vector<std::int64_t>& years) {
    if (years.empty()) {
        return std::nullopt;
    }
    // Searches for the largest year, so the list may come in any order. The empty list has to be
    // turned away first, because there would be no element to dereference.
    return *std::max_element(years.begin(), years.end());
}

// The order of the tests matters. A year being loaded can have no rows yet, so loading is tested
// before emptiness, or the page would claim there is no data. An unreadable year that still has
// rows, such as today's live ones, shows the table.
HistoryYearContent historyYearContent(const HistoryYearFacts& facts) {
    if (!facts.hasYears) {
        return HistoryYearContent::noHistory;
    }
    if (facts.loading) {
        return HistoryYearContent::loading;
    }
    if (facts.rowsEmpty) {
        return facts.yearUnreadable ? HistoryYearContent::unreadable : HistoryYearContent::noData;
    }
    return HistoryYearContent::table;
}

HistoryNotice unreadableYearNotice(std::int64_t year) {
    const std::string name = std::to_string(year);
    return {"History for " + name + " Unreadable",
            "The history file for " + name +
                " could not be read. It is kept as it is; the other years are not affected."};
}

} // namespace tallyfern
