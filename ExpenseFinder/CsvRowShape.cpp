#include "ExpenseFinder/CsvRowShape.h"

#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <string_view>

namespace tallyfern {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digitRun(std::string_view text) {
    std::size_t count = 0;
    while (count < text.size() && isDigit(text[count])) {
        ++count;
    }
    return count;
}

// The start of a grouped amount cut at its first comma: "(" first if at all, then a sign and a
// "$" in either order, then one to three digits. Whether it opened with "(".
std::optional<bool> amountHead(std::string_view cell) {
    std::string_view text = textops::trimmed(cell);
    const bool parenthesized = !text.empty() && text.front() == '(';
    if (parenthesized) {
        text.remove_prefix(1);
    }
    bool signed_ = false;
    bool dollar = false;
    while (!text.empty()) {
        if ((text.front() == '-' || text.front() == '+') && !signed_ && !parenthesized) {
            signed_ = true;
        } else if (text.front() == '$' && !dollar) {
            dollar = true;
        } else {
            break;
        }
        text.remove_prefix(1);
    }
    const std::size_t digits = digitRun(text);
    if (digits == 0 || digits > 3 || digits != text.size()) {
        return std::nullopt;
    }
    return parenthesized;
}

enum class Group { none, inner, last };

// A digit group after a grouping comma: three digits alone (more may follow), or three digits
// ending the amount with its decimals and the closing parenthesis it opened with.
Group digitGroup(std::string_view cell, bool parenthesized) {
    std::string_view text = textops::trimmed(cell);
    if (digitRun(text) != 3) {
        return Group::none;
    }
    text.remove_prefix(3);
    if (text.empty()) {
        return Group::inner;
    }
    if (text.front() == '.') {
        text.remove_prefix(1);
        text.remove_prefix(digitRun(text));
    }
    if (parenthesized && text == ")") {
        return Group::last;
    }
    return text.empty() && !parenthesized ? Group::last : Group::none;
}

} // namespace

CsvRowShape::CsvRowShape(std::optional<std::size_t> headerWidth,
                         std::vector<std::size_t> amountColumns)
    : m_headerWidth(headerWidth), m_amountColumns(std::move(amountColumns)) {
    std::sort(m_amountColumns.begin(), m_amountColumns.end());
}

bool CsvRowShape::hasValuesPast(const std::vector<std::string>& fields, std::size_t width) {
    return fields.size() > width &&
           std::any_of(fields.begin() + static_cast<std::ptrdiff_t>(width), fields.end(),
                       [](const std::string& field) { return !textops::trimmed(field).empty(); });
}

bool CsvRowShape::fits(const std::vector<std::string>& fields) const {
    return !m_headerWidth || !hasValuesPast(fields, *m_headerWidth);
}

void CsvRowShape::noteRow(const std::vector<std::string>& fields, bool strayQuote) {
    if (!strayQuote && fits(fields) && !joined(fields)) {
        ++m_plainWidths[fields.size()];
    }
}

std::optional<std::vector<std::string>>
CsvRowShape::joined(const std::vector<std::string>& fields) const {
    std::optional<std::vector<std::string>> out;
    std::size_t column = 0; // the column the field at `at` stands in once joined
    for (std::size_t at = 0; at < fields.size(); ++column) {
        std::size_t end = at + 1;
        if (std::binary_search(m_amountColumns.begin(), m_amountColumns.end(), column)) {
            if (const auto parenthesized = amountHead(fields[at])) {
                // Whole groups to the last one; pieces that never reach it are not an amount.
                std::size_t next = at + 1;
                for (; next < fields.size(); ++next) {
                    const Group group = digitGroup(fields[next], *parenthesized);
                    if (group == Group::none) {
                        break;
                    }
                    if (group == Group::last || !*parenthesized) {
                        end = next + 1;
                    }
                    if (group == Group::last) {
                        break;
                    }
                }
            }
        }
        if (end > at + 1 && !out) {
            out.emplace(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (out) {
            std::string cell = fields[at];
            for (std::size_t piece = at + 1; piece < end; ++piece) {
                cell += ',' + fields[piece];
            }
            out->push_back(std::move(cell));
        }
        at = end;
    }
    return out;
}

std::optional<std::size_t> CsvRowShape::usualWidth() const {
    std::optional<std::size_t> width;
    std::size_t most = 0;
    for (const auto& [candidate, rows] : m_plainWidths) {
        if (rows > most) {
            most = rows;
            width = candidate;
        } else if (rows == most) {
            width.reset();
        }
    }
    return width;
}

CsvRowAlignment CsvRowShape::align(const std::vector<std::string>& fields, bool strayQuote) const {
    const bool fitsAsWritten = fits(fields);
    const CsvRowAlignment asWritten{
        fitsAsWritten ? CsvRowFit::asWritten : CsvRowFit::extraValues, {}, {}};
    if (strayQuote) {
        return asWritten;
    }
    auto whole = joined(fields);
    if (!whole || !fits(*whole)) {
        return asWritten;
    }
    const auto take = [&] { return CsvRowAlignment{CsvRowFit::regrouped, std::move(*whole), {}}; };
    if (!fitsAsWritten) {
        return take();
    }
    // Both ways fit: the width of the file's other rows tells, else that of its header line. A row
    // no wider than that has no field to spare for a grouping comma.
    if (!m_headerWidth && m_plainWidths.empty()) {
        return asWritten;
    }
    const std::optional<std::size_t> width = m_plainWidths.empty() ? m_headerWidth : usualWidth();
    if (fields.size() <= width.value_or(m_headerWidth.value_or(0))) {
        return asWritten;
    }
    if (width == whole->size()) {
        return take();
    }
    const auto first = std::mismatch(fields.begin(), fields.end(), whole->begin(), whole->end());
    return {CsvRowFit::ambiguousAmount, {}, std::string(textops::trimmed(*first.second))};
}

} // namespace tallyfern
