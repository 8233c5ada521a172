#include "ExpenseFinder/ExpenseFinder.h"
#include "ExpenseFinder/StatementFile.h"

#include "ExpenseFinderTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::ScriptedLanguageModel;
using test::TempDir;
using test::utcMidnight;
using Kind = FileParseResult::Status::Kind;

const FakeClock kClock(utcMidnight(2024, 6, 15));

const char* const kStatement = "Date,Description,Category,Amount\n"
                               "2024-01-02,MAPLETON DELI 0042,Groceries,-12.50\n"
                               "2024-01-03,MAPLETON GAS 17,Gas,-30.00\n"
                               "2024-02-04,SQ *BLUE HERON COFFEE,Food & Drink,-4.25\n"
                               "2024-02-05,PET PALACE,Pets,-20.00\n"
                               "2024-02-06,PET PALACE,PETS,-5.00\n"
                               "2024-02-07,REFUND DESK,,7.00\n";

std::vector<TransactionRef> analysed(const ExpenseFinder& finder, const std::string& text,
                                     const std::vector<MerchantRule>& rules = {}) {
    return finder.analyze({finder.parseText("s.csv", text)}, rules).overall.transactions;
}

TEST(ExpenseFinder, ParsesEachFileInOrder) {
    TempDir dir;
    test::writeFile(dir.path() / "statement.csv", kStatement);
    test::writeFile(dir.path() / "header-only.csv", "Date,Description,Amount\n");
    test::writeFile(dir.path() / "latin1.csv", "Date,Description,Amount\n2024-01-02,CAF\xC9,-1\n");
    const ExpenseFinder finder(kClock);

    const auto results =
        finder.parseFiles({dir.path() / "missing.csv", dir.path() / "statement.csv",
                           dir.path() / "header-only.csv", dir.path() / "latin1.csv", dir.path()});
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].fileName, "missing.csv");
    EXPECT_EQ(results[0].status, FileParseResult::Status::error(
                                     "The file \u201Cmissing.csv\u201D couldn\u2019t be opened "
                                     "because there is no such file."));
    EXPECT_EQ(results[0].csvResult, CSVParseResult{});
    EXPECT_EQ(results[1].status.kind, Kind::ready);
    EXPECT_EQ(results[1].csvResult.dataRows.size(), 6u);
    EXPECT_EQ(results[2].status.kind, Kind::needsMapping);
    EXPECT_EQ(results[3].status, FileParseResult::Status::error(
                                     "The file \u201Clatin1.csv\u201D couldn\u2019t be opened "
                                     "because it isn\u2019t UTF-8 text."));
    EXPECT_EQ(results[4].status.kind, Kind::error);

    const auto report = finder.analyze(results, {});
    EXPECT_EQ(report.fileCount, 1);
    EXPECT_EQ(report.overall.transactions.size(), 6u);
    EXPECT_EQ(report.months.size(), 2u);

    EXPECT_TRUE(finder.parseFiles({}).empty());
    const auto none = finder.analyze({}, {});
    EXPECT_TRUE(none.months.empty());
    EXPECT_EQ(none.fileCount, 0);
    EXPECT_EQ(none.overall.dateRange.lowerBound, kClock.now());
}

TEST(ExpenseFinder, RulesClaimTransactionsBeforeEverythingElse) {
    const ExpenseFinder finder(kClock);
    const std::vector<MerchantRule> rules = {
        {"Mapleton", {"mapleton"}, ExpenseCategory::gas},
        {"The Deli", {"mapleton deli"}, ExpenseCategory::uncategorized},
        {"Blue Heron", {}, ExpenseCategory::dining},
    };
    const auto transactions = analysed(finder, kStatement, rules);
    ASSERT_EQ(transactions.size(), 6u);
    EXPECT_EQ(transactions[0]->normalizedMerchant, "The Deli"); // the longer alias
    EXPECT_EQ(transactions[0]->category,
              ExpenseCategory::uncategorized); // not the bank's Groceries
    EXPECT_EQ(transactions[1]->normalizedMerchant, "Mapleton");
    EXPECT_EQ(transactions[2]->normalizedMerchant, "Blue Heron Coffee"); // no alias, normaliser
    EXPECT_EQ(transactions[2]->category, ExpenseCategory::dining);       // bank table
    EXPECT_EQ(transactions[3]->normalizedMerchant, "Pet Palace");
    EXPECT_EQ(transactions[3]->category, ExpenseCategory::uncategorized); // model unavailable
    EXPECT_EQ(transactions[5]->parsed.sign, TransactionSign::credit);
}

