// What each CSV import reads from the file layouts users bring: every row with its figures and
// issues, every skipped line with its reason, the message of each refused file. An amount is read
// as a number as a whole, quotes follow the usual rules, and a line that cannot be read
// faithfully becomes a row with an issue, never a ready row with a wrong figure.

#include "Tallyfern/imports/logic/CsvText.h"
#include "Tallyfern/imports/logic/ExpenseCsvReader.h"
#include "Tallyfern/imports/logic/ImportFile.h"
#include "Tallyfern/imports/logic/SnapshotCsvReader.h"
#include "Tallyfern/imports/logic/TaxClassificationCsvReader.h"
#include "Tallyfern/imports/logic/TaxLotCsvReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyfern::csv {
namespace {

using Lines = std::vector<std::string>;

// The expected messages are spelled out here, apart from those taken from strayQuoteIssue() and
// tooManyLinesMessage(), so rewording one in a reader means editing the expectations as well. The
// count found includes the extra value: "Gym,Monthly,20,spare" under a three-column header gives 4
// against 3.
const std::string kExtra3 = "Too many fields (found 4, the header has 3)";
const std::string kExtra2 = "Too many fields (found 3, the header has 2)";

// Takes the text by value and extends that copy, one bracketed group per issue in the order the
// reader reported them. A row without issues comes back unchanged, so an expected line with no
// brackets also asserts that nothing was reported.
std::string withIssues(std::string text, const std::vector<std::string>& issues) {
    for (const std::string& issue : issues) {
        text += " [" + issue + "]";
    }
    return text;
}

// Ends each description the same way: skipped lines after the rows, then the refusal if there is
// one. Expected lists must keep this order even where a skipped line stands before a good row in
// the file. It is a template because the four result types are distinct but all have skippedLines
// and an optional error.
template <class Result> void describeRest(const Result& result, Lines& lines) {
    for (const SkippedLine& skipped : result.skippedLines) {
        lines.push_back(std::to_string(skipped.lineNumber) + " skipped: " + skipped.reason);
    }
    if (result.error) {
        lines.push_back("refused: " + *result.error);
    }
}

// Renders one line per row as number, name, amount and issues; nothing else of a row is compared,
// so a wrong frequency or category would not show here. Amounts print without trailing zeros:
// "$1,480.00" is expected as 1480 and "$1,234.50" as 1234.5.
Lines describe(const ExpenseParseResult& result) {
    Lines lines;
    for (const ParsedExpenseRow& row : result.rows) {
        lines.push_back(withIssues(std::to_string(row.lineNumber) + " " + row.name + " " +
                                       row.amount.toString(),
                                   row.issues));
    }
    describeRest(result, lines);
    return lines;
}

// Prints the day, cash and debt of each row. Debt appears even when the file has no such column,
// so "debt 0" is expected both for a written 0 and for a header of just date and cash.
Lines describe(const SnapshotParseResult& result) {
    Lines lines;
    for (const ParsedSnapshotRow& row : result.rows) {
        lines.push_back(withIssues(std::to_string(row.lineNumber) + " " + row.day.description() +
                                       " cash " + row.cash.toString() + " debt " +
                                       row.debt.toString(),
                                   row.issues));
    }
    describeRest(result, lines);
    return lines;
}

// Flattens the symbol groups into one list, so lots come out in group order, which need not be
// file order once a case holds several symbols. The symbol printed is the one stored on the lot,
// not on its group.
Lines describe(const TaxLotParseResult& result) {
    Lines lines;
    for (const ParsedSymbolGroup& group : result.groups) {
        for (const ParsedTaxLot& lot : group.lots) {
            // The day is optional on a lot, and a missing one prints as "-" rather than being
            // dereferenced. The price is per share, also when the file gives a total: a cost basis
            // of 1,000.00 for 5 shares is expected as 5 @ 200.
            lines.push_back(withIssues(std::to_string(lot.lineNumber) + " " + lot.symbol + " " +
                                           (lot.day ? lot.day->description() : "-") + " " +
                                           lot.count.toString() + " @ " + lot.price.toString(),
                                       lot.issues));
        }
    }
    describeRest(result, lines);
    return lines;
}

// Rows here carry two kinds of message: a list of warnings, shown in brackets like issues
// elsewhere, and one optional error, appended last after "error:". The three percentages print as
// qualified/capital gains/return of capital and stay visible on a row with an error.
Lines describe(const TaxClassificationParseResult& result) {
    Lines lines;
    for (const ParsedTaxClassification& row : result.rows) {
        std::string text = std::to_string(row.lineNumber) + " " + row.symbol + " " +
                           row.qualified.toString() + "/" + row.capitalGains.toString() + "/" +
                           row.returnOfCapital.toString();
        text = withIssues(text, row.warnings);
        if (row.error) {
            text += " error: " + *row.error;
        }
        lines.push_back(text);
    }
    describeRest(result, lines);
    return lines;
}

// One file layout and the full description expected from it. The text is an owning std::string
// because some cases build it by joining a header to a row; a pointer into that temporary would
// dangle.
struct Case {
    const char* layout;
    std::string text;
    Lines expected;
};

// An amount that cannot be read leaves the row in place with 0 and an issue quoting the raw text.
// Two cases have four fields under three columns and differ in the message: "$1" and "234.50"
// could be rejoined as one grouped amount, so the row is called ambiguous, while "20" and "spare"
// could not and count as too many fields. Without a header the columns follow the order of the
// first case, which makes the sixth field, 480, the yearly amount.
TEST(ImportLayouts, ExpenseReader) {
    const Case cases[] = {
        {"a column per frequency",
         "Name,Category,Frequency,Monthly,Quarterly,Yearly,Notes\n"
         "Rent,Housing,Monthly,1200,,,\n"
         "Car Insurance,,Yearly,,,\"$1,480.00\",renewal in May\n",
         {"2 Rent 1200", "3 Car Insurance 1480"}},
        {"one amount column, a quoted amount with a dollar sign and grouping",
         "Name,Frequency,Amount\r\nGym,Monthly,\"$1,234.50\"\r\n",
         {"3 Gym 1234.5"}},
        // As written, the row holds a value past the header, which the reader reads past.
        {"an unquoted amount with a grouping comma and no column after it reads two ways",
         "Name,Frequency,Amount\nGym,Monthly,$1,234.50\n",
         {"2 Gym 1 [Could not tell whether \"$1,234.50\" is one amount or the values \"$1\" and "
          "\"234.50\"; write amounts that hold a comma in quotes]"}},
        {"a value past the header",
         "Name,Frequency,Amount\nGym,Monthly,20,spare\n",
         {"2 Gym 20 [" + kExtra3 + "]"}},
        {"German amounts",
         "Name,Frequency,Amount\nMiete,Monthly,\"1.234,56\"\n",
         {"2 Miete 0 [Could not parse amount: \"1.234,56\"]"}},
        {"digits grouped by spaces",
         "Name,Frequency,Amount\nLoan,Yearly,1 234 567\n",
         {"2 Loan 0 [Could not parse amount: \"1 234 567\"]"}},
        {"a currency code after the number",
         "Name,Frequency,Amount\nHosting,Monthly,12 USD\n",
         {"2 Hosting 0 [Could not parse amount: \"12 USD\"]"}},
        {"no header row, fixed positions", "Gym,,yearly,,,480,\n", {"1 Gym 480"}},
        {"doubled quotes inside quoted fields",
         "Name,Frequency,Amount\n\"TV 32\"\" stand\",Monthly,20\n",
         {"2 TV 32\" stand 20"}},
        {"a stray inch mark",
         "Name,Frequency,Amount\nTV 32\" stand,Monthly,20\n",
         {"2 TV 32\" stand 20 [" + strayQuoteIssue() + "]"}},
        {"a quote never closed swallows the line",
         "Name,Frequency,Amount\n\"Rent,Monthly,1200\n",
         {"2 skipped: " + strayQuoteIssue()}},
        {"no frequency column",
         "Name,Amount,Notes\nRent,1200,flat\n",
         {"refused: Could not find required column: Frequency. Check that your header row uses "
          "recognized column names."}},
        {"an empty file", "", {}},
    };
    // Whole lists are compared, so an unexpected extra row or skipped line fails a case as surely
    // as a wrong figure. The row after a "\r\n" header is expected as number 3, not 2, because the
    // readers number pieces of the text rather than lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(describe(parseExpenseRows(c.text)), c.expected);
    }
}

