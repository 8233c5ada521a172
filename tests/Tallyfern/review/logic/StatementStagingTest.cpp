#include "Tallyfern/review/logic/StatementStaging.h"
#include "Tallyfern/review/logic/StatementStagingMapping.h"

#include "ExpenseFinder/ExpenseFinder.h"
#include "Platform/Clock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace tallyfern::test {
namespace {

std::vector<std::string> names(const StatementStaging& staging) {
    std::vector<std::string> result;
    for (const auto& file : staging.files()) {
        result.push_back(file.path.string());
    }
    return result;
}

TEST(StatementStaging, AddsEachFileOnceInBatchOrder) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::filesystem::path>> batches;
        std::vector<std::string> staged;
        StagingOutcome last;
    };
    const Case cases[] = {
        {"two new files in batch order", {{"/s/b.csv", "/s/a.csv"}}, {"/s/b.csv", "/s/a.csv"}, {2, 0, 0}},
        {"a staged file staged again is passed over",
         {{"/s/a.csv"}, {"/s/a.csv"}},
         {"/s/a.csv"},
         {0, 1, 0}},
        {"one staged and two new: only the new ones, after the others",
         {{"/s/a.csv"}, {"/s/c.csv", "/s/a.csv", "/s/b.csv"}},
         {"/s/a.csv", "/s/c.csv", "/s/b.csv"},
         {2, 1, 0}},
        {"the same file twice in one batch is staged once",
         {{"/s/a.csv", "/s/a.csv"}},
         {"/s/a.csv"},
         {1, 1, 0}},
        {"a dotted spelling of a staged file is the same file",
         {{"/s/a.csv"}, {"/s/./x/../a.csv"}},
         {"/s/a.csv"},
         {0, 1, 0}},
        {"a file that is not text is staged like any other", {{"/s/scan.pdf"}}, {"/s/scan.pdf"}, {1, 0, 0}},
        {"a blank name is refused",
         {{"/s/ ", "", "/s/", "/s/.", "/s/ok.csv"}},
         {"/s/ok.csv"},
         {1, 0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatementStaging staging;
        StagingOutcome outcome;
        for (const auto& batch : c.batches) {
            outcome = staging.addFiles(batch);
        }
        EXPECT_EQ(names(staging), c.staged);
        EXPECT_EQ(outcome.added, c.last.added);
        EXPECT_EQ(outcome.alreadyStaged, c.last.alreadyStaged);
        EXPECT_EQ(outcome.withoutName, c.last.withoutName);
    }
}

TEST(StatementStaging, KeepsIdsAndRemovesByIdOnly) {
    StatementStaging staging;
    (void)staging.addFiles({"/s/a.csv", "/s/b.csv"});
    const Uuid first = staging.files()[0].id;
    const Uuid second = staging.files()[1].id;
    EXPECT_NE(first, second);

    (void)staging.addFiles({"/s/c.csv"});
    EXPECT_EQ(staging.files()[0].id, first);
    EXPECT_EQ(staging.files()[0].displayName(), "a.csv");

    EXPECT_FALSE(staging.remove(Uuid::random()));
    EXPECT_TRUE(staging.remove(first));
    EXPECT_EQ(names(staging), (std::vector<std::string>{"/s/b.csv", "/s/c.csv"}));
    EXPECT_TRUE(staging.remove(second));
    EXPECT_TRUE(staging.remove(staging.files()[0].id));
    EXPECT_TRUE(staging.empty());

    // A removed file may be staged again.
    EXPECT_EQ(staging.addFiles({"/s/a.csv"}).added, 1);
}

TEST(StatementStaging, SaysHowManyFilesWithoutANameWereLeftOut) {
    EXPECT_EQ(StagingOutcome{}.refusalText(), "");
    EXPECT_EQ((StagingOutcome{0, 0, 1}.refusalText()), "1 item without a file name was left out.");
    EXPECT_EQ((StagingOutcome{0, 0, 3}.refusalText()),
              "3 items without a file name were left out.");
}

const FakeClock kClock;

FileParseResult unrecognised() {
    // Neither the names nor the values tell which column holds what.
    const ExpenseFinder finder(kClock);
    auto result = finder.parseText("odd.csv", "Ref,, Note \nA1,x,y\nB2,z\n");
    EXPECT_EQ(result.status.kind, FileParseResult::Status::Kind::needsMapping);
    return result;
}

TEST(StatementStagingMapping, TitlesAndSamplesComeFromTheFile) {
    const StatementStagingMapping mapping(unrecognised());
    EXPECT_EQ(mapping.fileName(), "odd.csv");
    EXPECT_EQ(mapping.columnTitles(), (std::vector<std::string>{"Ref", "Column 2", "Note"}));
    EXPECT_EQ(mapping.sampleRows(),
              (std::vector<std::vector<std::string>>{{"A1", "x", "y"}, {"B2", "z", ""}}));
    EXPECT_TRUE(mapping.canBeMapped());
    EXPECT_FALSE(StatementStagingMapping(ExpenseFinder(kClock).parseText("x.csv", "Odd,Names\n1,2\n"))
                     .canBeMapped());
}

// A bank's summary block (balances and totals under names of their own) stands above the header
// its rows are held to: the columns are named, and the preview shows rows, from that header, as
// they are where no summary block stands above it.
TEST(StatementStagingMapping, NamesTheColumnsFromTheHeaderTheRowsAreHeldTo) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string_view text;
        std::vector<std::string> titles;
        Rows samples;
        std::optional<std::size_t> namesLine;
    };
    const Case cases[] = {
        {"a summary block above the header",
         "Description,,Summary Amt.\n"
         "Beginning balance as of 07/01/2024,,\"1,000.00\"\n"
         "Total credits,,\"2,500.00\"\n"
         "Total debits,,\"-94.20\"\n"
         "Ending balance as of 07/31/2024,,\"3,405.80\"\n"
         "\n"
         "Date,Description,Amount,Running Bal.\n"
         "07/01/2024,GROCERY MART,\"-54.20\",\"945.80\"\n"
         "07/02/2024,PAYROLL,\"2,500.00\",\"3,445.80\"\n"
         "07/03/2024,FUEL STOP,\"-40.00\",\"3,405.80\"\n",
         {"Date", "Description", "Amount", "Running Bal."},
         {{"07/01/2024", "GROCERY MART", "-54.20", "945.80"},
          {"07/02/2024", "PAYROLL", "2,500.00", "3,445.80"},
          {"07/03/2024", "FUEL STOP", "-40.00", "3,405.80"}},
         7},
        {"a summary block above a header with a blank name, and more rows than the preview shows",
         "Account,Summary\nOpening balance,\"1,000.00\"\nClosing balance,\"950.00\"\n"
         "Posted,Payee,,Balance\n"
         "2024-07-01,CAFE,-5.00,995.00\n2024-07-02,CAFE,-5.00,990.00\n"
         "2024-07-03,CAFE,-5.00,985.00\n2024-07-04,CAFE,-5.00,980.00\n"
         "2024-07-05,CAFE,-5.00,975.00\n2024-07-06,CAFE,-5.00,970.00\n",
         {"Posted", "Payee", "Column 3", "Balance"},
         {{"2024-07-01", "CAFE", "-5.00", "995.00"},
          {"2024-07-02", "CAFE", "-5.00", "990.00"},
          {"2024-07-03", "CAFE", "-5.00", "985.00"},
          {"2024-07-04", "CAFE", "-5.00", "980.00"},
          {"2024-07-05", "CAFE", "-5.00", "975.00"}},
         4},
        {"a plain file: the first line names the columns, the preview shows the first rows",
         "Wann,Was,Betrag\n2024-03-01,CAFE,4.50\n2024-03-02,CAFE,3.80\n2024-03-03,CAFE,4.10\n"
         "2024-03-04,CAFE,2.90\n2024-03-05,CAFE,5.00\n2024-03-06,CAFE,4.20\n",
         {"Wann", "Was", "Betrag"},
         {{"2024-03-01", "CAFE", "4.50"},
          {"2024-03-02", "CAFE", "3.80"},
          {"2024-03-03", "CAFE", "4.10"},
          {"2024-03-04", "CAFE", "2.90"},
          {"2024-03-05", "CAFE", "5.00"}},
         std::nullopt},
        {"a file without a header: every column is numbered and every row previewed",
         "2024-03-01,CAFE,12.50\n2024-03-02,CAFE,7.50\n",
         {"Column 1", "Column 2", "Column 3"},
         {{"2024-03-01", "CAFE", "12.50"}, {"2024-03-02", "CAFE", "7.50"}},
         std::nullopt},
    };
    const ExpenseFinder finder(kClock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = finder.parseText("bank.csv", c.text);
        ASSERT_EQ(result.status.kind, FileParseResult::Status::Kind::needsMapping);
        const StatementStagingMapping mapping(result);
        EXPECT_EQ(mapping.columnTitles(), c.titles);
        EXPECT_EQ(mapping.sampleRows(), c.samples);
        EXPECT_EQ(mapping.namesLine(), c.namesLine);
        EXPECT_EQ(mapping.refusal(), std::nullopt);
    }
}

