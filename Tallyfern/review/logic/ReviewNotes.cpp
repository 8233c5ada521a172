#include "Tallyfern/review/logic/ReviewNotes.h"

#include <algorithm>
#include <array>

namespace tallyfern::review_notes {
namespace {

std::string counted(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

constexpr std::array kProblems = {
    StatementRowProblem::unclosedQuote,    StatementRowProblem::strayQuote,
    StatementRowProblem::tooManyFields,    StatementRowProblem::ambiguousAmount,
    StatementRowProblem::tooFewFields,     StatementRowProblem::unreadableDate,
    StatementRowProblem::otherCurrency,    StatementRowProblem::unreadableAmount,
    StatementRowProblem::tooLargeAmount,   StatementRowProblem::noAmount,
    StatementRowProblem::unclearDirection, StatementRowProblem::unclearType,
    StatementRowProblem::typeAgainstSign,  StatementRowProblem::unclearSides,
    StatementRowProblem::balanceBroughtForward,
};

} // namespace

std::string countsText(int fileCount, int transactionCount) {
    return counted(static_cast<std::size_t>(std::max(fileCount, 0)), "file") + ", " +
           counted(static_cast<std::size_t>(std::max(transactionCount, 0)), "transaction");
}

std::string problemText(StatementRowProblem problem) {
    switch (problem) {
    case StatementRowProblem::unclosedQuote:
        return "A double quote never closes";
    case StatementRowProblem::strayQuote:
        return "A double quote is out of place";
    case StatementRowProblem::tooManyFields:
        return "More fields than the header (a comma in an unquoted value)";
    case StatementRowProblem::ambiguousAmount:
        return "An unquoted amount with a comma could be one value or two";
    case StatementRowProblem::tooFewFields:
        return "Fewer fields than the header";
    case StatementRowProblem::unreadableDate:
        return "The date can\u2019t be read";
    case StatementRowProblem::otherCurrency:
        return "The amount is in another currency";
    case StatementRowProblem::unreadableAmount:
        return "The amount isn\u2019t a number";
    case StatementRowProblem::tooLargeAmount:
        return "The amount is too large (amounts stay below 1,000,000,000,000,000)";
    case StatementRowProblem::noAmount:
        return "No amount";
    case StatementRowProblem::unclearDirection:
        return "A debit/credit mark the file\u2019s other rows don\u2019t explain";
    case StatementRowProblem::unclearType:
        return "The transaction type doesn\u2019t say whether money went out or came in";
    case StatementRowProblem::typeAgainstSign:
        return "The transaction type and the amount\u2019s sign say opposite directions";
    case StatementRowProblem::unclearSides:
        return "The running balance can\u2019t tell money out from money in";
    case StatementRowProblem::balanceBroughtForward:
        return "A balance brought forward, not a transaction";
    }
    return {};
}

std::string lineNumbersText(const std::vector<std::size_t>& lines) {
    if (lines.size() == 1) {
        return "line " + std::to_string(lines.front());
    }
    const std::size_t listed = std::min(lines.size(), kListedLines);
    std::string text = "lines ";
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) {
            text += i + 1 == listed && listed == lines.size() ? " and " : ", ";
        }
        text += std::to_string(lines[i]);
    }
    if (listed < lines.size()) {
        text += " and " + std::to_string(lines.size() - listed) + " more";
    }
    return text;
}

std::string leftOutRowsText(const FileLeftOutRows& file) {
    std::string text =
        "\u201C" + file.fileName + "\u201D: " + counted(file.rows.size(), "row") + " left out.";
    for (const StatementRowProblem problem : kProblems) {
        std::vector<std::size_t> lines;
        for (const LeftOutRow& row : file.rows) {
            if (row.problem == problem) {
                lines.push_back(row.line);
            }
        }
        if (!lines.empty()) {
            text += " " + problemText(problem) + ": " + lineNumbersText(lines) + ".";
        }
    }
    return text;
}

std::string keptHeaderText(const std::string& fileName, std::size_t line) {
    return "\u201C" + fileName + "\u201D: line " + std::to_string(line) +
           " was taken as the column names, not read as a transaction.";
}

} // namespace tallyfern::review_notes
