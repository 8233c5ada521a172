// The four readers of comma-separated files (the statement review's and the expense, snapshot and
// tax-lot imports) read a row the one way its fields and its file allow, and name it where two
// ways remain: a row as wide as its header is read as written, a grouped amount's pieces are
// joined where nothing else fits, and a row that could be split two ways is left out with its
// line and reason, never guessed.

#include "ExpenseFinder/CSVImporter.h"
#include "Platform/Clock.h"
#include "Tallyfern/imports/logic/ExpenseCsvReader.h"
#include "Tallyfern/imports/logic/SnapshotCsvReader.h"
#include "Tallyfern/imports/logic/TaxLotCsvReader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tallyfern::csv {
namespace {

using Outcomes = std::map<std::size_t, std::string>; // by line number

// An issue in the test's words: an ambiguous amount by the amount it names, others as written.
std::string shortIssue(const std::string& issue) {
    const std::string ambiguous = "Could not tell whether \"";
    if (issue.rfind(ambiguous, 0) == 0) {
        return "ambiguous " +
               issue.substr(ambiguous.size(), issue.find('"', ambiguous.size()) - ambiguous.size());
    }
    return issue;
}

std::string issuesText(const std::vector<std::string>& issues) {
    std::string text;
    for (const std::string& issue : issues) {
        text += (text.empty() ? "" : "; ") + shortIssue(issue);
    }
    return text;
}

template <class Result> void addSkipped(const Result& result, Outcomes& outcomes) {
    for (const SkippedLine& skipped : result.skippedLines) {
        outcomes[skipped.lineNumber] = "skipped: " + skipped.reason;
    }
    if (result.error) {
        outcomes[0] = "refused: " + *result.error;
    }
}

std::string problemText(StatementRowProblem problem) {
    switch (problem) {
    case StatementRowProblem::ambiguousAmount:
        return "ambiguous";
    case StatementRowProblem::tooManyFields:
        return "more fields than the header";
    case StatementRowProblem::tooFewFields:
        return "fewer fields than the header";
    default:
        return "problem " + std::to_string(static_cast<int>(problem));
    }
}

// Each data row's amount, or why it was left out.
Outcomes readStatement(const std::string& text) {
    static const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000));
    const CSVImporter importer(clock);
    const CSVParseResult parsed = importer.parse(text);
    if (!parsed.detectedLayout) {
        return {{0, "refused: no layout"}};
    }
    const CSVReading reading = importer.read(parsed, *parsed.detectedLayout);
    Outcomes outcomes;
    for (const LeftOutRow& row : reading.leftOut) {
        outcomes[row.line] = "left out: " + problemText(row.problem);
    }
    auto transaction = reading.transactions.begin();
    for (const CSVRowOrigin& origin : parsed.dataOrigins) {
        if (!outcomes.contains(origin.line) && transaction != reading.transactions.end()) {
            outcomes[origin.line] = (transaction++)->parsed.amount.toString();
        }
    }
    return outcomes;
}

// Each row's amount, or its issues; each skipped line's reason.
Outcomes readExpenses(const std::string& text) {
    const ExpenseParseResult result = parseExpenseRows(text);
    Outcomes outcomes;
    for (const ParsedExpenseRow& row : result.rows) {
        outcomes[row.lineNumber] =
            row.issues.empty() ? row.amount.toString() : issuesText(row.issues);
    }
    addSkipped(result, outcomes);
    return outcomes;
}

// Each row's non-zero totals, or its issues.
Outcomes readSnapshots(const std::string& text) {
    const SnapshotParseResult result = parseSnapshotRows(text);
    Outcomes outcomes;
    for (const ParsedSnapshotRow& row : result.rows) {
        std::string totals;
        for (const auto& [name, value] : {std::pair{"cash", row.cash},
                                          {"debt", row.debt},
                                          {"value", row.investmentValue},
                                          {"income", row.income},
                                          {"expenses", row.expenses}}) {
            if (!value.isZero()) {
                totals += (totals.empty() ? "" : ", ") + std::string(name) + " " + value.toString();
            }
        }
        outcomes[row.lineNumber] = row.issues.empty() ? totals : issuesText(row.issues);
    }
    addSkipped(result, outcomes);
    return outcomes;
}

