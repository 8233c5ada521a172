// Generated files through the four comma-separated readers: a plain file reads every row as
// written, and a file with grouped amounts reads each row right or names it, never a figure the
// file does not hold.

#include "GeneratedCsvFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tallyfern::csv {
namespace {

// Checks `count` files of `next`, each with `fault` (empty when the file reads as it should); shows
// the first few faults whole, then every faulty file's index.
void checkFiles(int count, const std::function<GeneratedFile()>& next,
                const std::function<std::string(const GeneratedFile&)>& fault) {
    std::vector<int> faulty;
    for (int index = 0; index < count; ++index) {
        const GeneratedFile file = next();
        const std::string found = fault(file);
        if (found.empty()) {
            continue;
        }
        if (faulty.size() < 3) {
            ADD_FAILURE() << "file " << index << " (" << readerName(file.reader) << ", "
                          << file.traits << "): " << found << "\n"
                          << file.text;
        }
        faulty.push_back(index);
    }
    std::string indices;
    for (const int index : faulty) {
        indices += std::to_string(index) + ", ";
    }
    EXPECT_TRUE(faulty.empty()) << faulty.size() << " faulty files: " << indices;
}

std::string outcomesText(const Outcomes& outcomes) {
    std::string text;
    for (const auto& [line, outcome] : outcomes) {
        text += "\n  " + std::to_string(line) + ": " + outcome;
    }
    return text;
}

// Every row of a plain file reads as written in every reader, and none is named, whatever its
// trailing commas, left-off columns, "$" signs and notes.
TEST(GeneratedCsvFiles, APlainFileReadsEveryRowAsWritten) {
    CsvFiles files(87'2024, Grouping::none);
    checkFiles(
        6000, [&] { return files.next(); },
        [](const GeneratedFile& file) {
            const Outcomes read = readRows(file.reader, file.text);
            return read == file.expected
                       ? std::string()
                       : "read" + outcomesText(read) + "\nwritten" + outcomesText(file.expected);
        });
}

// The rows of a file that read a value other than the one written: none may.
std::string wrongRows(const GeneratedFile& file, const Outcomes& read) {
    if (read.contains(0)) {
        return {}; // the whole file named
    }
    std::string wrong;
    for (const auto& [line, expected] : file.expected) {
        const auto outcome = read.find(line);
        if (outcome == read.end()) {
            wrong += "line " + std::to_string(line) + " lost; ";
        } else if (outcome->second != expected && readsValues(file.reader, outcome->second)) {
            wrong += "line " + std::to_string(line) + " read " + outcome->second + ", not " +
                     expected + "; ";
        }
    }
    return wrong;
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
