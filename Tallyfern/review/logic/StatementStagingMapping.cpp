#include "Tallyfern/review/logic/StatementStagingMapping.h"

#include "ExpenseFinder/CSVImporter.h"

#include <algorithm>
#include <span>

namespace tallyfern {

namespace {

std::string trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::size_t indexOf(StatementStagingMapping::Field field) {
    return static_cast<std::size_t>(field);
}

// A result built by hand has no origins: its rows follow its header line by line.
std::size_t lineOf(const CSVParseResult& parsed, std::size_t row) {
    if (row < parsed.dataOrigins.size()) {
        return parsed.dataOrigins[row].line;
    }
    return std::max<std::size_t>(parsed.headerOrigin.line, 1) + row + 1;
}

} // namespace

StatementStagingMapping::StatementStagingMapping(const FileParseResult& result)
    : m_fileName(result.fileName) {
    const auto& parsed = result.csvResult;
    // A summary block above the real header (a bank's balances and totals) makes the first line
    // no name of the columns: the titles and samples come from the header the reader holds the
    // rows to, so that what the user picks under a name is what is read under it.
    const auto later = CSVImporter::headerAmongRows(parsed.dataRows, parsed.header);
    const std::vector<std::string>& header = later ? parsed.dataRows[*later] : parsed.header;
    const auto rows = std::span(parsed.dataRows).subspan(later ? *later + 1 : 0);
    if (later) {
        m_namesLine = lineOf(parsed, *later);
    }
    m_hasRows = !rows.empty();
    const std::size_t sampleCount = std::min(kSampleRows, rows.size());
    std::size_t width = header.size();
    for (std::size_t row = 0; row < sampleCount; ++row) {
        width = std::max(width, rows[row].size());
    }
    for (std::size_t column = 0; column < width; ++column) {
        std::string title = column < header.size() ? trimmed(header[column]) : "";
        m_titles.push_back(title.empty() ? "Column " + std::to_string(column + 1)
                                         : std::move(title));
    }
    for (std::size_t row = 0; row < sampleCount; ++row) {
        std::vector<std::string> cells(width);
        const auto& source = rows[row];
        for (std::size_t column = 0; column < source.size(); ++column) {
            cells[column] = trimmed(source[column]);
        }
        m_samples.push_back(std::move(cells));
    }
}

std::string_view StatementStagingMapping::title(Field field) {
    switch (field) {
    case Field::date: return "Date";
    case Field::description: return "Description";
    case Field::amount: return "Amount";
    case Field::credit: return "Credit";
    case Field::category: return "Category";
    }
    return "";
}

std::optional<std::string> StatementStagingMapping::refusal() const {
    if (!m_hasRows) {
        return kNoRowsReason;
    }
    if (!canBeMapped()) {
        return kTooFewColumnsReason;
    }
    return std::nullopt;
}

bool StatementStagingMapping::isRequired(Field field) {
    return field == Field::date || field == Field::description || field == Field::amount;
}

std::optional<std::size_t> StatementStagingMapping::column(Field field) const {
    return m_columns[indexOf(field)];
}

void StatementStagingMapping::setColumn(Field field, std::optional<std::size_t> column) {
    if (column && *column >= m_titles.size()) {
        column.reset();
    }
    if (column) {
        for (auto& other : m_columns) {
            if (other == column) {
                other.reset();
            }
        }
    }
    m_columns[indexOf(field)] = column;
}

bool StatementStagingMapping::isComplete() const {
    return layout().isComplete();
}

ColumnDetector::ColumnLayout StatementStagingMapping::layout() const {
    ColumnDetector::ColumnLayout layout;
    layout.dateColumn = column(Field::date);
    layout.descriptionColumn = column(Field::description);
    layout.amountColumn = column(Field::amount);
    layout.creditColumn = column(Field::credit);
    layout.categoryColumn = column(Field::category);
    return layout;
}

} // namespace tallyfern
