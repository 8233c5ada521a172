// Every transaction the statement reader takes from bank and card exports in the layouts users
// stage, and the reason given for each file it refuses.

#include "ExpenseFinder/ExpenseFinder.h"
#include "ExpenseFinder/StatementFile.h"

#include "ExpenseFinderTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace tallyfern {
namespace {

using Kind = FileParseResult::Status::Kind;

// One transaction as "yyyy-MM-dd D|C amount".
std::string describe(const ParsedTransaction& transaction) {
    const auto seconds = static_cast<long long>(transaction.date.unixSeconds());
    const std::chrono::sys_days day{std::chrono::days{seconds / 86400}};
    const std::chrono::year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return std::string(text) + (transaction.sign == TransactionSign::debit ? " D " : " C ") +
           transaction.amount.toString();
}

// A parsed file's rows as its reading takes them, each described, and the rows it leaves out.
std::pair<std::vector<std::string>, std::vector<LeftOutRow>> readRows(const ExpenseFinder& finder,
                                                                      const FileParseResult& file) {
    const CSVReading reading =
        finder.csvImporter().read(file.csvResult, *file.csvResult.detectedLayout);
    std::vector<std::string> rows;
    for (const auto& transaction : reading.transactions) {
        rows.push_back(describe(transaction.parsed));
    }
    return {rows, reading.leftOut};
}

const FakeClock& testClock() {
    static const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000)); // June 2024, UTC
    return clock;
}

