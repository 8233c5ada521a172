#pragma once

// The balance-history file: one line per day with the day's totals, with or without a header.
//
// Columns, in matching order (aliases in their order; position without a header):
//   date              "date", "day", "period"                                   required, 0
//   cash              "cash", "savings", "bank", "liquid"                                 1
//   debt              "debt", "liability", "liabilities", "owed"                          2
//   investment cost   "investment_cost", "inv_cost", "cost_basis", "basis"                3
//   investment value  "investment_value", "inv_value", "investment", "portfolio"          4
//   asset             "asset", "assets", "real_asset", "property"                         5
//   income            "income", "gross_income", "earnings"                                6
//   expenses          "expenses", "expense", "spending"                                   7
// Days read as "2023-12-31", "12/31/2023" or a year alone ("2023" is its 31 December), between
// 1583 and 9999. A header with a date but no value column is refused (a card export picked by
// mistake would give snapshots worth nothing). A line without a readable date is a skipped line;
// an unreadable value is 0 with an issue, and so is a value too large to show (10^15 or more,
// isAmountTooLarge) and a negative income or expenses figure (a yearly flow cannot be negative).
// Values keep the sign they were written with otherwise (debt as written). Rows come back sorted
// by day, stable, so two lines of one day stay in file order.

#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"
#include "Tallyfern/imports/logic/ImportPhase.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::csv {

struct ParsedSnapshotRow {
    std::string id; // fresh for every row of every parse
    std::size_t lineNumber = 0;
    Day day;
    Decimal cash;
    Decimal debt;
    Decimal investmentCost;
    Decimal investmentValue;
    Decimal asset;
    Decimal income;
    Decimal expenses;
    std::vector<std::string> issues;
    bool isSelected = true;

    // Cash less debt plus investments at their value plus assets.
    [[nodiscard]] Decimal netWorth() const { return cash - debt + investmentValue + asset; }
};

struct SnapshotParseResult {
    std::vector<ParsedSnapshotRow> rows;
    std::vector<SkippedLine> skippedLines;
    std::optional<std::string> error;
};

[[nodiscard]] std::optional<Day> parseImportDate(std::string_view text);
[[nodiscard]] SnapshotParseResult parseSnapshotRows(std::string_view text);

} // namespace tallyfern::csv
