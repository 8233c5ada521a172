// The four readers of comma-separated files (the statement review's and the expense, tax-lot and
// snapshot imports) take an amount cell the same way: an unquoted grouped amount is one amount
// or a row named with its reason, never a smaller amount with its digits shifted into the next
// column; an amount too large to show is refused.

#include "ExpenseFinder/CSVImporter.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/imports/logic/CsvRowOutcomes.h"
#include "Tallyfern/imports/logic/CsvText.h"
#include "Tallyfern/imports/logic/ExpenseCsvReader.h"
#include "Tallyfern/imports/logic/ExpenseImportModel.h"
#include "Tallyfern/imports/logic/SnapshotCsvReader.h"
#include "Tallyfern/imports/logic/TaxLotCsvReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tallyfern::csv {
namespace {

// What a reader made of one data line: the amount it read, or why the line was not taken.
const std::string kAmbiguous = "left out: one amount or two values";
const std::string kTooLarge = "left out: too large";

// The outcome of a row of an import: its amount when it has no issue, else its one issue in the
// test's words when it is the one expected (an ambiguous amount by how its issue starts), else
// every issue.
std::string importOutcome(const Decimal& amount, const std::vector<std::string>& issues,
                          const std::string& ambiguousIssue, const std::string& tooLargeIssue) {
    if (issues.empty()) {
        return amount.toString();
    }
    if (issues.size() == 1 && issues.front().rfind(ambiguousIssue, 0) == 0) {
        return kAmbiguous;
    }
    if (issues == std::vector{tooLargeIssue}) {
        return kTooLarge;
    }
    std::string text = "issues:";
    for (const std::string& issue : issues) {
        text += " [" + issue + "]";
    }
    return text;
}

// How the issue of an ambiguous amount starts: with the text in question.
std::string ambiguousIssueStart(const std::string& amountText) {
    return "Could not tell whether \"" + amountText + "\" is ";
}

struct Reader {
    const char* name;
    std::string headerLead; // the header's columns up to the amount's
    std::string rowLead;    // a row's cells before the amount
    // The outcome of every data line; `amountText` is the grouped amount the file holds.
    std::function<Outcomes(const std::string& text, const std::string& amountText)> read;
};

Outcomes readStatement(const std::string& text) {
    static const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000));
    const CSVImporter importer(clock);
    const CSVParseResult parsed = importer.parse(text);
    Outcomes outcomes;
    if (!parsed.detectedLayout) {
        outcomes[0] = "refused: no layout";
        return outcomes;
    }
    const CSVReading reading = importer.read(parsed, *parsed.detectedLayout);
    auto transaction = reading.transactions.begin();
    for (const CSVRowOrigin& origin : parsed.dataOrigins) {
        const auto leftOut =
            std::find_if(reading.leftOut.begin(), reading.leftOut.end(),
                         [&](const LeftOutRow& row) { return row.line == origin.line; });
        if (leftOut == reading.leftOut.end()) {
            outcomes[origin.line] = (transaction++)->parsed.amount.toString();
        } else if (leftOut->problem == StatementRowProblem::ambiguousAmount) {
            outcomes[origin.line] = kAmbiguous;
        } else if (leftOut->problem == StatementRowProblem::tooLargeAmount) {
            outcomes[origin.line] = kTooLarge;
        } else {
            outcomes[origin.line] = "left out: " + std::to_string(int(leftOut->problem));
        }
    }
    return outcomes;
}

const std::vector<Reader>& readers() {
    static const std::vector<Reader> kReaders = {
        {"statement review", "Date,Description,Amount", "03/04/2024,RENT",
         [](const std::string& text, const std::string&) { return readStatement(text); }},
        {"expense import", "Name,Frequency,Amount", "Rent,Monthly",
         [](const std::string& text, const std::string& amountText) {
             const ExpenseParseResult result = parseExpenseRows(text);
             Outcomes outcomes;
             for (const ParsedExpenseRow& row : result.rows) {
                 outcomes[row.lineNumber] =
                     importOutcome(row.amount, row.issues, ambiguousIssueStart(amountText),
                                   amountTooLargeIssue("amount"));
                 // A row with an issue is never ready to import.
                 EXPECT_EQ(rowGroup(row) == ExpenseRowGroup::ready, row.issues.empty());
             }
             addSkipped(result, outcomes);
             return outcomes;
         }},
        {"tax-lot import", "Date,Symbol,Shares,Price", "2021-01-04,VTI,1",
         [](const std::string& text, const std::string& amountText) {
             const TaxLotParseResult result = parseTaxLotRows(text);
             Outcomes outcomes;
             for (const ParsedSymbolGroup& group : result.groups) {
                 for (const ParsedTaxLot& lot : group.lots) {
                     outcomes[lot.lineNumber] =
                         importOutcome(lot.price, lot.issues, ambiguousIssueStart(amountText),
                                       amountTooLargeIssue("price"));
                 }
             }
             addSkipped(result, outcomes);
             return outcomes;
         }},
        {"snapshot import", "Date,Cash", "2024-01-31",
         [](const std::string& text, const std::string& amountText) {
             const SnapshotParseResult result = parseSnapshotRows(text);
             Outcomes outcomes;
             for (const ParsedSnapshotRow& row : result.rows) {
                 outcomes[row.lineNumber] =
                     importOutcome(row.cash, row.issues, ambiguousIssueStart(amountText),
                                   amountTooLargeIssue("cash"));
             }
             addSkipped(result, outcomes);
             return outcomes;
         }},
    };
    return kReaders;
}

// A file of `lines`, where "{H}" stands for the reader's header columns up to its amount column
// and "{R}" for a row's cells before the amount.
std::string fileFor(const Reader& reader, const std::vector<std::string>& lines) {
    std::string text;
    for (std::string line : lines) {
        for (const auto& [token, value] :
             {std::pair{std::string("{H}"), reader.headerLead}, {"{R}", reader.rowLead}}) {
            if (const auto at = line.find(token); at != std::string::npos) {
                line.replace(at, token.size(), value);
            }
        }
        text += line + "\n";
    }
    return text;
}

struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string amountText;            // the grouped amount as the file writes it
    std::vector<std::string> expected; // one per data line, in order
    // Where a reader reads otherwise, by its name: the statement review's description may end in
    // the unsigned start of an amount ("RENT,1"), and a memo is no column of a snapshot's.
    std::map<std::string, std::vector<std::string>> otherwise = {};
};

TEST(CsvAmountCells, AnUnquotedGroupedAmountIsOneAmountOrNamed) {
    const Case kCases[] = {
        // The plain row fills the header, ending in its empty memo: the file's lines end there,
        // and a row one blank wider with a sum's cents where its memo stands has that sum cut.
        {"an empty last column (a card export's Memo)",
         {"{H},Memo", "{R},4.50,", "{R},$1,234.50,"},
         "$1,234.50",
         {"4.5", "1234.5"}},
        {"an empty last column, no currency sign",
         {"{H},Memo", "{R},4.50,", "{R},1,234.50,"},
         "1,234.50",
         {"4.5", "1234.5"},
         {{"statement review", {"4.5", kAmbiguous}}, {"snapshot import", {"4.5", kAmbiguous}}}},
        // The file's one row runs as far as its lines do: as written ("$1", balance "234.50") it
        // fits them as well as joined, and a "$" with cents is no word between the two.
        {"an empty balance column, the file's only row",
         {"{H},Balance", "{R},$1,234.50,"},
         "$1,234.50",
         {kAmbiguous}},
        {"millions, in three pieces",
         {"{H},Memo", "{R},4.50,", "{R},1,234,567.89,"},
         "1,234,567.89",
         {"4.5", kAmbiguous}},
        {"every line ends in a comma",
         {"{H},Memo,", "{R},4.50,,", "{R},$1,234.50,,"},
         "$1,234.50",
         {"4.5", "1234.5"}},
        {"every line ends in a comma, no amount grouped",
         {"{H},", "{R},4.50,", "{R},12.00,"},
         "",
         {"4.5", "12"}},
        // As written, the row holds a value past the header, which the imports read past: it
        // reads two ways there. The statement review names such a row rather than reading past.
        {"data lines end in a comma, the header does not",
         {"{H}", "{R},4.50,", "{R},$1,234.50,"},
         "$1,234.50",
         {"4.5", kAmbiguous},
         {{"statement review", {"4.5", "1234.5"}}}},
        {"no column after the amount",
         {"{H}", "{R},4.50", "{R},$1,234.50"},
         "$1,234.50",
         {"4.5", kAmbiguous},
         {{"statement review", {"4.5", "1234.5"}}}},
        // Nothing in the file shows grouping: it reads as written, as a plain file does.
        {"the other rows are as wide as the amount and a value apart",
         {"{H},Balance", "{R},4.50,100.00,", "{R},1,234.50,"},
         "1,234.50",
         {"4.5", "1"}},
        // Plain rows end at the header and one blank past it: the row ends as a line of its file
        // does both as written and joined.
        {"rows of two widths, the amount written as one sum of money",
         {"{H},Memo", "{R},4.50,", "{R},4.50,,", "{R},$1,234.50,"},
         "$1,234.50",
         {"4.5", "4.5", kAmbiguous}},
    };
    for (const Reader& reader : readers()) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
            const auto own = c.otherwise.find(reader.name);
            const auto& rows = own == c.otherwise.end() ? c.expected : own->second;
            Outcomes expected;
            for (std::size_t row = 0; row < rows.size(); ++row) {
                expected[row + 2] = rows[row];
            }
            EXPECT_EQ(reader.read(fileFor(reader, c.lines), c.amountText), expected);
        }
    }
}

