#pragma once

// The comma-separated text that the import sheets read: cutting a file into lines, a line into
// fields, and a money field into an amount. Shared by every CSV import (expenses, balance
// snapshots, tax classifications, tax lots).
//
// - Lines are cut at every newline character on its own (LF, VT, FF, CR, NEL, LS, PS), so "\r\n"
//   leaves an empty line between its two halves; line numbers count those empty lines.
// - Fields are split on the comma only. A double quote flips quoting and is dropped; there is no
//   escaped quote (two quotes flip twice and leave nothing), and an unbalanced quote keeps the
//   rest of the line in one field. Characters are user-perceived characters, so a quote or a
//   comma carrying a combining mark is an ordinary character.
// - Trimming removes the tab and the Unicode space separators at both ends, never line breaks.
// - Amounts are exact decimals; nothing here fails or throws, whatever the bytes.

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

// The pieces between newline characters; an empty text is one empty line. The views point into
// `text`. Cutting stops once there are more than `maxLines` lines (the caller refuses such a
// text), so a file of bare newlines never becomes millions of views.
[[nodiscard]] std::vector<std::string_view> splitLines(std::string_view text,
                                                       std::size_t maxLines = SIZE_MAX);

// The fields of one line; never an empty list. Splitting stops after `maxFields` fields: the last
// one then holds the rest of the line unsplit, and the caller, seeing `maxFields` fields, can
// refuse the line instead of holding a field list as long as the line.
[[nodiscard]] std::vector<std::string> parseCSVLine(std::string_view line,
                                                    std::size_t maxFields = SIZE_MAX);

// The number at the start of a money field: "$" and "," removed, trimmed, "(x)" read as "-x",
// then the longest leading decimal ("-12.5", ".5", "5.", "1e3"); text after it is ignored.
// Nothing for an empty field, for text that starts with no number, and for a number beyond the
// decimal range.
[[nodiscard]] std::optional<Decimal> parseAmount(std::string_view text);

// The decimal at the start of the text (optional sign, digits with an optional point, an optional
// exponent), with the length of text it took; nothing when the text starts with no number.
struct DecimalPrefix {
    Decimal value;
    std::size_t length = 0;
};
[[nodiscard]] std::optional<DecimalPrefix> leadingDecimal(std::string_view text);

[[nodiscard]] std::string trimmed(std::string_view text);
// Full, locale-independent lower-casing, as header cells are compared.
[[nodiscard]] std::string lowercased(std::string_view text);

// The data lines of a file from index `first` on, each trimmed and split into fields, for
// `read(lineNumber, fields)`. Empty lines are passed over; a line of more than
// ImportLimits::kMaxFields fields is added to `skipped` with its reason instead.
template <class Read>
void readDataLines(const std::vector<std::string_view>& lines, std::size_t first,
                   std::vector<SkippedLine>& skipped, Read read) {
    for (std::size_t index = first; index < lines.size(); ++index) {
        const std::size_t number = index + 1;
        const std::string line = trimmed(lines[index]);
        if (line.empty()) {
            continue;
        }
        const auto fields = parseCSVLine(line, ImportLimits::kMaxFields + 1);
        if (fields.size() > ImportLimits::kMaxFields) {
            skipped.push_back({number, tooManyFieldsReason()});
            continue;
        }
        read(number, fields);
    }
}

} // namespace tallyfern::csv