// Each lot's shares, price per share and notes, or its issues.
Outcomes readTaxLots(const std::string& text) {
    const TaxLotParseResult result = parseTaxLotRows(text);
    Outcomes outcomes;
    for (const ParsedSymbolGroup& group : result.groups) {
        for (const ParsedTaxLot& lot : group.lots) {
            outcomes[lot.lineNumber] = lot.issues.empty()
                                           ? lot.count.toString() + " @ " + lot.price.toString() +
                                                 (lot.notes ? " (" + *lot.notes + ")" : "")
                                           : issuesText(lot.issues);
        }
    }
    addSkipped(result, outcomes);
    return outcomes;
}

enum class Reader { statement, expense, snapshot, taxLot };

struct Case {
    const char* name;
    Reader reader;
    std::vector<std::string> lines;
    Outcomes expected;
};

TEST(CsvRowReadings, ARowReadsTheOneWayItsFileAllowsOrIsNamed) {
    const std::string ambiguousStatement = "left out: ambiguous";
    const Case kCases[] = {
        // A row that fits its header as written is read so, although joining fits too.
        {"a snapshot row that fills the columns others leave off",
         Reader::snapshot,
         {"Date,Cash,Debt,Investment_Value", "2024-01-31,2500,1200", "2024-02-29,2650,1150",
          "2024-03-31,900,850,15000"},
         {{2, "cash 2500, debt 1200"},
          {3, "cash 2650, debt 1150"},
          {4, "cash 900, debt 850, value 15000"}}},
        {"a year-end snapshot row that adds income and expenses",
         Reader::snapshot,
         {"Date,Cash,Debt,Investment_Value,Income,Expenses", "2024-11-30,2600,1100,3100",
          "2024-12-31,900,850,150,85000,40000"},
         {{2, "cash 2600, debt 1100, value 3100"},
          {3, "cash 900, debt 850, value 150, income 85000, expenses 40000"}}},
        {"a note on one lot only",
         Reader::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2022-01-01,VTI,25,88.40",
          "2022-06-01,VTI,10,190.25,rebalanced"},
         {{2, "25 @ 88.4"}, {3, "10 @ 190.25 (rebalanced)"}}},
        {"values quoted whole are no pieces of an amount",
         Reader::snapshot,
         {"Date,Cash,Debt,Investment_Value", "2024-01-31,\"2500\",\"1200\",\"300\",",
          "2024-02-29,\"400\",\"942\",\"604\","},
         {{2, "cash 2500, debt 1200, value 300"}, {3, "cash 400, debt 942, value 604"}}},

        {"digits without the \"$\" every other value has",
         Reader::snapshot,
         {"Date,Cash,Debt", "2024-01-31,$2500.00,$1200.00", "2024-02-29,$352,641"},
         {{2, "cash 2500, debt 1200"}, {3, "ambiguous $352,641"}}},
        {"a join that would leave the lot without its price",
         Reader::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2024-01-02,VTI,25,88.40,",
          "2024-01-03,VTI,797,660.79,"},
         {{2, "25 @ 88.4"}, {3, "797 @ 660.79"}}},

        // A join never runs into the next amount column when another joining fits too.
        {"two grouped snapshot values, no room to tell them apart",
         Reader::snapshot,
         {"Date,Cash,Debt", "2024-01-31,12,500,250,000"},
         {{2, "ambiguous 12,500,250,000"}}},
        {"three grouped snapshot values",
         Reader::snapshot,
         {"date,cash,debt,investment_value", "2017-12-31,12,500,3,000,150,000"},
         {{2, "ambiguous 12,500"}}},
        {"a grouped share count before a price, with a notes column",
         Reader::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2022-01-01,VTI,12,190.25",
          "2024-10-11,AAPL,12,000,681.78,234"},
         {{2, "12 @ 190.25"}, {3, "ambiguous 12,000,681.78"}}},
        {"the same lot in a file without a header",
         Reader::taxLot,
         {"2022-01-01,VTI,12,190.25", "2024-10-11,AAPL,12,000,681.78,234"},
         {{1, "12 @ 190.25"}, {2, "ambiguous 12,000,681.78"}}},
        {"whole dollars before a balance, every row ending in a comma",
         Reader::statement,
         {"Date,Description,Amount,Balance", "01/05/2024,ATM WITHDRAWAL,-40,500.00,",
          "01/06/2024,CORNER CAFE,-12,488.00,"},
         {{2, ambiguousStatement}, {3, ambiguousStatement}}},

        // Where the file's other rows do not decide, the row is named.
        {"the plain rows carry a balance a join would empty",
         Reader::statement,
         {"Date,Description,Amount,Balance", "03/01/2024,COFFEE,-4.50,100.00,",
          "03/02/2024,RENT,-1,234.50,"},
         {{2, "4.5"}, {3, ambiguousStatement}}},
        {"a description's comma before an unsigned amount",
         Reader::statement,
         {"Date,Description,Amount", "01/02/2024,COFFEE,4.50", "01/03/2024,HOTEL SUITE, 1,234.00",
          "01/03/2024,ORDER 5,100,250.00"},
         {{2, "4.5"}, {3, ambiguousStatement}, {4, ambiguousStatement}}},

        // A header that ends in a comma counts its named columns.
        {"a statement header ending in a comma",
         Reader::statement,
         {"Date,Description,Amount,", "03/04/2024,RENT,-1,234.50"},
         {{2, "1234.5"}}},
        {"an expense header ending in a comma",
         Reader::expense,
         {"Name,Frequency,Amount,", "Rent,Monthly,1,234.50"},
         {{2, "1234.5"}}},
        {"a snapshot header ending in a comma",
         Reader::snapshot,
         {"Date,Cash,", "2024-01-31,1,234.50"},
         {{2, "cash 1234.5"}}},
        {"a tax-lot header ending in a comma",
         Reader::taxLot,
         {"Date,Symbol,Shares,Price,", "2021-01-04,VTI,3,$1,234.50"},
         {{2, "3 @ 1234.5"}}},

        // An inch mark keeps the rule of every other row.
        {"an inch mark before a grouped amount",
         Reader::statement,
         {"Date,Description,Type,Amount,Memo", "03/15/2024,COFFEE,Sale,-4.50,",
          "03/16/2024,SAMSUNG 65\" TV,Sale,-1,234.50,"},
         {{2, "4.5"}, {3, "1234.5"}}},

        // Reasons, and files without a header.
        {"a statement without a header whose first row holds a grouped amount",
         Reader::statement,
         {"01/02/2024,RENT,-1,234.50", "01/03/2024,COFFEE,-4.50", "01/04/2024,BOOKS,-12.00"},
         {{1, "1234.5"}, {2, "4.5"}, {3, "12"}}},
        {"a statement without a header whose amounts are mostly split",
         Reader::statement,
         {"2024-01-01,TRAIN TICKETS,-$59,891,586", "2024-01-02,CORNER CAFE,-$717,784",
          "2024-01-03,BOOK NOOK,12.00", "2024-01-04,COFFEE CORNER,-$797,915"},
         {{1, "59891586"}, {2, "717784"}, {3, "12"}, {4, "797915"}}},
        {"a lot too wide however its pieces join",
         Reader::taxLot,
         {"Date,Symbol,Shares,Price", "2024-01-01,BND,46,435,722.33,x"},
         {{2, "Too many fields (found 6, the header has 4)"}}},
        {"a lot too wide two ways at once",
         Reader::taxLot,
         {"Date,Symbol,Shares,Price", "2024-01-01,BND,46,435,722.33"},
         {{2, "ambiguous 46,435,722.33"}}},
        {"an expense without a header, a value past its fixed columns",
         Reader::expense,
         {"Rent,Home,Monthly,5,,,,x"},
         {{1, "Too many fields (found 8, a file without a header has 7)"}}},
        {"a word is no amount: the grouped reading that puts one in the cost is none",
         Reader::taxLot,
         {"Date Acquired,Ticker,Qty,Cost Basis,Memo", "2021,VTI,4,800,first"},
         {{2, "4 @ 200 (first)"}}},
        {"a balance the statement skips splits like an amount",
         Reader::statement,
         {"Date,Description,Debit,Credit,Balance", "2024-03-01,RENT,1200.00,,3,250.10",
          "2024-03-02,SALARY,,2500.00,5750.10"},
         {{2, "1200"}, {3, "2500"}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const std::string& line : c.lines) {
            text += line + "\n";
        }
        switch (c.reader) {
        case Reader::statement:
            EXPECT_EQ(readStatement(text), c.expected);
            break;
        case Reader::expense:
            EXPECT_EQ(readExpenses(text), c.expected);
            break;
        case Reader::snapshot:
            EXPECT_EQ(readSnapshots(text), c.expected);
            break;
        case Reader::taxLot:
            EXPECT_EQ(readTaxLots(text), c.expected);
            break;
        }
    }
}

} // namespace
} // namespace tallyfern::csv
