#include "ExpenseFinder/CSVImporter.h"

#include "ExpenseFinder/AITransactionParser.h"
#include "ExpenseFinder/StatementSignColumn.h"
#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace tallyfern {
namespace {

// Collects fields and rows while tokenising and enforces the limits.
class RowBuilder {
public:
    explicit RowBuilder(const CSVImporter::Limits& limits) : m_limits(limits) {}

    [[nodiscard]] bool endField() {
        if (m_row.size() >= m_limits.maxFieldsPerRow || m_cells >= m_limits.maxCells) {
            return false;
        }
        m_rowHasText = m_rowHasText || !m_field.empty();
        m_row.push_back(std::move(m_field));
        m_field.clear();
        ++m_cells;
        return true;
    }
    [[nodiscard]] bool endRow() {
        if (!endField()) {
            return false;
        }
        if (m_rowHasText) {
            if (m_rows.size() >= m_limits.maxRows) {
                return false;
            }
            m_rows.push_back(std::move(m_row));
        } else {
            m_cells -= m_row.size();
        }
        m_row.clear();
        m_rowHasText = false;
        return true;
    }
    std::string& field() { return m_field; }
    std::vector<CSVImporter::Row> takeRows() { return std::move(m_rows); }

private:
    const CSVImporter::Limits& m_limits;
    std::string m_field;
    CSVImporter::Row m_row;
    bool m_rowHasText = false;
    std::vector<CSVImporter::Row> m_rows;
    std::size_t m_cells = 0;
};

std::optional<std::size_t> columnNamed(const CSVImporter::Row& header, std::string_view name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string lowered = textops::lowercased(header[i]);
        if (textops::trimmed(lowered) == name) {
            return i;
        }
    }
    return std::nullopt;
}

// The trimmed cell, or nothing when the column is absent or past the row's end.
std::optional<std::string> cellText(const CSVImporter::Row& row,
                                    std::optional<std::size_t> column) {
    if (!column || *column >= row.size()) {
        return std::nullopt;
    }
    return std::string(textops::trimmed(row[*column]));
}

std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

CSVImporter::CSVImporter(const Clock& clock, std::shared_ptr<LanguageModel> model)
    : m_clock(&clock), m_model(model ? std::move(model) : defaultLanguageModel()) {}

std::optional<std::vector<CSVImporter::Row>> CSVImporter::tokenize(std::string_view text,
                                                                   const Limits& limits) {
    RowBuilder builder(limits);
    bool inQuotes = false;
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        if (inQuotes) {
            // Everything up to the next double quote belongs to the field.
            const std::size_t quote = text.find('"', i);
            if (quote == std::string_view::npos) {
                builder.field().append(text.substr(i));
                break;
            }
            builder.field().append(text.substr(i, quote - i));
            if (quote + 1 < size && text[quote + 1] == '"') {
                builder.field().push_back('"');
                i = quote + 2;
            } else {
                inQuotes = false;
                i = quote + 1;
            }
            continue;
        }
        const std::size_t special = text.find_first_of(std::string_view("\",\r\n", 4), i);
        const std::size_t stop = special == std::string_view::npos ? size : special;
        builder.field().append(text.substr(i, stop - i));
        if (stop == size) {
            break;
        }
        const char c = text[stop];
        i = stop + 1;
        if (c == '"') {
            inQuotes = true;
        } else if (c == ',') {
            if (!builder.endField()) {
                return std::nullopt;
            }
        } else {
            if (c == '\r' && i < size && text[i] == '\n') {
                ++i;
            }
            if (!builder.endRow()) {
                return std::nullopt;
            }
        }
    }
    if (!builder.endRow()) {
        return std::nullopt;
    }
    return builder.takeRows();
}

std::optional<CSVParseResult> CSVImporter::parseWithinLimits(std::string_view text) const {
    auto rows = tokenize(text);
    if (!rows) {
        return std::nullopt;
    }
    CSVParseResult result;
    if (rows->size() < 2) {
        return result;
    }
    result.header = std::move(rows->front());
    result.dataRows.assign(std::make_move_iterator(rows->begin() + 1),
                           std::make_move_iterator(rows->end()));
    const std::size_t sampled = std::min(result.dataRows.size(), kSampleRows);
    const std::span<const Row> samples(result.dataRows.data(), sampled);
    const Layout layout = resolveLayout(result.header, samples);
    if (layout.isComplete()) {
        result.detectedLayout = layout;
        if (readsAsTransaction(result.header, layout, samples)) {
            // A file without a header row: its first line is its first transaction, and its
            // columns have no names.
            result.dataRows.insert(result.dataRows.begin(), std::move(result.header));
            result.header = Row(result.dataRows.front().size());
        }
    }
    return result;
}

bool CSVImporter::readsAsTransaction(const Row& row, const Layout& layout,
                                     std::span<const Row> sampleRows) const {
    if (!layout.isComplete() || *layout.dateColumn >= row.size() ||
        *layout.amountColumn >= row.size()) {
        return false;
    }
    const std::string_view dateText = textops::trimmed(row[*layout.dateColumn]);
    // Most first lines are headers; the cheap shape test spares them the date formatters.
    if (!ColumnDetector::looksLikeDate(dateText)) {
        return false;
    }
    const std::vector<Row> samples(sampleRows.begin(), sampleRows.end());
    if (!makeDateFormatter(samples, layout.dateColumn).read(dateText)) {
        return false;
    }
    std::vector<std::size_t> amountColumns{*layout.amountColumn};
    if (layout.creditColumn) {
        amountColumns.push_back(*layout.creditColumn);
    }
    const DecimalMark mark = StatementAmount::decimalMarkOf(samples, amountColumns);
    return std::any_of(amountColumns.begin(), amountColumns.end(), [&](std::size_t column) {
        return column < row.size() && StatementAmount::read(textops::trimmed(row[column]), mark);
    });
}

