#pragma once

// What each of the four readers of comma-separated files (the statement review's and the expense,
// snapshot and tax-lot imports) made of every data line of a file, in a few words the tests
// compare: the values a row read, or why it was named.

#include "ExpenseFinder/CSVImporter.h"
#include "ExpenseFinder/ExpenseFinder.h"
#include "Platform/Clock.h"
#include "Tallyfern/imports/logic/ExpenseCsvReader.h"
#include "Tallyfern/imports/logic/SnapshotCsvReader.h"
#include "Tallyfern/imports/logic/TaxLotCsvReader.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyfern::csv {

using Outcomes = std::map<std::size_t, std::string>; // by line number; 0 for the whole file

enum class ReaderKind { statement, expense, snapshot, taxLot };

inline const char* readerName(ReaderKind reader) {
    switch (reader) {
    case ReaderKind::statement:
        return "statement";
    case ReaderKind::expense:
        return "expense";
    case ReaderKind::snapshot:
        return "snapshot";
    case ReaderKind::taxLot:
        return "tax lot";
    }
    return "";
}

template <class Result> void addSkipped(const Result& result, Outcomes& outcomes) {
    for (const SkippedLine& skipped : result.skippedLines) {
        outcomes[skipped.lineNumber] = "skipped: " + skipped.reason;
    }
    if (result.error) {
        outcomes[0] = "refused: " + *result.error;
    }
}

// An issue in the test's words: an ambiguous amount by the amount it names, others as written.
inline std::string shortIssue(const std::string& issue) {
    const std::string ambiguous = "Could not tell whether \"";
    const std::string advice = "; write amounts that hold a comma in quotes";
    if (issue.rfind(ambiguous, 0) == 0 && issue.ends_with(advice)) {
        const std::size_t end = issue.find("\" is ", ambiguous.size());
        const std::string text = issue.substr(ambiguous.size(), end - ambiguous.size());
        const std::string choice = issue.substr(end + 5, issue.size() - advice.size() - end - 5);
        return "ambiguous " + text + (choice == "one amount or two values" ? "" : ": " + choice);
    }
    return issue;
}

inline std::string issuesText(const std::vector<std::string>& issues) {
    std::string text;
    for (const std::string& issue : issues) {
        text += (text.empty() ? "" : "; ") + shortIssue(issue);
    }
    return text;
}

inline std::string problemText(StatementRowProblem problem) {
    switch (problem) {
    case StatementRowProblem::ambiguousAmount:
        return "ambiguous";
    case StatementRowProblem::tooManyFields:
        return "more fields than the header";
    case StatementRowProblem::tooFewFields:
        return "fewer fields than the header";
    case StatementRowProblem::unclearDirection:
        return "unclear direction";
    case StatementRowProblem::unclearType:
        return "unclear type";
    case StatementRowProblem::unreadableAmount:
        return "unreadable amount";
    case StatementRowProblem::unreadableDate:
        return "unreadable date";
    case StatementRowProblem::noAmount:
        return "no amount";
    default:
        return "problem " + std::to_string(static_cast<int>(problem));
    }
}

// What a statement line left out as no spending (a card payment, a deposit) reads as.
inline constexpr const char* kNotSpending = "not spending";
// What a statement whose columns the reader cannot find reads as, by line 0: it goes to the
// column chooser.
inline constexpr const char* kToChooser = "refused: no layout";

// Each data line of a statement as the reader took it, by line number: the amount read, led by
// "+" for a credit where `showCredits`; why it was left out; or kNotSpending. The description of
// each line read.
struct StatementLines {
    Outcomes outcomes;
    std::map<std::size_t, std::string> descriptions;
};

// The lines of a parsed statement as `reading` took them.
inline StatementLines statementLines(const CSVParseResult& parsed, const CSVReading& reading,
                                     bool showCredits) {
    StatementLines lines;
    for (const LeftOutRow& row : reading.leftOut) {
        lines.outcomes[row.line] = "left out: " + problemText(row.problem);
    }
    for (const std::size_t line : reading.notSpending) {
        lines.outcomes[line] = kNotSpending;
    }
    // Every other row gave a transaction, in row order.
    auto transaction = reading.transactions.begin();
    for (const CSVRowOrigin& origin : parsed.dataOrigins) {
        if (!lines.outcomes.contains(origin.line) && transaction != reading.transactions.end()) {
            const ParsedTransaction& taken = (transaction++)->parsed;
            const bool credit = showCredits && taken.sign == TransactionSign::credit;
            lines.outcomes[origin.line] = (credit ? "+" : "") + taken.amount.toString();
            lines.descriptions[origin.line] = taken.description;
        }
    }
    return lines;
}

