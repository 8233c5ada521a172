#include "Tallyfern/imports/logic/CsvText.h"

#include "Model/Records/UnicodeText.h"
#include "Tallyfern/components/logic/AmountEntry.h"

#include <algorithm>

namespace tallyfern::csv {
namespace {

// The length of the newline character starting at `i`, or 0 when there is none.
std::size_t newlineLength(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r') {
        return 1;
    }
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
        return 2; // NEL
    }
    if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
         static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
        return 3; // LS, PS
    }
    return 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// In ASCII text the tab and the space are the only characters trimming removes.
std::string_view trimmedAscii(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::size_t digitRun(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - from;
}

CsvQuotes quotesOf(const CsvLine& line) {
    return {line.strayQuote, line.unclosedQuote, line.quotedFields};
}

} // namespace

std::vector<std::string_view> splitLines(std::string_view text, std::size_t maxLines) {
    std::vector<std::string_view> lines;
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = newlineLength(text, i)) {
            lines.push_back(text.substr(start, i - start));
            if (lines.size() > maxLines) {
                return lines;
            }
            i += length;
            start = i;
        } else {
            ++i;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

CsvLine splitCSVLine(std::string_view line, std::size_t maxFields) {
    return CsvTokenizer::splitLine(line, maxFields);
}

std::vector<std::string> parseCSVLine(std::string_view line, std::size_t maxFields) {
    return splitCSVLine(line, maxFields).fields;
}

std::optional<DecimalPrefix> leadingDecimal(std::string_view text) {
    std::size_t at = 0;
    std::string number;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        if (text[at] == '-') {
            number.push_back('-');
        }
        ++at;
    }
    const std::size_t whole = digitRun(text, at);
    number.append(whole ? text.substr(at, whole) : "0");
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        fraction = digitRun(text, at + 1);
        if (whole || fraction) {
            ++at;
        }
        if (fraction) {
            number.push_back('.');
            number.append(text.substr(at, fraction));
            at += fraction;
        }
    }
    if (!whole && !fraction) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponentAt = at + 1;
        if (exponentAt < text.size() && (text[exponentAt] == '-' || text[exponentAt] == '+')) {
            ++exponentAt;
        }
        if (const std::size_t digits = digitRun(text, exponentAt)) {
            // Past six digits the exponent lies far outside the decimal range anyway.
            if (digits > 6) {
                return std::nullopt;
            }
            number.append("e");
            number.append(text.substr(at + 1, exponentAt + digits - at - 1));
            at = exponentAt + digits;
        }
    }
    const auto value = Decimal::parseScientific(number);
    if (!value || value->isNaN()) {
        return std::nullopt;
    }
    return DecimalPrefix{*value, at};
}

namespace {

// Whether the digits before the decimal point are plain, or grouped by commas in threes
// ("1,234,567"); an empty text is plain.
bool hasPlainOrGroupedDigits(std::string_view digits) {
    if (digits.find(',') == std::string_view::npos) {
        return digitRun(digits, 0) == digits.size();
    }
    const std::size_t first = digits.find(',');
    if (first == 0 || first > 3 || digitRun(digits, 0) != first) {
        return false;
    }
    for (std::size_t at = first; at < digits.size(); at += 4) {
        if (digits[at] != ',' || digitRun(digits, at + 1) != 3) {
            return false;
        }
    }
    return (digits.size() - first) % 4 == 0;
}

} // namespace

std::optional<Decimal> parseAmount(std::string_view field) {
    std::string storage;
    std::string_view rest = trimmed(field, storage);
    bool negative = false;
    if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')') {
        negative = true;
        rest = rest.substr(1, rest.size() - 2);
    }
    // A sign and a dollar sign, in either order, may lead the number: "-$40", "$-40".
    bool signed_ = false;
    bool dollar = false;
    for (int lead = 0; lead < 2 && !rest.empty(); ++lead) {
        if ((rest.front() == '-' || rest.front() == '+') && !signed_ && !negative) {
            signed_ = true;
            negative = rest.front() == '-';
            rest.remove_prefix(1);
        } else if (rest.front() == '$' && !dollar) {
            dollar = true;
            rest.remove_prefix(1);
        }
    }
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || !hasPlainOrGroupedDigits(whole) ||
        digitRun(fraction, 0) != fraction.size()) {
        return std::nullopt;
    }
    std::string number = negative ? "-" : "";
    for (const char c : whole) {
        if (c != ',') {
            number.push_back(c);
        }
    }
    if (number.size() == (negative ? 1U : 0U)) {
        number.push_back('0');
    }
    if (!fraction.empty()) {
        number.push_back('.');
        number.append(fraction);
    }
    const auto value = Decimal::parseScientific(number);
    if (!value || value->isNaN()) {
        return std::nullopt;
    }
    return value;
}

// Most files are ASCII, read here without the round trip through UTF-16 that the Unicode rules
// take; on ASCII both give the same text.
std::string trimmed(std::string_view text) {
    return isAscii(text) ? std::string(trimmedAscii(text))
                         : unicode_text::trimmingSpacesAndTabs(text);
}