// A bad date and a bad amount end differently: "31/01/2024" has no month 31, so its line is
// skipped, while an unreadable cash value keeps its row with 0 and an issue. One field can also
// raise two issues: 12" is reported first for its stray quote and then as cash that does not
// parse. A bare year stands for its last day, so 2022 becomes 2022-12-31.
TEST(ImportLayouts, SnapshotReader) {
    const Case cases[] = {
        {"ISO dates, a quoted grouped amount",
         "date,cash,debt\n2024-12-31,\"12,000.50\",300\n",
         {"2 2024-12-31 cash 12000.5 debt 300"}},
        {"month-first dates",
         "date,cash,debt\n12/31/2023,5000,0\n",
         {"2 2023-12-31 cash 5000 debt 0"}},
        {"no header row: a year, cash, debt",
         "2022,1000,200\n",
         {"1 2022-12-31 cash 1000 debt 200"}},
        {"day-first dates are not read as months",
         "date,cash\n31/01/2024,100\n",
         {"2 skipped: Could not parse date: \"31/01/2024\""}},
        {"German amounts make an error row",
         "date,cash,debt\n2024-01-31,\"1.234,56\",0\n",
         {"2 2024-01-31 cash 0 debt 0 [Could not parse cash: \"1.234,56\"]"}},
        // As written, the row holds a value past the header, which the reader reads past.
        {"an unquoted grouped amount with no column after it reads two ways",
         "date,cash\n2024-01-31,1,234.50\n",
         {"2 2024-01-31 cash 1 debt 0 [Could not tell whether \"1,234.50\" is one amount or the "
          "values \"1\" and \"234.50\"; write amounts that hold a comma in quotes]"}},
        {"an unquoted value past the header",
         "date,cash\n2024-01-31,1,note\n",
         {"2 2024-01-31 cash 1 debt 0 [" + kExtra2 + "]"}},
        {"a card export: a date and no value column",
         "Transaction Date,Post Date,Description,Category,Type,Amount,Memo\n"
         "01/02/2024,01/03/2024,CORNER CAFE,Food & Drink,Sale,-4.50,\n",
         {"refused: Could not find any value column (Cash, Debt, Investment, Asset, Income, or "
          "Expenses). Check that your header row uses recognized column names."}},
        {"a stray quote",
         "date,cash\n2024-01-31,12\"\n",
         {"2 2024-01-31 cash 0 debt 0 [" + strayQuoteIssue() +
          "] [Could not parse cash: \"12\"\"]"}},
        {"no date column",
         "cash,debt,income\n1,2,3\n",
         {"refused: Could not find required \"date\" column. Check that your header row uses "
          "recognized column names."}},
    };
    // The trace adds the layout's description to a failure message, and EXPECT_EQ lets the
    // remaining layouts run after one fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(describe(parseSnapshotRows(c.text)), c.expected);
    }
}

