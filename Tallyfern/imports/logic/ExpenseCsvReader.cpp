#include "Tallyfern/imports/logic/ExpenseCsvReader.h"

#include "Model/Records/IDGenerator.h"
#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/imports/logic/CsvHeaderRule.h"
#include "Tallyfern/imports/logic/CsvText.h"
#include "Tallyfern/imports/logic/ImportFile.h"

#include <algorithm>

namespace tallyfern::csv {
namespace {

enum Column : std::size_t { name, category, frequency, monthly, quarterly, yearly, amount, notes };

const CsvFormat& expenseFormat() {
    static const CsvFormat format{
        {
            {{"name", "expense", "item", "description", "title"}, true, 0},
            {{"category", "group", "type", "cat"}, false, 1},
            {{"frequency", "freq", "period", "schedule", "occurs"}, true, 2},
            {{"monthly", "month", "per month"}, false, 3},
            {{"quarterly", "quarter", "per quarter"}, false, 4},
            {{"yearly", "annual", "year", "per year"}, false, 5},
            {{"amount", "cost", "price", "value"}, false, std::nullopt},
            {{"notes", "note", "memo", "comment", "comments"}, false, 6},
        },
        {"name", "expense", "category", "frequency", "monthly", "quarterly", "yearly", "amount",
         "notes"},
        2,
    };
    return format;
}

const std::string kCheckHeader = ". Check that your header row uses recognized column names.";

std::string missingColumnsMessage(const std::vector<std::size_t>& missing) {
    std::string names;
    for (const std::size_t column : missing) {
        names += (names.empty() ? "" : ", ") + std::string(column == name ? "Name" : "Frequency");
    }
    return std::string("Could not find required column") + (missing.size() > 1 ? "s" : "") + ": " +
           names + kCheckHeader;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

struct FrequencyChoice {
    PaymentOccurs occurs;
    std::optional<std::size_t> amountPosition;
    bool recognized = true;
};

FrequencyChoice chooseFrequency(const std::string& word, const CsvLayout& layout) {
    const auto& at = layout.positions;
    const auto own = [&](std::size_t column) { return at[amount] ? at[amount] : at[column]; };
    if (word == "monthly" || word == "month") {
        return {PaymentOccurs::monthlyLastWeekday(), own(monthly)};
    }
    if (word == "quarterly" || word == "quarter") {
        return {PaymentOccurs::quarterlyOnLastWeekday(), own(quarterly)};
    }
    if (word == "yearly" || word == "annual" || word == "year") {
        return {PaymentOccurs::yearlyLastWeekday(), own(yearly)};
    }
    std::optional<std::size_t> fallback = at[amount];
    for (const std::size_t column : {monthly, quarterly, yearly}) {
        fallback = fallback ? fallback : at[column];
    }
    return {PaymentOccurs::monthlyLastWeekday(), fallback, false};
}

std::optional<std::string> optionalField(const std::vector<std::string>& fields,
                                         const std::optional<std::size_t>& position) {
    if (!position) {
        return std::nullopt;
    }
    std::string value = trimmed(fields[*position]);
    return value.empty() ? std::nullopt : std::optional(std::move(value));
}

// Reads one data line into `row`; the reason when the line gives no row.
// A line whose quotes are out of place is skipped with that reason rather than a field count
// or a missing name that its misplaced quote caused.
std::optional<std::string> readLine(const std::vector<std::string>& fields, std::size_t number,
                                    const CsvLayout& layout, std::size_t minimumFields,
                                    std::vector<std::string>& lineIssues, ParsedExpenseRow& row) {
    if (fields.size() < minimumFields) {
        return !lineIssues.empty() ? lineIssues.front()
                                   : "Not enough fields (found " + std::to_string(fields.size()) +
                                         ", need at least " + std::to_string(minimumFields) + ")";
    }
    const auto& at = layout.positions;
    row.name = trimmed(fields[*at[name]]);
    if (row.name.empty()) {
        return !lineIssues.empty() ? lineIssues.front() : std::string("Missing name");
    }
    row.issues = std::move(lineIssues);
    row.id = IDGenerator::newID();
    row.lineNumber = number;
    row.category = optionalField(fields, at[category]);
    row.notes = optionalField(fields, at[notes]);
    const std::string word = lowercased(trimmed(fields[*at[frequency]]));
    const FrequencyChoice choice = chooseFrequency(word, layout);
    row.frequency = choice.occurs;
    if (!choice.recognized) {
        row.issues.push_back("Unrecognized frequency " + quoted(word) +
                             " \u2014 defaulting to Monthly");
    }
    if (!choice.amountPosition) {
        row.issues.push_back("No amount column found for frequency " + quoted(word));
        return std::nullopt;
    }
    std::string storage;
    const std::string_view amountText = trimmed(fields[*choice.amountPosition], storage);
    const auto value = parseAmount(amountText);
    if (!value || value->isNegative()) {
        row.issues.push_back("Could not parse amount: " + quoted(amountText));
    } else if (isAmountTooLarge(*value)) {
        row.issues.push_back(amountTooLargeIssue("amount"));
    } else {
        row.amount = *value;
    }
    return std::nullopt;
}

} // namespace

ExpenseParseResult parseExpenseRows(std::string_view text) {
    const auto cut = fileLines(text);
    if (!cut) {
        return {{}, {}, tooManyLinesMessage()};
    }
    const std::vector<std::string_view>& lines = *cut;
    const CsvLayout layout = detectLayout(lines, expenseFormat());
    if (layout.kind == CsvLayout::Kind::refused) {
        return {{}, {}, missingColumnsMessage(layout.missingRequired)};
    }
    const auto& at = layout.positions;
    if (layout.kind == CsvLayout::Kind::header && !at[monthly] && !at[quarterly] && !at[yearly] &&
        !at[amount]) {
        return {{},
                {},
                "Could not find any amount column (Monthly, Quarterly, Yearly, or Amount)" +
                    kCheckHeader};
    }
    const std::size_t minimumFields = layout.minimumFieldCount();
    ExpenseParseResult result;
    // A row per line at most: made at its size, the list never moves its rows to grow.
    result.rows.reserve(lines.size() - std::min(lines.size(), layout.dataStartIndex()));
    const bool headerLine = layout.kind == CsvLayout::Kind::header;
    // Without an amount column, each row fills only the column of its frequency. A row needs
    // every column the header maps, its notes too: a reading that joins an amount's pieces and
    // leaves the notes off is none the reader could take.
    const DataLineColumns file{
        {headerLine ? headerColumns(lines.front()) : CsvHeaderWidth::columns(minimumFields),
         minimumFields, layout.positionsOf({monthly, quarterly, yearly, amount}),
         layout.positionsOf({amount}), layout.positionsOf({name, notes}),
         layout.positionsOf(
             {name, category, frequency, monthly, quarterly, yearly, amount, notes})},
        headerLine};
    readDataLines(lines, layout.dataStartIndex(), result.skippedLines, file,
                  [&](std::size_t number, const std::vector<std::string>& fields,
                      std::vector<std::string> issues) {
                      // Made in its place in the list, and taken back when the line gives no row.
                      ParsedExpenseRow& row = result.rows.emplace_back();
                      if (auto reason =
                              readLine(fields, number, layout, minimumFields, issues, row)) {
                          result.rows.pop_back();
                          result.skippedLines.push_back({number, std::move(*reason)});
                      }
                  });
    return result;
}

} // namespace tallyfern::csv
