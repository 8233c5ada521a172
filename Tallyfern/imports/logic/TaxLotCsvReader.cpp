#include "Tallyfern/imports/logic/TaxLotCsvReader.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Records/UnicodeText.h"
#include "Platform/IntegerText.h"
#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/imports/logic/CsvHeaderRule.h"
#include "Tallyfern/imports/logic/CsvText.h"
#include "Tallyfern/imports/logic/ImportFile.h"
#include "Tallyfern/imports/logic/SnapshotCsvReader.h"

#include <algorithm>
#include <map>

namespace tallyfern::csv {
namespace {

enum Column : std::size_t { date, symbol, shares, price, costBasis, notes };

// A file without a header holds a date, symbol, shares, price and notes, in that order.
constexpr std::size_t kFixedColumns = 5;

const CsvFormat& taxLotFormat() {
    static const CsvFormat format{
        {
            {{"date", "date acquired", "purchase date", "acquired", "trade date",
              "acquisition date", "year"},
             true,
             0},
            {{"symbol", "ticker", "sym", "stock", "security"}, true, 1},
            {{"shares", "quantity", "qty", "units", "share"}, true, 2},
            {{"price", "unit cost", "cost/share", "price/share", "unit price", "cost per share",
              "share price"},
             false,
             3},
            {{"cost basis", "total cost", "cost", "basis", "amount", "total"}, false, std::nullopt},
            {{"notes", "note", "description", "memo", "comment", "comments"}, false, 4},
        },
        {"date", "year", "symbol", "ticker", "shares", "price", "cost", "notes", "quantity"},
        2,
        {{"cost/share", price},
         {"price/share", price},
         {"cost per share", price},
         {"share price", price}},
    };
    return format;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string missingColumnsMessage(const std::vector<std::size_t>& missing) {
    static const char* const kNames[] = {"Date", "Symbol", "Shares"};
    std::string names;
    for (const std::size_t column : missing) {
        names += (names.empty() ? "" : ", ") + std::string(kNames[column]);
    }
    return std::string("Could not find required column") + (missing.size() == 1 ? "" : "s") + ": " +
           names + ". Check that your header row uses recognized column names.";
}

std::size_t neededFieldCount(const TaxLotColumnMap& map) {
    std::size_t largest = std::max({map.dateIndex, map.symbolIndex, map.sharesIndex});
    for (const auto& position : {map.priceIndex, map.costBasisIndex}) {
        if (position) {
            largest = std::max(largest, *position);
        }
    }
    return largest + 1;
}

std::string fieldAt(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? trimmed(fields[index]) : std::string();
}

// The price per share and its issues, from the price or the cost basis column.
void readPrice(const std::vector<std::string>& fields, const TaxLotColumnMap& map,
               ParsedTaxLot& lot) {
    if (map.priceIndex) {
        const std::string text = fieldAt(fields, *map.priceIndex);
        const auto value = parseAmount(text);
        if (!value) {
            lot.issues.push_back("Could not parse price: " + quoted(text));
            return;
        }
        if (isAmountTooLarge(*value)) {
            lot.issues.push_back(amountTooLargeIssue("price"));
            return;
        }
        lot.price = value->abs();
        if (value->isNegative()) {
            lot.issues.push_back("Negative price: " + quoted(text) +
                                 " \u2014 using absolute value");
        }
        return;
    }
    const std::string text = fieldAt(fields, *map.costBasisIndex);
    const auto cost = parseAmount(text);
    if (!cost) {
        lot.issues.push_back("Could not parse cost basis: " + quoted(text));
        return;
    }
    if (isAmountTooLarge(*cost)) {
        lot.issues.push_back(amountTooLargeIssue("cost basis"));
        return;
    }
    lot.price = lot.count.isZero() ? cost->abs() : cost->abs() / lot.count.abs();
    if (cost->isNegative()) {
        lot.issues.push_back("Negative cost basis: " + quoted(text) +
                             " \u2014 using absolute value");
    }
}

ParsedTaxLot readLot(const std::vector<std::string>& fields, const TaxLotColumnMap& map) {
    ParsedTaxLot lot;
    const std::string shareText = fieldAt(fields, map.sharesIndex);
    if (const auto count = parseAmount(shareText); count && !count->isZero()) {
        lot.count = *count;
    } else {
        lot.issues.push_back("Could not parse share count: " + quoted(shareText));
    }
    const std::string dateText = fieldAt(fields, map.dateIndex);
    if (const auto day = parseTaxLotDate(dateText)) {
        lot.day = day->day;
        lot.yearOnly = day->yearOnly;
    } else {
        lot.issues.push_back("Could not parse date: " + quoted(dateText));
    }
    readPrice(fields, map, lot);
    // Counts and prices far beyond any holding would give a cost the document cannot store.
    if ((lot.count * lot.price).isNaN() || lot.price.isNaN()) {
        lot.price = Decimal(0);
        lot.issues.push_back("Share count times price is out of range");
    } else if (isAmountTooLarge(lot.count * lot.price)) {
        lot.issues.push_back(amountTooLargeIssue("share count times price"));
    }
    if (map.notesIndex) {
        if (std::string text = fieldAt(fields, *map.notesIndex); !text.empty()) {
            lot.notes = std::move(text);
        }
    }
    return lot;
}

} // namespace

bool ParsedSymbolGroup::hasErrors() const {
    return std::any_of(lots.begin(), lots.end(),
                       [](const ParsedTaxLot& lot) { return !lot.issues.empty(); });
}

Decimal ParsedSymbolGroup::totalShares() const {
    Decimal total;
    for (const ParsedTaxLot& lot : lots) {
        total += lot.count;
    }
    return total;
}

std::vector<std::pair<std::size_t, std::string>> ParsedSymbolGroup::allIssues() const {
    std::vector<std::pair<std::size_t, std::string>> issues;
    for (const ParsedTaxLot& lot : lots) {
        for (const std::string& issue : lot.issues) {
            issues.emplace_back(lot.lineNumber, issue);
        }
    }
    return issues;
}

Decimal ParsedSymbolGroup::totalCost() const {
    Decimal total;
    for (const ParsedTaxLot& lot : lots) {
        total += lot.count.abs() * lot.price;
    }
    return total;
}

std::optional<Decimal> ParsedSymbolGroup::averagePrice() const {
    Decimal shares;
    for (const ParsedTaxLot& lot : lots) {
        shares += lot.count.abs();
    }
    if (!(shares > Decimal(0))) {
        return std::nullopt;
    }
    return totalCost() / shares;
}

std::string ParsedSymbolGroup::displayName() const {
    if (editedName && !editedName->empty()) {
        return *editedName;
    }
    if (resolvedName && !resolvedName->empty()) {
        return *resolvedName;
    }
    return symbol;
}

std::optional<TaxLotDate> parseTaxLotDate(std::string_view text) {
    const std::string date = trimmed(text);
    if (date.size() == 4) {
        if (const auto year = parseInteger(date, IntegerSigns::plusOrMinus)) {
            if (*year < 1583 || *year > 9999) {
                return std::nullopt;
            }
            return TaxLotDate{Day(*year, 1, 1), true};
        }
    }
    // The dated forms are the ones every import reads.
    if (const auto day = parseImportDate(date)) {
        return TaxLotDate{*day, false};
    }
    return std::nullopt;
}

TaxLotColumnMap detectTaxLotColumns(const std::vector<std::string_view>& lines) {
    const CsvLayout layout = detectLayout(lines, taxLotFormat());
    TaxLotColumnMap map;
    if (layout.kind == CsvLayout::Kind::noHeader) {
        return map;
    }
    if (layout.kind == CsvLayout::Kind::refused) {
        map.error = missingColumnsMessage(layout.missingRequired);
        return map;
    }
    map.hasHeader = true;
    map.dateIndex = *layout.positions[date];
    map.symbolIndex = *layout.positions[symbol];
    map.sharesIndex = *layout.positions[shares];
    map.priceIndex = layout.positions[price];
    map.costBasisIndex = map.priceIndex ? std::nullopt : layout.positions[costBasis];
    map.notesIndex = layout.positions[notes];
    if (!map.priceIndex && !map.costBasisIndex) {
        map.error = "Could not find a Price or Cost Basis column. Check that your header row uses "
                    "recognized column names.";
    }
    return map;
}

TaxLotParseResult parseTaxLotRows(std::string_view text) {
    const auto cut = fileLines(text);
    if (!cut) {
        return {{}, {}, tooManyLinesMessage()};
    }
    const std::vector<std::string_view>& lines = *cut;
    const TaxLotColumnMap map = detectTaxLotColumns(lines);
    if (map.error) {
        return {{}, {}, map.error};
    }
    const std::size_t needed = neededFieldCount(map);
    TaxLotParseResult result;
    std::map<std::string, ParsedSymbolGroup> groups;
    DataLineColumns file{
        {map.hasHeader ? headerColumns(lines.front()) : CsvHeaderWidth::columns(kFixedColumns),
         needed,
         {map.sharesIndex},
         {map.sharesIndex},
         {},
         {}},
        map.hasHeader};
    for (const auto& position : {map.priceIndex, map.costBasisIndex}) {
        if (position) {
            file.columns.amountColumns.push_back(*position);
            file.columns.neededAmounts.push_back(*position);
        }
    }
    if (map.notesIndex) {
        file.columns.textColumns.push_back(*map.notesIndex);
    }
    file.columns.readColumns = {map.dateIndex, map.symbolIndex, map.sharesIndex};
    for (const auto& position : {map.priceIndex, map.costBasisIndex, map.notesIndex}) {
        if (position) {
            file.columns.readColumns.push_back(*position);
        }
    }
    readDataLines(
        lines, map.hasHeader ? 1 : 0, result.skippedLines, file,
        [&](std::size_t number, const std::vector<std::string>& fields,
            std::vector<std::string> issues) {
            if (fields.size() < needed) {
                result.skippedLines.push_back(
                    {number, !issues.empty()
                                 ? issues.front()
                                 : "Not enough fields (found " + std::to_string(fields.size()) +
                                       ", need at least " + std::to_string(needed) + ")"});
                return;
            }
            const std::string symbolText =
                unicode_text::uppercased(fieldAt(fields, map.symbolIndex));
            if (symbolText.empty()) {
                result.skippedLines.push_back(
                    {number, issues.empty() ? "Missing symbol" : issues.front()});
                return;
            }
            ParsedTaxLot lot = readLot(fields, map);
            lot.issues.insert(lot.issues.begin(), issues.begin(), issues.end());
            lot.id = IDGenerator::newID();
            lot.lineNumber = number;
            lot.symbol = symbolText;
            ParsedSymbolGroup& group = groups[symbolText];
            group.symbol = symbolText;
            group.lots.push_back(std::move(lot));
        });
    for (auto& [key, group] : groups) {
        // Lots each within range can still add up beyond it; such a holding cannot be stored.
        if (group.totalShares().isNaN() || group.totalCost().isNaN()) {
            group.lots.back().issues.push_back("The lots of this symbol add up to more than can "
                                               "be stored");
        }
        result.groups.push_back(std::move(group));
    }
    return result;
}

} // namespace tallyfern::csv
