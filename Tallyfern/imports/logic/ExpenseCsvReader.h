#pragma once

// The recurring-expense file: one expense per line with its name, frequency and amount, an
// optional category and notes, with or without a header line.
//
// Columns, in matching order (aliases in their order; position without a header):
//   name       "name", "expense", "item", "description", "title"      required, 0
//   category   "category", "group", "type", "cat"                              1
//   frequency  "frequency", "freq", "period", "schedule", "occurs"   required, 2
//   monthly    "monthly", "month", "per month"                                 3
//   quarterly  "quarterly", "quarter", "per quarter"                           4
//   yearly     "yearly", "annual", "year", "per year"                          5
//   amount     "amount", "cost", "price", "value"                      (none)
//   notes      "notes", "note", "memo", "comment", "comments"                  6
// A header needs an amount column of some kind. An "amount" column serves every row; otherwise a
// row reads the column of its own frequency. A frequency that is not monthly, quarterly or yearly
// reads as monthly with an issue; a missing, unreadable, negative or too large amount (10^15 or
// more, isAmountTooLarge) is 0 with an issue.
// Rows with issues are shown but never imported. Lines that give no row (too few fields, no
// name) are reported as skipped lines.

#include "Model/Records/PaymentOccurs.h"
#include "Platform/Decimal.h"
#include "Tallyfern/imports/logic/ImportPhase.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::csv {

struct ParsedExpenseRow {
    std::string id; // fresh for every row of every parse
    std::size_t lineNumber = 0;
    std::string name;
    std::optional<std::string> category; // as written
    PaymentOccurs frequency = PaymentOccurs::monthlyLastWeekday();
    Decimal amount;
    std::optional<std::string> notes;
    std::vector<std::string> issues;
    bool isSelected = true;
};

struct ExpenseParseResult {
    std::vector<ParsedExpenseRow> rows;
    std::vector<SkippedLine> skippedLines;
    std::optional<std::string> error; // the file is refused; no rows then
};

[[nodiscard]] ExpenseParseResult parseExpenseRows(std::string_view text);

} // namespace tallyfern::csv