TEST(ExpenseFinder, UnknownBankCategoriesGoToAnAvailableModel) {
    auto model = std::make_shared<ScriptedLanguageModel>();
    model->append(std::string(R"({"pets":"home","pets_":"gifts"})"));
    const ExpenseFinder finder(kClock, model);
    const auto transactions = analysed(finder, kStatement);
    ASSERT_EQ(model->requests.size(), 1u);
    // Only the distinct texts the table does not know, each exactly as written.
    const auto& properties = model->requests[0].schema.root.properties;
    ASSERT_EQ(properties.size(), 2u);
    std::vector<std::string> asked = {properties[0].description, properties[1].description};
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"Category for 'PETS'", "Category for 'Pets'"}));
    const auto petsCategory = properties[0].description == "Category for 'Pets'"
                                  ? ExpenseCategory::home
                                  : ExpenseCategory::gifts;
    EXPECT_EQ(transactions[3]->category, petsCategory);
    EXPECT_EQ(transactions[0]->category, ExpenseCategory::groceries);
    EXPECT_EQ(transactions[5]->category, ExpenseCategory::uncategorized); // no bank category

    // A failed request means no mapping at all, and the analysis goes on.
    model->append(ScriptedLanguageModel::Failure{"cancelled"});
    const auto failed = analysed(finder, kStatement);
    ASSERT_EQ(failed.size(), 6u);
    EXPECT_EQ(failed[3]->category, ExpenseCategory::uncategorized);
    EXPECT_EQ(failed[4]->category, ExpenseCategory::uncategorized);

    // Nothing unknown, no request.
    const auto before = model->requests.size();
    (void)analysed(finder, "Date,Description,Category,Amount\n2024-01-02,A SHOP,Other,-1\n");
    EXPECT_EQ(model->requests.size(), before);
}

TEST(ExpenseFinder, UnavailableModelIsNeverAsked) {
    auto model = std::make_shared<ScriptedLanguageModel>(
        std::deque<ScriptedLanguageModel::Step>{std::string(R"({"pets":"home"})")}, false);
    const ExpenseFinder finder(kClock, model);
    const auto transactions = analysed(finder, kStatement);
    EXPECT_TRUE(model->requests.empty());
    EXPECT_EQ(transactions[3]->category, ExpenseCategory::uncategorized);
    EXPECT_EQ(finder.parseText("x.csv", "Odd,Names\n1,2\n").status.kind, Kind::needsMapping);
    EXPECT_TRUE(model->requests.empty());
}

TEST(ExpenseFinder, AppliesALayoutFromTheCaller) {
    const ExpenseFinder finder(kClock);
    FileParseResult result =
        finder.parseText("odd.csv", "When,Who,Paid\n2024-01-02,A SHOP,12\n2024-01-03,B SHOP,3\n");
    // The values make "Paid" an amount and "Who" a description; "When" holds dates.
    EXPECT_EQ(result.status.kind, Kind::ready);
    result.applyMapping({0, 1, {}, {}, {}});
    EXPECT_EQ(result.status.kind, Kind::needsMapping);
    EXPECT_FALSE(result.csvResult.detectedLayout.has_value());
    EXPECT_EQ(finder.analyze({result}, {}).fileCount, 0);

    result.applyMapping({0, 1, 2, {}, {}});
    EXPECT_EQ(result.status.kind, Kind::ready);
    const auto report = finder.analyze({result}, {});
    EXPECT_EQ(report.fileCount, 1);
    EXPECT_EQ(report.overall.totalSpend, Decimal(15));

    // A ready result whose layout lacks a column counts but adds nothing.
    FileParseResult built = result;
    built.csvResult.detectedLayout = ColumnDetector::ColumnLayout{0, 1, {}, {}, {}};
    const auto counted = finder.analyze({built}, {});
    EXPECT_EQ(counted.fileCount, 1);
    EXPECT_TRUE(counted.overall.transactions.empty());
}

