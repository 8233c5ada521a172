/*
 * Checks the step from snapshot summaries to what the year table shows: row ids and texts, sort
 * order, the year menu, the choice between table and placeholder, and the wording of failures. The
 * functions under test take their input as arguments, today's date included, so no loader,
 * provider or executor is involved. Rows are built first and then sorted, and the sort tests
 * compare row ids because an id names both the day and the currency.
 */
#include "Tallyfern/history/logic/HistoryYearRows.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Snapshots/SnapshotRows.h"
#include "Model/Store/DocumentPackage.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace testrows;

// A fixed date keeps the expected "Today (In Progress)" text independent of the day on which the
// tests run.
const Day kToday2025(2025, 3, 14);

// One checking balance is the whole content of the summary, so its net worth equals the given
// amount. The currency goes to both the item and the summary so that the two agree.
SnapshotSummary checkingSummary(const Day& day, Decimal amount, Currency currency = Currency::USD) {
    const std::vector<ItemSnapshot> rows = {
        balance("chk", ItemSubtype::checking, amount, day, currency)};
    return SnapshotSummary::balancesOf(day, false, rows, currency);
}

std::vector<std::string> idsOf(const std::vector<HistoryYearRow>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) {
        ids.push_back(row.id);
    }
    return ids;
}