// The amount fields' limit holds for a file's cells too: 10^15 and more is refused with its
// reason, and the row is not imported.
TEST(CsvAmountCells, AnAmountTooLargeToShowIsRefused) {
    const Case kCases[] = {
        {"just below the limit",
         {"{H}", "{R},999999999999999.99"},
         "999999999999999.99",
         {"999999999999999.99"}},
        {"10^15", {"{H}", "{R},1000000000000000"}, "1000000000000000", {kTooLarge}},
        {"10^16, grouped and quoted",
         {"{H}", "{R},\"$10,000,000,000,000,000.00\""},
         "$10,000,000,000,000,000.00",
         {kTooLarge}},
        {"23 digits",
         {"{H}", "{R},12345678901234567890123"},
         "12345678901234567890123",
         {kTooLarge}},
    };
    for (const Reader& reader : readers()) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
            const Outcomes expected{{2, c.expected.front()}};
            EXPECT_EQ(reader.read(fileFor(reader, c.lines), c.amountText), expected);
        }
    }
}

// Beyond the amount cell, the readers read a row the one way its fields and its file allow, and
// name it where two ways remain: a row as wide as its header is read as written, a grouped
// amount's pieces are joined where nothing else fits, and a row that could be split two ways is
// left out with its line and reason, never guessed.

struct ReaderCase {
    const char* name;
    ReaderKind reader;
    std::vector<std::string> lines;
    Outcomes expected;
};