// Columns chosen by hand for a file whose columns were not found: its first line was shown among
// its rows, so it is read as a transaction when it reads as one under those columns, and is
// otherwise kept as the header with its line noted, never dropped without a word. A row that stops
// short of a chosen column reads what it has, or is named.
TEST(ExpenseFinder, ChosenColumnsReadTheFirstLineOrNoteItAsTheHeader) {
    using enum StatementRowProblem;
    const struct {
        const char* name;
        const char* text;
        std::size_t transactions;
        std::optional<std::size_t> keptHeaderLine;
        const char* firstDescription;
        ColumnDetector::ColumnLayout layout = {0, 1, 2, {}, {}};
        std::vector<LeftOutRow> leftOut = {};
    } cases[] = {
        {"no header, every amount with its currency code",
         "03/01/2024,CORNER MARKET,-54.06 USD\n03/02/2024,FUEL STOP,-31.20 USD\n"
         "03/04/2024,BOOK NOOK,-12.99 USD\n03/05/2024,CORNER MARKET,-8.45 USD\n"
         "03/07/2024,PHARMACY,-23.10 USD\n",
         5, std::nullopt, "CORNER MARKET"},
        {"names the finder does not know",
         "Wann,Was,Betrag\n2024-03-01,CAFE,4.50\n"
         "2024-03-02,CAFE,3.80\n",
         2, 1, "CAFE"},
        {"a first line whose date does not read",
         "13/45/2024,OPENING,-$1.00\n03/02/2024,FUEL STOP,-$31.20\n"
         "03/04/2024,BOOK NOOK,-$12.99\n",
         2, 1, "FUEL STOP"},
        {"names after blank lines stand on their own line",
         "\n\nWann,Was,Betrag\n2024-03-01,CAFE,4.50\n", 1, 3, "CAFE"},
        // The last line ends at its amount, a code: it is named, and the others read.
        {"credit and category columns past a line's end",
         "3/03/24,COFFEE,4.50,,D\n3/04/24,TEA,3.50,,D\n3/05/24,,0042\n",
         2,
         std::nullopt,
         "COFFEE",
         {0, 1, 2, 3, 4},
         {{3, unreadableAmount}}},
        {"a credit column past a line's end",
         "3/03/24,COFFEE,4.50,,D\n3/04/24,TEA,3.50,,D\n3/05/24,,0042\n",
         2,
         std::nullopt,
         "COFFEE",
         {0, 1, 2, 3, {}},
         {{3, unreadableAmount}}},
        {"a line that stops at its debit",
         "3/03/24,COFFEE,4.50,,D\n3/04/24,TEA,3.50,,D\n3/05/24,CAFE,2.00\n",
         3,
         std::nullopt,
         "COFFEE",
         {0, 1, 2, 3, 4}},
        {"a line that stops before its amount",
         "3/03/24,COFFEE,4.50,,D\n3/04/24,TEA\n3/05/24,CAFE,2.00,,D\n",
         2,
         std::nullopt,
         "COFFEE",
         {0, 1, 2, 3, 4},
         {{2, tooFewFields}}},
    };
    const ExpenseFinder finder(kClock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileParseResult result = finder.parseText("odd.csv", c.text);
        ASSERT_EQ(result.status.kind, Kind::needsMapping);
        finder.applyChosenLayout(result, c.layout);
        EXPECT_EQ(result.status.kind, Kind::ready);
        EXPECT_EQ(result.keptHeaderLine, c.keptHeaderLine);
        const auto report = finder.analyze({result}, {});
        std::vector<FileLeftOutRows> named;
        if (!c.leftOut.empty()) {
            named.push_back({"odd.csv", c.leftOut});
        }
        EXPECT_EQ(report.leftOut, named);
        ASSERT_EQ(report.overall.transactions.size(), c.transactions);
        EXPECT_EQ(report.overall.transactions.front()->parsed.description, c.firstDescription);

        // Applied again, or with columns that leave a needed one out, nothing is noted twice.
        finder.applyChosenLayout(result, c.layout);
        EXPECT_EQ(result.keptHeaderLine, c.keptHeaderLine);
        EXPECT_EQ(finder.analyze({result}, {}).overall.transactions.size(), c.transactions);
        finder.applyChosenLayout(result, {0, 1, {}, {}, {}});
        EXPECT_EQ(result.status.kind, Kind::needsMapping);
        EXPECT_EQ(result.keptHeaderLine, std::nullopt);
    }
}

TEST(ExpenseFinder, SummarizesTextsWithoutRulesOrModel) {
    auto model = std::make_shared<ScriptedLanguageModel>();
    const ExpenseFinder finder(kClock, model);
    EXPECT_TRUE(finder.summarize({}).transactions.empty());
    EXPECT_TRUE(finder.summarizeText("just,a header\n").transactions.empty());
    const auto summary = finder.summarize({kStatement, "not a statement"});
    EXPECT_EQ(summary.transactions.size(), 6u);
    EXPECT_EQ(summary.totalSpend, Decimal::precise("71.75"));
    EXPECT_EQ(summary.totalCredits, Decimal(7));
    EXPECT_TRUE(model->requests.empty());
}

