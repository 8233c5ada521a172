#include "ExpenseFinder/StatementAmount.h"

#include "ExpenseFinder/TextOps.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tallyfern {
namespace {

using textops::isAsciiLetter;
using textops::isDigits;

// A three-letter currency code at the start or the end of the text, set apart from the number by
// nothing but an optional space: the code and the trimmed text beside it, or nothing.
std::optional<std::pair<std::string_view, std::string_view>> currencyCodeIn(std::string_view text) {
    const auto isCode = [&](std::size_t at) {
        return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                           text.begin() + static_cast<std::ptrdiff_t>(at + 3), isAsciiLetter);
    };
    if (text.size() < 4) {
        return std::nullopt;
    }
    if (isCode(text.size() - 3) && !isAsciiLetter(text[text.size() - 4])) {
        return std::pair{text.substr(text.size() - 3),
                         textops::trimmed(text.substr(0, text.size() - 3))};
    }
    if (isCode(0) && !isAsciiLetter(text[3])) {
        return std::pair{text.substr(0, 3), textops::trimmed(text.substr(3))};
    }
    return std::nullopt;
}

// The trimmed cell without every "$" and the code "USD" (any letter case) before or after it.
std::string withoutDollarMarks(std::string_view cell) {
    std::string unsigned_(cell);
    std::erase(unsigned_, '$');
    std::string_view text = textops::trimmed(unsigned_);
    if (const auto code = currencyCodeIn(text); code && textops::lowercased(code->first) == "usd") {
        text = code->second;
    }
    return std::string(text);
}

// The cell without any currency sign (a symbol such as "€" or "£") or currency code.
std::string withoutCurrencyMarks(std::string_view cell) {
    std::string out;
    const auto length = static_cast<int32_t>(std::min<std::size_t>(cell.size(), INT32_MAX));
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(cell.data(), i, length, c);
        if (c < 0 || u_charType(c) != U_CURRENCY_SYMBOL) {
            out.append(
                cell.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    std::string_view text = textops::trimmed(out);
    if (const auto code = currencyCodeIn(text)) {
        text = code->second;
    }
    return std::string(text);
}

// Spaces that write digit groups ("1 234,56"): plain, no-break, narrow no-break and thin.
constexpr std::array<std::string_view, 4> kGroupSpaces = {" ", "\xC2\xA0", "\xE2\x80\xAF",
                                                          "\xE2\x80\x89"};

// The text with every group space made the file's group separator; nothing when it also holds
// that separator, since one number is written with one kind of grouping.
std::optional<std::string> withSpacesAsGroups(std::string_view text, char group) {
    std::string out;
    out.reserve(text.size());
    bool spaced = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto space =
            std::find_if(kGroupSpaces.begin(), kGroupSpaces.end(),
                         [&](std::string_view s) { return text.substr(i).starts_with(s); });
        if (space != kGroupSpaces.end()) {
            spaced = true;
            out.push_back(group);
            i += space->size();
        } else {
            out.push_back(text[i++]);
        }
    }
    if (spaced && text.find(group) != std::string_view::npos) {
        return std::nullopt;
    }
    return out;
}

// A negative written around or after the figure: "(12.50)", the accountants' way, "12.50-" and
// "12.50 DR"; "12.50 CR" is the figure as it stands. The number inside, without the dollar's
// marks, and whether it was negative.
std::pair<std::string, bool> withoutOuterSign(std::string_view cell) {
    std::string_view text = textops::trimmed(cell);
    const std::string tail =
        text.size() > 2 ? textops::lowercased(text.substr(text.size() - 2)) : std::string();
    bool negative = true;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        text = text.substr(1, text.size() - 2);
    } else if (text.size() >= 2 && text.back() == '-' && text[text.size() - 2] != '-') {
        text.remove_suffix(1);
    } else if ((tail == "dr" || tail == "cr") && !isAsciiLetter(text[text.size() - 3])) {
        negative = tail == "dr";
        text.remove_suffix(2);
    } else {
        negative = false;
    }
    return {withoutDollarMarks(text), negative};
}

std::string_view withoutSign(std::string_view text) {
    return text.starts_with('-') || text.starts_with('+') ? text.substr(1) : text;
}

// Whether the separators in an integer part sit between digit groups: the last group three
// digits, the ones before it two or three, the first one to three.
bool hasValidGrouping(std::string_view integerPart, char separator) {
    if (integerPart.find(separator) == std::string_view::npos) {
        return true;
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = integerPart.find(separator, start);
        const bool last = end == std::string_view::npos;
        const std::string_view group = integerPart.substr(start, end - start);
        const bool fits = start == 0 ? group.size() <= 3
                          : last     ? group.size() == 3
                                     : group.size() == 2 || group.size() == 3;
        if (group.empty() || !isDigits(group) || !fits) {
            return false;
        }
        if (last) {
            return true;
        }
        start = end + 1;
    }
}