TEST(HistoryYearRowsTest, RowIdsAndTexts) {
    struct Case {
        const char* name;
        SnapshotSummary summary;
        std::string id;
        std::string dateText;
        std::string netWorthText;
        bool italic;
    };
    // The net worth text has no cents and is rounded, so 1234.56 becomes "€1,235". Today's row
    // replaces the date text but keeps the dated id, so the id does not depend on which day is
    // today.
    const Case cases[] = {
        {"euro day", checkingSummary(Day(2025, 3, 7), Decimal::precise("1234.56"), Currency::EUR),
         "2025-03-07-EUR", "2025-03-07", "€1,235", false},
        {"dollar day", checkingSummary(Day(2025, 3, 7), 500), "2025-03-07-USD", "2025-03-07",
         "$500", false},
        {"today is in progress", checkingSummary(kToday2025, 500), "2025-03-14-USD",
         "Today (In Progress)", "$500", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = historyYearRow(c.summary, kToday2025, CurrencyFormatter::shared("en_US"));
        EXPECT_EQ(row.id, c.id);
        EXPECT_EQ(row.text(HistoryColumn::date), c.dateText);
        EXPECT_EQ(row.text(HistoryColumn::netWorth), c.netWorthText);
        EXPECT_EQ(row.isToday, c.italic);
    }
}

TEST(HistoryYearRowsTest, TwoSnapshotsOfOneDayGiveRowsWithTheirOwnIds) {
    // Repeats are counted by day and currency together. The second USD row gets "#2", while the
    // EUR row of the same day comes third and still needs no suffix.
    const auto rows =
        historyYearRows({checkingSummary(kToday2025, 100), checkingSummary(kToday2025, 200),
                         checkingSummary(kToday2025, 300, Currency::EUR)},
                        kToday2025, CurrencyFormatter::shared("en_US"));
    EXPECT_EQ(idsOf(rows),
              (std::vector<std::string>{"2025-03-14-USD", "2025-03-14-USD#2", "2025-03-14-EUR"}));
}

TEST(HistoryYearRowsTest, SortOrders) {
    const auto& formatter = CurrencyFormatter::shared("en_US");
    // Load order: a day in euros then dollars, as one snapshot gives them, around other days.
    const auto rows = historyYearRows({checkingSummary(Day(2025, 1, 3), 9000),
                                       checkingSummary(Day(2025, 3, 7), 200, Currency::EUR),
                                       checkingSummary(Day(2025, 3, 7), 10000),
                                       checkingSummary(Day(2025, 2, 7), 10000)},
                                      kToday2025, formatter);
    // The ids are in the expected order after sorting. Each case sorts the same rows afresh, so no
    // case builds on the order left by another.
    struct Case {
        const char* name;
        HistorySort sort;
        std::vector<std::string> ids;
    };
    // The default sort is by date, descending. Ties keep load order in both directions: EUR stays
    // ahead of USD on March 7, and of the two 10000 rows March 7 stays ahead of February 7. A
    // descending sort is therefore not the ascending result reversed, which would swap the tied
    // rows.
    const Case cases[] = {
        {"newest first; one day's currencies keep their order",
         {},
         {"2025-03-07-EUR", "2025-03-07-USD", "2025-02-07-USD", "2025-01-03-USD"}},
        {"oldest first",
         {HistoryColumn::date, true},
         {"2025-01-03-USD", "2025-02-07-USD", "2025-03-07-EUR", "2025-03-07-USD"}},
        // As texts, "$10,000" would sort before "$9,000".
        {"net worth by value, ties in load order",
         {HistoryColumn::netWorth, true},
         {"2025-03-07-EUR", "2025-01-03-USD", "2025-03-07-USD", "2025-02-07-USD"}},
        {"net worth descending",
         {HistoryColumn::netWorth, false},
         {"2025-03-07-USD", "2025-02-07-USD", "2025-01-03-USD", "2025-03-07-EUR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(sortedHistoryRows(rows, c.sort)), c.ids);
    }
}

TEST(HistoryYearRowsTest, YearMenuNewestFirstAndNamesUnreadableYears) {
    // The years come in ascending, as the loader lists them, and the menu turns them round. The
    // year opened first is the newest, and an empty list gives no year at all.
    const std::vector<std::int64_t> years = {2023, 2024, 2025};
    EXPECT_EQ(historyYearMenu(years, {2024}),
              (std::vector<HistoryYearMenuEntry>{
                  {2025, "2025"}, {2024, "2024 (unreadable)"}, {2023, "2023"}}));
    EXPECT_EQ(initialHistoryYear(years), 2025);
    EXPECT_EQ(initialHistoryYear({}), std::nullopt);
}

TEST(HistoryYearRowsTest, ContentChoice) {
    struct Case {
        const char* name;
        HistoryYearFacts facts;
        HistoryYearContent content;
    };
    // The flags are positional; across these cases they stand for history being present, work in
    // progress, no rows, and something unreadable. The unreadable notice needs both of the last
    // two: with rows to show, the table wins even though part of the year could not be read.
    const Case cases[] = {
        {"no history at all", {false, false, true, false}, HistoryYearContent::noHistory},
        {"computing", {true, true, true, false}, HistoryYearContent::loading},
        {"year without rows", {true, false, true, false}, HistoryYearContent::noData},
        {"unreadable year is not an empty year",
         {true, false, true, true},
         HistoryYearContent::unreadable},
        {"partly readable year shows its rows",
         {true, false, false, true},
         HistoryYearContent::table},
        {"rows", {true, false, false, false}, HistoryYearContent::table},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(historyYearContent(c.facts), c.content);
    }
    EXPECT_EQ(unreadableYearNotice(2024).title, "History for 2024 Unreadable");
}

// A day whose year cannot be written again is told in the user's words: the day, the year, that
// nothing changed; the writer's reason is the detail alone.
TEST(HistoryYearRowsTest, AFailedDeletionSaysWhatFailedInTheUsersWords) {
    // The reason has to be a non-empty text, since an empty one would be found in every string and
    // the search below would fail.
    const UnwrittenYear unwritten{2024, "Null cannot be stored in a property list."};
    const HistoryDeleteFailure failure = historyDeleteFailure(Day(2024, 3, 3), unwritten);
    EXPECT_EQ(failure.title, "History Not Deleted");
    EXPECT_EQ(failure.text, "The history for 2024-03-03 could not be deleted.");
    EXPECT_EQ(failure.informative,
              "The snapshots of 2024 could not be saved in the document without it, so nothing "
              "was deleted: the stored history is kept as it was.");
    EXPECT_EQ(failure.detail, unwritten.description());
    // The detail is left out of this loop because it may carry the reason. Streaming the text
    // names the offending string when a check fails.
    for (const std::string& text : {failure.title, failure.text, failure.informative})
        EXPECT_EQ(text.find(unwritten.reason), std::string::npos) << text;
}

} // namespace
} // namespace tallyfern