// Each row is read with its date, sign and amount, or named by its line with the reason it was
// left out; card payments and deposits are neither. The layouts users stage, then exports with the
// odd rows real ones have.
TEST(StatementLayouts, ReadsEveryRowWithItsSignDateAndAmountOrNamesWhyItWasLeftOut) {
    using enum StatementRowProblem;
    struct Case {
        const char* name;
        const char* file;
        std::vector<std::string> rows; // in file order
        std::vector<LeftOutRow> leftOut = {};
    };
    const Case kCases[] = {
        {"L1 card: posted date, category, type, signed amount",
         "card-posted-category-type.csv",
         {"2024-01-15 D 12.5", "2024-01-16 D 48.2", "2024-01-18 D 6", "2024-01-22 C 15.99"}},
        {"L2 bank: debit and credit columns, balance",
         "bank-debit-credit-balance.csv",
         {"2024-03-01 D 1200", "2024-03-02 C 2500", "2024-03-04 D 35.4", "2024-03-05 D 60"}},
        {"L3 status first, debit and credit",
         "status-first-debit-credit.csv",
         {"2024-02-03 D 54.12", "2024-02-05 C 300", "2024-02-07 D 15.49", "2024-02-08 D 40"}},
        {"L4 card number, category, debit and credit",
         "card-no-debit-credit-category.csv",
         {"2024-02-10 D 28.75", "2024-02-12 D 2.75", "2024-02-14 C 250", "2024-02-16 D 112"}},
        {"L5 charges positive, multi-line quoted address",
         "extended-details-multiline-address.csv",
         {"2024-01-05 D 23.4", "2024-01-07 D 41.15", "2024-01-09 C 350", "2024-01-11 D 18"}},
        {"L6 merchant and description",
         "merchant-and-description.csv",
         {"2024-04-01 D 4.75", "2024-04-02 D 62.3", "2024-04-03 D 15.49"}},
        {"L8 no header row: the first line is a transaction",
         "no-header-row.csv",
         {"2024-01-15 D 4.5", "2024-01-16 D 23.1", "2024-01-17 C 1500", "2024-01-18 D 9.99",
          "2024-01-19 D 41"}},
        {"L10 DR/CR column gives each row its sign",
         "dr-cr-markers.csv",
         {"2024-05-02 D 18.4", "2024-05-03 C 25", "2024-05-06 D 52.1", "2024-05-07 C 0.85"}},
        {"day-first dates, CR LF line ends",
         "day-first-dates.csv",
         {"2024-01-31 D 6.2", "2024-02-01 D 2", "2024-02-13 C 1800"}},
        {"inch marks in unquoted descriptions are kept as written",
         "inch-marks.csv",
         {"2024-03-01 D 4.5", "2024-03-02 D 199", "2024-03-04 D 52.1", "2024-03-05 D 12",
          "2024-03-07 D 89.99", "2024-03-08 D 40", "2024-03-09 C 25"}},
        // The file quotes a grouped amount, so its unquoted commas separate values: the row
        // whose amount one splits has more fields than the header.
        {"an unquoted comma-grouped amount beside a quoted one",
         "unquoted-grouped-amount.csv",
         {"2024-04-02 D 4.25", "2024-04-03 D 2000", "2024-04-05 D 12"},
         {{2, ambiguousAmount}}},
        {"unreadable dates and amounts, other currencies, an unclosed quote",
         "unreadable-rows.csv",
         {"2024-05-01 D 10", "2024-05-06 D 15", "2024-05-09 D 3"},
         {{3, unreadableDate},
          {4, unreadableAmount},
          {5, otherCurrency},
          {6, otherCurrency},
          {8, tooManyFields},
          {9, unclosedQuote},
          {11, unreadableDate},
          {12, noAmount}}},
        {"space-grouped amounts with a decimal comma",
         "decimal-comma-space-groups.csv",
         {"2024-05-02 D 1234.56", "2024-05-03 D 3.2", "2024-05-04 C 2500"}},
        {"a card-type column that says Debit on every row gives no sign",
         "card-type-debit-column.csv",
         {"2024-06-01 C 1500", "2024-06-02 D 45", "2024-06-03 D 8", "2024-06-04 D 20",
          "2024-06-05 C 12"}},
        {"a marker column of CR alone gives no sign",
         "one-direction-marker-column.csv",
         {"2024-06-01 D 45", "2024-06-02 C 1500", "2024-06-03 D 8"}},
        // Whole amounts written without cents, as a spreadsheet's General format writes them:
        // the balance is the figure after the DR/CR column, never the amount.
        {"no header row, a DR/CR column between whole amounts and the balance",
         "no-header-dr-cr-whole-amounts.csv",
         {"2024-03-01 D 694.57", "2024-03-02 C 532", "2024-03-03 D 12", "2024-03-04 D 40"}},
        {"no header row, a loan's disbursement and payments marked DR and CR",
         "no-header-loan-dr-cr.csv",
         {"2024-03-01 D 15750", "2024-03-02 C 828.95", "2024-03-03 C 828.95", "2024-03-04 C 828.95",
          "2024-03-05 C 828.95", "2024-03-06 C 828.95", "2024-03-07 C 828.95",
          "2024-03-08 C 828.95", "2024-03-09 C 828.95", "2024-03-10 C 828.95",
          "2024-03-11 C 828.95", "2024-03-12 C 828.95"}},
        // No balance steps into line 1 and no other line groups a figure: "Order 1,500" beside
        // 547.00 or "Order 1" beside 500,547.00, nothing in the file tells.
        {"no header row, a first line whose description may end in its amount's first group",
         "no-header-first-line-comma.csv",
         {"2024-03-02 C 256.1", "2024-03-03 D 959", "2024-03-04 D 305.6"},
         {{1, ambiguousAmount}}},
        // Two columns named for the two directions hold the amounts, never the balance.
        {"money out and money in beside a balance",
         "money-out-money-in-balance.csv",
         {"2024-03-01 D 54.2", "2024-03-02 C 2500", "2024-03-03 D 40"}},
        // Every amount positive: the card's type words say which way each row goes.
        {"a card's type words over amounts of one sign",
         "card-type-words-one-sign.csv",
         {"2024-01-02 D 54.2", "2024-01-03 D 4.5", "2024-01-05 C 23.4", "2024-01-06 D 40"}},
        {"no header row, the DR/CR marker before the amount, a running balance",
         "no-header-marker-before-amount.csv",
         {"2024-04-06 D 891.66", "2024-04-07 D 685.44", "2024-04-08 C 55", "2024-04-09 C 1649.71",
          "2024-04-12 D 33.2"}},
        // The closing balance's line is no transaction: it has no say in the columns.
        {"no header row, the DR/CR marker before the amount, a closing balance's line",
         "no-header-marker-before-amount-closing-line.csv",
         {"2024-04-06 D 891.66", "2024-04-07 D 685.44", "2024-04-08 C 55", "2024-04-09 C 1649.71",
          "2024-04-12 D 33.2"},
         {{6, tooFewFields}}},
        {"a DR/CR Flag column gives each row its sign",
         "dr-cr-flag-header.csv",
         {"2024-03-01 D 54.2", "2024-03-02 C 2500", "2024-03-03 D 4.5", "2024-03-04 D 40"}},
        // The balance is never taken for an amount that is no number.
        {"an amount of N/A beside a running balance",
         "unreadable-amount-beside-balance.csv",
         {"2024-11-28 C 2500", "2024-11-29 D 54.2", "2024-12-01 D 40"},
         {{4, unreadableAmount}}},
        // A minus the file writes stands, whatever its type words say.
        {"a bank's type words over signed amounts",
         "bank-types-signed.csv",
         {"2024-06-02 D 24.88", "2024-06-04 D 38.97", "2024-06-05 D 54.16", "2024-06-06 C 2500"}},
        // The fees are all zero: the gross is the amount, never the fee or the balance.
        {"a payment app's history",
         "payment-app-gross-fee-net.csv",
         {"2024-06-30 D 180.45", "2024-07-03 D 15.66", "2024-07-05 C 196.11"}},
        {"a bank's type phrases over amounts without a sign",
         "bank-transaction-type-phrases.csv",
         {"2024-07-01 D 120", "2024-07-02 C 2500", "2024-07-03 D 54.2", "2024-07-05 C 12",
          "2024-07-08 D 250", "2024-07-09 C 5", "2024-07-31 C 1.1"}},
        // A card's interest is charged; its own payment is no spending.
        {"a card's type words with interest",
         "card-types-interest.csv",
         {"2024-07-01 D 54.2", "2024-07-05 C 23.4", "2024-07-28 D 18.37"}},
        {"a check register's payments and deposits beside a balance",
         "check-register-payment-deposit.csv",
         {"2024-03-01 D 54.2", "2024-03-02 C 2500", "2024-03-03 D 40"}},
        {"amounts in and out beside a balance",
         "amount-in-amount-out-balance.csv",
         {"2024-03-01 D 54.2", "2024-03-02 C 2500", "2024-03-03 C 23.4", "2024-03-04 D 40"}},
        {"a ledger's debit and credit accounts beside its amounts",
         "ledger-account-columns.csv",
         {"2024-03-01 D 54.2", "2024-03-02 C 2500", "2024-03-03 D 40"}},
        // A cash advance, an annual fee or a reward makes no card's file an account's: its
        // payment stays no spending, or money in.
        {"a card's cash advance under Type",
         "card-cash-advance-type.csv",
         {"2024-06-02 D 54.2", "2024-06-06 C 23.4", "2024-06-08 D 200", "2024-06-09 D 95",
          "2024-06-11 D 12.34"}},
        {"a card's cash-back reward",
         "card-cash-back-reward.csv",
         {"2024-06-02 D 54.2", "2024-06-06 C 23.4", "2024-06-30 C 25", "2024-06-30 D 12.34"}},
        {"a card's cash advance under Transaction Type",
         "card-cash-advance-transaction-type.csv",
         {"2024-06-02 D 54.2", "2024-06-04 C 500", "2024-06-06 C 23.4", "2024-06-08 D 200",
          "2024-06-11 D 6.1"}},
        {"a card's every amount with a minus",
         "card-every-minus-type.csv",
         {"2024-01-02 D 54.2", "2024-01-03 D 4.5", "2024-01-05 C 23.4", "2024-01-06 D 40"}},
        // Amounts without a sign: the running balance says which rows go the same way.
        {"amounts without a sign beside a running balance",
         "bare-amounts-stepping-balance.csv",
         {"2024-06-03 D 54.2", "2024-06-05 C 2500", "2024-06-06 D 4.5", "2024-06-07 D 40",
          "2024-06-09 C 12"}},
        {"interest paid in beside a running balance",
         "bank-interest-payment-balance.csv",
         {"2024-06-03 D 54.2", "2024-06-04 C 1.25", "2024-06-05 D 40"}},
        {"a bank's phrases over signed amounts, weighed",
         "bank-phrases-signed-weighed.csv",
         {"2024-06-01 D 54.2", "2024-06-02 C 1.25", "2024-06-03 C 2500", "2024-06-04 C 40",
          "2024-06-05 D 30"}},
        {"a running total beside outgoings and incomings",
         "running-total-outgoings-incomings.csv",
         {"2024-02-05 D 145", "2024-07-05 C 2100", "2024-08-05 D 54.2", "2024-09-05 C 12.99"}},
        {"a brokerage's history with a back-dated row",
         "brokerage-back-dated.csv",
         {"2024-02-26 D 12.54", "2024-02-24 C 581.88", "2024-02-17 C 119.99"},
         {{4, unreadableDate}}},
        {"no header row, an opening balance's line above rows with markers",
         "no-header-opening-balance-markers.csv",
         {"2024-01-01 D 269.05", "2024-01-02 C 1500", "2024-01-03 D 45.1"}},
    };
    const ExpenseFinder finder(testClock());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto results = finder.parseFiles({test::fixturesDir() / "statements" / c.file});
        ASSERT_EQ(results.size(), 1u);
        ASSERT_EQ(results[0].status.kind, Kind::ready) << results[0].status.message;
        const auto [rows, leftOut] = readRows(finder, results[0]);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(leftOut, c.leftOut);
        // The analysis names the same rows under the file's name.
        std::vector<FileLeftOutRows> named;
        if (!c.leftOut.empty()) {
            named.push_back({c.file, c.leftOut});
        }
        EXPECT_EQ(finder.analyze(results, {}).leftOut, named);
    }
}

