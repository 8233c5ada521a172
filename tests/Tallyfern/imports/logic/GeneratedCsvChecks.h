#pragma once

// What the generated-file tests check of every file: the rows a reader read otherwise than
// written, and the faulty files of a run, the first few shown whole.

#include "GeneratedCsvFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tallyfern::csv {

// Checks `count` files of `next`, each with `fault` (empty when the file reads as it should); shows
// the first few faults whole, then every faulty file's index.
inline void checkFiles(int count, const std::function<GeneratedFile()>& next,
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

inline std::string outcomesText(const Outcomes& outcomes) {
    std::string text;
    for (const auto& [line, outcome] : outcomes) {
        text += "\n  " + std::to_string(line) + ": " + outcome;
    }
    return text;
}

// What each line of a file read as, under the columns the user chose where the file has them.
inline Outcomes readFile(const GeneratedFile& file) {
    return file.layout ? readStatementLines(file.text, *file.layout, true).outcomes
                       : readRows(file.reader, file.text);
}

// What each line of a statement read as, under the columns the user chose where the file has
// them, with the description of each line read.
inline StatementLines readStatement(const GeneratedFile& file) {
    return file.layout ? readStatementLines(file.text, *file.layout, true)
                       : readStatementLines(file.text, true);
}

// The lines that hold no row of the file (a summary above its header, the header written again)
// and read a figure: each is named or read as no transaction.
inline std::string figuresBesideRows(const GeneratedFile& file, const Outcomes& read) {
    std::string wrong;
    for (const auto& [line, outcome] : read) {
        if (line != 0 && !file.expected.contains(line) && readsValues(file.reader, outcome)) {
            wrong += "line " + std::to_string(line) + " read " + outcome + ", which holds no row; ";
        }
    }
    return wrong;
}

// Every row of a file read otherwise than its writer meant it (or than the other reading as right
// as that), or named; and any other line read as a figure. A file that nothing in it tells apart
// may go to the column chooser.
inline std::string notAsMeant(const GeneratedFile& file, const Outcomes& read) {
    if (file.chooserRight && read == Outcomes{{0, kToChooser}}) {
        return {};
    }
    Outcomes rows;
    for (const auto& [line, outcome] : read) {
        if (line == 0 || file.expected.contains(line)) {
            const auto also = file.alsoRight.find(line);
            const bool right = also != file.alsoRight.end() && also->second == outcome;
            rows[line] = right ? file.expected.at(line) : outcome;
        }
    }
    return (rows == file.expected
                ? std::string()
                : "read" + outcomesText(read) + "\nwritten" + outcomesText(file.expected) + "\n") +
           figuresBesideRows(file, read);
}

// Every read of a file that is not what it wrote: any row read otherwise or named.
inline std::string notAsWritten(const GeneratedFile& file) {
    const Outcomes read = readFile(file);
    return read == file.expected
               ? std::string()
               : "read" + outcomesText(read) + "\nwritten" + outcomesText(file.expected);
}

// The rows of a file that read a value other than the one written, or were left out as no
// spending where they are: none may.
inline std::string wrongRows(const GeneratedFile& file, const Outcomes& read) {
    if (read.contains(0)) {
        return {}; // the whole file named
    }
    std::string wrong;
    for (const auto& [line, expected] : file.expected) {
        const auto outcome = read.find(line);
        if (outcome == read.end()) {
            wrong += "line " + std::to_string(line) + " lost; ";
        } else if (outcome->second != expected &&
                   (readsValues(file.reader, outcome->second) || outcome->second == kNotSpending)) {
            wrong += "line " + std::to_string(line) + " read " + outcome->second + ", not " +
                     expected + "; ";
        }
    }
    return wrong;
}

} // namespace tallyfern::csv