// Picked by the names the chooser shows, the columns of a file with a summary block read its
// transactions and none of its summary.
TEST(StatementStagingMapping, ColumnsPickedByTheirNamesAboveASummaryBlockReadTheTransactions) {
    using Field = StatementStagingMapping::Field;
    const ExpenseFinder finder(kClock);
    auto results =
        finder.parseFiles({fixturesDir() / "statements" / "summary-block-above-header.csv"});
    ASSERT_EQ(results.size(), 1u);
    FileParseResult& result = results[0];
    ASSERT_EQ(result.status.kind, FileParseResult::Status::Kind::needsMapping);
    StatementStagingMapping mapping(result);
    const auto& titles = mapping.columnTitles();
    const auto named = [&](std::string_view name) -> std::optional<std::size_t> {
        const auto found = std::find(titles.begin(), titles.end(), name);
        return found == titles.end()
                   ? std::nullopt
                   : std::optional(static_cast<std::size_t>(found - titles.begin()));
    };
    mapping.setColumn(Field::date, named("Date"));
    mapping.setColumn(Field::description, named("Description"));
    mapping.setColumn(Field::amount, named("Amount"));
    ASSERT_TRUE(mapping.isComplete());
    finder.applyChosenLayout(result, mapping.layout());
    const auto report = finder.analyze({result}, {});
    EXPECT_EQ(report.overall.transactions.size(), 3u);
    EXPECT_EQ(report.overall.totalSpend, Decimal::precise("94.2"));
    EXPECT_EQ(report.overall.totalCredits, Decimal::precise("2500"));
}

