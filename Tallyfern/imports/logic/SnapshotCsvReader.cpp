#include "Tallyfern/imports/logic/SnapshotCsvReader.h"

#include "Model/Records/IDGenerator.h"
#include "Platform/IntegerText.h"
#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/imports/logic/CsvHeaderRule.h"
#include "Tallyfern/imports/logic/CsvText.h"
#include "Tallyfern/imports/logic/ImportFile.h"

#include <algorithm>
#include <array>

namespace tallyfern::csv {
namespace {

enum Column : std::size_t {
    date,
    cash,
    debt,
    investmentCost,
    investmentValue,
    asset,
    income,
    expenses
};

const CsvFormat& snapshotFormat() {
    static const CsvFormat format{
        {
            {{"date", "day", "period"}, true, 0},
            {{"cash", "savings", "bank", "liquid"}, false, 1},
            {{"debt", "liability", "liabilities", "owed"}, false, 2},
            {{"investment_cost", "inv_cost", "cost_basis", "basis"}, false, 3},
            {{"investment_value", "inv_value", "investment", "portfolio"}, false, 4},
            {{"asset", "assets", "real_asset", "property"}, false, 5},
            {{"income", "gross_income", "earnings"}, false, 6},
            {{"expenses", "expense", "spending"}, false, 7},
        },
        {"date", "cash", "debt", "investment", "asset", "income", "expense"},
        2,
    };
    return format;
}

struct ValueColumn {
    Column column;
    const char* fieldName; // as the issue names it
    Decimal ParsedSnapshotRow::*value;
    bool flow; // a yearly figure that cannot be negative
};

constexpr std::array<ValueColumn, 7> kValueColumns = {{
    {cash, "cash", &ParsedSnapshotRow::cash, false},
    {debt, "debt", &ParsedSnapshotRow::debt, false},
    {investmentCost, "investment_cost", &ParsedSnapshotRow::investmentCost, false},
    {investmentValue, "investment_value", &ParsedSnapshotRow::investmentValue, false},
    {asset, "asset", &ParsedSnapshotRow::asset, false},
    {income, "income", &ParsedSnapshotRow::income, true},
    {expenses, "expenses", &ParsedSnapshotRow::expenses, true},
}};

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Three whole numbers separated by `separator` (empty pieces dropped), or nothing.
std::optional<std::array<std::int64_t, 3>> threeNumbers(std::string_view text, char separator) {
    std::array<std::int64_t, 3> numbers{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const auto number = parseInteger(piece, IntegerSigns::plusOrMinus);
            if (!number || count == numbers.size()) {
                return std::nullopt;
            }
            numbers[count++] = *number;
        }
        start = end + 1;
    }
    if (count != numbers.size()) {
        return std::nullopt;
    }
    return numbers;
}

std::optional<Day> dayOf(std::int64_t year, std::int64_t month, std::int64_t day) {
    if (!Day::valid(year, month, day)) {
        return std::nullopt;
    }
    return Day(year, month, day);
}

void readValues(const std::vector<std::string>& fields, const CsvLayout& layout,
                ParsedSnapshotRow& row) {
    for (const ValueColumn& value : kValueColumns) {
        const auto position = layout.positions[value.column];
        if (!position || *position >= fields.size()) {
            continue;
        }
        const std::string text = trimmed(fields[*position]);
        if (text.empty()) {
            continue;
        }
        const auto amount = parseAmount(text);
        if (!amount) {
            row.issues.push_back("Could not parse " + std::string(value.fieldName) + ": " +
                                 quoted(text));
        } else if (isAmountTooLarge(*amount)) {
            row.issues.push_back(amountTooLargeIssue(value.fieldName));
        } else if (value.flow && amount->isNegative()) {
            std::string label = value.fieldName;
            label.front() = static_cast<char>(label.front() - 'a' + 'A');
            row.issues.push_back(label + " cannot be negative: " + quoted(text));
        } else {
            row.*(value.value) = *amount;
        }
    }
}

} // namespace

std::optional<Day> parseImportDate(std::string_view text) {
    const std::string date = trimmed(text);
    if (date.size() == 4) {
        if (const auto year = parseInteger(date, IntegerSigns::plusOrMinus)) {
            return *year >= 1583 && *year <= 9999 ? dayOf(*year, 12, 31) : std::nullopt;
        }
    }
    if (date.find('-') != std::string::npos) {
        const auto numbers = threeNumbers(date, '-');
        return numbers ? dayOf((*numbers)[0], (*numbers)[1], (*numbers)[2]) : std::nullopt;
    }
    if (date.find('/') != std::string::npos) {
        const auto numbers = threeNumbers(date, '/');
        return numbers ? dayOf((*numbers)[2], (*numbers)[0], (*numbers)[1]) : std::nullopt;
    }
    return std::nullopt;
}

SnapshotParseResult parseSnapshotRows(std::string_view text) {
    const auto cut = fileLines(text);
    if (!cut) {
        return {{}, {}, tooManyLinesMessage()};
    }
    const std::vector<std::string_view>& lines = *cut;
    const CsvLayout layout = detectLayout(lines, snapshotFormat());
    if (layout.kind == CsvLayout::Kind::refused) {
        return {{},
                {},
                "Could not find required \"date\" column. Check that your header row uses "
                "recognized column names."};
    }
    const std::vector<std::size_t> valuePositions =
        layout.positionsOf({cash, debt, investmentCost, investmentValue, asset, income, expenses});
    if (layout.kind == CsvLayout::Kind::header && valuePositions.empty()) {
        // A file with a date and nothing else (a card export picked by mistake) would import
        // snapshots worth nothing.
        return {{},
                {},
                "Could not find any value column (Cash, Debt, Investment, Asset, Income, or "
                "Expenses). Check that your header row uses recognized column names."};
    }
    const std::size_t dateIndex = *layout.positions[date];
    SnapshotParseResult result;
    const bool headerLine = layout.kind == CsvLayout::Kind::header;
    // Lines may leave the value columns after their date off.
    const DataLineColumns file{{headerLine
                                    ? headerColumns(lines.front())
                                    : CsvHeaderWidth::columns(snapshotFormat().columns.size()),
                                dateIndex + 1,
                                valuePositions,
                                {},
                                {},
                                layout.positionsOf({date, cash, debt, investmentCost,
                                                    investmentValue, asset, income, expenses})},
                               headerLine};
    readDataLines(lines, layout.dataStartIndex(), result.skippedLines, file,
                  [&](std::size_t number, const std::vector<std::string>& fields,
                      std::vector<std::string> issues) {
                      if (fields.size() <= dateIndex) {
                          result.skippedLines.push_back(
                              {number, issues.empty() ? "Not enough fields" : issues.front()});
                          return;
                      }
                      const std::string dateText = trimmed(fields[dateIndex]);
                      const auto day = parseImportDate(dateText);
                      if (!day) {
                          result.skippedLines.push_back(
                              {number, issues.empty() ? "Could not parse date: " + quoted(dateText)
                                                      : issues.front()});
                          return;
                      }
                      ParsedSnapshotRow row;
                      row.id = IDGenerator::newID();
                      row.lineNumber = number;
                      row.day = *day;
                      row.issues = std::move(issues);
                      readValues(fields, layout, row);
                      result.rows.push_back(std::move(row));
                  });
    std::stable_sort(
        result.rows.begin(), result.rows.end(),
        [](const ParsedSnapshotRow& a, const ParsedSnapshotRow& b) { return a.day < b.day; });
    return result;
}

} // namespace tallyfern::csv
