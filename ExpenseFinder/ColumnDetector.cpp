#include "ExpenseFinder/ColumnDetector.h"

#include "ExpenseFinder/CsvRowShape.h"
#include "ExpenseFinder/StatementAmount.h"
#include "ExpenseFinder/TextOps.h"
#include "ExpenseFinder/TextPattern.h"

#include <algorithm>
#include <initializer_list>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tallyfern {
namespace {

bool contains(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}

bool containsAny(std::string_view name, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view part) { return contains(name, part); });
}

bool isNumericCharacter(UChar32 c) {
    return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool canStartAmount(std::string_view value) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(value.data());
    int32_t at = 0;
    UChar32 first = 0;
    U8_NEXT(data, at, static_cast<int32_t>(value.size()), first);
    return first == '$' || first == '-' || first == '(' || first == ',' ||
           (first >= 0 && u_isdigit(first));
}

// The date pattern matches at most 12 digits and separators and a final line break; \d takes
// any Unicode digit, up to four bytes long. Longer cells cannot match and skip the matcher.
constexpr std::size_t kLongestDateBytes = 13 * 4;

// The highest total that reaches `minimum`, earliest position on ties, among the columns not yet
// `taken`; the one chosen is taken.
std::optional<std::size_t> takeBest(const std::vector<int>& scores, std::vector<std::size_t>& taken,
                                    int minimum) {
    int best = minimum - 1;
    std::optional<std::size_t> chosen;
    for (std::size_t position = 0; position < scores.size(); ++position) {
        if (scores[position] > best &&
            std::find(taken.begin(), taken.end(), position) == taken.end()) {
            best = scores[position];
            chosen = position;
        }
    }
    if (chosen) {
        taken.push_back(*chosen);
    }
    return chosen;
}

int dateHeaderScore(std::string_view name) {
    return contains(name, "date")                                                       ? 3
           : containsAny(name, {"posted", "posting", "effective", "booking", "valuta"}) ? 1
                                                                                        : 0;
}

int creditHeaderScore(std::string_view name) {
    return textops::isOneOf(name, {"credit", "deposit", "refund"}) ? 3
           : contains(name, "credit") && !contains(name, "card")   ? 2
                                                                   : 0;
}

} // namespace

bool ColumnDetector::looksLikeDescription(std::string_view value) {
    return textops::containsLetter(value) && textops::characterCount(value) >= 6;
}

int ColumnDetector::descriptionHeaderScore(std::string_view name) {
    if (contains(name, "merchant")) {
        return 4;
    }
    if (containsAny(name, {"description", "payee", "narrative", "particulars"})) {
        return 3;
    }
    if (containsAny(name, {"details", "remarks", "reference", "beneficiary", "recipient"}) ||
        name == "name") {
        return 2;
    }
    return textops::isOneOf(name, {"memo", "text", "note"}) ? 1 : 0;
}

int ColumnDetector::amountHeaderScore(std::string_view name) {
    if (containsAny(name, {"amount", "sum", "value", "withdrawal", "charge"}) || name == "debit") {
        return 3;
    }
    return contains(name, "betrag") ? 2 : 0;
}

int ColumnDetector::categoryHeaderScore(std::string_view name) {
    return name == "category"                                                    ? 3
           : containsAny(name, {"categor", "classification"})                    ? 2
           : textops::isOneOf(name, {"type", "transaction", "transaction type"}) ? 1
                                                                                 : 0;
}

bool ColumnDetector::looksLikeCategory(std::string_view value) {
    if (!textops::containsLetter(value) || textops::containsCodePoint(value, isNumericCharacter)) {
        return false;
    }
    const std::size_t count = textops::characterCount(value);
    return count >= 3 && count <= 29;
}

bool ColumnDetector::looksLikeDate(std::string_view value) {
    static const TextPattern pattern(R"(^\d{1,4}[/\-\.]\d{1,2}([/\-\.]\d{2,4})?$)",
                                     TextPattern::Case::sensitive);
    return value.size() <= kLongestDateBytes && pattern.finds(textops::fromUtf8(value));
}

bool ColumnDetector::looksLikeAmount(std::string_view value) {
    // The pattern is anchored at the start; a cell that cannot begin a match skips the matcher.
    if (value.empty() || !canStartAmount(value)) {
        return false;
    }
    static const TextPattern pattern(R"(^[\$\-\(]?[\d,]+\.?\d*\)?$)", TextPattern::Case::sensitive);
    return pattern.finds(textops::fromUtf8(value));
}

ColumnDetector::ColumnLayout ColumnDetector::detect(const Row& header,
                                                    std::span<const Row> sampleRows) {
    const std::size_t width = header.size();
    std::vector<int> date(width), description(width), amount(width), credit(width), category(width);
    for (std::size_t i = 0; i < width; ++i) {
        const std::string lowered = textops::lowercased(header[i]);
        const std::string_view name = textops::trimmed(lowered);
        date[i] = 3 * dateHeaderScore(name);
        description[i] = 3 * descriptionHeaderScore(name);
        amount[i] = 3 * amountHeaderScore(name);
        credit[i] = 3 * creditHeaderScore(name);
        category[i] = 3 * categoryHeaderScore(name);
    }
    for (const Row& row : sampleRows.first(std::min(sampleRows.size(), kSampledRows))) {
        for (std::size_t i = 0; i < std::min(width, row.size()); ++i) {
            const std::string_view value = textops::trimmed(row[i]);
            date[i] += looksLikeDate(value) ? 1 : 0;
            // A debit/credit marker ("Credit") is no description, however long.
            description[i] +=
                looksLikeDescription(value) && !StatementAmount::markerSign(value) ? 1 : 0;
            // Digits after an unquoted grouping comma ("234.50" of "-$1,234.50") are no amount.
            amount[i] += looksLikeAmount(value) && !CsvRowShape::continuesAmount(row, i) ? 1 : 0;
            category[i] += looksLikeCategory(value) ? 1 : 0;
        }
    }

    ColumnLayout layout;
    std::vector<std::size_t> taken;
    layout.dateColumn = takeBest(date, taken, 1);
    layout.amountColumn = takeBest(amount, taken, 1);
    layout.creditColumn = takeBest(credit, taken, 2);
    layout.descriptionColumn = takeBest(description, taken, 1);
    layout.categoryColumn = takeBest(category, taken, 2);
    return layout;
}

} // namespace tallyfern
