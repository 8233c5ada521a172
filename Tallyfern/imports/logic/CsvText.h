#pragma once

// The comma-separated text that the import sheets read: cutting a file into lines, a line into
// fields, and a money field into an amount. Shared by every CSV import (expenses, balance
// snapshots, tax classifications, tax lots).
//
// - Lines are cut at every newline character on its own (LF, VT, FF, CR, NEL, LS, PS), so "\r\n"
//   leaves an empty line between its two halves; line numbers count those empty lines.
// - Fields are split on the comma only, by the quoting rule the statement reader shares
//   (CsvTokenizer): a double quote that opens a field (spaces before it aside) quotes it up to the
//   next lone quote; inside, two quotes stand for one. Any other quote (an inch mark, a quote in
//   mid-value, text after a closing quote, a quote never closed) is kept as it stands and the line
//   is marked: its fields cannot be trusted, and the readers report the row instead of reading it
//   in silence. Characters are user-perceived characters, so a quote or a comma carrying a
//   combining mark is an ordinary character.
// - Trimming removes the tab and the Unicode space separators at both ends, never line breaks.
// - Amounts are exact decimals; nothing here fails or throws, whatever the bytes.

#include "ExpenseFinder/CsvRowShape.h"
#include "ExpenseFinder/CsvTokenizer.h"
#include "Platform/Decimal.h"
#include "Tallyfern/imports/logic/ImportFile.h"
#include "Tallyfern/imports/logic/ImportPhase.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::csv {

// The pieces between newline characters, a leading byte-order mark passed over; an empty text is
// one empty line. The views point into
// `text`. Cutting stops once there are more than `maxLines` lines (the caller refuses such a
// text), so a file of bare newlines never becomes millions of views.
[[nodiscard]] std::vector<std::string_view> splitLines(std::string_view text,
                                                       std::size_t maxLines = SIZE_MAX);

// The fields of one line, never an empty list, and whether a quote stood out of place.
// Splitting stops after `maxFields` fields: the last one then holds the rest of the line
// unsplit, and the caller, seeing `maxFields` fields, can refuse the line instead of holding a
// field list as long as the line.
using CsvLine = CsvRecord;
[[nodiscard]] CsvLine splitCSVLine(std::string_view line, std::size_t maxFields = SIZE_MAX);
[[nodiscard]] std::vector<std::string> parseCSVLine(std::string_view line,
                                                    std::size_t maxFields = SIZE_MAX);

// A money field read as a number as a whole: trimmed, an optional sign and "$" (in either
// order), or "(x)" for "-x"; digits, plain or grouped by commas in threes, and an optional
// decimal point with digits. Nothing for anything else: "12 USD", "1.234,56", "1 234", "1,5",
// "1e3", an empty field, and a number beyond the decimal range. Reading only the number at the
// start would turn "1.234,56" into 1.23456.
[[nodiscard]] std::optional<Decimal> parseAmount(std::string_view text);

// The decimal at the start of the text (optional sign, digits with an optional point, an optional
// exponent), with the length of text it took; nothing when the text starts with no number.
struct DecimalPrefix {
    Decimal value;
    std::size_t length = 0;
};
[[nodiscard]] std::optional<DecimalPrefix> leadingDecimal(std::string_view text);

[[nodiscard]] std::string trimmed(std::string_view text);
// The same text as a view: into `text`, or into `storage` when trimming had to make a new text.
[[nodiscard]] std::string_view trimmed(std::string_view text, std::string& storage);
// Full, locale-independent lower-casing, as header cells are compared.
[[nodiscard]] std::string lowercased(std::string_view text);

// The issue of a line whose quotes are out of place.
[[nodiscard]] std::string strayQuoteIssue();
// The issue of a line with values past the header's last named column: "Too many fields (found
// 5, the header has 4)"; for a file without a header, past its reader's fixed columns.
[[nodiscard]] std::string extraFieldsIssue(std::size_t found, std::size_t columns,
                                           bool headerLine = true);
// The issue of an amount too large for the figures to show (isAmountTooLarge), in the words the
// amount fields use: "Amount: Too large. …"; `fieldName` is capitalized. The cell itself is not
// quoted: it may run to thousands of digits.
[[nodiscard]] std::string amountTooLargeIssue(std::string_view fieldName);
// The issue of a line whose unquoted amount with a grouping comma fits the columns both as one
// value and as two, so that neither reading can be trusted: the text in question and the values
// two of its readings make of it ("Could not tell whether "1,500,850" is the values "1,500" and
// "850" or the values "1" and "500,850"; …").
[[nodiscard]] std::string
ambiguousAmountIssue(std::string_view amountText,
                     const std::vector<std::vector<std::string>>& readings = {});

// The columns a file's data lines are lined up with: their widths (CsvRowShape), and whether they
// are a header line's or its reader's fixed positions (which the issue of an over-wide line names).
struct DataLineColumns {
    CsvColumns columns;
    bool headerLine = true;
};

// What is wrong with a line as a whole, for its row's issues: a stray quote, values past the
// header's named columns (empty fields past the header are harmless: many exports end each data
// line with a comma), an amount that cannot be told from two values. `alignment` is how the
// line's fields line up with the columns (CsvRowShape).
[[nodiscard]] std::vector<std::string>
lineIssues(const CsvLine& line, const CsvRowAlignment& alignment, const DataLineColumns& file);
// The same for a line alone, with no amount columns to join, under a header of `headerWidth`
// fields.
[[nodiscard]] std::vector<std::string> lineIssues(const CsvLine& line,
                                                  std::optional<std::size_t> headerWidth);

// The number of fields of a header line.
[[nodiscard]] std::size_t headerWidth(std::string_view headerLine);
// The width of a header line: its fields, and those up to its last named one.
[[nodiscard]] CsvHeaderWidth headerColumns(std::string_view headerLine);

// One data line of a file, trimmed, split into fields and lined up with the file's columns.
struct DataLine {
    std::size_t number = 0;
    std::vector<std::string> fields;
    std::vector<std::string> issues; // the line's own (lineIssues)
    bool tooWide = false;            // more than ImportLimits::kMaxFields fields; no fields then
};

// The data lines of a file from index `first` on, empty lines passed over. A grouped amount cut
// at its commas in one of the amount columns is joined again as the file's one decision says
// (CsvRowShape), so every line is seen before any is lined up.
[[nodiscard]] std::vector<DataLine> dataLines(const std::vector<std::string_view>& lines,
                                              std::size_t first, const DataLineColumns& file);

// The data lines (dataLines) in order, each for `read(lineNumber, fields, issues)`, the issues
// being the line's own, which the reader puts first among its row's issues. A line of more than
// ImportLimits::kMaxFields fields is added to `skipped` with its reason instead.
template <class Read>
void readDataLines(const std::vector<std::string_view>& lines, std::size_t first,
                   std::vector<SkippedLine>& skipped, const DataLineColumns& file, Read read) {
    for (DataLine& line : dataLines(lines, first, file)) {
        if (line.tooWide) {
            skipped.push_back({line.number, tooManyFieldsReason()});
            continue;
        }
        read(line.number, line.fields, std::move(line.issues));
    }
}

} // namespace tallyfern::csv
