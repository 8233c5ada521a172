// Generated files through the four comma-separated readers: a plain file reads every row as
// written, and a file with grouped amounts reads each row right or names it, never a figure the
// file does not hold.

#include "GeneratedCsvFiles.h"
#include "GeneratedCsvChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tallyfern::csv {
namespace {

// Every row of a plain file reads as written in every reader, and none is named, whatever its
// trailing commas, left-off columns, "$" signs and notes.
TEST(GeneratedCsvFiles, APlainFileReadsEveryRowAsWritten) {
    CsvFiles files(87'2024, Grouping::none);
    checkFiles(
        6000, [&] { return files.next(); }, notAsWritten);
}

// A file that groups its amounts of 1,000 and more without quotes, on every row or beside
// ungrouped ones: each row reads the value written or is named.
TEST(GeneratedCsvFiles, AGroupedFileReadsEachRowRightOrNamesIt) {
    const std::function<std::string(const GeneratedFile&)> wrong = [](const GeneratedFile& file) {
        return wrongRows(file, readRows(file.reader, file.text));
    };
    CsvFiles everyRow(87'1001, Grouping::all);
    checkFiles(
        4000, [&] { return everyRow.next(); }, wrong);
    CsvFiles someRows(87'1002, Grouping::some);
    checkFiles(
        4000, [&] { return someRows.next(); }, wrong);
}

// A statement without a header whose rows carry a running balance: every amount and its direction
// read right or named, or the file goes to the column chooser; never a balance or an amount's
// first group, and never a first line lost, whatever the mark before it or the line ends.
TEST(GeneratedCsvFiles, AHeaderlessStatementWithBalancesReadsItsAmountsOrNamesThem) {
    HeaderlessStatements files(87'0312);
    checkFiles(
        1500, [&] { return files.next(); },
        [](const GeneratedFile& file) {
            return wrongRows(file, readStatementRows(file.text, true));
        });
}

} // namespace
} // namespace tallyfern::csv