inline StatementLines readStatementLines(const std::string& text, bool showCredits) {
    static const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000));
    const CSVImporter importer(clock);
    const CSVParseResult parsed = importer.parse(text);
    if (!parsed.detectedLayout) {
        return {{{0, kToChooser}}, {}};
    }
    return statementLines(parsed, importer.read(parsed, *parsed.detectedLayout), showCredits);
}

// The lines of a statement read under the columns the user chose, as the review takes them
// (ExpenseFinder::applyChosenLayout, then the reader under that layout): a first line kept as the
// header is not read, and has no outcome.
inline StatementLines readStatementLines(const std::string& text,
                                         const ColumnDetector::ColumnLayout& chosen,
                                         bool showCredits) {
    static const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000));
    const ExpenseFinder finder(clock);
    FileParseResult file = finder.parseText("chosen.csv", text);
    if (file.status.kind == FileParseResult::Status::Kind::error) {
        return {{{0, "refused: " + file.status.message}}, {}};
    }
    finder.applyChosenLayout(file, chosen);
    const auto& layout = file.csvResult.detectedLayout;
    if (file.status.kind != FileParseResult::Status::Kind::ready || !layout) {
        return {{{0, kToChooser}}, {}};
    }
    return statementLines(file.csvResult, finder.csvImporter().read(file.csvResult, *layout),
                          showCredits);
}

// Each data row's amount, led by "+" for a credit where `showCredits`, why it was left out, or
// kNotSpending.
inline Outcomes readStatementRows(const std::string& text, bool showCredits = false) {
    return readStatementLines(text, showCredits).outcomes;
}

// The rows of an import's result: the values each read (`values`) when it has no issue, else its
// issues; and the reason of each skipped line.
template <class Result, class Rows, class Values>
Outcomes importOutcomes(const Result& result, const Rows& rows, Values values) {
    Outcomes outcomes;
    for (const auto& row : rows) {
        outcomes[row.lineNumber] = row.issues.empty() ? values(row) : issuesText(row.issues);
    }
    addSkipped(result, outcomes);
    return outcomes;
}

// Each row's amount.
inline Outcomes readExpenses(const std::string& text) {
    const ExpenseParseResult result = parseExpenseRows(text);
    return importOutcomes(result, result.rows,
                          [](const ParsedExpenseRow& row) { return row.amount.toString(); });
}

// Each row's non-zero totals.
inline Outcomes readSnapshots(const std::string& text) {
    const SnapshotParseResult result = parseSnapshotRows(text);
    return importOutcomes(result, result.rows, [](const ParsedSnapshotRow& row) {
        std::string totals;
        for (const auto& [name, value] : {std::pair{"cash", row.cash},
                                          {"debt", row.debt},
                                          {"value", row.investmentValue},
                                          {"income", row.income},
                                          {"expenses", row.expenses}}) {
            if (!value.isZero()) {
                totals += (totals.empty() ? "" : ", ") + std::string(name) + " " + value.toString();
            }
        }
        return totals;
    });
}

// Each lot's shares, price per share and notes.
inline Outcomes readTaxLots(const std::string& text) {
    const TaxLotParseResult result = parseTaxLotRows(text);
    std::vector<ParsedTaxLot> lots;
    for (const ParsedSymbolGroup& group : result.groups) {
        lots.insert(lots.end(), group.lots.begin(), group.lots.end());
    }
    return importOutcomes(result, lots, [](const ParsedTaxLot& lot) {
        return lot.count.toString() + " @ " + lot.price.toString() +
               (lot.notes ? " (" + *lot.notes + ")" : "");
    });
}

inline Outcomes readRows(ReaderKind reader, const std::string& text) {
    switch (reader) {
    case ReaderKind::statement:
        return readStatementRows(text, true);
    case ReaderKind::expense:
        return readExpenses(text);
    case ReaderKind::snapshot:
        return readSnapshots(text);
    case ReaderKind::taxLot:
        return readTaxLots(text);
    }
    return {};
}

} // namespace tallyfern::csv
