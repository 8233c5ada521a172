/*
 * Checks the way from CSV text to stored snapshots: reading dates and amounts, letting the user
 * confirm rows, and writing the chosen ones into a document package. The reader tests call the
 * parsing functions directly, while the model tests drive a model over a store and package built
 * by a shared fixture. A model goes from parse to a confirming phase, may need consents there, and
 * then importRows ends in done, in an error, or back in confirming. Where timing matters, a
 * manually run executor holds background and main-thread work apart, so that a test can look at
 * the package between the two. The package's own tree is the evidence for what was or was not
 * written.
 */
#include "Tallyfern/imports/logic/CsvText.h"
#include "Tallyfern/imports/logic/ImportTexts.h"
#include "Tallyfern/imports/logic/SnapshotCsvReader.h"
#include "Tallyfern/imports/logic/SnapshotImportModel.h"

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/FileNode.h"
#include "Model/Store/Scenario.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Executor.h"
#include "Platform/Lzfse.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern::csv {
namespace {

// A bare year stands for its last day, so "2023" reads as 2023-12-31. The year 1582 is refused
// even with a month and day, 9999 is accepted and 10000 is not. Surrounding blanks are dropped and
// an empty piece between dashes is passed over, so "2023--12-31" still has three pieces, while
// "2023-1-2-3" has four and fails.
TEST(SnapshotCsvReaderTest, DatesReadInThreeFormsWithinTheCalendar) {
    struct Case {
        const char* text;
        // Empty means the text must be refused; a refused date is never rounded to a near one, as
        // 2023-02-29 shows beside the leap day of 2024.
        std::optional<Day> day;
    };
    const Case cases[] = {
        {"2023", Day(2023, 12, 31)},
        {"1582", std::nullopt},
        {"10000", std::nullopt},
        {"9999", Day(9999, 12, 31)},
        {"12/31/2023", Day(2023, 12, 31)},
        {"2023-12-31", Day(2023, 12, 31)},
        {" 2023-12-31\t", Day(2023, 12, 31)},
        {"2023/12/31", std::nullopt},
        {"01/05/24", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2024-02-29", Day(2024, 2, 29)},
        {"2023--12-31", Day(2023, 12, 31)},
        {"2023-12-31T10:00", std::nullopt},
        {"31.12.2023", std::nullopt},
        {"1582-12-31", std::nullopt},
        {"2023-12", std::nullopt},
        {"2023-1-2-3", std::nullopt},
        {"", std::nullopt},
        {"+2023", std::nullopt},
        {"99999999999999999999-1-1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseImportDate(c.text), c.day) << c.text;
    }
}

// The order of the fields is also the column order the reader assumes for a file without a header,
// after the date. The amounts are kept as text so that the tables stay short and each is turned
// into a decimal at the comparison.
struct Totals {
    const char* cash;
    const char* debt;
    const char* cost;
    const char* value;
    const char* asset;
    const char* income;
    const char* expenses;
};

// Both sides are compared as decimals, not as text, so a cell "$1,234.50" in quotes matches an
// expected "1234.5".
void expectTotals(const ParsedSnapshotRow& row, const Totals& totals) {
    EXPECT_EQ(row.cash, Decimal::precise(totals.cash));
    EXPECT_EQ(row.debt, Decimal::precise(totals.debt));
    EXPECT_EQ(row.investmentCost, Decimal::precise(totals.cost));
    EXPECT_EQ(row.investmentValue, Decimal::precise(totals.value));
    EXPECT_EQ(row.asset, Decimal::precise(totals.asset));
    EXPECT_EQ(row.income, Decimal::precise(totals.income));
    EXPECT_EQ(row.expenses, Decimal::precise(totals.expenses));
}

// Each case holds one data line, so that its totals, issues and line number can be checked
// together. Without a header the columns are taken by position: in "2023,1,,,,,(500),-3" the four
// empty cells leave debt, cost, value and asset at zero, and the last two cells are income and
// expenses.
TEST(SnapshotCsvReaderTest, LinesBecomeDatedTotals) {
    struct Case {
        const char* name;
        std::string text;
        Totals totals;
        // An issue does not remove the row. The amount at fault counts as zero, as with the debt
        // "n/a", and a negative income or expense does too, whereas a negative debt such as
        // "(500)" is accepted as -500. The ambiguous amount is the exception: its two readings 1
        // and 234.5 stay in the row beside the issue.
        std::vector<std::string> issues;
        std::size_t lineNumber;
    };
    const Case cases[] = {
        {"full header",
         "Date,Cash,Debt,Investment_Cost,Investment_Value,Asset,Income,Expenses\n"
         "2023-12-31,1,2,3,4,5,6,7",
         {"1", "2", "3", "4", "5", "6", "7"},
         {},
         2},
        {"aliases",
         "Period,Savings,Owed,Portfolio\n2023,10,20,30",
         {"10", "20", "0", "30", "0", "0", "0"},
         {},
         2},
        {"any order", "Expenses,Date\n9,2023", {"0", "0", "0", "0", "0", "0", "9"}, {}, 2},
        {"spaced names: Investment Cost is the value column, Cost Basis the cost",
         "Date,Investment Cost,Investment Value,Cost Basis\n2023,1,2,3",
         {"0", "0", "3", "1", "0", "0", "0"},
         {},
         2},
        {"Holiday is a date, Assets an asset",
         "Holiday,Assets\n2023,5",
         {"0", "0", "0", "0", "5", "0", "0"},
         {},
         2},
        {"no header", "2023-12-31,5000,1200", {"5000", "1200", "0", "0", "0", "0", "0"}, {}, 1},
        {"only a date", "2023", {"0", "0", "0", "0", "0", "0", "0"}, {}, 1},
        // One sum of money or two values, the short line fits its columns either way.
        {"an unquoted grouped amount in a short line",
         "2023,$1,234.50",
         {"1", "234.5", "0", "0", "0", "0", "0"},
         {"Could not tell whether \"$1,234.50\" is one amount or the values \"$1\" and "
          "\"234.50\"; write amounts that hold a comma in quotes"},
         1},
        {"quoted grouping and parentheses",
         "2023,\"$1,234.50\",(500), 7 ",
         {"1234.5", "-500", "7", "0", "0", "0", "0"},
         {},
         1},
        {"unreadable debt",
         "2023,1,n/a",
         {"1", "0", "0", "0", "0", "0", "0"},
         {"Could not parse debt: \"n/a\""},
         1},
        {"blank value", "2023,   ,2", {"0", "2", "0", "0", "0", "0", "0"}, {}, 1},
        {"negative flows are issues",
         "2023,1,,,,,(500),-3",
         {"1", "0", "0", "0", "0", "0", "0"},
         {"Income cannot be negative: \"(500)\"", "Expenses cannot be negative: \"-3\""},
         1},
        {"CR LF numbering", "Date,Cash\r\n2023,1", {"1", "0", "0", "0", "0", "0", "0"}, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SnapshotParseResult result = parseSnapshotRows(c.text);
        EXPECT_EQ(result.error, std::nullopt);
        // The empty line that a CR LF pair leaves between its two characters must not be reported
        // as skipped.
        EXPECT_TRUE(result.skippedLines.empty());
        // The checks below index the first row, so the test has to stop here if there is none.
        ASSERT_EQ(result.rows.size(), 1U);
        expectTotals(result.rows[0], c.totals);
        EXPECT_EQ(result.rows[0].issues, c.issues);
        EXPECT_EQ(result.rows[0].lineNumber, c.lineNumber);
        // A row starts selected even when it has issues; leaving it out is decided later, by the
        // model.
        EXPECT_TRUE(result.rows[0].isSelected);
    }
}

TEST(SnapshotCsvReaderTest, RefusalsAndSkippedLines) {
    struct Case {
        const char* name;
        std::string text;
        // Set when the file as a whole is refused; a line that cannot be used goes into the
        // skipped list and leaves this empty.
        std::optional<std::string> error;
        std::vector<SkippedLine> skipped;
    };
    const Case cases[] = {
        {"two keywords, no date",
         "When,Income,Expenses",
         "Could not find required \"date\" column. Check that your header row uses recognized "
         "column names.",
         {}},
        {"one keyword is data",
         "When,Income",
         std::nullopt,
         {{1, "Could not parse date: \"When\""}}},
        {"date column beyond the line",
         "Cash,Debt,Date\n1,2\n\n1,2,2023",
         std::nullopt,
         {{2, "Not enough fields"}}},
        {"empty text", "", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SnapshotParseResult result = parseSnapshotRows(c.text);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.skippedLines, c.skipped);
    }
}

TEST(SnapshotCsvReaderTest, RowsComeSortedByDayKeepingFileOrderWithinADay) {
    const auto result = parseSnapshotRows("2024-03-01,1\n2023-12-31,2\n2024-01-15,3\n2023-12-31,4");
    std::vector<std::pair<Day, std::size_t>> order;
    for (const auto& row : result.rows) {
        order.emplace_back(row.day, row.lineNumber);
    }
    EXPECT_EQ(order, (std::vector<std::pair<Day, std::size_t>>{{Day(2023, 12, 31), 2},
                                                               {Day(2023, 12, 31), 4},
                                                               {Day(2024, 1, 15), 3},
                                                               {Day(2024, 3, 1), 1}}));
}

// Gives each test a store with a GBP scenario and an empty package joined to it. The helpers
// change or read the package's files directly, so a test can prepare a damaged year or compare
// stored bytes without going through the model.
class SnapshotImportModelTest : public ::testing::Test {
protected:
    SnapshotImportModelTest() {
        Scenario scenario(ScenarioInfo("s", "Finances", Currency::GBP), {}, {}, {}, {});
        m_store = ScenarioStore::create(scenario, std::make_shared<FakeClock>());
        m_package = std::make_shared<DocumentPackage>();
        m_store->setDocumentPackage(m_package);
    }

    // Puts a snapshot without items on the given day. With imported false it stands for a snapshot
    // the application captured itself, which an import may replace only with a separate consent.
    void store(const Day& day, bool imported) {
        m_package->setImportedSnapshots({Snapshot(day, ItemSnapshotRows{}, imported, {})});
    }
    // Changes the tree that the package hands out from write, and relies on later calls to write
    // returning the same tree. Any file already there under that name is replaced.
    void putYearFile(std::string_view name, std::string bytes) {
        auto root = m_package->write(std::nullopt, std::nullopt).tree;
        auto folder = root->child("snapshots");
        // A package that has stored no snapshot may not have the folder yet.
        if (!folder) {
            folder = FileNode::makeDirectory();
            root->setChild("snapshots", folder);
        }
        folder->setChild(name, FileNode::makeFile(std::move(bytes)));
    }
    // The default bytes cannot be read as a year file; a test passes its own bytes when the file
    // should be readable up to a point.
    void damageYear(std::string_view name, std::string bytes = "damaged") {
        putYearFile(name, std::move(bytes));
    }
    // The same files under a package that has read none of them.
    void reopenPackage() {
        // The files are copied out of the old package before the pointer is replaced. The store
        // must then be given the new package as well, or the model would go on working with the
        // old one while the test looks at the new.
        m_package = std::make_shared<DocumentPackage>(
            m_package->write(std::nullopt, std::nullopt).tree->copyTree());
        m_store->setDocumentPackage(m_package);
    }
    // Returns the nodes themselves, not their contents, so two results are equal only if no year
    // file was exchanged. The map shares ownership of the nodes, which keeps replaced files alive
    // and counts in their use count. The snapshots folder must exist.
    [[nodiscard]] std::map<std::string, std::shared_ptr<FileNode>> yearNodes() const {
        const auto& children =
            m_package->write(std::nullopt, std::nullopt).tree->child("snapshots")->children();
        return {children.begin(), children.end()};
    }
    // Returns a copy of the bytes, which stays as it was when the package changes later. Both the
    // folder and the named file must exist.
    [[nodiscard]] std::string yearFile(std::string_view name) const {
        return *m_package->write(std::nullopt, std::nullopt)
                    .tree->child("snapshots")
                    ->child(name)
                    ->contents();
    }

    std::shared_ptr<ScenarioStore> m_store;
    std::shared_ptr<DocumentPackage> m_package;
};

// Of four rows, the one of 2023 has an unreadable amount and the last is deselected by hand, which
// leaves one row each for 2022 and January 2024.
TEST_F(SnapshotImportModelTest, ChosenRowsBecomeImportedSnapshotsAndTheWindowIsTold) {
    SnapshotImportModel model(*m_store);
    std::vector<std::set<std::int64_t>> written;
    model.setWrittenHandler([&](const std::set<std::int64_t>& years) { written.push_back(years); });
    model.parse("Date,Cash,Debt\n2022-06-30,1000,250\n2023-12-31,x\n2024-01-31,5\n2024-02-29,7");
    ASSERT_EQ(model.phase(), ImportPhase::confirming());
    // Rows are in day order, so index 3 is 2024-02-29.
    model.toggleRow(model.rows()[3].id);
    // A row with an error blocks the import until the user accepts that it will be left out.
    EXPECT_FALSE(model.canImport());
    model.setErrorsAcknowledged(true);
    ASSERT_TRUE(model.canImport());
    model.importRows();

    // The two skipped are the row with the error and the deselected one; both count the same in
    // the result.
    EXPECT_EQ(model.phase(), ImportPhase::done(2, 2));
    EXPECT_EQ(importedSummaryText(2, 2, "snapshot"), "2 snapshots imported, 2 skipped.");
    // The handler is called once for the whole run, with the years that were written, not once per
    // row or year.
    EXPECT_EQ(written, (std::vector<std::set<std::int64_t>>{{2022, 2024}}));
    const auto stored2022 = m_package->snapshots(2022);
    ASSERT_EQ(stored2022.size(), 1U);
    EXPECT_TRUE(stored2022[0].imported);
    const auto& rows = stored2022[0].items;
    // Cash 1000 and debt 250 become one item each, in that order; totals of zero leave no item.
    // Their currency comes from the scenario, as the CSV names none.
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0]->itemId(), "import-cash");
    EXPECT_EQ(rows[1]->itemId(), "import-debt");
    EXPECT_EQ(rows[1]->currency(), Currency::GBP);
    EXPECT_TRUE(m_package->snapshots(2023).empty());
    EXPECT_EQ(m_package->snapshots(2024).size(), 1U);
}

// The sheet offers the rows each file's one decision reads: ordinary files whatever their trailing
// commas, and a file that groups, its row that reads two ways named.
TEST_F(SnapshotImportModelTest, TheSheetOffersTheRowsTheFileReads) {
    struct Case {
        const char* text;
        std::string button;
        // Rows the model counts as errors; they are missing from the number on the button.
        std::size_t errors;
        // Left empty, it skips the check of the amounts rather than demanding that no row is
        // offered.
        std::vector<std::string> cashAndDebt = {}; // of the rows offered, where checked
    };
    // An empty extra cell from a trailing comma does no harm, but in the third case the second
    // line has a filled cell more than the header has columns and becomes an error. Thus one of
    // its two rows is left on the button.
    const Case kCases[] = {
        {"Date,Cash,Debt\n2024-01-31,500,100,\n2024-02-29,600,200,\n2024-03-31,650,150,\n",
         "Import 3 Snapshots", 0},
        // A spreadsheet quotes the one figure that holds a comma.
        {"Date,Cash,Debt\n2024-01-31,\"1,500\",100\n2024-02-29,600,200\n2024-03-31,650,150\n",
         "Import 3 Snapshots",
         0,
         {"1500/100", "600/200", "650/150"}},
        {"Date,Cash,Debt\n2024-01-31,1500,100\n2024-02-29,600,200,3\n", "Import 1 Snapshots", 1},
        {"Date,Cash,Debt,Investment_Value,Asset\n2024-01-31,15000.00,(1,412.95)\n"
         "2024-02-29,14000.00,2,865.14\n",
         "Import 1 Snapshots", 1},
        // Typed bare beside the quoted figure, "$2,600.00" reads two ways: an error, never cash of
        // $2 and a debt of $600.
        {"Date,Cash,Debt,Income\n2024-01-31,\"1,500\",100,5\n2024-02-29,$2,600.00,\n",
         "Import 1 Snapshots",
         1,
         {"1500/100"}},
        // "$16,769.42" is one sum of money; whether "$66,596" is one the file does not say: an
        // error, never an asset of $66 and an income of $596.
        {"2024-04-30,$500,$80\n2024-05-31,$550,$82.22,,$16,769.42,$66,596\n",
         "Import 1 Snapshots",
         1,
         {"500/80"}},
        // A file that writes its thousands without a comma: "$69" and "284.80" are two values.
        {"2024-01-28,$7602,,$69,284.80,5.00\n", "Import 1 Snapshots", 0, {"7602/0"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        SnapshotImportModel model(*m_store);
        model.parse(c.text);
        ASSERT_EQ(model.phase(), ImportPhase::confirming());
        EXPECT_EQ(importButtonText(model.rowsToImport().size(), "Snapshots"), c.button);
        EXPECT_EQ(model.errorRows().size(), c.errors);
        if (!c.cashAndDebt.empty()) {
            std::vector<std::string> read;
            for (const ParsedSnapshotRow& row : model.rowsToImport()) {
                // Written as cash/debt without grouping, so "1500/100" shows that the quoted
                // "1,500" was read as one amount and did not push the debt into the next column.
                read.push_back(row.cash.toString() + "/" + row.debt.toString());
            }
            EXPECT_EQ(read, c.cashAndDebt);
        }
    }
}

// The bare years stand for 31 December, so the first two rows meet stored days and the third does
// not. Both are named as replaced, but only 2023 was captured and needs the extra consent.
TEST_F(SnapshotImportModelTest, ReplacedDaysAreNamedAndCapturesNeedTheirOwnConsent) {
    store(Day(2023, 12, 31), false);
    store(Day(2022, 12, 31), true);
    SnapshotImportModel model(*m_store);
    model.parse("2022,1\n2023,2\n2024,3");
    EXPECT_EQ(model.replacedDays(), (std::vector<Day>{Day(2022, 12, 31), Day(2023, 12, 31)}));
    EXPECT_EQ(model.replacedCapturedDays(), std::vector<Day>{Day(2023, 12, 31)});
    EXPECT_FALSE(model.canImport());
    // Called although canImport is false, to show that importRows itself refuses: the phase stays
    // confirming and the captured snapshot is untouched.
    model.importRows();
    EXPECT_EQ(model.phase(), ImportPhase::confirming());
    EXPECT_FALSE(m_package->snapshots(2023)[0].imported);

    model.setCapturedReplacementAcknowledged(true);
    model.importRows();
    EXPECT_EQ(model.phase(), ImportPhase::done(3, 0));
    EXPECT_TRUE(m_package->snapshots(2023)[0].imported);
}

// The unreadable year turns its row into an error while the file is parsed, so accepting the
// errors lets the row of 2024 through and leaves 2023 alone.
TEST_F(SnapshotImportModelTest, AnUnreadableYearFileIsNeverWrittenOver) {
    damageYear("2023.plist");
    SnapshotImportModel model(*m_store);
    model.parse("2023-06-30,1\n2024,2");
    ASSERT_EQ(model.errorRows().size(), 1U);
    EXPECT_EQ(model.errorRows()[0].issues,
              std::vector<std::string>{"The stored snapshots of 2023 cannot be read; nothing is "
                                       "imported into 2023 so that they are kept."});
    model.setErrorsAcknowledged(true);
    model.importRows();
    EXPECT_EQ(model.phase(), ImportPhase::done(1, 1));
    const auto folder = m_package->write(std::nullopt, std::nullopt).tree->child("snapshots");
    // The bytes must still be in place under their own name, and the empty list below shows that
    // the file was not moved aside to make room for a new one.
    EXPECT_EQ(*folder->child("2023.plist")->contents(), "damaged");
    EXPECT_TRUE(m_package->takeSetAsideFiles().empty());
}

// A year that reads but cannot be written back takes nothing and keeps what it stored; the
// other years are imported, and the run ends saying which year and why.
TEST_F(SnapshotImportModelTest, AYearThatCannotBeWrittenKeepsItsSnapshotsAndTheRunSaysSo) {
    putYearFile("2024.plist",
                test::readFile(test::fixturesDir() / "packages" / "unwritable-year-file.tallyfern" /
                               "snapshots" / "2024.plist"));
    // Taken before the import, so that the comparison at the end is byte for byte.
    const std::string before = yearFile("2024.plist");
    SnapshotImportModel model(*m_store);
    std::vector<std::set<std::int64_t>> written;
    model.setWrittenHandler([&](const std::set<std::int64_t>& years) { written.push_back(years); });
    model.parse("2023-06-30,1\n2024-05-05,2\n2025-01-31,3");
    // The days of this year can be read, so nothing holds the import back beforehand; the failure
    // comes when the year is encoded.
    ASSERT_TRUE(model.canImport());
    model.importRows();

    EXPECT_EQ(model.phase().kind, ImportPhase::Kind::error);
    EXPECT_EQ(model.phase().title, "2 of 3 Snapshots Imported");
    EXPECT_EQ(model.phase().message,
              "The snapshot of 2024-05-05 could not be saved in the document. What is stored for "
              "2024 is kept as it was. 2 snapshots of other years were imported.");
    EXPECT_EQ(model.phase().detail,
              "The snapshots of 2024 could not be written: Null cannot be stored in a property "
              "list.");
    // The year that failed must not be announced as written, although the run as a whole ends in
    // an error.
    EXPECT_EQ(written, (std::vector<std::set<std::int64_t>>{{2023, 2025}}));
    EXPECT_EQ(yearFile("2024.plist"), before);
    // Still the two snapshots from the fixture file; a third would mean that 2024-05-05 had been
    // added in memory without reaching the file.
    EXPECT_EQ(m_package->snapshots(2024).size(), 2U);
    EXPECT_EQ(m_package->snapshots(2023).size(), 1U);
}

// The error screen of an import that could not save some years says, in the user's words, which
// snapshots and how many others went in, under a title that counts them; the writer's reasons
// are only its detail.
TEST(SnapshotImportTexts, AnUnwrittenYearIsToldInTheUsersWords) {
    // The total in the title is the unsaved days plus the imported count: in the last case 5 and 4
    // give "4 of 9". At most three days are named, so the five there become three and "2 more",
    // while all three years are listed.
    struct Case {
        std::vector<UnwrittenYear> unwritten;
        std::vector<Day> unsaved;
        std::size_t imported;
        std::string title;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{2024, "Why."}},
         {Day(2024, 5, 5)},
         0,
         "No Snapshots Imported",
         "The snapshot of 2024-05-05 could not be saved in the document. What is stored for 2024 "
         "is kept as it was. No snapshot was imported."},
        {{{2024, "Why."}},
         {Day(2024, 3, 31), Day(2024, 6, 30)},
         1,
         "1 of 3 Snapshots Imported",
         "The snapshots of 2024-03-31 and 2024-06-30 could not be saved in the document. What is "
         "stored for 2024 is kept as it was. 1 snapshot of another year was imported."},
        {{{2022, "A."}, {2023, "B."}, {2024, "C."}},
         {Day(2022, 1, 1), Day(2022, 2, 1), Day(2023, 1, 1), Day(2024, 1, 1), Day(2024, 2, 1)},
         4,
         "4 of 9 Snapshots Imported",
         "The snapshots of 2022-01-01, 2022-02-01, 2023-01-01 and 2 more could not be saved in the "
         "document. What is stored for 2022, 2023 and 2024 is kept as it was. 4 snapshots of "
         "other years were imported."},
    };
    for (const Case& c : cases) {
        const ImportPhase phase = unwrittenYearsPhase(c.unwritten, c.unsaved, c.imported);
        EXPECT_EQ(phase.kind, ImportPhase::Kind::error);
        EXPECT_EQ(phase.title, c.title);
        EXPECT_EQ(phase.message, c.message);
        std::string detail;
        // The detail has one line for each year, joined by line breaks with none at the end. The
        // reasons must stay out of the message, which is why the loop also searches it for them.
        for (const UnwrittenYear& year : c.unwritten) {
            detail += (detail.empty() ? "" : "\n") + year.description();
            EXPECT_EQ(phase.message.find(year.reason), std::string::npos);
        }
        EXPECT_EQ(phase.detail, detail);
    }
}

// The preview reads the days alone. A year whose days read but whose rows do not is found by the
// whole read just before the write: its rows are left out only once the user has seen them.
TEST_F(SnapshotImportModelTest, AYearWhoseRowsCannotBeReadIsFoundBeforeTheWrite) {
    // Builds a year file that is sound down to the snapshot's day. The encoded snapshot has its
    // items replaced by one empty dictionary, which has no item id, so reading the days succeeds
    // and reading the whole snapshot fails.
    Value rowWithoutId = encodeToValue(Snapshot(Day(2023, 3, 31), ItemSnapshotRows{}, true, {}));
    rowWithoutId.set("i", Value::array()).append(Value::dictionary());
    Value archive = Value::dictionary();
    archive.set("ss", Value::array()).append(std::move(rowWithoutId));
    const std::string bytes = lzfse::compress(plist::write(archive));
    damageYear("2023.plist", bytes);

    SnapshotImportModel model(*m_store);
    model.parse("2023-06-30,1\n2024,2\n2024-02-02,x");
    // So far just the row with the amount "x" is an error; the fault in 2023 has not been noticed
    // yet.
    EXPECT_EQ(model.errorRows().size(), 1U);
    model.setErrorsAcknowledged(true);
    model.importRows();
    // The first attempt finds the fault and returns to confirming. The consent is withdrawn
    // because it was given for one error and there are now two.
    EXPECT_EQ(model.phase(), ImportPhase::confirming());
    EXPECT_FALSE(model.errorsAcknowledged());
    ASSERT_EQ(model.errorRows().size(), 2U);
    EXPECT_EQ(model.errorRows()[0].issues,
              std::vector<std::string>{"The stored snapshots of 2023 cannot be read; nothing is "
                                       "imported into 2023 so that they are kept."});
    // Nothing is written in an attempt that goes back to the user, not even the sound year 2024.
    EXPECT_TRUE(m_package->snapshots(2024).empty());

    model.setErrorsAcknowledged(true);
    model.importRows();
    // The two skipped are the row of 2023 and the one with "x".
    EXPECT_EQ(model.phase(), ImportPhase::done(1, 2));
    const auto folder = m_package->write(std::nullopt, std::nullopt).tree->child("snapshots");
    EXPECT_EQ(*folder->child("2023.plist")->contents(), bytes);
    EXPECT_TRUE(m_package->takeSetAsideFiles().empty());
}

// The click reads each year once, whole, and encodes it in the background, counting the snapshots
// of the years done on the way ("0 of 4", "1 of 4"…, posted to the main thread); the years go
// into the package together on the main thread, each as one new file.
TEST_F(SnapshotImportModelTest, EachYearIsReadOnceInTheBackgroundAndWrittenOnce) {
    store(Day(2022, 3, 31), false);
    store(Day(2023, 3, 31), false);
    store(Day(2024, 3, 31), false);
    // Storing the snapshots went through the first package; a new one over the same files lets the
    // decode count below start at zero.
    reopenPackage();
    // Runs nothing by itself: background and main-thread tasks wait until the test asks for them,
    // which makes the states in between visible.
    ManualExecutor executor;
    SnapshotImportModel model(*m_store, &executor);
    std::vector<std::set<std::int64_t>> written;
    model.setWrittenHandler([&](const std::set<std::int64_t>& years) { written.push_back(years); });
    model.parse("2022-06-30,1\n2023-06-30,2\n2024-06-30,3\n2024-07-31,4");
    ASSERT_TRUE(model.canImport());
    // Holding the old nodes also keeps their addresses from being used again, so a differing
    // pointer later does prove a new file.
    const auto before = yearNodes();

    std::vector<ImportPhase> phases;
    // Set after parse, so the list holds the phases of the import alone.
    model.setChangeHandler([&] { phases.push_back(model.phase()); });
    model.importRows();
    EXPECT_EQ(model.phase(), ImportPhase::importing(0, 4));
    // Showing the preview has not decoded a year in full.
    EXPECT_EQ(m_package->yearFilesDecoded(), 0U);
    EXPECT_EQ(executor.runBackground(), 1U);
    EXPECT_EQ(m_package->yearFilesDecoded(), 3U);
    // The background work leaves the package alone; the new files appear with the main-thread step
    // below.
    EXPECT_EQ(yearNodes(), before);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(model.phase(), ImportPhase::importing(0, 4)); // told only on the main thread

    executor.runMain();
    // The count follows snapshots, not years: 2022 and 2023 add one each, and 2024 adds two, so it
    // goes from 2 to 4 with no 3 between.
    EXPECT_EQ(phases,
              (std::vector<ImportPhase>{ImportPhase::importing(0, 4), ImportPhase::importing(1, 4),
                                        ImportPhase::importing(2, 4), ImportPhase::importing(4, 4),
                                        ImportPhase::done(4, 0)}));
    EXPECT_EQ(m_package->yearFilesDecoded(), 3U);
    EXPECT_EQ(written, (std::vector<std::set<std::int64_t>>{{2022, 2023, 2024}}));
    const auto after = yearNodes();
    ASSERT_EQ(after.size(), 3U);
    for (const auto& [name, node] : after) {
        EXPECT_NE(node, before.at(name)) << name;
    }
    // The snapshot stored on 2024-03-31 stays and comes first, followed by the two imported days,
    // so the first one is still a captured one.
    EXPECT_EQ(m_package->snapshots(2024).size(), 3U);
    EXPECT_FALSE(m_package->snapshots(2024)[0].imported);

    // The files replaced are let go in the background, not on the main thread.
    for (const auto& [name, node] : before) {
        // Someone besides this map still holds each old node, namely the task waiting in the
        // background.
        EXPECT_GT(node.use_count(), 1) << name;
    }
    EXPECT_EQ(executor.runBackground(), 1U);
    for (const auto& [name, node] : before) {
        // The loop binds by reference and adds no owner, so a count of 1 means the map is the last
        // holder.
        EXPECT_EQ(node.use_count(), 1) << name;
    }
}

// A save that captures today's snapshot while the years are read changes the current year's
// file: nothing is written over it. The years are read again; a capture of another day stays
// beside the imports, and one on an imported row's day needs the user's consent first.
TEST_F(SnapshotImportModelTest, AYearASaveChangesWhileItIsReadIsReadAgain) {
    struct Case {
        // The day of the snapshot saved between the background read and the main-thread step: once
        // beside the imported day, once on it.
        Day captured;
        ImportPhase phase;
        std::vector<Day> stored2024;
    };
    const Case cases[] = {
        {Day(2024, 8, 8), ImportPhase::done(2, 0), {Day(2024, 6, 30), Day(2024, 8, 8)}},
        {Day(2024, 6, 30), ImportPhase::confirming(), {Day(2024, 6, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captured.description());
        // Each case needs an empty package, or the years imported by the first would be there for
        // the second.
        m_package = std::make_shared<DocumentPackage>();
        m_store->setDocumentPackage(m_package);
        ManualExecutor executor;
        SnapshotImportModel model(*m_store, &executor);
        model.parse("2023-06-30,1\n2024-06-30,2");
        model.importRows();
        executor.runBackground();
        (void)m_package->write(std::nullopt,
                               Snapshot(c.captured, ItemSnapshotRows{}, false, std::nullopt));
        // The main-thread step finds 2024 changed since it was read. It writes neither year,
        // though 2023 did not change, and queues one new background read.
        executor.runMain();
        EXPECT_EQ(executor.pendingBackground(), 1U);
        EXPECT_TRUE(m_package->snapshots(2023).empty());

        executor.runAll();
        EXPECT_EQ(model.phase(), c.phase);
        std::vector<Day> days;
        for (const Snapshot& stored : m_package->snapshots(2024)) {
            days.push_back(stored.day);
        }
        EXPECT_EQ(days, c.stored2024);
        // The capture now lies on the imported row's day, which was free when the user confirmed.
        // The run stops with nothing written, and goes through after the consent and a second
        // importRows.
        if (c.phase.kind == ImportPhase::Kind::confirming) {
            EXPECT_EQ(model.replacedCapturedDays(), std::vector<Day>{Day(2024, 6, 30)});
            EXPECT_TRUE(m_package->snapshots(2023).empty());
            model.setCapturedReplacementAcknowledged(true);
            model.importRows();
            executor.runAll();
            EXPECT_EQ(model.phase(), ImportPhase::done(2, 0));
            EXPECT_TRUE(m_package->snapshots(2024)[0].imported);
        }
    }
}

// A sheet closed with its window while the years are read: what was read is dropped.
TEST_F(SnapshotImportModelTest, AModelGoneWhileItImportsWritesNothing) {
    // Declared outside the block so that it outlives the model and still holds the tasks the model
    // posted.
    ManualExecutor executor;
    {
        SnapshotImportModel model(*m_store, &executor);
        model.parse("2023-06-30,1");
        model.importRows();
        executor.runBackground();
    }
    // Both tasks still run after the model is destroyed, so they must notice that it is gone
    // instead of using it.
    EXPECT_EQ(executor.runMain(), 2U); // the year's count, and the years read
    EXPECT_TRUE(m_package->snapshotYears().empty());
}

// A skipped line alone is no error of the file, but when no row is left, as with "nope,1", the
// parse ends with a message. Two column names without a date are refused with the reader's own
// message.
TEST_F(SnapshotImportModelTest, ParsingEndsConfirmingOrWithTheMessage) {
    struct Case {
        const char* text;
        ImportPhase phase;
    };
    const Case cases[] = {
        {"2023,1", ImportPhase::confirming()},
        {"nope,1\n\n", ImportPhase::error("No valid snapshot rows found in the CSV file.")},
        {"Cash,Debt", ImportPhase::error("Could not find required \"date\" column. Check that "
                                         "your header row uses recognized column names.")},
    };
    for (const Case& c : cases) {
        SnapshotImportModel model(*m_store);
        model.parse(c.text);
        EXPECT_EQ(model.phase(), c.phase) << c.text;
    }
}

TEST_F(SnapshotImportModelTest, WithoutAPackageNothingHappens) {
    // Without a package the text can still be parsed and shown, but importRows has nowhere to
    // write and leaves the phase as it was.
    m_store->setDocumentPackage({});
    SnapshotImportModel model(*m_store);
    model.parse("2023,1");
    model.importRows();
    EXPECT_EQ(model.phase(), ImportPhase::confirming());
}

// Cost and value share one investment item, so seven totals above zero give six items. A cost of
// 8000 with a value of zero still gives that item, as the holding would otherwise be lost.
TEST(SnapshotImportBuildTest, EveryNonZeroTotalBecomesOneSyntheticItem) {
    struct Case {
        const char* name;
        Totals totals;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"only a date", {"0", "0", "0", "0", "0", "0", "0"}, {}},
        {"cost without value keeps the holding",
         {"0", "0", "8000", "0", "0", "0", "0"},
         {"import-investment"}},
        {"all",
         {"1", "2", "3", "4", "5", "6", "7"},
         {"import-cash", "import-debt", "import-investment", "import-asset", "import-income",
          "import-expenses"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedSnapshotRow row;
        row.day = Day(2023, 12, 31);
        row.cash = Decimal::precise(c.totals.cash);
        row.debt = Decimal::precise(c.totals.debt);
        row.investmentCost = Decimal::precise(c.totals.cost);
        row.investmentValue = Decimal::precise(c.totals.value);
        row.asset = Decimal::precise(c.totals.asset);
        row.income = Decimal::precise(c.totals.income);
        row.expenses = Decimal::precise(c.totals.expenses);
        // Called without a model, so the currency is passed in rather than taken from a scenario.
        const Snapshot snapshot = SnapshotImportModel::snapshot(row, Currency::USD);
        EXPECT_TRUE(snapshot.imported);
        EXPECT_EQ(snapshot.day, row.day);
        std::vector<std::string> ids;
        for (const auto& item : snapshot.items) {
            ids.push_back(item->itemId());
        }
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(SnapshotImportTextsTest, CountedTexts) {
    // Makes a row on the last day of the year, with an issue of any text when asked; the summary
    // depends on whether there is one, not on what it says.
    const auto rowOn = [](std::int64_t year, bool issue) {
        ParsedSnapshotRow row;
        row.day = Day(year, 12, 31);
        if (issue) {
            row.issues.push_back("x");
        }
        return row;
    };
    struct Case {
        std::string text;
        const char* expected;
    };
    // The years shown come from rows without issues, so two faulty rows are counted but give no
    // range. The summary and the button keep the plural even for 1, unlike the other texts. As
    // with unsaved days, three replaced days are named and the rest counted, so five end in "2
    // more".
    const Case cases[] = {
        {snapshotSummaryText({rowOn(2019, false), rowOn(2023, false)}),
         "2 snapshots (2019\u20132023)"},
        {snapshotSummaryText({rowOn(2023, false)}), "1 snapshots (2023)"},
        {snapshotSummaryText({rowOn(2019, true), rowOn(2023, true)}), "2 snapshots"},
        {skipRowsWithErrorsText(1, "snapshot"), "Skip 1 snapshot with errors"},
        {skipRowsWithErrorsText(3, "snapshot"), "Skip 3 snapshots with errors"},
        {importButtonText(1, "Snapshots"), "Import 1 Snapshots"},
        {importedSummaryText(1, 0, "snapshot"), "1 snapshot imported, 0 skipped."},
        {importedSummaryText(3, 2, "snapshot"), "3 snapshots imported, 2 skipped."},
        {replacedDaysText({}), ""},
        {replacedDaysText({Day(2023, 12, 31)}), "Replaces the stored snapshot of 2023-12-31."},
        {replacedDaysText({Day(2022, 12, 31), Day(2023, 12, 31)}),
         "Replaces the stored snapshots of 2022-12-31 and 2023-12-31."},
        {replacedDaysText(
             {Day(2020, 1, 1), Day(2021, 1, 1), Day(2022, 1, 1), Day(2023, 1, 1), Day(2024, 1, 1)}),
         "Replaces the stored snapshots of 2020-01-01, 2021-01-01, 2022-01-01 and 2 more."},
        {replaceCapturedText(1), "Replace 1 captured snapshot"},
        {replaceCapturedText(2), "Replace 2 captured snapshots"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
    // Debt is subtracted: 100 less 250 gives -150, and the totals left unset add nothing.
    ParsedSnapshotRow row = rowOn(2023, false);
    row.cash = 100;
    row.debt = 250;
    EXPECT_EQ(row.netWorth(), Decimal(-150));
}

} // namespace
} // namespace tallyfern::csv
