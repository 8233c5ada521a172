#include "Tallyfern/review/logic/StatementStaging.h"
#include "Tallyfern/review/logic/StatementStagingMapping.h"

#include "ExpenseFinder/ExpenseFinder.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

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