TEST(CsvRowReadings, ARowReadsTheOneWayItsFileAllowsOrIsNamed) {
    const std::string ambiguousStatement = "left out: ambiguous";
    const ReaderCase kCases[] = {
        // A row that fits its header as written is read so, although joining fits too.
        {"a snapshot row that fills the columns others leave off",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Investment_Value", "2024-01-31,2500,1200", "2024-02-29,2650,1150",
          "2024-03-31,900,850,15000"},
         {{2, "cash 2500, debt 1200"},
          {3, "cash 2650, debt 1150"},
          {4, "cash 900, debt 850, value 15000"}}},
        {"a year-end snapshot row that adds income and expenses",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Investment_Value,Income,Expenses", "2024-11-30,2600,1100,3100",
          "2024-12-31,900,850,150,85000,40000"},
         {{2, "cash 2600, debt 1100, value 3100"},
          {3, "cash 900, debt 850, value 150, income 85000, expenses 40000"}}},
        {"a note on one lot only",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2022-01-01,VTI,25,88.40",
          "2022-06-01,VTI,10,190.25,rebalanced"},
         {{2, "25 @ 88.4"}, {3, "10 @ 190.25 (rebalanced)"}}},
        {"values quoted whole are no pieces of an amount",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Investment_Value", "2024-01-31,\"2500\",\"1200\",\"300\",",
          "2024-02-29,\"400\",\"942\",\"604\","},
         {{2, "cash 2500, debt 1200, value 300"}, {3, "cash 400, debt 942, value 604"}}},

        // Digits without the "$" every other value has would be a group, but the file writes
        // thousands without a comma: it joins nothing.
        {"digits without the \"$\" every other value has",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,$2500.00,$1200.00", "2024-02-29,$352,641"},
         {{2, "cash 2500, debt 1200"}, {3, "cash 352, debt 641"}}},
        {"digits without the \"$\" every other value has, no thousands",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,$250.00,$120.00", "2024-02-29,$352,641"},
         {{2, "cash 250, debt 120"}, {3, "cash 352641"}}},
        {"a join that would leave the lot without its price",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2024-01-02,VTI,25,88.40,",
          "2024-01-03,VTI,797,660.79,"},
         {{2, "25 @ 88.4"}, {3, "797 @ 660.79"}}},

        // A join never runs into the next amount column when another joining fits too.
        {"two grouped snapshot values, no room to tell them apart",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,12,500,250,000"},
         {{2, "ambiguous 12,500,250,000: the values \"12,500\" and \"250,000\" or the values "
              "\"12\" and \"500,250,000\""}}},
        {"three grouped snapshot values",
         ReaderKind::snapshot,
         {"date,cash,debt,investment_value", "2017-12-31,12,500,3,000,150,000"},
         {{2, "ambiguous 12,500,3,000,150,000: the values \"12,500\", \"3,000\" and \"150,000\" "
              "or the values \"12\", \"500\" and \"3,000,150,000\""}}},
        {"a grouped share count before a price, with a notes column",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2022-01-01,VTI,12,190.25",
          "2024-10-11,AAPL,12,000,681.78,234"},
         {{2, "12 @ 190.25"},
          {3, "ambiguous 12,000,681.78: one amount or the values \"12,000\" and \"681.78\""}}},
        {"the same lot in a file without a header",
         ReaderKind::taxLot,
         {"2022-01-01,VTI,12,190.25", "2024-10-11,AAPL,12,000,681.78,234"},
         {{1, "12 @ 190.25"},
          {2, "ambiguous 12,000,681.78: one amount or the values \"12,000\" and \"681.78\""}}},
        // Nothing shows grouping: the rows read as written.
        {"whole dollars before a balance, every row ending in a comma",
         ReaderKind::statement,
         {"Date,Description,Amount,Balance", "01/05/2024,ATM WITHDRAWAL,-40,500.00,",
          "01/06/2024,CORNER CAFE,-12,488.00,"},
         {{2, "40"}, {3, "12"}}},

        {"the plain rows carry a balance a join would empty",
         ReaderKind::statement,
         {"Date,Description,Amount,Balance", "03/01/2024,COFFEE,-4.50,100.00,",
          "03/02/2024,RENT,-1,234.50,"},
         {{2, "4.5"}, {3, "1"}}},
        // A file that quotes a grouped amount joins nothing: its unquoted commas separate values.
        {"a file that quotes its grouped amounts, a row that fits as written and joined",
         ReaderKind::statement,
         {"Date,Description,Amount,Balance", "03/01/2024,COFFEE,-4.50,\"1,100.00\"",
          "03/02/2024,DEPOSIT,1500.00,2600.00", "03/03/2024,RENT,-1,234.50"},
         {{2, "4.5"}, {3, "1500"}, {4, "1"}}},
        {"a description's comma before an unsigned amount",
         ReaderKind::statement,
         {"Date,Description,Amount", "01/02/2024,COFFEE,4.50", "01/03/2024,HOTEL SUITE, 1,234.00",
          "01/03/2024,ORDER 5,100,250.00"},
         {{2, "4.5"}, {3, ambiguousStatement}, {4, ambiguousStatement}}},

        // The plain rows end at the named columns: a blank field past them is no column.
        {"digits in a memo that could end the amount before them",
         ReaderKind::statement,
         {"Date,Description,Type,Amount,Memo,", "03/12/2024,COFFEE,Sale,-978.57,",
          "07/17/2024,GROCERY MART,Sale,-308.37,note", "04/13/2024,FUEL STOP,Sale,-207,004.82,"},
         {{2, "978.57"}, {3, "308.37"}, {4, "207004.82"}}},
        {"digits in a memo that could end the amount before them, every line ending alike",
         ReaderKind::statement,
         {"Date,Description,Type,Amount,Memo,", "03/12/2024,COFFEE,Sale,-978.57,,",
          "07/17/2024,GROCERY MART,Sale,-308.37,note,", "04/13/2024,FUEL STOP,Sale,-207,004.82,"},
         {{2, "978.57"}, {3, "308.37"}, {4, "207004.82"}}},
        // Written as one sum of money, the amount leaves the row without its notes joined: it
        // reads two ways, and is named for them rather than for a count of fields it never had.
        {"an expense without a header, a grouped amount before the notes",
         ReaderKind::expense,
         {"Car loan,Home,Quarterly,,$15.71,,", "Phone,Home,Quarterly,,$639,257.59,"},
         {{1, "15.71"},
          {2, "ambiguous $639,257.59: one amount or the values \"$639\" and \"257.59\""}}},

        // A header that ends in a comma counts its named columns. As written, the row holds a
        // value past them, which the imports read past: it reads two ways there.
        {"a statement header ending in a comma",
         ReaderKind::statement,
         {"Date,Description,Amount,", "03/04/2024,RENT,-1,234.50"},
         {{2, "1234.5"}}},
        {"an expense header ending in a comma",
         ReaderKind::expense,
         {"Name,Frequency,Amount,", "Rent,Monthly,1,234.50"},
         {{2, "ambiguous 1,234.50: one amount or the values \"1\" and \"234.50\""}}},
        {"a snapshot header ending in a comma",
         ReaderKind::snapshot,
         {"Date,Cash,", "2024-01-31,1,234.50"},
         {{2, "ambiguous 1,234.50: one amount or the values \"1\" and \"234.50\""}}},
        {"a tax-lot header ending in a comma",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,", "2021-01-04,VTI,3,$1,234.50"},
         {{2, "ambiguous $1,234.50: one amount or the values \"$1\" and \"234.50\""}}},

        // An inch mark keeps the rule of every other row: the other line ends in its empty memo,
        // so the amount's cents where the memo stands are the amount's.
        {"an inch mark before a grouped amount",
         ReaderKind::statement,
         {"Date,Description,Type,Amount,Memo", "03/15/2024,COFFEE,Sale,-4.50,",
          "03/16/2024,SAMSUNG 65\" TV,Sale,-1,234.50,"},
         {{2, "4.5"}, {3, "1234.5"}}},
        {"an inch mark before a grouped amount in a file that quotes its grouped amounts",
         ReaderKind::statement,
         {"Date,Description,Type,Amount,Memo", "03/15/2024,COFFEE,Sale,\"-1,004.50\",",
          "03/16/2024,SAMSUNG 65\" TV,Sale,-1,234.50,"},
         {{2, "1004.5"}, {3, "1"}}},

        // Reasons, and files without a header.
        {"a statement without a header whose first row holds a grouped amount",
         ReaderKind::statement,
         {"01/02/2024,RENT,-1,234.50", "01/03/2024,COFFEE,-4.50", "01/04/2024,BOOKS,-12.00"},
         {{1, "1234.5"}, {2, "4.5"}, {3, "12"}}},
        {"a statement without a header whose amounts are mostly split",
         ReaderKind::statement,
         {"2024-01-01,TRAIN TICKETS,-$59,891,586", "2024-01-02,CORNER CAFE,-$717,784",
          "2024-01-03,BOOK NOOK,12.00", "2024-01-04,COFFEE CORNER,-$797,915"},
         {{1, "59891586"}, {2, "717784"}, {3, "12"}, {4, "797915"}}},
        // A first line that is a transaction, kept from reading by a comma in its description,
        // names no columns: the width is the rows', and the comma moves the columns of that line
        // only.
        {"a statement without a header whose first line splits its description",
         ReaderKind::statement,
         {"10/17/2024,ACME, INC,-16.52", "10/21/2024,TRAIN TICKETS,-378.26",
          "08/13/2024,COFFEE,-823.17", "05/20/2024,TRAIN TICKETS,-59,052,454.77"},
         {{1, "16.52"}, {2, "378.26"}, {3, "823.17"}, {4, "59052454.77"}}},
        {"a lot too wide however its pieces join",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price", "2024-01-01,BND,46,435,722.33,x"},
         {{2, "Too many fields (found 6, the header has 4)"}}},
        {"a lot too wide two ways at once",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price", "2024-01-01,BND,46,435,722.33"},
         {{2, "ambiguous 46,435,722.33: the values \"46,435\" and \"722.33\" or the values "
              "\"46\" and \"435,722.33\""}}},
        {"an expense without a header, a value past its fixed columns",
         ReaderKind::expense,
         {"Rent,Home,Monthly,5,,,,x"},
         {{1, "Too many fields (found 8, a file without a header has 7)"}}},
        {"a word is no amount: the grouped reading that puts one in the cost is none",
         ReaderKind::taxLot,
         {"Date Acquired,Ticker,Qty,Cost Basis,Memo", "2021,VTI,4,800,first"},
         {{2, "4 @ 200 (first)"}}},
        // A plain file, its amounts written without a grouping comma, reads every row as
        // written: the absence of plain rows says nothing, and a file that writes 1,000 or more
        // without a comma groups none of its amounts.
        {"lots whose share counts could start a grouped price",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Cost Basis", "2023-03-01,VOO,5,362.10,1810.50",
          "2023-09-01,VOO,3,415.20,1245.60", "2024-03-01,VOO,4,470.05,1880.20"},
         {{2, "5 @ 362.1"}, {3, "3 @ 415.2"}, {4, "4 @ 470.05"}}},
        {"lots of whole shares and whole prices",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Cost Basis", "2024-01-02,VTI,10,250,2500",
          "2024-02-02,VTI,5,200,1000"},
         {{2, "10 @ 250"}, {3, "5 @ 200"}}},
        {"snapshots of three-digit cash and debt",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Investment_Value", "2024-01-31,900,850,15000",
          "2024-02-29,950,800,15500"},
         {{2, "cash 900, debt 850, value 15000"}, {3, "cash 950, debt 800, value 15500"}}},
        {"snapshots without a value of 1,000 or more",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,500,100", "2024-02-29,600,200", "2024-03-31,650,150"},
         {{2, "cash 500, debt 100"}, {3, "cash 600, debt 200"}, {4, "cash 650, debt 150"}}},
        {"snapshots with cents",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Investment_Value", "2023-01-31,500,100.50,15000.00",
          "2023-02-28,600,110.50,15500.00"},
         {{2, "cash 500, debt 100.5, value 15000"}, {3, "cash 600, debt 110.5, value 15500"}}},
        {"a snapshot that leaves its last column off",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Investment_Value", "2023-01-31,2500,1200", "2023-02-28,250,300",
          "2023-03-31,2800,1300,16000"},
         {{2, "cash 2500, debt 1200"},
          {3, "cash 250, debt 300"},
          {4, "cash 2800, debt 1300, value 16000"}}},

        // A header ending in a comma counts its named columns. The plain rows end there, and a
        // blank a row leaves right past them is its own line ending: as written it fits as well
        // as joined, and nothing in the file tells them apart.
        {"a statement header ending in a comma over lines that do not",
         ReaderKind::statement,
         {"Date,Description,Amount,Balance,", "03/12/2024,ref,-1,698.80,",
          "03/24/2024,ref,-345.33,100.00"},
         {{2, ambiguousStatement}, {3, "345.33"}}},
        {"an expense header ending in a comma over lines that do not",
         ReaderKind::expense,
         {"Name,Frequency,Amount,Notes,", "Gym,Monthly,52.93,500", "Rent,Monthly,1,234.50,"},
         {{2, "52.93"}, {3, "ambiguous 1,234.50: one amount or the values \"1\" and \"234.50\""}}},
        {"a snapshot header ending in a comma over lines that do not",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,", "2024-01-31,52.93,500", "2024-02-29,1,234.50,"},
         {{2, "cash 52.93, debt 500"},
          {3, "ambiguous 1,234.50: one amount or the values \"1\" and \"234.50\""}}},
        {"a tax-lot header ending in a comma over lines that do not",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes,", "2024-01-02,VTI,10,52.93,500",
          "2024-01-03,VTI,3,1,234.50,"},
         {{2, "10 @ 52.93 (500)"},
          {3, "ambiguous 1,234.50: one amount or the values \"1\" and \"234.50\""}}},
        // Where the plain rows end in a comma too, it is the file's line ending.
        {"every line ending in a comma, a lot in question among them",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2024-01-02,VTI,10,52.93,,",
          "2024-01-03,VTI,3,1,234.50,"},
         {{2, "10 @ 52.93"}, {3, "3 @ 1 (234.50)"}}},
        // A file that quotes its grouped amounts joins nothing, but groups: a row that fits as
        // written only with a blank past the header no other line ends with, and joined fills
        // the header exactly, reads two ways.
        {"a file that quotes its grouped amounts, a lot in question",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2024-01-02,VTI,10,\"1,052.93\",",
          "2024-01-03,VTI,3,1,234.50,"},
         {{2, "10 @ 1052.93"},
          {3, "ambiguous 1,234.50: one amount or the values \"1\" and \"234.50\""}}},
        // A file that shows grouping by a group led by zero names a row that reads two ways: no
        // plain row shows whether its blank field ends the line.
        {"a file that groups, a lot in question",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2024-01-02,VTI,10,1,052.93,",
          "2024-01-03,VTI,3,1,234.50,"},
         {{2, "10 @ 1052.93"},
          {3, "ambiguous 1,234.50: one amount or the values \"1\" and \"234.50\""}}},
        // Plain rows show the line ending; a row running past it fits only joined.
        {"a row running blank past the file's line ending",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,4.50,100.00,", "2024-02-29,1,234.50,,"},
         {{2, "cash 4.5, debt 100"}, {3, "cash 1234.5"}}},
        // Wider than every plain row, the row has a comma in a value however it reads.
        {"a description's comma before a number, a memo after the amount",
         ReaderKind::statement,
         {"Date,Description,Amount,Memo", "03/01/2024,COFFEE,-4.50,note",
          "03/02/2024,CHECK, 1043,-250.00,"},
         {{2, "4.5"}, {3, "left out: more fields than the header"}}},
        // A description may take an amount's start wherever it stands.
        {"a description's comma after a grouped credit",
         ReaderKind::statement,
         {"Date,Credit,Description,Debit", "03/01/2024,1,234.50,ORDER 5,100,250.00",
          "03/02/2024,,ORDER 5,100,250.00"},
         {{2, ambiguousStatement}, {3, ambiguousStatement}}},
        // A balance the statement skips reads alike however it splits.
        {"a grouped balance, every line ending in a comma",
         ReaderKind::statement,
         {"Date,Description,Amount,Balance,Reference", "03/01/2024,COFFEE,(4.50),100.00,A1,",
          "03/02/2024,GROCERY MART,(6.75),5,000.00,"},
         {{2, "4.5"}, {3, "6.75"}}},
        // The reason quotes the values of both readings.
        {"a share count and a price in three pieces",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price", "2024-01-02,VTI,1,500,850"},
         {{2, "ambiguous 1,500,850: the values \"1,500\" and \"850\" or the values \"1\" and "
              "\"500,850\""}}},
        {"a balance the statement skips splits like an amount",
         ReaderKind::statement,
         {"Date,Description,Debit,Credit,Balance", "2024-03-01,RENT,1200.00,,3,250.10",
          "2024-03-02,SALARY,,2500.00,5750.10"},
         {{2, "1200"}, {3, "2500"}}},

        // The file decides once, before any row is read: its width, whether it groups, how its
        // lines end; every row follows.
        {"data lines ending in a comma the header does not have",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,500,100,", "2024-02-29,600,200,", "2024-03-31,650,150,"},
         {{2, "cash 500, debt 100"}, {3, "cash 600, debt 200"}, {4, "cash 650, debt 150"}}},
        {"lots whose lines end in a comma, a cost basis written without grouping",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Cost Basis", "2024-01-02,VTI,10,250,2500,",
          "2024-02-02,VTI,5,200,1000,"},
         {{2, "10 @ 250"}, {3, "5 @ 200"}}},
        {"whole-dollar amounts before a balance, a paycheck written without grouping",
         ReaderKind::statement,
         {"Date,Description,Amount,Balance", "01/02/2024,GROCERY,-54,946,",
          "01/03/2024,PAYCHECK,1200,2146,", "01/04/2024,COFFEE,-5,141,"},
         {{2, "54"}, {3, "1200"}, {4, "5"}}},
        {"a file that writes thousands without grouping joins no expense",
         ReaderKind::expense,
         {"Name,Frequency,Amount", "Rent,monthly,1200", "Gym,monthly,50,100"},
         {{2, "1200"}, {3, "Too many fields (found 4, the header has 3)"}}},
        {"a file that writes thousands without grouping joins no snapshot",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,1500,100", "2024-02-29,600,200,3"},
         {{2, "cash 1500, debt 100"}, {3, "Too many fields (found 4, the header has 3)"}}},
        {"lots without a header, every line ending in a comma, a share count of thousands",
         ReaderKind::taxLot,
         {"2002-12-27,QQA,40,171.38,ref 82615,", "2002-12-28,QQB,51693.02,46,338,",
          "2002-01-01,QQB,9.39,61893.70,"},
         {{1, "40 @ 171.38 (ref 82615)"},
          {2, "ambiguous 46,338: one amount or the values \"46\" and \"338\""},
          {3, "9.39 @ 61893.7"}}},
        // "PAYROLL,2" may be a description too; the balance steps by 2,500.00, not by 500.00.
        {"a statement without a header, grouped amounts and running balances",
         ReaderKind::statement,
         {"03/01/2024,COFFEE SHOP,-4.50,2,345.67", "03/02/2024,GROCERY MART,-54.20,2,291.47",
          "03/03/2024,RENT PAYMENT,-1,850.00,441.47", "03/04/2024,FUEL STOP,-40.00,401.47",
          "03/15/2024,PAYROLL,2,500.00,2,901.47"},
         {{1, "4.5"}, {2, "54.2"}, {3, "1850"}, {4, "40"}, {5, "2500"}}},
        {"a statement without a header, grouped amounts and running balances with \"$\"",
         ReaderKind::statement,
         {"03/01/2024,COFFEE SHOP,-$4.50,$2,345.67", "03/02/2024,GROCERY MART,-$54.20,$2,291.47",
          "03/03/2024,RENT PAYMENT,-$1,850.00,$441.47", "03/04/2024,FUEL STOP,-$40.00,$401.47",
          "03/15/2024,PAYROLL,$2,500.00,$2,901.47"},
         {{1, "4.5"}, {2, "54.2"}, {3, "1850"}, {4, "40"}, {5, "2500"}}},
        {"a bracketed grouped amount shows that the file groups",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Investment_Value,Asset", "2024-01-31,15000.00,(1,412.95)",
          "2024-02-29,14000.00,2,865.14"},
         {{2, "cash 15000, debt -1412.95"},
          {3, "ambiguous 2,865.14: one amount or the values \"2\" and \"865.14\""}}},
        // As written the lot fills the header (1 @ $1, note "234.50"); joined it leaves its notes
        // off as the others do.
        {"prices with \"$\" beside bare share counts",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2021-01-04,VTI,10,$95.20",
          "2021-02-04,VTI,1,$1,234.50", "2021-03-04,VTI,5,$88.10"},
         {{2, "10 @ 95.2"},
          {3, "ambiguous $1,234.50: one amount or the values \"$1\" and \"234.50\""},
          {4, "5 @ 88.1"}}},
        {"some lines ending in a comma",
         ReaderKind::statement,
         {"Date,Description,Amount", "01/02/2024,COFFEE,-4.50", "01/03/2024,GROCERY,-54.20,"},
         {{2, "4.5"}, {3, "54.2"}}},
        {"a balance left off",
         ReaderKind::statement,
         {"Date,Description,Amount,Balance", "01/02/2024,GROCERY,-54.20,946.00",
          "01/04/2024,FUEL,-40.00"},
         {{2, "54.2"}, {3, "40"}}},

        // A file that quotes a grouped amount writes its grouped amounts in quotes, as a
        // spreadsheet saves them: its unquoted commas separate values, and it joins nothing.
        {"a spreadsheet's snapshots, one figure grouped",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,\"1,500\",100", "2024-02-29,600,200", "2024-03-31,650,150"},
         {{2, "cash 1500, debt 100"}, {3, "cash 600, debt 200"}, {4, "cash 650, debt 150"}}},
        {"a spreadsheet's snapshot, small figures beside a grouped one",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Expenses,Income", "2024-01-09,224,704.66,\"89,851.63\",89"},
         {{2, "cash 224, debt 704.66, income 89, expenses 89851.63"}}},
        {"a spreadsheet's lots, the cost basis grouped",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Cost Basis", "2024-01-02,VTI,10,250,\"2,500\"",
          "2024-02-02,VTI,82,816.60,\"66,961.20\""},
         {{2, "10 @ 250"}, {3, "82 @ 816.6"}}},
        {"a spreadsheet's statement, the paycheck and the balances grouped",
         ReaderKind::statement,
         {"Date,Description,Amount,Balance", "01/02/2024,PAYCHECK,\"1,200\",\"2,146\"",
          "01/03/2024,COFFEE,-5,141"},
         {{2, "1200"}, {3, "5"}}},
        {"a spreadsheet's statement without a header",
         ReaderKind::statement,
         {"01/02/2024,COFFEE,-4,\"1,996\"", "01/03/2024,GROCERY,-54,\"1,942\"",
          "01/04/2024,FUEL,-40,\"1,902\"", "01/05/2024,RENT,-850,\"1,052\"",
          "01/06/2024,BOOKS,-60,992"},
         {{1, "4"}, {2, "54"}, {3, "40"}, {4, "850"}, {5, "60"}}},
        {"a spreadsheet's snapshots, ungrouped thousands among them",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,\"1,500\",100", "2024-02-29,1600,200",
          "2024-03-31,600,200"},
         {{2, "cash 1500, debt 100"}, {3, "cash 1600, debt 200"}, {4, "cash 600, debt 200"}}},
        {"a spreadsheet's expenses, a note of digits",
         ReaderKind::expense,
         {"Name,Frequency,Amount,Notes", "Rent,monthly,\"1,200\",flat", "Gym,monthly,50,100"},
         {{2, "1200"}, {3, "50"}}},
        {"a quoted grouped amount, a row too wide as written",
         ReaderKind::expense,
         {"Name,Frequency,Amount", "Rent,monthly,\"1,200\"", "Gym,monthly,50,100"},
         {{2, "1200"}, {3, "Too many fields (found 4, the header has 3)"}}},
        {"a spreadsheet's lot, a share count and a price beside a note of digits",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2024-01-02,VTI,10,\"1,250.00\",ok",
          "2024-02-02,VTI,3,199,012"},
         {{2, "10 @ 1250 (ok)"}, {3, "3 @ 199 (012)"}}},
        // Typed into such a file by hand, an amount written as one sum of money is ("$" before,
        // cents after) reads two ways: the file cannot tell which it meant.
        {"a spreadsheet's snapshots, a figure typed bare",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Income", "2024-01-31,\"1,500\",100,5", "2024-02-29,$2,600.00,"},
         {{2, "cash 1500, debt 100, income 5"},
          {3, "ambiguous $2,600.00: one amount or the values \"$2\" and \"600.00\""}}},
        {"a spreadsheet's lots, a price typed bare",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2024-01-02,VTI,10,\"1,250.00\",ok",
          "2024-02-02,VTI,5,$1,260.00"},
         {{2, "10 @ 1250 (ok)"},
          {3, "ambiguous $1,260.00: one amount or the values \"$1\" and \"260.00\""}}},
        {"a spreadsheet's expenses, amounts typed bare",
         ReaderKind::expense,
         {"Name,Frequency,Amount,Notes", "Rent,monthly,\"1,200\",flat", "Car,monthly,$1,050.00",
          "Loan,monthly,-$1,234.50,"},
         {{2, "1200"},
          {3, "ambiguous $1,050.00: one amount or the values \"$1\" and \"050.00\""},
          {4, "ambiguous -$1,234.50: one amount or the values \"-$1\" and \"234.50\"; Could not "
              "parse amount: \"-$1\""}}},
        {"a spreadsheet's statement, an amount typed bare",
         ReaderKind::statement,
         {"Date,Description,Amount,Memo", "03/04/2024,COFFEE,4.50,\"1,000\"",
          "03/05/2024,LAPTOP,$1,234.50,"},
         {{2, "4.5"}, {3, ambiguousStatement}}},
        // Without a header, a row whose amount is typed as the file's other amounts are (a sign
        // before, cents after) but bare holds, as written, a value no other row has.
        {"a spreadsheet's statement without a header, an amount typed bare",
         ReaderKind::statement,
         {"03/01/2024,GROCERY MART,\"-38,731\"", "03/02/2024,TAQUERIA,-650",
          "03/03/2024,FUEL STOP,\"-3,669,627\"", "03/04/2024,ELECTRIC CO,-66,689.64",
          "03/05/2024,RENT,\"-80,083\""},
         {{1, "38731"}, {2, "650"}, {3, "3669627"}, {4, ambiguousStatement}, {5, "80083"}}},
        {"a spreadsheet's statement without a header, an amount of three groups typed bare",
         ReaderKind::statement,
         {"03/01/2024,CINEMA,-422.16", "03/02/2024,RENT,\"-66,344.31\"",
          "03/03/2024,ELECTRIC CO,-2,481,666.41", "03/04/2024,RENT,\"-8,613.59\"",
          "03/05/2024,BOOK NOOK,\"-26,950.70\"", "03/06/2024,CAFE,-12.50"},
         {{1, "422.16"},
          {2, "66344.31"},
          {3, ambiguousStatement},
          {4, "8613.59"},
          {5, "26950.7"},
          {6, "12.5"}}},
        // Where every row holds a balance, the pieces fill the columns the others do.
        {"a spreadsheet's statement without a header, balances after bare amounts",
         ReaderKind::statement,
         {"03/01/2024,CINEMA,\"-1,042.16\",413.39", "03/02/2024,RENT,-6,407.39",
          "03/03/2024,FUEL,-5.00,402.39"},
         {{1, "1042.16"}, {2, "6"}, {3, "5"}}},
        {"a spreadsheet's statement without a header, a bare figure without a sign or cents",
         ReaderKind::statement,
         {"03/01/2024,CINEMA,-422.16", "03/02/2024,RENT,\"-66,344.31\"",
          "03/03/2024,REFUND,600,200", "03/04/2024,STORE,-3,199,012"},
         {{1, "422.16"}, {2, "66344.31"}, {3, "600"}, {4, "3"}}},
        // A file that quotes every text and no number: a bare number where the others quote
        // their text contradicts the row as written.
        {"a statement that quotes its texts, a bare number where a text stands",
         ReaderKind::statement,
         {"\"Date\",\"Amount\",\"Description\",\"Memo\"",
          "\"03/01/2024\",5504.69,\"TRANSFER IN\",\"shared\"",
          "\"03/03/2024\",-56,307.26,\"WATER CO\"",
          "\"03/05/2024\",-633.09,\"ELECTRIC CO\",\"flat\""},
         {{2, "5504.69"}, {3, ambiguousStatement}, {4, "633.09"}}},
        {"a statement that quotes its texts, a number where a text may stand",
         ReaderKind::statement,
         {"\"Date\",\"Amount\",\"Description\",\"Memo\"",
          "\"03/01/2024\",5504.69,\"TRANSFER IN\",\"shared\"",
          "\"03/03/2024\",-56,\"WATER CO\",307", "\"03/05/2024\",-633.09,\"ELECTRIC CO\",\"flat\""},
         {{2, "5504.69"}, {3, "56"}, {4, "633.09"}}},
        // In a file that quotes its grouped amounts, a row that fits as written only with a
        // blank past the header the other lines do not end with fits the header exactly joined.
        {"a spreadsheet's expenses, a row one blank too wide",
         ReaderKind::expense,
         {"Name,Category,Frequency,Monthly,Quarterly,Yearly,Notes",
          "Streaming,Health,Yearly,,,\"20,290.61\",4042",
          "Gym,\"Home, Utilities\",Monthly,7,114.73,,,", "Rent,Health,Quarterly,,83,780.41,,",
          "Phone,Home,Yearly,,,861.62,flat"},
         {{2, "20290.61"},
          {3, "ambiguous 7,114.73: one amount or the values \"7\" and \"114.73\""},
          {4, "ambiguous 83,780.41: one amount or the values \"83\" and \"780.41\""},
          {5, "861.62"}}},
        {"a spreadsheet's lots without a header, a row one blank too wide",
         ReaderKind::taxLot,
         {"1/15/2024,AAPL,62,550,autopay", "2/15/2024,AAPL,48.5,9,",
          "4/15/2024,VOO,688,\"75,358\",ref A7", "5/15/2024,BND,239,23,509,"},
         {{1, "62 @ 550 (autopay)"},
          {2, "48.5 @ 9"},
          {3, "688 @ 75358 (ref A7)"},
          {4, "ambiguous 23,509: one amount or the values \"23\" and \"509\""}}},
        {"a spreadsheet's snapshots, a row one blank too wide",
         ReaderKind::snapshot,
         {"Date,Investment_Cost,Investment_Value,Asset,Expenses", "2024-01-31,71,184,,740,",
          "2024-02-29,650,\"1,018,563\",\"81,890\",\"86,370\"",
          "2024-03-31,624,\"61,721\",\"5,253,026\",286"},
         {{2, "ambiguous 71,184: one amount or the values \"71\" and \"184\""},
          {3, "value 1018563, expenses 86370"},
          {4, "value 61721, expenses 286"}}},
        // Where the file's lines end in that blank, it is theirs.
        {"a spreadsheet's snapshots, every line one blank wide",
         ReaderKind::snapshot,
         {"Date,Investment_Cost,Investment_Value,Asset,Expenses", "2024-01-31,71,184,,740,",
          "2024-02-29,650,\"1,018,563\",\"81,890\",\"86,370\",",
          "2024-03-31,624,\"61,721\",\"5,253,026\",286,"},
         {{2, "value 184, expenses 740"},
          {3, "value 1018563, expenses 86370"},
          {4, "value 61721, expenses 286"}}},
        // A blank that ends every line is the file's line ending, with or without one in the
        // header: a row that fills the header with it reads as written.
        {"a spreadsheet's lots, every line ending in a blank",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Cost Basis,", "2024-01-02,MSFT,10,415.20,\"4,152.00\",",
          "2024-02-03,AAPL,25,182.40,\"4,560.00\",", "2024-03-04,VTI,3,250.00,750.00,"},
         {{2, "10 @ 415.2"}, {3, "25 @ 182.4"}, {4, "3 @ 250"}}},
        {"a spreadsheet's lots, every data line ending in a blank",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Cost Basis", "2024-01-02,MSFT,10,415.20,\"4,152.00\",",
          "2024-02-03,AAPL,25,182.40,\"4,560.00\",", "2024-03-04,VTI,3,250.00,750.00,"},
         {{2, "10 @ 415.2"}, {3, "25 @ 182.4"}, {4, "3 @ 250"}}},
        {"a spreadsheet's snapshots, every data line ending in a blank",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Investment_Value", "2024-01-31,10,415.20,\"4,152.00\",",
          "2024-02-29,25,182.40,\"4,560.00\",", "2024-03-31,3,250.00,750.00,"},
         {{2, "cash 10, debt 415.2, value 4152"},
          {3, "cash 25, debt 182.4, value 4560"},
          {4, "cash 3, debt 250, value 750"}}},

        // Nothing in the file says otherwise: a row reads as its fields stand. Three digits led
        // by zero after a whole figure are a note as much as a group.
        {"a lot whose note is three digits led by zero",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2024-02-02,VTI,10,250,007"},
         {{2, "10 @ 250 (007)"}}},
        {"an expense whose note is three digits led by zero",
         ReaderKind::expense,
         {"Name,Frequency,Amount,Notes", "Gym,Monthly,13,007"},
         {{2, "13"}}},
        {"lots priced with \"$\", a note of three digits led by zero",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2023-01-15,VOO,145,$1,rebalanced",
          "2023-05-15,VOO,571,$68,089"},
         {{2, "145 @ 1 (rebalanced)"}, {3, "571 @ 68 (089)"}}},
        // A join that leaves the row without its notes is no reading the reader can take.
        {"an expense whose note is digits after a dollar amount",
         ReaderKind::expense,
         {"Name,Frequency,Amount,Notes", "Gym,Monthly,$298,500", "Rent,Monthly,$131,"},
         {{2, "298"}, {3, "131"}}},
        // A blank a row leaves right past the header is its own line ending where the plain rows
        // fill the header: as written it fits, as joined it fits, and the file does not decide.
        {"an expense that reads as written or joined",
         ReaderKind::expense,
         {"Name,Frequency,Amount,Notes", "Rent,monthly,900,flat", "Gym,monthly,50,100,",
          "Tea,monthly,20,"},
         {{2, "900"},
          {3, "ambiguous 50,100: one amount or the values \"50\" and \"100\""},
          {4, "20"}}},
        // A "$" says the piece it leads is money, not that the digits after it are its last group.
        {"an expense that reads as written or joined, its amounts with \"$\"",
         ReaderKind::expense,
         {"Name,Frequency,Amount,Notes", "Rent,monthly,$900,flat", "Gym,monthly,$50,100,",
          "Tea,monthly,$20,"},
         {{2, "900"},
          {3, "ambiguous $50,100: one amount or the values \"$50\" and \"100\""},
          {4, "20"}}},
        // Blanks a row leaves past the header are its own line ending however many there are,
        // and so are they where the rows run past it unlike each other.
        {"an expense two blanks past the header",
         ReaderKind::expense,
         {"Name,Category,Frequency,Cost,Notes", "Phone bill,Fun,Quarterly,$5,150,627",
          "Water,Fun,Yearly,$52,510,,"},
         {{2, "ambiguous $5,150: one amount or the values \"$5\" and \"150\""},
          {3, "ambiguous $52,510: one amount or the values \"$52\" and \"510\""}}},
        {"expenses one and two blanks past the header",
         ReaderKind::expense,
         {"Name,Frequency,Cost,Notes", "Car loan,Monthly,$5,258,", "Water,Yearly,$52,510,,"},
         {{2, "ambiguous $5,258: one amount or the values \"$5\" and \"258\""},
          {3, "ambiguous $52,510: one amount or the values \"$52\" and \"510\""}}},
        {"a lot that reads as written or joined",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2024-01-06,AAPL,641,960.58,8539",
          "2024-02-25,SCHD,722,819.01,9794,", "2024-05-10,VTI,210,40.12,"},
         {{2, "641 @ 960.58 (8539)"},
          {3, "ambiguous 722,819.01: one amount or the values \"722\" and \"819.01\""},
          {4, "210 @ 40.12"}}},
        {"a snapshot whose readings each end in a blank of their own",
         ReaderKind::snapshot,
         {"Date,Cash,Debt,Investment_Value", "2024-01-28,975.95,82.10,", "2024-02-28,8,917,841,,"},
         {{2, "cash 975.95, debt 82.1"},
          {3, "ambiguous 8,917,841: the values \"8,917\" and \"841\" or the values \"8\" and "
              "\"917,841\""}}},
        // A sum of money written so ("$" before, cents after) never overrules a row that fits the
        // header as written: where its pieces fit their columns too, the row reads two ways.
        {"a snapshot without a header, an amount of three groups written with \"$\" and cents",
         ReaderKind::snapshot,
         {"2024-01-28,$1,886,540.81,958.69,,", "2024-02-28,860.11,916.66,,"},
         {{1, "ambiguous $1,886,540.81: one amount or the values \"$1\", \"886\" and \"540.81\""},
          {2, "cash 860.11, debt 916.66"}}},
        {"snapshots whose values fill the header as written, one written with \"$\" and cents",
         ReaderKind::snapshot,
         {"Date,Investment_Value,Income,Expenses", "2024-05-28,$280.00,610.03,760.17",
          "2024-06-28,$529,130.43,487.18", "07/28/2024,$840.79,844.62,225.17"},
         {{2, "value 280, income 610.03, expenses 760.17"},
          {3, "ambiguous $529,130.43: one amount or the values \"$529\" and \"130.43\""},
          {4, "value 840.79, income 844.62, expenses 225.17"}}},
        {"a snapshot without a header that fills every column as written",
         ReaderKind::snapshot,
         {"2024-01-28,$62.56,,314.16,$289.23,,$618.34,",
          "2024-02-28,$811,547.12,,$786.38,694.00,$119.37,$779.84"},
         {{1, "cash 62.56, value 289.23, income 618.34"},
          {2, "ambiguous $811,547.12: one amount or the values \"$811\" and \"547.12\""}}},
        // Where the row as written runs past every line of its file, of the ways its pieces join
        // the one written as one sum of money is the amount.
        {"an expense without a header running past its columns, a sum of three groups",
         ReaderKind::expense,
         {"Car loan,Home,Quarterly,,$15.71,,", "Phone,Home,Quarterly,,$1,886,540.81,,"},
         {{1, "15.71"}, {2, "1886540.81"}}},
        // Such a sum speaks for its own pieces and no others: where other pieces of the row may
        // join as well, it reads two ways.
        {"snapshots without a header, a figure beside another amount's pieces",
         ReaderKind::snapshot,
         {"2024-05-31,$550,$82.22,,$16,769.42,$66,596", "2024-01-31,$81,896,$9,169,706.83,",
          "\"06/30/2024\",$4,731,297,$4,804.01"},
         {{1, "ambiguous $66,596: one amount or the values \"$66\" and \"596\""},
          {2, "ambiguous $81,896: one amount or the values \"$81\" and \"896\""},
          {3, "ambiguous $4,731,297: one amount or the values \"$4\", \"731\" and \"297\""}}},
        // A file that writes its thousands without a comma groups none: such pieces are values.
        {"a snapshot without a header, thousands ungrouped, \"$\" pieces with cents after",
         ReaderKind::snapshot,
         {"2024-01-28,$7602,,$69,284.80,5.00", "2024-02-28,$7650,,$70,10.00,"},
         {{1, "cash 7602, value 284.8"}, {2, "cash 7650, value 10"}}},
        {"expenses whose thousands are ungrouped, a note with cents after a \"$\" amount",
         ReaderKind::expense,
         {"Name,Frequency,Amount,Notes", "Rent,monthly,$1850,flat", "Gym,monthly,$69,284.80"},
         {{2, "1850"}, {3, "69"}}},
        // Where the row fits only whole, the sum of money is one all the same.
        {"a statement whose thousands are ungrouped, a sum of money the row fits only whole",
         ReaderKind::statement,
         {"Date,Description,Amount", "03/01/2024,ELECTRIC CO,-$64988.24,",
          "03/02/2024,GROCERY MART,-$68.13,", "03/03/2024,ELECTRIC CO,-$885,847.61,"},
         {{2, "64988.24"}, {3, "68.13"}, {4, "885847.61"}}},
        // Typed bare into a column the reader skips, it would shift the columns after it.
        {"a spreadsheet's lots, a cost basis typed bare beside the price",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Cost Basis,Notes",
          "2023-01-15,BND,6,\"31,775.70\",$796,964.77,",
          "2023-02-15,BND,20.5,211.67,\"450,467.95\","},
         {{2, "ambiguous $796,964.77: one amount or the values \"$796\" and \"964.77\""},
          {3, "20.5 @ 211.67"}}},
        {"an expense whose note led by zero ends in a blank of its own",
         ReaderKind::expense,
         {"Name,Frequency,Amount,Notes,Category", "Big,Monthly,1804,,", "Gym,Monthly,1,007,,"},
         {{2, "1804"}, {3, "ambiguous 1,007: one amount or the values \"1\" and \"007\""}}},

        // A blank field past the header is the file's line ending only where its plain rows run
        // past the header so; where they fill it exactly, the joined reading is the one that fits.
        {"a bank export that leaves its balance empty",
         ReaderKind::statement,
         {"Date,Description,Amount,Balance", "11/01/2026,RENT,-$1,850.00,",
          "11/03/2026,WATER CO,-$42.10,", "11/15/2026,PAYROLL,$3,200.00,"},
         {{2, "1850"}, {3, "42.1"}, {4, "3200"}}},
        {"a card export that leaves its memo empty",
         ReaderKind::statement,
         {"Date,Description,Amount,Memo", "03/04/2024,COFFEE,4.50,",
          "03/05/2024,LAPTOP,$1,234.50,"},
         {{2, "4.5"}, {3, "1234.5"}}},
        {"a card export that leaves its memo empty, its amounts signed",
         ReaderKind::statement,
         {"Transaction Date,Post Date,Description,Category,Type,Amount,Memo",
          "11/02/2026,11/03/2026,HARDWARE STORE 0042,Home,Sale,-1,234.50,",
          "11/04/2026,11/05/2026,COFFEE CORNER,Food & Drink,Sale,-4.75,"},
         {{2, "1234.5"}, {3, "4.75"}}},
        // Each wide row, its pieces joined into one sum with its cents, fills the header as the
        // other lines do, however many groups that sum has.
        {"a card export whose grouped amounts have different widths",
         ReaderKind::statement,
         {"Transaction Date,Post Date,Description,Category,Type,Amount,Memo",
          "01/02/2024,01/03/2024,GROCERY MART,Groceries,Sale,-54.20,",
          "01/04/2024,01/05/2024,COFFEE SHOP,Food & Drink,Sale,-4.50,",
          "01/05/2024,01/06/2024,LAPTOP STORE,Shopping,Sale,-1,234.50,",
          "01/06/2024,01/07/2024,YACHT BROKER,Travel,Sale,-$21,234,567.89,",
          "01/07/2024,01/08/2024,BOOK NOOK,Shopping,Sale,-23.40,"},
         {{2, "54.2"}, {3, "4.5"}, {4, "1234.5"}, {5, "21234567.89"}, {6, "23.4"}}},
        {"a card export whose grouped amounts have different widths, none with \"$\"",
         ReaderKind::statement,
         {"Transaction Date,Post Date,Description,Category,Type,Amount,Memo",
          "01/02/2024,01/03/2024,GROCERY MART,Groceries,Sale,-54.20,",
          "01/05/2024,01/06/2024,LAPTOP STORE,Shopping,Sale,-1,234.50,",
          "01/06/2024,01/07/2024,YACHT BROKER,Travel,Sale,-21,234,567.89,"},
         {{2, "54.2"}, {3, "1234.5"}, {4, "21234567.89"}}},
        // Where a wide row's pieces make no one sum with its cents, or a line fills its memo, the
        // file does not say where its lines end.
        {"a card export with a wide row whose pieces make no one sum",
         ReaderKind::statement,
         {"Transaction Date,Post Date,Description,Category,Type,Amount,Memo",
          "01/02/2024,01/03/2024,GROCERY MART,Groceries,Sale,-54.20,",
          "01/05/2024,01/06/2024,LAPTOP STORE,Shopping,Sale,-1,234.50,",
          "01/06/2024,01/07/2024,YACHT BROKER,Travel,Sale,-$21,34,567.89,"},
         {{2, "54.2"}, {3, ambiguousStatement}, {4, "left out: more fields than the header"}}},
        {"a card export with a wide row whose sum has no cents",
         ReaderKind::statement,
         {"Transaction Date,Post Date,Description,Category,Type,Amount,Memo",
          "01/02/2024,01/03/2024,GROCERY MART,Groceries,Sale,-54.20,",
          "01/05/2024,01/06/2024,LAPTOP STORE,Shopping,Sale,-1,234.50,",
          "01/06/2024,01/07/2024,YACHT BROKER,Travel,Sale,-21,234,567,"},
         {{2, "54.2"}, {3, ambiguousStatement}, {4, ambiguousStatement}}},
        {"a card export with grouped amounts of different widths and a line that fills its memo",
         ReaderKind::statement,
         {"Transaction Date,Post Date,Description,Category,Type,Amount,Memo",
          "01/02/2024,01/03/2024,GROCERY MART,Groceries,Sale,-54.20,",
          "01/05/2024,01/06/2024,LAPTOP STORE,Shopping,Sale,-1,234.50,",
          "01/06/2024,01/07/2024,YACHT BROKER,Travel,Sale,-$21,234,567.89,",
          "01/07/2024,01/08/2024,BOOK NOOK,Shopping,Sale,-23.40,GIFT"},
         {{2, "54.2"}, {3, ambiguousStatement}, {4, "21234567.89"}, {5, "23.4"}}},

        // One row's shape is no evidence for another: a row too wide reads as written too, its
        // extra values read past, and is named.
        {"a snapshot too wide as written beside one that fits both ways",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,500,100,7", "2024-02-29,600,200"},
         {{2, "ambiguous 500,100: one amount or the values \"500\" and \"100\""},
          {3, "cash 600, debt 200"}}},
        {"an expense too wide as written",
         ReaderKind::expense,
         {"Name,Frequency,Amount", "Rent,monthly,900", "Gym,monthly,50,100"},
         {{2, "900"}, {3, "ambiguous 50,100: one amount or the values \"50\" and \"100\""}}},
        // A file that shows grouping by a cell that cannot stand as written names a row that
        // reads two ways, and reads a row that reads one way.
        {"a lot that reads two ways beside a group led by zero",
         ReaderKind::taxLot,
         {"Date,Symbol,Shares,Price,Notes", "2024-09-06,VTI,10,1,005.20,",
          "2024-09-07,VTI,221,818.22,500", "2024-09-08,VTI,3,1,234.50"},
         {{2, "10 @ 1005.2"},
          {3, "ambiguous 221,818.22: one amount or the values \"221\" and \"818.22\""},
          {4, "ambiguous 1,234.50: one amount or the values \"1\" and \"234.50\""}}},
        {"a statement row that reads two ways beside a split bracketed amount",
         ReaderKind::statement,
         {"Date,Description,Amount,Memo,Reference", "03/01/2024,REFUND,(100,000.89),,A1",
          "03/02/2024,GROCERY MART,$-77,999.99,x"},
         {{2, "100000.89"}, {3, ambiguousStatement}}},
        // Evidence counts wherever it stands: here a group led by zero past the header.
        {"a group led by zero where no column may join",
         ReaderKind::snapshot,
         {"Date,Cash,Debt", "2024-01-31,1,500,2,050", "2024-02-29,600,200"},
         {{2, "ambiguous 1,500,2,050: the values \"1,500\" and \"2,050\" or the values \"1\", "
              "\"500\", \"2\" and \"050\""},
          {3, "ambiguous 600,200: one amount or the values \"600\" and \"200\""}}},
        // A statement without a header never reads a balance for its amount, nor loses its first
        // line; where its balance steps by the amounts before the descriptions, those are its
        // amounts.
        {"no header: bracketed amounts before the description, balances in the millions",
         ReaderKind::statement,
         {"03/01/2024,($3.96),GROCERY MART,$6,622,831.23",
          "03/02/2024,($62.38),FUEL STOP,$6,622,768.85",
          "03/03/2024,898,775.63,Smith,$7,521,544.48", "03/04/2024,($765,977.95),TV,$6,755,566.53",
          "03/05/2024,($9,436.71),Hardware Store,$6,746,129.82"},
         {{1, "3.96"}, {2, "62.38"}, {3, "898775.63"}, {4, "765977.95"}, {5, "9436.71"}}},
        {"no header: a first line without its balance, debits written \"$-\"",
         ReaderKind::statement,
         {"03/01/2024,Hardware Store,$-97.00,", "03/02/2024,RENT,$-28.59,1,771,312.80,",
          "03/03/2024,Smith,$-533.00,1,237,324.79,",
          "03/04/2024,RENT PAYMENT,$-259.67,1,237,065.12,"},
         {{1, "97"}, {2, "28.59"}, {3, "533"}, {4, "259.67"}}},
        {"no header: every field quoted, bracketed debits, a first line without its balance",
         ReaderKind::statement,
         {"\"03/01/2024\",\"TV\",\"($114.95)\",",
          "\"03/02/2024\",\"FUEL STOP\",\"($93.07)\",\"1,909.42\",",
          "\"03/03/2024\",\"TV\",\"($117.95)\",\"1,791.47\",",
          "\"03/04/2024\",\"Hardware Store\",\"($101.93)\",\"1,689.54\","},
         {{1, "114.95"}, {2, "93.07"}, {3, "117.95"}, {4, "101.93"}}},
        // Line 1 ends as its file's lines do whether its amount is one sum of money or two values,
        // and its balance steps in neither reading.
        {"no header: a first amount written as one sum of money, its balance left off",
         ReaderKind::statement,
         {"03/01/2024,RENT,$-2,938.47,", "03/02/2024,BOOK NOOK,$-33.09,672.94,",
          "03/03/2024,RENT PAYMENT,$-12.32,660.62,", "03/04/2024,FUEL STOP,$-108.56,552.06,"},
         {{1, ambiguousStatement}, {2, "33.09"}, {3, "12.32"}, {4, "108.56"}}},
        // Beside rows that write thousands without a comma, a row whose values past the amount
        // no other row has would join it as groups of three reads two ways: "9" beside "943" and
        // "449", or "9,943,449". A description's comma moves its own line's columns only.
        {"no header, thousands ungrouped, a row wider than the others by groups of three",
         ReaderKind::statement,
         {"03/01/2024,BOOK NOOK,187,", "03/02/2024,TRAIN 12B,2601353,",
          "03/03/2024,AIRLINE,9,943,449,", "03/04/2024,ELECTRIC CO,242,",
          "03/05/2024,BOOK NOOK,-84,060,", "03/06/2024,PAID 1,500, IN 2,801,",
          "03/07/2024,TAQUERIA,4325306,", "03/08/2024,TAQUERIA,86,",
          "03/09/2024,Suite 4, 100 Main St,818,"},
         {{1, "187"},
          {2, "2601353"},
          {3, ambiguousStatement},
          {4, "242"},
          {5, "84060"},
          {6, "801"},
          {7, "4325306"},
          {8, "86"},
          {9, "818"}}},
        {"no header, a byte-order mark",
         ReaderKind::statement,
         {"\xEF\xBB\xBF"
          "01/02/2024,GROCERY MART,-54.20",
          "01/03/2024,COFFEE SHOP,-4.50", "01/04/2024,FUEL STOP,-40.00"},
         {{1, "54.2"}, {2, "4.5"}, {3, "40"}}},
        {"no header, a byte-order mark, \"-$\" debits and \"$\" balances",
         ReaderKind::statement,
         {"\xEF\xBB\xBF"
          "03/01/2024,COFFEE SHOP,-$4.50,$2345.67,",
          "03/02/2024,GROCERY MART,-$54.20,$2291.47,", "03/03/2024,RENT PAYMENT,-$1850.00,$441.47,",
          "03/04/2024,FUEL STOP,-$40.00,$401.47,", "03/15/2024,PAYROLL,$2500.00,$2901.47,"},
         {{1, "4.5"}, {2, "54.2"}, {3, "1850"}, {4, "40"}, {5, "2500"}}},
    };
    for (const ReaderCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const std::string& line : c.lines) {
            text += line + "\n";
        }
        switch (c.reader) {
        case ReaderKind::statement:
            EXPECT_EQ(readStatementRows(text), c.expected);
            break;
        case ReaderKind::expense:
            EXPECT_EQ(readExpenses(text), c.expected);
            break;
        case ReaderKind::snapshot:
            EXPECT_EQ(readSnapshots(text), c.expected);
            break;
        case ReaderKind::taxLot:
            EXPECT_EQ(readTaxLots(text), c.expected);
            break;
        }
    }
}

} // namespace
} // namespace tallyfern::csv