CSVParseResult CSVImporter::parse(std::string_view text) const {
    return parseWithinLimits(text).value_or(CSVParseResult{});
}

CSVImporter::Layout CSVImporter::resolveLayout(const Row& header,
                                               std::span<const Row> sampleRows) const {
    const Layout detected = ColumnDetector::detect(header, sampleRows);
    if (detected.isComplete() || !m_model->isAvailable()) {
        return detected;
    }
    try {
        const Layout answered = AITransactionParser(*m_model).mapColumns(header, {});
        return answered.isComplete() ? answered : detected;
    } catch (const std::exception&) {
        return detected;
    }
}

bool CSVImporter::isNonSpending(const std::optional<std::string>& type,
                                std::string_view description) {
    if (type && textops::lowercased(*type) == "payment") {
        return true;
    }
    const std::string lowered = textops::lowercased(description);
    return startsWith(lowered, "ach deposit") || startsWith(lowered, "automatic payment") ||
           lowered == "daily cash adjustment";
}

std::vector<CSVTransaction> CSVImporter::transactions(const std::vector<Row>& rows,
                                                      const Layout& layout,
                                                      const Row& header) const {
    std::vector<CSVTransaction> result;
    if (!layout.isComplete()) {
        return result;
    }
    result.reserve(rows.size());
    const auto typeColumn = columnNamed(header, "type");
    const auto purchaserColumn = columnNamed(header, "purchased by");
    std::vector<std::size_t> amountColumns{*layout.amountColumn};
    if (layout.creditColumn) {
        amountColumns.push_back(*layout.creditColumn);
    }
    const DecimalMark mark = StatementAmount::decimalMarkOf(rows, amountColumns);
    const bool negativeIsDebit =
        negativeAmountsAreDebits(rows, layout.amountColumn, layout.creditColumn, typeColumn, mark);
    const StatementDateFormat dates = makeDateFormatter(rows, layout.dateColumn);
    // A column of "DR"/"CR" markers gives each row its direction; it matters only where one
    // column holds every amount (the column lies past every row when there is none).
    const std::size_t signColumn =
        layout.creditColumn
            ? SIZE_MAX
            : StatementSignColumn::find(
                  rows, {*layout.dateColumn, *layout.descriptionColumn, *layout.amountColumn})
                  .value_or(SIZE_MAX);

    const std::size_t dateColumn = *layout.dateColumn;
    const std::size_t descriptionColumn = *layout.descriptionColumn;
    const std::size_t amountColumn = *layout.amountColumn;
    // Statements repeat their dates from row to row; each distinct text is read once.
    std::unordered_map<std::string_view, std::optional<Instant>> readDates;
    for (const Row& row : rows) {
        if (dateColumn >= row.size() || descriptionColumn >= row.size() ||
            amountColumn >= row.size()) {
            continue;
        }
        const std::string_view dateText = textops::trimmed(row[dateColumn]);
        auto known = readDates.find(dateText);
        if (known == readDates.end()) {
            known = readDates.emplace(dateText, dates.read(dateText)).first;
        }
        const std::optional<Instant> date = known->second;
        if (!date) {
            continue;
        }
        std::string description(textops::trimmed(row[descriptionColumn]));
        const std::string_view amountText = textops::trimmed(row[amountColumn]);
        auto type = cellText(row, typeColumn);
        if (isNonSpending(type, description)) {
            continue;
        }
        const auto credit = cellText(row, layout.creditColumn);
        const auto marker = signColumn < row.size()
                                ? StatementSignColumn::markerSign(row[signColumn])
                                : std::nullopt;
        const auto amount = credit   ? parseSplitAmount(amountText, *credit, mark)
                            : marker ? parseMarkedAmount(amountText, *marker, mark)
                                     : parseSignedAmount(amountText, negativeIsDebit, mark);
        if (!amount) {
            continue;
        }
        result.push_back(CSVTransaction{
            ParsedTransaction{*date, std::move(description), amount->first, amount->second},
            nonEmpty(cellText(row, layout.categoryColumn)), nonEmpty(std::move(type)),
            nonEmpty(cellText(row, purchaserColumn))});
    }
    return result;
}

std::vector<CSVTransaction> CSVImporter::transactions(const CSVParseResult& result) const {
    if (!result.detectedLayout) {
        return {};
    }
    return transactions(result, *result.detectedLayout);
}

std::vector<CSVTransaction> CSVImporter::transactions(const CSVParseResult& result,
                                                      const Layout& layout) const {
    if (!layout.isComplete()) {
        return {};
    }
    return transactions(result.dataRows, layout, result.header);
}

std::vector<CSVTransaction> CSVImporter::parseTransactions(std::string_view text) const {
    return transactions(parse(text));
}

} // namespace tallyfern
