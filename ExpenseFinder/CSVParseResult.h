#pragma once

// One statement text split into its header row, the column layout found for it, and the data
// rows. Rows are exactly as tokenised (not trimmed) and may differ in length.

#include "ExpenseFinder/ColumnDetector.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// Where a row came from: the line of the text it starts on (the first line is 1), and what the
// tokeniser saw wrong with its quotes.
struct CSVRowOrigin {
    std::size_t line = 0;
    bool strayQuote = false;
    bool unclosedQuote = false;
    std::vector<std::size_t> quotedFields; // the fields that opened with a quote

    friend bool operator==(const CSVRowOrigin&, const CSVRowOrigin&) = default;
};

struct CSVParseResult {
    std::vector<std::string> header;
    // Present only when complete (date, description and amount columns known).
    std::optional<ColumnDetector::ColumnLayout> detectedLayout;
    std::vector<std::vector<std::string>> dataRows;
    // One per data row when the result comes from parsing; a result built by hand may leave it
    // empty, and its rows are then taken to follow the header line by line.
    std::vector<CSVRowOrigin> dataOrigins;
    // Where the header row came from; line 0 in a result built by hand.
    CSVRowOrigin headerOrigin{};

    friend bool operator==(const CSVParseResult&, const CSVParseResult&) = default;
};

} // namespace tallyfern