TEST(StatementStagingMapping, AColumnServesOneFieldAndTheThreeNeededMakeALayout) {
    using Field = StatementStagingMapping::Field;
    StatementStagingMapping mapping(unrecognised());
    mapping.setColumn(Field::date, 0);
    mapping.setColumn(Field::description, 1);
    EXPECT_FALSE(mapping.isComplete());

    mapping.setColumn(Field::amount, 1); // taken from the description
    EXPECT_EQ(mapping.column(Field::description), std::nullopt);
    EXPECT_FALSE(mapping.isComplete());

    mapping.setColumn(Field::description, 2);
    mapping.setColumn(Field::category, 7); // no such column
    EXPECT_EQ(mapping.column(Field::category), std::nullopt);
    ASSERT_TRUE(mapping.isComplete());
    EXPECT_EQ(mapping.layout(), (ColumnDetector::ColumnLayout{0, 2, 1, std::nullopt, std::nullopt}));
}

// The file with the columns the user picked in the mapping sheet, date, description and amount
// first, then a credit column where `credit`.
FileParseResult mappedFile(const ExpenseFinder& finder, const char* text,
                           std::optional<std::size_t> credit = std::nullopt) {
    using Field = StatementStagingMapping::Field;
    auto result = finder.parseText("bank.csv", text);
    EXPECT_EQ(result.status.kind, FileParseResult::Status::Kind::needsMapping);
    StatementStagingMapping mapping(result);
    mapping.setColumn(Field::date, 0);
    mapping.setColumn(Field::description, 1);
    mapping.setColumn(Field::amount, 2);
    if (credit) {
        mapping.setColumn(Field::credit, *credit);
    }
    finder.applyChosenLayout(result, mapping.layout());
    EXPECT_EQ(result.status.kind, FileParseResult::Status::Kind::ready);
    return result;
}

TEST(StatementStagingMapping, AMappedFileIsReadByTheAnalysis) {
    const ExpenseFinder finder(kClock);
    // Short shop names read as no description, so the file needs the user's mapping.
    const auto result =
        mappedFile(finder, "Wann,Was,Betrag\n2024-03-01,CAFE,12.50\n2024-03-02,CAFE,7.50\n");
    const auto report = finder.analyze({result}, {});
    EXPECT_EQ(report.fileCount, 1);
    EXPECT_EQ(report.overall.transactions.size(), 2u);
}

// A column of debit/credit markers that the user takes for the credit column holds no amounts: it
// gives each row its direction, as the file's marker column, in the analysis the review runs.
TEST(StatementStagingMapping, MarkersChosenAsTheCreditColumnGiveEachRowItsDirection) {
    const ExpenseFinder finder(kClock);
    const auto result = mappedFile(finder,
                                   "Wann,Was,Betrag,S/H\n2024-03-01,CAFE,12.50,DR\n"
                                   "2024-03-02,LOHN,900.00,CR\n2024-03-03,CAFE,7.50,DR\n",
                                   3);
    const auto report = finder.analyze({result}, {});
    EXPECT_EQ(report.overall.transactions.size(), 3u);
    EXPECT_EQ(report.overall.totalSpend, Decimal::precise("20"));
    EXPECT_EQ(report.overall.totalCredits, Decimal::precise("900"));
    EXPECT_TRUE(report.leftOut.empty());
}

} // namespace
} // namespace tallyfern::test