// Symbols are expected in capitals whatever the file holds, as with aapl. A field that fails to
// parse is zeroed by itself: "1 000" shares gives 0 @ 10, with the price kept. A stray quote is
// reported even in the notes, where it touches no figure.
TEST(ImportLayouts, TaxLotReader) {
    const Case cases[] = {
        {"price per share, quoted with a dollar sign",
         "Date,Symbol,Shares,Price\n2021-01-04,VTI,10,\"$1,234.50\"\n",
         {"2 VTI 2021-01-04 10 @ 1234.5"}},
        {"cost basis and month-first dates",
         "Date Acquired,Ticker,Quantity,Cost Basis\n03/15/2020,aapl,5,\"1,000.00\"\n",
         {"2 AAPL 2020-03-15 5 @ 200"}},
        {"a German price",
         "Date,Symbol,Shares,Price\n2021-01-04,SAP,3,\"1.234,56\"\n",
         {"2 SAP 2021-01-04 3 @ 0 [Could not parse price: \"1.234,56\"]"}},
        {"shares grouped by a space",
         "Date,Symbol,Shares,Price\n2021-01-04,VTI,1 000,10\n",
         {"2 VTI 2021-01-04 0 @ 10 [Could not parse share count: \"1 000\"]"}},
        {"a price with trailing text",
         "Date,Symbol,Shares,Price\n2021-01-04,VTI,1,12abc\n",
         {"2 VTI 2021-01-04 1 @ 0 [Could not parse price: \"12abc\"]"}},
        {"an unquoted grouped price with no column after it reads two ways",
         "Date,Symbol,Shares,Price\n2021-01-04,VTI,1,$1,234.50\n",
         {"2 VTI 2021-01-04 1 @ 1 [Could not tell whether \"$1,234.50\" is one amount or the "
          "values \"$1\" and \"234.50\"; write amounts that hold a comma in quotes]"}},
        {"an inch mark in the notes",
         "Date,Symbol,Shares,Price,Notes\n2021-01-04,VTI,1,10,6\" pipe fund\n",
         {"2 VTI 2021-01-04 1 @ 10 [" + strayQuoteIssue() + "]"}},
        {"no shares column",
         "Date,Symbol,Price\n2021-01-04,VTI,10\n",
         {"refused: Could not find required column: Shares. Check that your header row uses "
          "recognized column names."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(describe(parseTaxLotRows(c.text)), c.expected);
    }
}

TEST(ImportLayouts, TaxClassificationReader) {
    const std::string header = "Symbol,Qualified,Capital Gains,Return of Capital\n";
    const Case cases[] = {
        {"whole percents", header + "vti,80,10,0\n", {"2 VTI 80/10/0"}},
        {"percent signs, quoted", header + "\"SCHD\",\"95%\",5%,0\n", {"2 SCHD 95/5/0"}},
        {"a stray quote",
         header + "VTI\",80,10,0\n",
         {"2 VTI\" 80/10/0 error: " + strayQuoteIssue()}},
        {"values past the header",
         header + "VTI,80,10,0,5\n",
         {"2 VTI 80/10/0 error: Too many fields (found 5, the header has 4)"}},
        {"no symbol column",
         "Name,Qualified\nVTI,80\n",
         {"refused: Could not find a Symbol column. Check that your header row uses recognized "
          "column names."}},
    };
    // A stray quote or an extra value is expected as the row's error here, where the other three
    // readers list it among the issues. The quote also stays in the symbol, as VTI".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(describe(parseTaxClassificationRows(c.text)), c.expected);
    }
}

// A file of exactly as many lines as the limit is read, whether its last line ends with a line
// break or not and whatever its line ends; one line more is refused. Lines are counted as a
// person counts them, not as the pieces the readers number.
TEST(ImportLayouts, TheLineLimitCountsTheLinesOfTheFile) {
    // The header, empty lines (which the readers pass over), and one row as line `lines`.
    const auto file = [](const std::string& header, const std::string& row, std::size_t lines,
                         const std::string& lineEnd, bool finalBreak) {
        std::string text = header;
        for (std::size_t line = 2; line < lines; ++line) {
            text += lineEnd;
        }
        text += lineEnd + row;
        // A final break ends the last line and starts no new one, so the file still has `lines`
        // lines although it now holds that many breaks instead of one fewer. A count of breaks
        // plus one would refuse a file exactly at the limit.
        return finalBreak ? text + lineEnd : text;
    };
    // Taken from the readers' own constant, so the cases stay on either side of the limit if it
    // changes.
    const std::size_t limit = ImportLimits::kMaxLines;
    // Hides the Case of the enclosing namespace within this test, as these cases describe how to
    // build a file rather than hold its text.
    struct Case {
        const char* name;
        std::size_t lines;
        std::string lineEnd;
        bool finalBreak;
        bool refused;
    };
    const Case cases[] = {
        {"at the limit, ending with a line break", limit, "\n", true, false},
        {"at the limit, without a final line break", limit, "\n", false, false},
        {"at the limit, Windows line ends", limit, "\r\n", true, false},
        {"one line more, ending with a line break", limit + 1, "\n", true, true},
        {"one line more, without a final line break", limit + 1, "\n", false, true},
        {"one line more, Windows line ends", limit + 1, "\r\n", true, true},
    };
    const std::string refusal = tooManyLinesMessage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto expenses = parseExpenseRows(
            file("Name,Frequency,Amount", "Gym,Monthly,20", c.lines, c.lineEnd, c.finalBreak));
        // An absent error compares unequal to the message, so one comparison serves both outcomes.
        // A different error would compare unequal too.
        EXPECT_EQ(expenses.error == refusal, c.refused);
        // Shows that an accepted file was really read through to its last line: the single row
        // sits there, and the empty lines before it add no rows. A refused file must yield no rows
        // at all, not those read before the limit.
        EXPECT_EQ(expenses.rows.size(), c.refused ? 0U : 1U);
        const auto lots = parseTaxLotRows(file("Date,Symbol,Shares,Price", "2021-01-04,VTI,1,10",
                                               c.lines, c.lineEnd, c.finalBreak));
        EXPECT_EQ(lots.error == refusal, c.refused);
        EXPECT_EQ(lots.groups.empty(), c.refused);
        // For this reader and the next, just the presence or absence of the line-limit refusal is
        // compared, not the rows.
        EXPECT_EQ(
            parseSnapshotRows(file("Date,Cash", "2021-01-04,5", c.lines, c.lineEnd, c.finalBreak))
                    .error == refusal,
            c.refused);
        EXPECT_EQ(parseTaxClassificationRows(
                      file("Symbol,Qualified", "VTI,80", c.lines, c.lineEnd, c.finalBreak))
                          .error == refusal,
                  c.refused);
    }
}