TEST(ExpenseFinder, AsyncCallsAnswerOnTheMainSide) {
    TempDir dir;
    test::writeFile(dir.path() / "statement.csv", kStatement);
    const ExpenseFinder finder(kClock);
    ManualExecutor executor;
    std::optional<std::vector<FileParseResult>> parsed;
    finder.parseFilesAsync(
        executor, {dir.path() / "statement.csv"},
        [&](std::vector<FileParseResult> results) { parsed = std::move(results); });
    EXPECT_EQ(executor.runBackground(), 1u);
    EXPECT_FALSE(parsed.has_value());
    EXPECT_EQ(executor.runMain(), 1u);
    ASSERT_TRUE(parsed.has_value());

    std::optional<ExpenseReport> report;
    finder.analyzeAsync(executor, *parsed, {},
                        [&](ExpenseReport made) { report = std::move(made); });
    executor.runAll();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->overall.transactions.size(), 6u);
}

TEST(ExpenseFinder, OversizedInputEndsInAnOrderlyResult) {
    const ExpenseFinder finder(kClock);
    // A 20 MB statement with one quote that never closes: it keeps only the rest of its own
    // line, which is named, and every other row is read.
    std::string text = "Date,Description,Amount\n2024-01-02,\"STRAY QUOTE,-1.00\n";
    text.reserve((20u << 20) + 100);
    const std::string row = "2024-01-03,SOME SHOP WITH A LONG NAME 12345 SEATTLE WA,-12.34\n";
    std::size_t rows = 0;
    for (; text.size() < (20u << 20); ++rows) {
        text += row;
    }
    const FileParseResult stray = finder.parseText("stray.csv", text);
    ASSERT_EQ(stray.status.kind, Kind::ready);
    ASSERT_EQ(stray.csvResult.dataRows.size(), rows + 1);
    const CSVReading reading =
        finder.csvImporter().read(stray.csvResult, *stray.csvResult.detectedLayout);
    EXPECT_EQ(reading.transactions.size(), rows);
    EXPECT_EQ(reading.leftOut, (std::vector<LeftOutRow>{{2, StatementRowProblem::unclosedQuote}}));

    // Past the size limit a file is refused with a message (a sparse file: nothing is written).
    TempDir dir;
    const auto hugePath = dir.path() / "huge.csv";
    test::writeFile(hugePath, "");
    std::filesystem::resize_file(hugePath, StatementFile::kMaxSize + 1);
    const auto huge = finder.parseFiles({hugePath});
    EXPECT_EQ(huge[0].status.kind, Kind::error);
    EXPECT_NE(huge[0].status.message.find("too large"), std::string::npos);

    // Past the row or field limits: refused with a message, not read in part.
    const auto wide =
        finder.parseText("wide.csv", "Date,Description,Amount\n" + std::string(1'000, ','));
    EXPECT_EQ(wide.status, FileParseResult::Status::error(
                               "The file \u201Cwide.csv\u201D has too many rows or columns to be "
                               "read as a statement."));
    EXPECT_EQ(wide.csvResult, CSVParseResult{});
}

TEST(StatementFile, RefusesMalformedUtf8) {
    const std::pair<const char*, std::string> kCases[] = {
        {"a lone continuation byte", "\x80"},  {"a truncated sequence", "\xE2\x82"},
        {"an overlong form", "\xC0\xAF"},      {"a surrogate", "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"},
    };
    for (const auto& [name, bytes] : kCases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            std::holds_alternative<StatementFile::Failure>(StatementFile::decode(bytes, "f")));
    }
    const std::string fine = "caf\xC3\xA9 \xF0\x9F\x98\x80\t\r\n\x1A";
    EXPECT_EQ(std::get<std::string>(StatementFile::decode(fine, "f")), fine);
}

// Text never holds a NUL byte or most other control characters; a file that does is refused as
// binary before its encoding is looked at, so a spreadsheet is not called "not UTF-8".
TEST(StatementFile, RefusesBinaryFiles) {
    for (const std::string& bytes : {std::string("Date,Amount\n2024-01-02,\0\n", 25),
                                     std::string("PK\x03\x04\x14"), std::string("a,b\x1B[0m")}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(StatementFile::decode(bytes, "x.csv"),
                  StatementFile::Outcome(StatementFile::Failure{
                      "The file \u201Cx.csv\u201D couldn\u2019t be opened because it holds "
                      "binary data, not text."}));
    }
    // UTF-16 text holds NUL bytes too; its byte-order mark shows it is text in another encoding.
    const std::string utf16("\xFF\xFE"
                            "D\0a\0t\0e\0",
                            10); // "Date" after its mark
    EXPECT_EQ(StatementFile::decode(utf16, "u.csv"),
              StatementFile::Outcome(StatementFile::Failure{
                  "The file \u201Cu.csv\u201D couldn\u2019t be opened because it isn\u2019t UTF-8 "
                  "text."}));
}

} // namespace
} // namespace tallyfern