// A summary block above the header leaves the columns to the user; under the columns chosen the
// rows read as their own header's width says, and the summary, the header and the opening balance
// are named, never read as figures.
TEST(StatementLayouts, ASummaryBlockAboveTheHeaderReadsUnderTheColumnsChosen) {
    using enum StatementRowProblem;
    const ExpenseFinder finder(testClock());
    auto results =
        finder.parseFiles({test::fixturesDir() / "statements" / "summary-block-above-header.csv"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status.kind, Kind::needsMapping);
    finder.applyChosenLayout(results[0], {0, 1, 2, std::nullopt, std::nullopt});
    ASSERT_EQ(results[0].status.kind, Kind::ready);
    const auto [rows, leftOut] = readRows(finder, results[0]);
    EXPECT_EQ(rows, (std::vector<std::string>{"2024-07-02 D 54.2", "2024-07-03 C 2500",
                                              "2024-07-05 D 40"}));
    EXPECT_EQ(leftOut, (std::vector<LeftOutRow>{{2, unreadableDate},
                                                {3, unreadableDate},
                                                {4, unreadableDate},
                                                {5, unreadableDate},
                                                {7, unreadableDate},
                                                {8, noAmount}}));
}

// A file whose fields are separated by semicolons reads as one column: it is not analysed but
// handed to the column mapping, which says why it cannot be mapped.
TEST(StatementLayouts, SemicolonSeparatedGermanExportNeedsMappingAsOneColumn) {
    const ExpenseFinder finder(testClock());
    const auto results =
        finder.parseFiles({test::fixturesDir() / "statements" / "semicolon-separated.csv"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status.kind, Kind::needsMapping);
    ASSERT_EQ(results[0].csvResult.header.size(), 1u);
    EXPECT_TRUE(results[0].csvResult.header[0].starts_with("Buchungstag;Valutadatum;"));
    EXPECT_EQ(finder.analyze(results, {}).fileCount, 0);
}

TEST(StatementLayouts, EachRefusedFileSaysWhy) {
    const test::TempDir dir;
    // Larger than a statement may be; the reader refuses it by its size, without reading it.
    const auto large = dir.path() / "large-export.csv";
    {
        const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 50 << 20), 0);
        ::close(fd);
    }
    const auto statements = test::fixturesDir() / "statements";
    struct Case {
        std::filesystem::path path;
        const char* message;
    };
    const Case kCases[] = {
        {statements / "latin1-accents.csv",
         "The file \u201Clatin1-accents.csv\u201D couldn\u2019t be opened because it isn\u2019t "
         "UTF-8 text."},
        {statements / "image-renamed.csv",
         "The file \u201Cimage-renamed.csv\u201D couldn\u2019t be opened because it holds binary "
         "data, not text."},
        {large, "The file \u201Clarge-export.csv\u201D couldn\u2019t be opened because it is "
                "larger than 32 MB, too large for a statement."},
        {statements / "empty.csv", "The file is empty."},
    };
    const ExpenseFinder finder(testClock());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path.filename().string());
        const auto results = finder.parseFiles({c.path});
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].status, FileParseResult::Status::error(c.message));
        EXPECT_EQ(results[0].fileName, c.path.filename().string());
    }
}

TEST(StatementLayouts, BlankTextsAreEmptyFiles) {
    const ExpenseFinder finder(testClock());
    for (const char* text : {"", "\n\r\n", "\xEF\xBB\xBF", " ,, \n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(finder.parseText("blank.csv", text).status,
                  FileParseResult::Status::error("The file is empty."));
    }
}

} // namespace
} // namespace tallyfern
