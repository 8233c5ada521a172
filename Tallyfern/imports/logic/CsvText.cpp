#include "Tallyfern/imports/logic/CsvText.h"

#include "Model/Records/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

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

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Walks the characters of the line and splits it; `character` is one user-perceived character.
class FieldSplitter {
public:
    explicit FieldSplitter(std::size_t maxFields)
        : m_maxFields(std::max<std::size_t>(maxFields, 1)) {}

    void add(std::string_view character) {
        if (character == "\"") {
            m_quoted = !m_quoted;
        } else if (character == "," && !m_quoted && m_fields.size() + 1 < m_maxFields) {
            m_fields.push_back(std::move(m_current));
            m_current.clear();
        } else {
            m_current.append(character);
        }
    }
    std::vector<std::string> finish() {
        m_fields.push_back(std::move(m_current));
        return std::move(m_fields);
    }

private:
    std::size_t m_maxFields;
    std::vector<std::string> m_fields;
    std::string m_current;
    bool m_quoted = false;
};

void splitByGraphemes(std::string_view line, FieldSplitter& splitter) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText* text = utext_openUTF8(nullptr, line.data(), static_cast<int64_t>(line.size()), &status);
    if (U_FAILURE(status) || !iterator || !text) {
        utext_close(text);
        // Without break data every byte of a quote or comma still stands alone.
        for (const char c : line) {
            splitter.add(std::string_view(&c, 1));
        }
        return;
    }
    iterator->setText(text, status);
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
         start = end, end = iterator->next()) {
        splitter.add(
            line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    }
    utext_close(text);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digitRun(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - from;
}

std::string withoutCharacters(std::string_view text, std::string_view removed) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (removed.find(c) == std::string_view::npos) {
            result.push_back(c);
        }
    }
    return result;
}

} // namespace

std::vector<std::string_view> splitLines(std::string_view text, std::size_t maxLines) {
    std::vector<std::string_view> lines;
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

std::vector<std::string> parseCSVLine(std::string_view line, std::size_t maxFields) {
    FieldSplitter splitter(maxFields);
    if (isAscii(line)) {
        // Every ASCII character is a character of its own (lines hold no "\r\n").
        for (std::size_t i = 0; i < line.size(); ++i) {
            splitter.add(line.substr(i, 1));
        }
    } else {
        splitByGraphemes(line, splitter);
    }
    return splitter.finish();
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

std::optional<Decimal> parseAmount(std::string_view text) {
    std::string cleaned = trimmed(withoutCharacters(text, "$,"));
    if (cleaned.empty()) {
        return std::nullopt;
    }
    if (cleaned.size() >= 2 && cleaned.front() == '(' && cleaned.back() == ')') {
        cleaned = "-" + cleaned.substr(1, cleaned.size() - 2);
    }
    const auto prefix = leadingDecimal(cleaned);
    if (!prefix) {
        return std::nullopt;
    }
    return prefix->value;
}

std::string trimmed(std::string_view text) {
    return unicode_text::trimmingSpacesAndTabs(text);
}

std::string lowercased(std::string_view text) {
    return unicode_text::lowercased(text);
}

} // namespace tallyfern::csv
