// Files as spreadsheet programs save them through the four comma-separated readers: such a
// program quotes a grouped figure because it holds a comma, so the file's unquoted commas all
// separate values, and every row reads exactly as written.

#include "SpreadsheetCsvFiles.h"
#include "GeneratedCsvChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyfern::csv {
namespace {

TEST(SpreadsheetCsvFiles, EveryRowReadsAsWritten) {
    SpreadsheetCsvFiles files(91'2024);
    checkFiles(
        6000, [&] { return files.next(); }, notAsWritten);
}

} // namespace
} // namespace tallyfern::csv
