#include "ExpenseFinder/StatementAmount.h"

#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <utility>

namespace tallyfern {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

std::string withoutDollarSigns(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (char c : cell) {
        if (c != '$') {
            out.push_back(c);
        }
    }
    return out;
}

// "(12.50)", the accountants' negative: the text inside and whether it was wrapped.
std::pair<std::string_view, bool> withoutParentheses(std::string_view text) {
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        return {textops::trimmed(text.substr(1, text.size() - 2)), true};
    }
    return {text, false};
}

std::string_view withoutSign(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    return text;
}

// Whether the separators in an integer part sit between digit groups: the last group three
// digits, the ones before it two or three, the first one to three.
bool hasValidGrouping(std::string_view integerPart, char separator) {
    if (integerPart.find(separator) == std::string_view::npos) {
        return true;
    }
    std::vector<std::string_view> groups;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = integerPart.find(separator, start);
        groups.push_back(
            integerPart.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string_view group = groups[i];
        if (group.empty() || !allDigits(group)) {
            return false;
        }
        const bool fits = i == 0                   ? group.size() <= 3
                          : i + 1 == groups.size() ? group.size() == 3
                                                   : group.size() == 2 || group.size() == 3;
        if (!fits) {
            return false;
        }
    }
    return true;
}

// The cell in the plain form Decimal::parse reads, or nothing when its separators do not fit
// the file's decimal mark.
std::optional<std::string> plainNumberText(std::string_view text, DecimalMark mark) {
    const char decimal = mark == DecimalMark::period ? '.' : ',';
    const char group = mark == DecimalMark::period ? ',' : '.';
    const std::string_view body = withoutSign(text);
    const std::size_t decimalAt = body.find(decimal);
    if (decimalAt != std::string_view::npos &&
        body.find_first_of(",.", decimalAt + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    if (!hasValidGrouping(body.substr(0, decimalAt), group)) {
        return std::nullopt;
    }
    std::string plain;
    plain.reserve(text.size());
    for (char c : text) {
        if (c == group) {
            continue;
        }
        plain.push_back(c == decimal ? '.' : c);
    }
    return plain;
}

} // namespace

std::optional<Decimal> StatementAmount::read(std::string_view cell, DecimalMark mark) {
    if (cell.size() > kMaxLength) {
        return std::nullopt;
    }
    const std::string cleaned = withoutDollarSigns(cell);
    const auto [text, negative] = withoutParentheses(textops::trimmed(cleaned));
    if (negative && withoutSign(text).size() != text.size()) {
        return std::nullopt; // "(-12.50)" says its sign twice
    }
    const auto plain = plainNumberText(text, mark);
    if (!plain) {
        return std::nullopt;
    }
    auto value = Decimal::parse(*plain);
    if (!value || value->isNaN()) {
        return std::nullopt;
    }
    return negative ? -*value : *value;
}

DecimalMark StatementAmount::decimalMarkOf(const std::vector<std::vector<std::string>>& rows,
                                           const std::vector<std::size_t>& columns) {
    std::size_t commaCells = 0;
    std::size_t pointCells = 0;
    for (const auto& row : rows) {
        for (std::size_t column : columns) {
            if (column >= row.size() || row[column].size() > kMaxLength) {
                continue;
            }
            const std::string cleaned = withoutDollarSigns(row[column]);
            const std::string_view body =
                withoutSign(withoutParentheses(textops::trimmed(cleaned)).first);
            const std::size_t last = body.find_last_of(",.");
            if (last == std::string_view::npos || !allDigits(body.substr(0, 1))) {
                continue;
            }
            const std::string_view after = body.substr(last + 1);
            const bool bothMarks =
                body.find(body[last] == ',' ? '.' : ',') != std::string_view::npos;
            // Three final digits could be a digit group in either convention.
            const bool decides =
                !after.empty() && allDigits(after) && (after.size() != 3 || bothMarks);
            if (decides) {
                ++(body[last] == ',' ? commaCells : pointCells);
            }
        }
    }
    return commaCells > pointCells ? DecimalMark::comma : DecimalMark::period;
}

} // namespace tallyfern
