#include "Tallyfern/imports/logic/CsvHeaderRule.h"

#include "Tallyfern/imports/logic/CsvText.h"
#include "Tallyfern/imports/logic/ImportFile.h"

#include <algorithm>

namespace tallyfern::csv {
namespace {

std::optional<std::size_t> columnClaiming(std::string_view cell, const CsvFormat& format) {
    for (const auto& [alias, column] : format.leadingAliases) {
        if (cell.find(alias) != std::string_view::npos) {
            return column;
        }
    }
    for (std::size_t column = 0; column < format.columns.size(); ++column) {
        for (const std::string& alias : format.columns[column].aliases) {
            if (cell.find(alias) != std::string_view::npos) {
                return column;
            }
        }
    }
    return std::nullopt;
}

CsvLayout fixedLayout(const CsvFormat& format) {
    CsvLayout layout;
    layout.kind = CsvLayout::Kind::noHeader;
    for (const CsvColumn& column : format.columns) {
        layout.positions.push_back(column.fixedPosition);
    }
    return layout;
}

std::size_t keywordCount(std::string_view lowerLine, const CsvFormat& format) {
    return static_cast<std::size_t>(
        std::count_if(format.keywords.begin(), format.keywords.end(), [&](const std::string& word) {
            return lowerLine.find(word) != std::string_view::npos;
        }));
}

} // namespace

std::size_t CsvLayout::minimumFieldCount() const {
    std::size_t count = 0;
    for (const auto& position : positions) {
        if (position) {
            count = std::max(count, *position + 1);
        }
    }
    return count;
}

std::vector<std::size_t> CsvLayout::positionsOf(std::initializer_list<std::size_t> columns) const {
    std::vector<std::size_t> present;
    for (const std::size_t column : columns) {
        if (column < positions.size() && positions[column]) {
            present.push_back(*positions[column]);
        }
    }
    return present;
}

std::vector<std::optional<std::size_t>> matchHeaderCells(std::string_view line,
                                                         const CsvFormat& format) {
    std::vector<std::optional<std::size_t>> positions(format.columns.size());
    const auto cells = parseCSVLine(trimmed(line), ImportLimits::kMaxFields);
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const std::string cell = lowercased(trimmed(cells[index]));
        if (cell.empty()) {
            continue;
        }
        if (const auto column = columnClaiming(cell, format); column && !positions[*column]) {
            positions[*column] = index;
        }
    }
    return positions;
}

CsvLayout detectLayout(const std::vector<std::string_view>& lines, const CsvFormat& format) {
    if (lines.empty()) {
        return fixedLayout(format);
    }
    const std::string first = trimmed(lines.front());
    if (first.empty()) {
        return fixedLayout(format);
    }
    CsvLayout layout;
    layout.positions = matchHeaderCells(first, format);
    for (std::size_t column = 0; column < format.columns.size(); ++column) {
        if (format.columns[column].required && !layout.positions[column]) {
            layout.missingRequired.push_back(column);
        }
    }
    if (layout.missingRequired.empty()) {
        layout.kind = CsvLayout::Kind::header;
        return layout;
    }
    if (keywordCount(lowercased(first), format) < format.minimumKeywords) {
        return fixedLayout(format);
    }
    layout.kind = CsvLayout::Kind::refused;
    return layout;
}

} // namespace tallyfern::csv