// The cell as Decimal::parse reads it, or nothing when its separators do not fit the file's mark.
std::optional<std::string> plainNumberText(std::string_view cell, DecimalMark mark) {
    const char decimal = mark == DecimalMark::period ? '.' : ',';
    const char group = mark == DecimalMark::period ? ',' : '.';
    const auto grouped = withSpacesAsGroups(cell, group);
    if (!grouped) {
        return std::nullopt;
    }
    const std::string_view text = *grouped;
    const std::string_view body = withoutSign(text);
    const std::size_t decimalAt = body.find(decimal);
    const bool markAfterDecimal = decimalAt != std::string_view::npos &&
                                  body.find_first_of(",.", decimalAt + 1) != std::string_view::npos;
    if (markAfterDecimal || !hasValidGrouping(body.substr(0, decimalAt), group)) {
        return std::nullopt;
    }
    std::string plain(text);
    std::erase(plain, group);
    std::replace(plain.begin(), plain.end(), decimal, '.');
    return plain;
}

// Whether a cell is a figure as most statements write it, a minus, digits and a decimal point
// and digits at the most ("-54.20", "2500"), which reads as it stands under the point.
bool isPlainFigure(std::string_view cell, DecimalMark mark) {
    const std::string_view digits = cell.substr(cell.starts_with('-') ? 1 : 0);
    const std::size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view cents =
        point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    return !whole.empty() && isDigits(whole) && isDigits(cents) &&
           (point == std::string_view::npos || (!cents.empty() && mark == DecimalMark::period));
}

} // namespace

std::optional<Decimal> StatementAmount::read(std::string_view cell, DecimalMark mark) {
    if (cell.size() > kMaxLength) {
        return std::nullopt;
    }
    if (isPlainFigure(cell, mark)) {
        const auto value = Decimal::parse(cell);
        return value && !value->isNaN() ? value : std::nullopt;
    }
    const auto [text, negative] = withoutOuterSign(withoutDollarMarks(cell));
    if (negative && withoutSign(text).size() != text.size()) {
        return std::nullopt; // "(-12.50)" says its sign twice
    }
    const auto plain = plainNumberText(text, mark);
    const auto value = plain ? Decimal::parse(*plain) : std::nullopt;
    if (!value || value->isNaN()) {
        return std::nullopt;
    }
    return negative ? -*value : *value;
}

StatementRowProblem StatementAmount::problemOf(std::string_view cell, DecimalMark mark) {
    if (textops::trimmed(cell).empty()) {
        return StatementRowProblem::noAmount;
    }
    if (cell.size() <= kMaxLength) {
        const std::string number = withoutCurrencyMarks(cell);
        if (number != textops::trimmed(cell) && read(number, mark)) {
            return StatementRowProblem::otherCurrency;
        }
    }
    return StatementRowProblem::unreadableAmount;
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
            const auto [cleaned, negative] = withoutOuterSign(withoutDollarMarks(row[column]));
            const std::string_view body = withoutSign(cleaned);
            const std::size_t last = body.find_last_of(",.");
            if (last == std::string_view::npos || !isDigits(body.substr(0, 1))) {
                continue;
            }
            const std::string_view after = body.substr(last + 1);
            const bool bothMarks =
                body.find(body[last] == ',' ? '.' : ',') != std::string_view::npos;
            // Three final digits could be a digit group in either convention.
            if (!after.empty() && isDigits(after) && (after.size() != 3 || bothMarks)) {
                ++(body[last] == ',' ? commaCells : pointCells);
            }
        }
    }
    return commaCells > pointCells ? DecimalMark::comma : DecimalMark::period;
}

std::optional<TransactionSign> StatementAmount::markerSign(std::string_view cell) {
    // Markers are ASCII words of at most six letters, so a cell is lower-cased by hand, without
    // ICU: this runs over every cell of a statement.
    const std::string_view text = textops::trimmed(cell);
    if (text.size() > 6) {
        return std::nullopt;
    }
    std::string word(text);
    std::transform(word.begin(), word.end(), word.begin(), textops::asciiLowercased);
    if (word == "d" || word == "dr" || word == "debit") {
        return TransactionSign::debit;
    }
    if (word == "c" || word == "cr" || word == "credit") {
        return TransactionSign::credit;
    }
    return std::nullopt;
}

} // namespace tallyfern
