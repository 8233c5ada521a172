#pragma once

// The dividend tax classification file: a header line, then one line per ticker symbol with the
// percentages of its distributions that are qualified dividends, capital gains and return of
// capital.
//
// Columns, in matching order (aliases in their order; the first line is always the header):
//   symbol             "symbol", "ticker", "sym", "stock"                          required
//   qualified          "qualified", "qualified dividend", "qualified dividends", "qual"
//   capital gains      "capitalgains", "capital gains", "capital gain", "cg", "cap gains"
//   return of capital  "returnofcapital", "return of capital", "roc"
// At least one of the three percentage columns must be present.
//
// Percentages are exact decimals. A cell may carry "%" signs and spaces around the number; it
// must otherwise be one whole number ("1e1" is 10; "1,5", "$5", and magnitudes of 2^63 or more
// are unreadable). An unreadable or negative cell counts as 0 and gives the row a warning. The
// three are added as decimals, so 0.2 + 85.4 + 14.4 is exactly 100; a total above 100 is the
// row's error, and such a row is never applied. Nothing here throws, whatever the text.

#include "Model/Records/IncomeTaxRule.h"
#include "Platform/Decimal.h"
#include "Tallyfern/imports/logic/ImportPhase.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::csv {

struct ParsedTaxClassification {
    std::string id; // fresh for every row of every parse
    std::size_t lineNumber = 0;
    std::string symbol; // trimmed, upper-cased, never empty
    Decimal qualified;
    Decimal capitalGains;
    Decimal returnOfCapital;
    std::vector<std::string> warnings; // one per rejected cell, in column order
    std::optional<std::string> error;  // the total exceeds 100

    // The rule the import gives the items holding the symbol: each percentage above 0, cut to
    // its whole part and at most 100, under its category; none when no percentage is above 0.
    [[nodiscard]] std::optional<IncomeTaxRule> taxAllocation() const;
};

struct TaxClassificationColumns {
    std::size_t symbol = 0;
    std::optional<std::size_t> qualified;
    std::optional<std::size_t> capitalGains;
    std::optional<std::size_t> returnOfCapital;
};

struct TaxClassificationHeader {
    std::optional<TaxClassificationColumns> columns;
    std::string message; // why the header cannot be used, when there are no columns
};

struct TaxClassificationParseResult {
    std::vector<ParsedTaxClassification> rows;
    std::vector<SkippedLine> skippedLines;
    std::optional<std::string> error; // for the whole file; both lists are then empty
};

[[nodiscard]] TaxClassificationHeader
detectTaxClassificationColumns(const std::vector<std::string_view>& lines);

// The percentage of one cell; never negative. A rejected cell appends its warning, naming the
// column by `field`.
[[nodiscard]] Decimal parsePercentValue(std::string_view cell, std::string_view field,
                                        std::vector<std::string>& warnings);

[[nodiscard]] TaxClassificationParseResult parseTaxClassificationRows(std::string_view text);

} // namespace tallyfern::csv
