// The four readers of comma-separated files (the statement review's and the expense, tax-lot and
// snapshot imports) take an amount cell the same way: an unquoted grouped amount is one amount
// or a row named with its reason, never a smaller amount with its digits shifted into the next
// column; an amount too large to show is refused.

#include "ExpenseFinder/CSVImporter.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/logic/AmountEntry.h"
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

using Outcomes = std::map<std::size_t, std::string>; // by line number

// The outcome of a row of an import: its amount when it has no issue, else its one issue in the
// test's words when it is the one expected, else every issue.
std::string importOutcome(const Decimal& amount, const std::vector<std::string>& issues,
                          const std::string& ambiguousIssue, const std::string& tooLargeIssue) {
    if (issues.empty()) {
        return amount.toString();
    }
    if (issues == std::vector{ambiguousIssue}) {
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

template <class Result> void addSkipped(const Result& result, Outcomes& outcomes) {
    for (const SkippedLine& skipped : result.skippedLines) {
        outcomes[skipped.lineNumber] = "skipped: " + skipped.reason;
    }
    if (result.error) {
        outcomes[0] = "refused: " + *result.error;
    }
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
                     importOutcome(row.amount, row.issues, ambiguousAmountIssue(amountText),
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
                         importOutcome(lot.price, lot.issues, ambiguousAmountIssue(amountText),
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
                     importOutcome(row.cash, row.issues, ambiguousAmountIssue(amountText),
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
    // Where the statement review reads otherwise: its description may end in the unsigned start
    // of an amount ("RENT,1").
    std::vector<std::string> statementExpected = {};
};

TEST(CsvAmountCells, AnUnquotedGroupedAmountIsOneAmountOrNamed) {
    const Case kCases[] = {
        {"an empty last column (a card export's Memo)",
         {"{H},Memo", "{R},4.50,", "{R},$1,234.50,"},
         "$1,234.50",
         {"4.5", "1234.5"}},
        {"an empty last column, no currency sign",
         {"{H},Memo", "{R},4.50,", "{R},1,234.50,"},
         "1,234.50",
         {"4.5", "1234.5"},
         {"4.5", kAmbiguous}},
        // Nothing shows whether the comma ends the row or the balance holds 234.50.
        {"an empty balance column, the file's only row",
         {"{H},Balance", "{R},$1,234.50,"},
         "$1,234.50",
         {kAmbiguous}},
        {"millions, in three pieces",
         {"{H},Memo", "{R},4.50,", "{R},1,234,567.89,"},
         "1,234,567.89",
         {"4.5", "1234567.89"},
         {"4.5", kAmbiguous}},
        {"every line ends in a comma",
         {"{H},Memo,", "{R},4.50,,", "{R},$1,234.50,,"},
         "$1,234.50",
         {"4.5", "1234.5"}},
        {"every line ends in a comma, no amount grouped",
         {"{H},", "{R},4.50,", "{R},12.00,"},
         "",
         {"4.5", "12"}},
        {"data lines end in a comma, the header does not",
         {"{H}", "{R},4.50,", "{R},$1,234.50,"},
         "$1,234.50",
         {"4.5", "1234.5"}},
        {"no column after the amount",
         {"{H}", "{R},4.50", "{R},$1,234.50"},
         "$1,234.50",
         {"4.5", "1234.5"}},
        // The balance may be 234.50, or missing on this row.
        {"the other rows are as wide as the amount and a value apart",
         {"{H},Balance", "{R},4.50,100.00,", "{R},1,234.50,"},
         "1,234.50",
         {"4.5", kAmbiguous}},
        {"rows of two widths cannot tell one amount from two values",
         {"{H},Memo", "{R},4.50,", "{R},4.50,,", "{R},$1,234.50,"},
         "$1,234.50",
         {"4.5", "4.5", kAmbiguous}},
    };
    for (const Reader& reader : readers()) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
            const bool statement = std::string(reader.name) == "statement review";
            const auto& rows =
                statement && !c.statementExpected.empty() ? c.statementExpected : c.expected;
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

} // namespace
} // namespace tallyfern::csv
