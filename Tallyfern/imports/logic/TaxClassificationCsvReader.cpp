#include "Tallyfern/imports/logic/TaxClassificationCsvReader.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Records/UnicodeText.h"
#include "Tallyfern/imports/logic/CsvHeaderRule.h"
#include "Tallyfern/imports/logic/CsvText.h"
#include "Tallyfern/imports/logic/ImportFile.h"

#include <algorithm>
#include <array>

namespace tallyfern::csv {
namespace {

enum Column : std::size_t { symbol, qualified, capitalGains, returnOfCapital };

const CsvFormat& classificationFormat() {
    static const CsvFormat format{
        {
            {{"symbol", "ticker", "sym", "stock"}, true, std::nullopt},
            {{"qualified", "qualified dividend", "qualified dividends", "qual"},
             false,
             std::nullopt},
            {{"capitalgains", "capital gains", "capital gain", "cg", "cap gains"},
             false,
             std::nullopt},
            {{"returnofcapital", "return of capital", "roc"}, false, std::nullopt},
        },
        {},
        0,
    };
    return format;
}

struct PercentColumn {
    Column column;
    const char* field; // as the warnings name it
    Decimal ParsedTaxClassification::*value;
    IncomeTaxCategory category;
};

constexpr std::array<PercentColumn, 3> kPercentColumns = {{
    {qualified, "qualified", &ParsedTaxClassification::qualified,
     IncomeTaxCategory::qualifiedDividend},
    {capitalGains, "capitalGains", &ParsedTaxClassification::capitalGains,
     IncomeTaxCategory::capitalGains},
    {returnOfCapital, "returnOfCapital", &ParsedTaxClassification::returnOfCapital,
     IncomeTaxCategory::returnOfCapital},
}};

// 2^63: from here on a percentage is no number a person meant.
const Decimal& percentLimit() {
    static const Decimal limit = Decimal::precise("9223372036854775808");
    return limit;
}

std::string withoutPercentSigns(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != '%') {
            result.push_back(c);
        }
    }
    return result;
}

std::optional<std::size_t> positionOf(const TaxClassificationColumns& columns, Column column) {
    switch (column) {
    case symbol:
        return columns.symbol;
    case qualified:
        return columns.qualified;
    case capitalGains:
        return columns.capitalGains;
    case returnOfCapital:
        return columns.returnOfCapital;
    }
    return std::nullopt;
}

std::size_t neededFieldCount(const TaxClassificationColumns& columns) {
    std::size_t largest = columns.symbol;
    for (const auto& position :
         {columns.qualified, columns.capitalGains, columns.returnOfCapital}) {
        if (position) {
            largest = std::max(largest, *position);
        }
    }
    return largest + 1;
}

} // namespace

std::optional<IncomeTaxRule> ParsedTaxClassification::taxAllocation() const {
    IncomeTaxRule::Allocation allocation;
    bool any = false;
    for (const PercentColumn& column : kPercentColumns) {
        const Decimal& value = this->*(column.value);
        if (value > Decimal(0)) {
            Decimal whole = value.rounded(0, RoundingMode::down);
            if (whole > Decimal(100)) {
                whole = Decimal(100);
            }
            allocation.set(column.category, Percent(whole));
            any = true;
        }
    }
    if (!any) {
        return std::nullopt;
    }
    return IncomeTaxRule(std::move(allocation));
}

TaxClassificationHeader detectTaxClassificationColumns(const std::vector<std::string_view>& lines) {
    if (lines.empty() || trimmed(lines.front()).empty()) {
        return {std::nullopt, "File is empty."};
    }
    const auto positions = matchHeaderCells(lines.front(), classificationFormat());
    if (!positions[symbol]) {
        return {std::nullopt, "Could not find a Symbol column. Check that your header row uses "
                              "recognized column names."};
    }
    if (!positions[qualified] && !positions[capitalGains] && !positions[returnOfCapital]) {
        return {std::nullopt, "Could not find any tax classification columns (Qualified, Capital "
                              "Gains, or Return of Capital)."};
    }
    return {TaxClassificationColumns{*positions[symbol], positions[qualified],
                                     positions[capitalGains], positions[returnOfCapital]},
            {}};
}

Decimal parsePercentValue(std::string_view cell, std::string_view field,
                          std::vector<std::string>& warnings) {
    const std::string shown = trimmed(cell);
    const std::string number = trimmed(withoutPercentSigns(shown));
    if (number.empty()) {
        return Decimal(0);
    }
    const auto prefix = leadingDecimal(number);
    if (!prefix || prefix->length != number.size() || prefix->value.abs() >= percentLimit()) {
        warnings.push_back("Could not parse " + std::string(field) + ": \"" + shown + "\"");
        return Decimal(0);
    }
    if (prefix->value.isNegative()) {
        warnings.push_back(std::string(field) + " is negative (" + shown + "), treating as 0");
        return Decimal(0);
    }
    return prefix->value;
}

TaxClassificationParseResult parseTaxClassificationRows(std::string_view text) {
    const auto cut = fileLines(text);
    if (!cut) {
        return {{}, {}, tooManyLinesMessage()};
    }
    const std::vector<std::string_view>& lines = *cut;
    const TaxClassificationHeader header = detectTaxClassificationColumns(lines);
    if (!header.columns) {
        return {{}, {}, header.message};
    }
    const TaxClassificationColumns& columns = *header.columns;
    const std::size_t needed = neededFieldCount(columns);
    TaxClassificationParseResult result;
    DataLineColumns file;
    file.columns.header = CsvHeaderWidth::columns(headerWidth(lines.front()));
    readDataLines(lines, 1, result.skippedLines, file,
                  [&](std::size_t number, const std::vector<std::string>& fields,
                      const std::vector<std::string>& issues) {
                      if (fields.size() < needed) {
                          result.skippedLines.push_back(
                              {number, issues.empty() ? "Not enough fields" : issues.front()});
                          return;
                      }
                      ParsedTaxClassification row;
                      row.symbol = unicode_text::uppercased(trimmed(fields[columns.symbol]));
                      if (row.symbol.empty()) {
                          result.skippedLines.push_back(
                              {number, issues.empty() ? "Missing symbol" : issues.front()});
                          return;
                      }
                      row.id = IDGenerator::newID();
                      row.lineNumber = number;
                      Decimal total;
                      for (const PercentColumn& column : kPercentColumns) {
                          if (const auto position = positionOf(columns, column.column)) {
                              row.*(column.value) =
                                  parsePercentValue(fields[*position], column.field, row.warnings);
                          }
                          total += row.*(column.value);
                      }
                      if (!issues.empty()) {
                          row.error = issues.front(); // a line read wrongly is no allocation
                      } else if (total > Decimal(100)) {
                          row.error = "Total allocation is " +
                                      total.rounded(0, RoundingMode::down).toString() +
                                      "% (exceeds 100%)";
                      }
                      result.rows.push_back(std::move(row));
                  });
    return result;
}

} // namespace tallyfern::csv
