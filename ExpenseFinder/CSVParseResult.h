#pragma once

// One statement text split into its header row, the column layout found for it, and the data
// rows. Rows are exactly as tokenised (not trimmed) and may differ in length.

#include "ExpenseFinder/ColumnDetector.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct CSVParseResult {
    std::vector<std::string> header;
    // Present only when complete (date, description and amount columns known).
    std::optional<ColumnDetector::ColumnLayout> detectedLayout;
    std::vector<std::vector<std::string>> dataRows;

    friend bool operator==(const CSVParseResult&, const CSVParseResult&) = default;
};

} // namespace tallyfern
