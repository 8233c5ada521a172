#pragma once

// The counted texts of the import sheets. Some nouns stay plural whatever the count (the import
// button, the summaries), as the sheets have always written them; the others take the singular
// for exactly one.

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyfern::csv {

// "1 line skipped", "2 lines skipped".
[[nodiscard]] std::string skippedLinesText(std::size_t count);
// "Skip 1 expense with errors", "Skip 3 snapshots with errors" (noun in the singular).
[[nodiscard]] std::string skipRowsWithErrorsText(std::size_t count, std::string_view noun);
// "Import 1 Expenses": the noun as given, always plural.
[[nodiscard]] std::string importButtonText(std::size_t count, std::string_view pluralNoun);
// "1 expense imported, 0 skipped." (noun in the singular).
[[nodiscard]] std::string importedSummaryText(std::size_t imported, std::size_t skipped,
                                              std::string_view noun);
// "2 of 5".
[[nodiscard]] std::string progressText(std::size_t progress, std::size_t total);
// "Line 12:".
[[nodiscard]] std::string lineLabel(std::size_t lineNumber);

} // namespace tallyfern::csv
