#pragma once

// The counted texts of the statement review's results: what was analysed, and the rows of the
// analysed files that were left out. A noun takes the singular for exactly one.

#include "ExpenseFinder/StatementRowProblem.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tallyfern::review_notes {

// At most this many line numbers are listed for one reason; the rest are counted.
inline constexpr std::size_t kListedLines = 5;

// "1 file, 1 transaction", "2 files, 40 transactions".
[[nodiscard]] std::string countsText(int fileCount, int transactionCount);

// "The date can’t be read", ….
[[nodiscard]] std::string problemText(StatementRowProblem problem);

// "line 4", "lines 4 and 9", "lines 4, 5, 6, 7, 8 and 3 more".
[[nodiscard]] std::string lineNumbersText(const std::vector<std::size_t>& lines);

// "“march.csv”: 3 rows left out. The date can’t be read: lines 4 and 9. The amount isn’t a
// number: line 7." Reasons in a fixed order, lines in file order.
[[nodiscard]] std::string leftOutRowsText(const FileLeftOutRows& file);

// "“march.csv”: line 1 was taken as the column names, not read as a transaction."
[[nodiscard]] std::string keptHeaderText(const std::string& fileName, std::size_t line);

} // namespace tallyfern::review_notes