std::string_view trimmed(std::string_view text, std::string& storage) {
    if (isAscii(text)) {
        return trimmedAscii(text);
    }
    storage = unicode_text::trimmingSpacesAndTabs(text);
    return storage;
}

std::string lowercased(std::string_view text) {
    if (!isAscii(text)) {
        return unicode_text::lowercased(text);
    }
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::string strayQuoteIssue() {
    return "A double quote is out of place (an inch mark, or a quote inside a value); write it "
           "as two quotes inside a quoted value";
}

std::string extraFieldsIssue(std::size_t found, std::size_t columns, bool headerLine) {
    return "Too many fields (found " + std::to_string(found) +
           (headerLine ? ", the header has " : ", a file without a header has ") +
           std::to_string(columns) + ")";
}

std::string amountTooLargeIssue(std::string_view fieldName) {
    std::string issue(fieldName);
    if (!issue.empty() && issue.front() >= 'a' && issue.front() <= 'z') {
        issue.front() = static_cast<char>(issue.front() - 'a' + 'A');
    }
    return issue + ": " + kAmountTooLargeText;
}

std::string ambiguousAmountIssue(std::string_view amountText,
                                 const std::vector<std::vector<std::string>>& readings) {
    const auto readingText = [](const std::vector<std::string>& values) {
        if (values.size() == 1) {
            return std::string("one amount");
        }
        std::string text = "the values";
        for (std::size_t at = 0; at < values.size(); ++at) {
            text += (at == 0 ? " \"" : at + 1 == values.size() ? " and \"" : ", \"") +
                    values[at] + "\"";
        }
        return text;
    };
    const std::string choice = readings.size() == 2
                                   ? readingText(readings[0]) + " or " + readingText(readings[1])
                                   : "one amount or two values";
    return "Could not tell whether \"" + std::string(amountText) + "\" is " + choice +
           "; write amounts that hold a comma in quotes";
}

std::vector<std::string> lineIssues(const CsvLine& line, const CsvRowAlignment& alignment,
                                    const DataLineColumns& file) {
    std::vector<std::string> issues;
    if (line.strayQuote) {
        issues.push_back(strayQuoteIssue());
    }
    if (alignment.fit == CsvRowFit::extraValues && file.columns.header) {
        issues.push_back(
            extraFieldsIssue(line.fields.size(), file.columns.header->named, file.headerLine));
    }
    if (alignment.fit == CsvRowFit::ambiguousAmount) {
        issues.push_back(ambiguousAmountIssue(alignment.amountText, alignment.readings));
    }
    return issues;
}

std::vector<std::string> lineIssues(const CsvLine& line, std::optional<std::size_t> headerWidth) {
    DataLineColumns file;
    if (headerWidth) {
        file.columns.header = CsvHeaderWidth{*headerWidth, *headerWidth};
    }
    const CsvRowShape shape(file.columns, {{line.fields, quotesOf(line)}});
    return lineIssues(line, shape.align(line.fields, quotesOf(line)), file);
}

std::vector<DataLine> dataLines(const std::vector<std::string_view>& lines, std::size_t first,
                                const DataLineColumns& file) {
    std::vector<DataLine> data;
    std::vector<CsvLine> splits;
    for (std::size_t index = first; index < lines.size(); ++index) {
        std::string storage;
        const std::string_view line = trimmed(lines[index], storage);
        if (line.empty()) {
            continue;
        }
        CsvLine split = splitCSVLine(line, ImportLimits::kMaxFields + 1);
        data.push_back({index + 1, {}, {}, split.fields.size() > ImportLimits::kMaxFields});
        if (data.back().tooWide) {
            split = {};
        }
        splits.push_back(std::move(split));
    }
    // The file decides from every line before any is lined up.
    std::vector<CsvRowView> views;
    views.reserve(splits.size());
    for (std::size_t at = 0; at < splits.size(); ++at) {
        if (!data[at].tooWide) {
            views.push_back({splits[at].fields, quotesOf(splits[at])});
        }
    }
    const CsvRowShape shape(file.columns, views);
    for (std::size_t at = 0; at < data.size(); ++at) {
        if (data[at].tooWide) {
            continue;
        }
        CsvLine& split = splits[at];
        CsvRowAlignment alignment = shape.align(split.fields, quotesOf(split));
        data[at].issues = lineIssues(split, alignment, file);
        data[at].fields = alignment.fit == CsvRowFit::regrouped ? std::move(alignment.joinedFields)
                                                                : std::move(split.fields);
    }
    return data;
}

std::size_t headerWidth(std::string_view headerLine) {
    return parseCSVLine(trimmed(headerLine), ImportLimits::kMaxFields + 1).size();
}

CsvHeaderWidth headerColumns(std::string_view headerLine) {
    return CsvHeaderWidth::of(parseCSVLine(trimmed(headerLine), ImportLimits::kMaxFields + 1));
}

} // namespace tallyfern::csv
