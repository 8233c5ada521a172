// Generated files through the four comma-separated readers: a plain file reads every row as
// written, and a file with grouped amounts reads each row right or names it, never a figure the
// file does not hold.

#include "GeneratedCsvFiles.h"
#include "GeneratedCsvChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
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

// The rows read whose amount is not the step of the running balance from the line before, where
// both lines show one: every amount taken steps it by its size, and all of them in one relation
// (an account's balance rises with its credits, what a card's owes with its debits).
std::string unsteppedRows(const std::vector<HeaderlessStatements::Line>& lines,
                          const Outcomes& read) {
    std::string wrong;
    std::optional<bool> creditsRise;
    for (std::size_t row = 1; row < lines.size(); ++row) {
        const auto outcome = read.find(row + 1);
        if (!lines[row].balance || !lines[row - 1].balance || outcome == read.end() ||
            !readsValues(ReaderKind::statement, outcome->second)) {
            continue;
        }
        const bool credit = outcome->second.starts_with('+');
        const Decimal step = *lines[row].balance - *lines[row - 1].balance;
        const Decimal amount = *Decimal::parse(outcome->second.substr(credit ? 1 : 0));
        const bool rises = step.sign() > 0;
        if (amount != step.abs() || creditsRise.value_or(credit == rises) != (credit == rises)) {
            wrong += "line " + std::to_string(row + 1) + " read " + outcome->second +
                     ", the balance steps by " + step.toString() + "; ";
        }
        creditsRise = credit == rises;
    }
    return wrong;
}

// The rows read with another description than the line's: never a piece of an amount or of the
// balance, and a description with a comma whole.
std::string otherDescriptions(const std::vector<HeaderlessStatements::Line>& lines,
                              const StatementLines& read) {
    std::string wrong;
    for (const auto& [line, description] : read.descriptions) {
        if (line <= lines.size() && description != lines[line - 1].description) {
            wrong += "line " + std::to_string(line) + " described \"" + description + "\"; ";
        }
    }
    return wrong;
}

// A statement without a header whose rows carry a running balance: every amount and its direction
// read right or named, or the file goes to the column chooser; never a balance or an amount's
// first group, and never a first line lost, whatever the mark before it or the line ends. Every
// amount taken steps the balance, and every row read has its own description.
TEST(GeneratedCsvFiles, AHeaderlessStatementWithBalancesReadsItsAmountsOrNamesThem) {
    HeaderlessStatements files(87'0312);
    checkFiles(
        1500, [&] { return files.next(); },
        [&](const GeneratedFile& file) {
            const StatementLines read = readStatementLines(file.text, true);
            return wrongRows(file, read.outcomes) + unsteppedRows(files.lines(), read.outcomes) +
                   otherDescriptions(files.lines(), read);
        });
}

} // namespace
} // namespace tallyfern::csv
