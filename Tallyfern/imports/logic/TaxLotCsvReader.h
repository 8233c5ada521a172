#pragma once

// The tax lot file: one purchase (or sale) lot of a share per line, with or without a header.
//
// Columns, in matching order (aliases in their order; position without a header):
//   date        "date", "date acquired", "purchase date", "acquired", "trade date",
//               "acquisition date", "year"                                       required, 0
//   symbol      "symbol", "ticker", "sym", "stock", "security"                   required, 1
//   shares      "shares", "quantity", "qty", "units", "share"                    required, 2
//   price       "price", "unit cost", "cost/share", "price/share", "unit price",
//               "cost per share", "share price"                                            3
//   cost basis  "cost basis", "total cost", "cost", "basis", "amount", "total"
//   notes       "notes", "note", "description", "memo", "comment", "comments"              4
// A cell naming a price per share ("cost/share", "price/share", "cost per share", "share price")
// is the price column whatever else it names. With a header a price column wins over a cost basis
// column, and one of the two is required. Days read as "2023-03-15", "3/15/2023" or a year alone
// (its 1 January, marked year-only), between 1583 and 9999. Counts keep their sign (sales are
// negative); prices are magnitudes. A price, a cost basis or a lot's cost (count times price) of
// 10^15 or more is too large to show (isAmountTooLarge) and an issue. Every problem of a line
// becomes an issue of its lot, and a
// symbol with any issue is never imported. Lots come back grouped by symbol, groups in code point
// order, lots in file order. Nothing here throws, whatever the text.

#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"
#include "Tallyfern/imports/logic/ImportPhase.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyfern::csv {

struct ParsedTaxLot {
    std::string id; // fresh for every lot of every parse
    std::size_t lineNumber = 0;
    std::string symbol;
    std::optional<Day> day; // none when the date was unreadable
    bool yearOnly = false;
    Decimal count; // signed; 0 when unreadable or zero
    Decimal price; // per share, never negative
    std::optional<std::string> notes;
    std::vector<std::string> issues;
};

struct ParsedSymbolGroup {
    std::string symbol; // also the group's id
    std::vector<ParsedTaxLot> lots;
    std::optional<std::string> resolvedName; // from the quote service
    std::optional<std::string> editedName;   // typed by the user
    bool isSelected = true;

    [[nodiscard]] const std::string& id() const { return symbol; }
    [[nodiscard]] bool hasErrors() const;
    [[nodiscard]] Decimal totalShares() const;
    // Every issue of every lot with its line number, lots in order.
    [[nodiscard]] std::vector<std::pair<std::size_t, std::string>> allIssues() const;
    // The sum of |count| × price.
    [[nodiscard]] Decimal totalCost() const;
    // totalCost over the sum of |count|; none when no lot has shares.
    [[nodiscard]] std::optional<Decimal> averagePrice() const;
    // The edited name, else the resolved name, else the symbol (empty names do not count).
    [[nodiscard]] std::string displayName() const;
};

struct TaxLotColumnMap {
    bool hasHeader = false;
    std::size_t dateIndex = 0;
    std::size_t symbolIndex = 1;
    std::size_t sharesIndex = 2;
    std::optional<std::size_t> priceIndex = 3;
    std::optional<std::size_t> costBasisIndex;
    std::optional<std::size_t> notesIndex = 4;
    std::optional<std::string> error;
};

struct TaxLotParseResult {
    std::vector<ParsedSymbolGroup> groups;
    std::vector<SkippedLine> skippedLines;
    std::optional<std::string> error; // both lists are then empty
};

struct TaxLotDate {
    Day day;
    bool yearOnly = false;
    friend bool operator==(const TaxLotDate&, const TaxLotDate&) = default;
};

[[nodiscard]] std::optional<TaxLotDate> parseTaxLotDate(std::string_view text);
[[nodiscard]] TaxLotColumnMap detectTaxLotColumns(const std::vector<std::string_view>& lines);
[[nodiscard]] TaxLotParseResult parseTaxLotRows(std::string_view text);

} // namespace tallyfern::csv