// A UTF-16 file (a spreadsheet's "Unicode text") is named for its encoding, with or without a
// byte-order mark, as a Latin-1 file is: its ASCII characters would otherwise pass as UTF-8 with a
// NUL beside each and be read as rows of nothing.
TEST(ImportLayouts, Utf16FilesAreRefusedForTheirEncoding) {
    // Widens each character to two bytes by adding a zero byte, before it for big-endian and after
    // it for little-endian, so "N" becomes 00 4E or 4E 00. This holds for ASCII text, which is all
    // the test passes in.
    const auto utf16 = [](std::string_view text, bool bigEndian) {
        std::string bytes;
        for (const char c : text) {
            // The braces matter: they build a string of exactly these two characters. With
            // parentheses, std::string('\0', c) would mean zero copies of c and give an empty
            // string.
            bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        }
        return bytes;
    };
    const std::string text = "Name,Frequency,Amount\nGym,Monthly,20\n";
    // The byte E9 is "é" in Latin-1, but in UTF-8 it opens a three-byte sequence, and here nothing
    // follows it. The decoder's own message for such a file becomes the reference for the cases
    // below.
    const std::string reason = decodeImportBytes("Caf\xE9").failure;
    // Stops the test if the reference is empty; otherwise the comparisons in the loop could pass
    // by matching one empty message with another.
    ASSERT_FALSE(reason.empty());
    // The last case needs its explicit length of 16: built from the bare literal, the string would
    // end at the NUL and hold just "Gym", which is valid text. It also shows that a single NUL in
    // otherwise plain text is enough for the refusal.
    const std::pair<const char*, std::string> cases[] = {
        {"little-endian, no mark", utf16(text, false)},
        {"big-endian, no mark", utf16(text, true)},
        {"little-endian with its mark", "\xFF\xFE" + utf16(text, false)},
        {"a NUL in UTF-8 text", std::string("Gym\0,Monthly,20\n", 16)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const ImportText read = decodeImportBytes(bytes);
        // A refused file must give no text at all, so a caller cannot go on to parse a partial
        // decoding.
        EXPECT_FALSE(read.text);
        EXPECT_EQ(read.failure, reason);
    }
}

} // namespace
} // namespace tallyfern::csv
