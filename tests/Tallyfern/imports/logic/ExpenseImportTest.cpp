/*
 * Follows an expense import from CSV text to stored items. parseExpenseRows yields rows with their
 * issues, skipped lines, or one error for the whole file; ExpenseImportModel keeps the rows, lets
 * them be switched on and off, and writes the chosen ones to a ScenarioStore as items with tags.
 * Parsing ends in the confirming or error phase, and an import goes on through importing to done,
 * after which another import writes nothing. The model tests share a fixture whose store starts
 * with one folder and no items, and check the store as well as the model.
 */
#include "Tallyfern/imports/logic/ExpenseCsvReader.h"
#include "Tallyfern/imports/logic/ExpenseImportModel.h"
#include "Tallyfern/imports/logic/ImportFile.h"
#include "Tallyfern/imports/logic/ImportTexts.h"

#include "Model/Records/Folder.h"
#include "Model/Store/Scenario.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::csv {
namespace {

using Occurs = PaymentOccurs;

// One CSV text with what its first row must hold. Without a rowName the text must give no rows,
// and the frequency and amount in the table are fillers that are not compared.
struct RowCase {
    const char* name;
    std::string text;
    // The first row, when one is expected.
    std::optional<std::string> rowName;
    Occurs frequency;
    const char* amount;
    std::optional<std::string> category;
    std::optional<std::string> notes;
    // Issues stay with a row that is still listed, while a skipped line never becomes a row.
    std::vector<std::string> issues;
    // Line numbers start at 1 and count the header and empty lines.
    std::vector<SkippedLine> skipped;
};

// Without a header a line needs seven fields at fixed positions: name, category and frequency come
// first, the monthly amount is the fourth and the yearly amount the sixth. With a header the
// columns may stand in any order, and a plain amount column serves whichever frequency the row
// names.
TEST(ExpenseCsvReaderTest, LinesBecomeRowsWithTheirIssues) {
    // A plain word such as "monthly" maps to the last-weekday pattern of its period. M is also
    // what an unrecognized frequency falls back to.
    const auto M = Occurs::monthlyLastWeekday();
    const auto Q = Occurs::quarterlyOnLastWeekday();
    const auto Y = Occurs::yearlyLastWeekday();
    const std::nullopt_t none = std::nullopt;
    const RowCase cases[] = {
        {"header in another order",
         "Notes,Monthly Amount,Frequency,Expense Category\nsee,12.5,monthly,Rent",
         "Rent",
         M,
         "12.5",
         none,
         "see",
         {},
         {}},
        {"no header: yearly from the fixed position",
         "Gym,,yearly,,,480,",
         "Gym",
         Y,
         "480",
         none,
         none,
         {},
         {}},
        {"no header, six fields",
         "Gym,,yearly,,,480",
         none,
         M,
         "0",
         none,
         none,
         {},
         {{1, "Not enough fields (found 6, need at least 7)"}}},
        {"header with too few fields",
         "Name,Frequency,Amount,Notes\nRent,Monthly,1200",
         none,
         M,
         "0",
         none,
         none,
         {},
         {{2, "Not enough fields (found 3, need at least 4)"}}},
        {"empty notes field is no notes",
         "Name,Frequency,Amount,Notes\nRent,Monthly,1200,",
         "Rent",
         M,
         "1200",
         none,
         none,
         {},
         {}},
        // Unquoted, "$1,200.00" is two fields; the row says so and is not imported.
        {"an amount column serves every frequency",
         "Name,Frequency,Cost\nCar,Quarterly,\"$1,200.00\"",
         "Car",
         Q,
         "1200",
         none,
         none,
         {},
         {}},
        {"quoted amount keeps its comma",
         "Name,Frequency,Cost\nCar,Quarterly,\"$1,200.00\"",
         "Car",
         Q,
         "1200",
         none,
         none,
         {},
         {}},
        {"row reads its own frequency's column",
         "Name,Frequency,Monthly,Yearly\nIns,annual,,600",
         "Ins",
         Y,
         "600",
         none,
         none,
         {},
         {}},
        {"missing column for the frequency",
         "Name,Frequency,Monthly\nIns,yearly,5",
         "Ins",
         Y,
         "0",
         none,
         none,
         {"No amount column found for frequency \"yearly\""},
         {}},
        {"unknown frequency and empty amount",
         "Name,Frequency,Monthly\nMag,Weekly,",
         "Mag",
         M,
         "0",
         none,
         none,
         {"Unrecognized frequency \"weekly\" \u2014 defaulting to Monthly",
          "Could not parse amount: \"\""},
         {}},
        {"negative amount in parentheses",
         "Name,Frequency,Amount\nX,monthly,(45.00)",
         "X",
         M,
         "0",
         none,
         none,
         {"Could not parse amount: \"(45.00)\""},
         {}},
        {"zero is an amount",
         "Name,Frequency,Amount\nX,monthly,0",
         "X",
         M,
         "0",
         none,
         none,
         {},
         {}},
        {"quoted name keeps its comma",
         "\"Rent, flat 2\",Housing,Monthly,900,,,",
         "Rent, flat 2",
         M,
         "900",
         "Housing",
         none,
         {},
         {}},
        {"only commas: missing name",
         ",,,,,,",
         none,
         M,
         "0",
         none,
         none,
         {},
         {{1, "Missing name"}}},
        {"no keyword: data of too few fields",
         "Description,Cost",
         none,
         M,
         "0",
         none,
         none,
         {},
         {{1, "Not enough fields (found 2, need at least 7)"}}},
        {"CR LF lines count the empty halves",
         "Name,Frequency,Amount\r\nA,monthly,1\r\nB,monthly\r\n",
         "A",
         M,
         "1",
         none,
         none,
         {},
         {{5, "Not enough fields (found 2, need at least 3)"}}},
        {"too many fields",
         "A,,monthly,1,,," + std::string(300, ','),
         none,
         M,
         "0",
         none,
         none,
         {},
         {{1, "Too many fields (more than 256)"}}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ExpenseParseResult result = parseExpenseRows(c.text);
        // Faults in single lines must not turn into an error for the whole file.
        EXPECT_EQ(result.error, std::nullopt);
        EXPECT_EQ(result.skippedLines, c.skipped);
        // Stops here on a mismatch, since front() on an empty list below would be undefined.
        ASSERT_EQ(result.rows.empty(), !c.rowName.has_value());
        if (!c.rowName) {
            continue;
        }
        const ParsedExpenseRow& row = result.rows.front();
        EXPECT_EQ(row.name, *c.rowName);
        EXPECT_EQ(row.frequency, c.frequency);
        // An amount that cannot be used is stored as zero together with an issue. A real "0" has
        // no issue, so the issue and not the value tells them apart. "(45.00)" reads as a negative
        // number and is refused for that.
        EXPECT_EQ(row.amount, Decimal::precise(c.amount));
        EXPECT_EQ(row.category, c.category);
        EXPECT_EQ(row.notes, c.notes);
        EXPECT_EQ(row.issues, c.issues);
        // Rows with issues start out selected too; it is their issues that keep them out of the
        // import.
        EXPECT_TRUE(row.isSelected);
        EXPECT_EQ(row.id.size(), 22U);
    }
}

TEST(ExpenseCsvReaderTest, HeadersWithoutRequiredColumnsRefuseTheFile) {
    const std::string check = ". Check that your header row uses recognized column names.";
    struct Case {
        std::string text;
        std::string error;
    };
    // The third text is meant as data, but "Monthly" and "see notes" both contain header words, so
    // it is taken for a header that lacks its required columns. In the fourth no amount column
    // exists at all, which refuses the file; lacking just the column for one row's frequency would
    // be an issue of that row. The last text passes the line limit with newlines alone.
    const Case cases[] = {
        {"Expense,Amount", "Could not find required column: Frequency" + check},
        {"Monthly,Yearly", "Could not find required columns: Name, Frequency" + check},
        {"Rent,Housing,Monthly,1200,,,see notes",
         "Could not find required columns: Name, Frequency" + check},
        {"Name,Frequency,Notes\nRent,monthly,x",
         "Could not find any amount column (Monthly, Quarterly, Yearly, or Amount)" + check},
        {"Name,Frequency,Amount\n" + std::string(ImportLimits::kMaxLines, '\n'),
         "The file has more than 100000 lines. Split it into smaller files and import them one at "
         "a time."},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because the last text is mostly a very long run of newlines.
        SCOPED_TRACE(c.text.substr(0, 40));
        const ExpenseParseResult result = parseExpenseRows(c.text);
        EXPECT_EQ(result.error, c.error);
        // An error stands alone, with no partial rows or skipped lines that a caller might go on
        // to use.
        EXPECT_TRUE(result.rows.empty());
        EXPECT_TRUE(result.skippedLines.empty());
    }
}

// Rows are switched on and off by id, so two identical lines need different ids to be chosen
// separately.
TEST(ExpenseCsvReaderTest, EveryParseMakesFreshIds) {
    const auto result = parseExpenseRows("Rent,,monthly,5,,,\nRent,,monthly,5,,,");
    ASSERT_EQ(result.rows.size(), 2U);
    EXPECT_NE(result.rows[0].id, result.rows[1].id);
}

// Gives each test its own store with the single folder "Bills" and EUR as the scenario's currency,
// so no test sees the items or tags of another.
class ExpenseImportModelTest : public ::testing::Test {
protected:
    ExpenseImportModelTest() {
        Folder bills = Folder::make("Bills", SymbolSetting::folder, std::nullopt, std::nullopt);
        // Kept before the store is built, so tests can name the folder that imported items go to.
        m_folderId = bills.folderId;
        Scenario scenario(ScenarioInfo("s", "Finances", Currency::EUR), {bills}, {}, {}, {});
        m_store = ScenarioStore::create(scenario, std::make_shared<FakeClock>());
    }

    // Returns a copy, so a list taken by a test does not change with later writes.
    [[nodiscard]] std::vector<Item> items() const { return m_store->items(); }
    // Matches the name exactly, case included, and gives null when no tag has it. Looking up
    // "Travel" therefore also checks which spelling was stored.
    [[nodiscard]] const Tag* tagNamed(const std::string& name) const {
        for (const Tag& tag : m_store->tags()) {
            if (tag.name == name) {
                return &tag;
            }
        }
        return nullptr;
    }

    // The models in the tests work on this store. As a fixture member it outlives the models,
    // which are locals of the test bodies.
    std::shared_ptr<ScenarioStore> m_store;
    std::string m_folderId;
};

TEST_F(ExpenseImportModelTest, ParsingEndsConfirmingOrWithTheMessage) {
    struct Case {
        const char* text;
        ImportPhase phase;
    };
    // A file whose only row has issues still reaches confirming, so the user can see what is wrong
    // with it. A header without rows and an empty text end with the same message, and an error
    // from the reader is passed on word for word.
    const Case cases[] = {
        {"Name,Frequency,Amount\nRent,monthly,5", ImportPhase::confirming()},
        {"Name,Frequency,Amount\nRent,weekly,x", ImportPhase::confirming()},
        {"Name,Frequency,Amount",
         ImportPhase::error("No valid expense rows found in the CSV file.")},
        {"", ImportPhase::error("No valid expense rows found in the CSV file.")},
        {"Expense,Amount",
         ImportPhase::error("Could not find required column: Frequency. Check that your header "
                            "row uses recognized column names.")},
    };
    for (const Case& c : cases) {
        // A new model for each text, so a phase left by one case cannot satisfy the next.
        ExpenseImportModel model(*m_store, m_folderId);
        model.parse(c.text);
        EXPECT_EQ(model.phase(), c.phase) << c.text;
    }
}

// A file that writes a thousand without a grouping comma joins no row: the over-wide one is named,
// never read as $50,100 a month.
TEST_F(ExpenseImportModelTest, AFileThatDoesNotGroupJoinsNoRow) {
    ExpenseImportModel model(*m_store, m_folderId);
    // Gym's line splits into four fields under a header of three. Unlike a line with too few
    // fields, it stays in the list as a row with an issue.
    model.parse("Name,Frequency,Amount\nRent,monthly,1200\nGym,monthly,50,100\n");
    ASSERT_EQ(model.rows().size(), 2U);
    EXPECT_EQ(model.rowCounts().ready, 1U);
    EXPECT_EQ(model.rowCounts().errors, 1U);
    EXPECT_EQ(model.rows()[1].issues,
              std::vector<std::string>{"Too many fields (found 4, the header has 3)"});
}

// The sheet offers each row as its fields stand unless the file says otherwise: digits after the
// amount, led by zero or after a dollar amount, are the notes. A row that reads two ways, and an
// amount typed as one sum of money beside quoted ones, are errors, never imported.
TEST_F(ExpenseImportModelTest, TheSheetOffersEachRowAsItsFieldsStand) {
    // The expected amount and notes of one row; for an error row neither is compared, just its
    // group.
    struct Row {
        std::string amount; // "error" for a row with an issue
        std::optional<std::string> notes = std::nullopt;
    };
    struct Case {
        const char* text;
        std::vector<Row> rows;
    };
    // "Gym,monthly,50,100," has five fields under a header of four, the last one empty. It fits as
    // 50 with the notes "100" and also as 50,100 without notes, hence the error.
    // "Gym,Monthly,1,007,," likewise fits its five columns once 1 and 007 are joined, so the
    // leading zero does not settle it. "$1,050.00" is an error beside a quoted "1,200", but
    // "$69,284.80" beside "$1850" keeps 284.80 as its notes.
    const Case kCases[] = {
        {"Name,Frequency,Amount,Notes\nGym,Monthly,13,007\n", {{"13", "007"}}},
        {"Name,Frequency,Amount,Notes\nGym,Monthly,$298,500\nRent,Monthly,$131,\n",
         {{"298", "500"}, {"131"}}},
        {"Name,Frequency,Amount,Notes\nRent,monthly,900,flat\nGym,monthly,50,100,\n"
         "Tea,monthly,20,\n",
         {{"900", "flat"}, {"error"}, {"20"}}},
        // A "$" says nothing of the digits after it.
        {"Name,Frequency,Amount,Notes\nRent,monthly,$900,flat\nGym,monthly,$50,100,\n"
         "Tea,monthly,$20,\n",
         {{"900", "flat"}, {"error"}, {"20"}}},
        {"Name,Frequency,Amount,Notes,Category\nBig,Monthly,1804,,\nGym,Monthly,1,007,,\n",
         {{"1804"}, {"error"}}},
        {"Name,Frequency,Amount,Notes\nRent,monthly,\"1,200\",flat\nCar,monthly,$1,050.00\n",
         {{"1200", "flat"}, {"error"}}},
        // A file that writes its thousands without a comma groups none.
        {"Name,Frequency,Amount,Notes\nRent,monthly,$1850,flat\nGym,monthly,$69,284.80\n",
         {{"1850", "flat"}, {"69", "284.80"}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        ExpenseImportModel model(*m_store, m_folderId);
        model.parse(c.text);
        ASSERT_EQ(model.phase(), ImportPhase::confirming());
        ASSERT_EQ(model.rows().size(), c.rows.size());
        std::size_t errors = 0;
        for (std::size_t at = 0; at < c.rows.size(); ++at) {
            const ParsedExpenseRow& row = model.rows()[at];
            if (c.rows[at].amount == "error") {
                EXPECT_EQ(rowGroup(row), ExpenseRowGroup::errors);
                ++errors;
                continue;
            }
            // On failure the row's first issue is printed, which tells why it was not ready.
            EXPECT_EQ(rowGroup(row), ExpenseRowGroup::ready)
                << (row.issues.empty() ? std::string() : row.issues.front());
            EXPECT_EQ(row.amount.toString(), c.rows[at].amount);
            EXPECT_EQ(row.notes, c.rows[at].notes);
        }
        // The two counts must add up to the number of rows, since nothing was deselected here.
        EXPECT_EQ(model.rowCounts().errors, errors);
        EXPECT_EQ(model.rowCounts().ready, c.rows.size() - errors);
    }
}

TEST_F(ExpenseImportModelTest, OnlySelectedRowsWithoutIssuesAreImported) {
    ExpenseImportModel model(*m_store, m_folderId);
    // Counts calls of the change handler. The test asks only that there were some, not how many.
    int changes = 0;
    model.setChangeHandler([&] { ++changes; });
    // Rent and Gym are fine, Mag has an unknown frequency, Bad has no readable amount, and Cloud
    // is fine but is switched off below. That gives two ready, two errors and one skipped.
    model.parse("Name,Category,Frequency,Amount,Notes\n"
                "Rent,Housing,monthly,1200,flat\n"
                "Gym,,yearly,480,\n"
                "Mag,,weekly,5,\n"
                "Bad,,monthly,abc,\n"
                "Cloud,,quarterly,30,\n");
    ASSERT_EQ(model.rows().size(), 5U);
    model.toggleRow(model.rows()[4].id);
    // An unknown id is ignored; the counts below would show any row it had changed.
    model.toggleRow("no such row");
    EXPECT_EQ(model.rowsToImport().size(), 2U);
    EXPECT_EQ(model.rowsWithIssues().size(), 2U);
    EXPECT_EQ(model.deselectedRows().size(), 1U);
    const ExpenseRowCounts counts = model.rowCounts();
    EXPECT_EQ(counts.ready, 2U);
    EXPECT_EQ(counts.errors, 2U);
    EXPECT_EQ(counts.skipped, 1U);
    EXPECT_EQ(rowGroup(model.rows()[0]), ExpenseRowGroup::ready);
    EXPECT_EQ(rowGroup(model.rows()[2]), ExpenseRowGroup::errors);
    EXPECT_EQ(rowGroup(model.rows()[4]), ExpenseRowGroup::skipped);
    // Rows with issues block the import until they are acknowledged, even though two rows are
    // ready. Acknowledging lets the ready rows through and does not add the faulty ones.
    EXPECT_FALSE(model.canImport());
    model.setErrorsAcknowledged(true);
    EXPECT_TRUE(model.canImport());
    EXPECT_GT(changes, 0);

    model.importRows();
    // The three skipped are the two rows with issues plus the one switched off.
    EXPECT_EQ(model.phase(), ImportPhase::done(2, 3));
    EXPECT_EQ(importedSummaryText(model.phase().imported, model.phase().skipped, "expense"),
              "2 expenses imported, 3 skipped.");
    const auto added = items();
    ASSERT_EQ(added.size(), 2U);
    const Item& rent = added[0];
    EXPECT_EQ(rent.name, "Rent");
    EXPECT_EQ(rent.folderId, m_folderId);
    EXPECT_EQ(rent.subtype, ItemSubtype::expense);
    // The file names no currency, so the item takes the scenario's.
    EXPECT_EQ(rent.currency, Currency::EUR);
    EXPECT_EQ(rent.notes, "flat");
    ASSERT_EQ(rent.payments.size(), 1U);
    EXPECT_EQ(rent.payments[0].amount(), Decimal(1200));
    EXPECT_EQ(rent.payments[0].occurs(), PaymentOccurs::monthlyLastWeekday());
    EXPECT_EQ(rent.payments[0].basis(), PaymentBasis::fixed);
    ASSERT_NE(tagNamed("Housing"), nullptr);
    // The category becomes a tag, and the item refers to it by id and not by name.
    EXPECT_EQ(rent.tagIds, std::vector<std::string>{tagNamed("Housing")->tagId});
    // Gym's empty notes and category fields leave no notes and no tag, not empty ones.
    EXPECT_EQ(added[1].notes, std::nullopt);
    EXPECT_TRUE(added[1].tagIds.empty());

    // The run is over: the model lets go of the rows, and a second import writes nothing.
    EXPECT_TRUE(model.rows().empty());
    EXPECT_FALSE(model.canImport());
    // The phase must keep its first counts as well; a second run that found no rows could
    // otherwise turn them into zeros.
    model.importRows();
    EXPECT_EQ(items().size(), 2U);
    EXPECT_EQ(model.phase(), ImportPhase::done(2, 3));
}

// The write is one batch that nothing paints during: a change per row would cost the sheet a
// relayout per row for nothing on screen.
TEST_F(ExpenseImportModelTest, ALargeImportAnnouncesItsPhasesNotEveryRow) {
    std::string text = "Name,Frequency,Amount\n";
    // Amounts run from 0 to 499. The zero is a valid amount, so all 500 rows are imported.
    for (int row = 0; row < 500; ++row) {
        text += "Bill " + std::to_string(row) + ",monthly," + std::to_string(row) + "\n";
    }
    ExpenseImportModel model(*m_store, m_folderId);
    model.parse(text);
    std::vector<ImportPhase::Kind> phases;
    // Set after parse, so the list holds just the phases announced during the import.
    model.setChangeHandler([&] { phases.push_back(model.phase().kind); });
    model.importRows();
    EXPECT_EQ(phases, (std::vector<ImportPhase::Kind>{ImportPhase::Kind::importing,
                                                      ImportPhase::Kind::done}));
    EXPECT_EQ(model.phase(), ImportPhase::done(500, 0));
    EXPECT_EQ(items().size(), 500U);
}

TEST_F(ExpenseImportModelTest, NothingToImportChangesNothing) {
    ExpenseImportModel model(*m_store, m_folderId);
    // Both rows have issues: "weekly" is no known frequency and -1 is negative. Acknowledging them
    // is not enough, since an import needs at least one ready row.
    model.parse("Name,Frequency,Amount\nA,weekly,1\nB,monthly,-1");
    model.setErrorsAcknowledged(true);
    EXPECT_FALSE(model.canImport());
    // importRows checks for itself and does not rely on the caller having asked canImport; the
    // phase stays at confirming and the store stays empty.
    model.importRows();
    EXPECT_EQ(model.phase(), ImportPhase::confirming());
    EXPECT_TRUE(items().empty());
}

TEST_F(ExpenseImportModelTest, CategoriesDifferingInCaseShareOneTag) {
    // This tag is of another kind than the ones an import makes, and is reused all the same,
    // because the match goes by name without regard to case.
    Tag existing = Tag::make("FOOD", ColorSetting::blue, std::nullopt, 4, TagKind::people());
    m_store->insertTag(existing);
    ExpenseImportModel model(*m_store, m_folderId);
    model.parse("Food,Food,monthly,1,,,\nfood,food,monthly,2,,,\nTravel,Travel,monthly,3,,,\n"
                "Trip, travel ,monthly,4,,,\nUtil,Utilities,monthly,5,,,");
    // "Food" and "food" count once, and so do "Travel" and " travel ", which with Utilities makes
    // three categories.
    EXPECT_EQ(expenseSummaryText(model.rows()), "5 expenses, 3 categories");
    model.importRows();
    // The existing tag plus two new ones, Travel and Utilities.
    ASSERT_EQ(m_store->tags().size(), 3U);
    const auto added = items();
    EXPECT_EQ(added[0].tagIds, std::vector<std::string>{existing.tagId});
    EXPECT_EQ(added[1].tagIds, std::vector<std::string>{existing.tagId});
    // The fourth row shares the tag made for the third, whose spelling "Travel" gives the tag its
    // name.
    EXPECT_EQ(added[2].tagIds, added[3].tagIds);
    const Tag* travel = tagNamed("Travel");
    const Tag* utilities = tagNamed("Utilities");
    ASSERT_NE(travel, nullptr);
    ASSERT_NE(utilities, nullptr);
    EXPECT_EQ(travel->kind, TagKind::category(ItemSubtype::expense));
    // New tags take their colours in turn, red and then orange. The reused FOOD tag used up no
    // turn, although its row came first.
    EXPECT_EQ(travel->color, ColorSetting::red);
    EXPECT_EQ(utilities->color, ColorSetting::orange);
    EXPECT_GT(utilities->sortOrder, travel->sortOrder);
    const auto folder = m_store->folder(m_folderId);
    // Creating category tags also sets the folder to group by their kind, so the imported items
    // show up grouped.
    EXPECT_EQ(folder->groupBySelections, std::vector<GroupBySelection>{GroupBySelection::kind(
                                             TagKind::category(ItemSubtype::expense))});
}

TEST_F(ExpenseImportModelTest, TheEleventhNewTagIsRedAgainAndMatchingTagsLeaveTheFolder) {
    std::string text;
    // Makes the categories C0 to C10, eleven new tags, so that the last one lies past the end of
    // the colour sequence and starts it again.
    for (int i = 0; i < 11; ++i) {
        text += "E" + std::to_string(i) + ",C" + std::to_string(i) + ",monthly,1,,,\n";
    }
    ExpenseImportModel model(*m_store, m_folderId);
    model.parse(text);
    model.importRows();
    EXPECT_EQ(tagNamed("C10")->color, ColorSetting::red);

    // The category C1 now exists, so no tag is added. The item is still written, with the folder
    // id it was given, though the store has no such folder.
    ExpenseImportModel again(*m_store, "no such folder");
    again.parse("X,C1,monthly,1,,,");
    again.importRows();
    EXPECT_EQ(m_store->tags().size(), 11U);
    EXPECT_EQ(items().back().folderId, "no such folder");
}

TEST_F(ExpenseImportModelTest, TheImportIsOneUndoStep) {
    int steps = 0;
    std::string name;
    // Recording begins before the import, and the first callback runs once for each recorded edit.
    m_store->startRecordingEdits(
        [&](StoreEdit edit) {
            ++steps;
            name = edit.name;
        },
        [] {});
    ExpenseImportModel model(*m_store, m_folderId);
    model.parse("A,Cat,monthly,1,,,\nB,Dog,monthly,2,,,");
    model.importRows();
    // Two items and two new tags must arrive as a single edit, so that one undo takes back the
    // whole import.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(name, "Import Expenses");
}

TEST(ExpenseImportTextsTest, CountedTexts) {
    struct Case {
        std::string text;
        const char* expected;
    };
    // A null category leaves the field unset. The check is needed because assigning a null pointer
    // to a string is undefined.
    const auto row = [](const char* category) {
        ParsedExpenseRow r;
        if (category) {
            r.category = category;
        }
        return r;
    };
    // The summary counts distinct categories: Food, Rent, Food and none give four expenses and two
    // categories, and with no category at all that part is left out. frequencyText names a
    // last-weekday pattern, the kind the reader produces, by its period; the first-weekday one
    // reads "Custom".
    const Case cases[] = {
        {expenseSummaryText({row("Food"), row("Rent"), row("Food"), row(nullptr)}),
         "4 expenses, 2 categories"},
        {expenseSummaryText({row(nullptr)}), "1 expenses"},
        {skipRowsWithErrorsText(1, "expense"), "Skip 1 expense with errors"},
        {skipRowsWithErrorsText(3, "expense"), "Skip 3 expenses with errors"},
        {skippedLinesText(1), "1 line skipped"},
        {skippedLinesText(2), "2 lines skipped"},
        {importButtonText(1, "Expenses"), "Import 1 Expenses"},
        {importedSummaryText(1, 0, "expense"), "1 expense imported, 0 skipped."},
        {importedSummaryText(2, 3, "expense"), "2 expenses imported, 3 skipped."},
        {frequencyText(PaymentOccurs::yearlyLastWeekday()), "Yearly"},
        {frequencyText(PaymentOccurs::monthlyFirstWeekday()), "Custom"},
        {lineLabel(12), "Line 12:"},
        {progressText(2, 5), "2 of 5"},
    };
    for (const Case& c : cases) {
        // One side is a std::string, so this compares the characters and not two pointers.
        EXPECT_EQ(c.text, c.expected);
    }
}

} // namespace
} // namespace tallyfern::csv
