#include "ExpenseFinder/CsvTokenizer.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace tallyfern {
namespace {

enum class Mode {
    line,       // line break characters are ordinary
    spanning,   // records end at line breaks outside quotes; quoted fields may span them
    singleLine, // records end at every line break, inside quotes too
};

// Whether the ASCII character at `at` is a user-perceived character of its own. Of the rules
// that join characters into one, only three can touch a quote or a comma: a following extending
// mark, joiner or spacing mark, and a preceding prepended mark.
bool standsAlone(std::string_view text, std::size_t at) {
    if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80) {
        const char* next = text.data() + at + 1;
        const auto length = static_cast<int32_t>(std::min<std::size_t>(4, text.size() - at - 1));
        int32_t i = 0;
        UChar32 c = 0;
        U8_NEXT(next, i, length, c);
        if (c >= 0) {
            const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
            if (kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK) {
                return false;
            }
        }
    }
    if (at > 0 && static_cast<unsigned char>(text[at - 1]) >= 0x80) {
        const std::size_t back = std::min<std::size_t>(4, at);
        const char* start = text.data() + at - back;
        auto i = static_cast<int32_t>(back);
        UChar32 c = 0;
        U8_PREV(start, 0, i, c);
        if (c >= 0 && u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND) {
            return false;
        }
    }
    return true;
}

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// CR LF counts once.
std::size_t lineBreaksIn(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++count;
        }
    }
    return count;
}

// The next quote at or after `from` that stands alone, or, where line breaks end quoted fields,
// the next line break before it; the text's end when there is none.
std::size_t nextQuoteInQuotes(std::string_view text, std::size_t from, Mode mode) {
    const std::string_view stops = mode == Mode::singleLine ? "\"\r\n" : "\"";
    for (std::size_t at = text.find_first_of(stops, from); at != std::string_view::npos;
         at = text.find_first_of(stops, at + 1)) {
        if (text[at] != '"' || standsAlone(text, at)) {
            return at;
        }
    }
    return text.size();
}

struct Scan {
    CsvRecord record;
    std::size_t end = 0;        // past the record's line break, or the text's end
    std::size_t lineBreaks = 0; // inside quoted fields and the one ending the record
    bool unsoundSpan = false;   // a quoted field across line breaks did not close soundly
};

class RecordScanner {
public:
    RecordScanner(std::string_view text, std::size_t maxFields, Mode mode)
        : m_text(text), m_maxFields(std::max<std::size_t>(maxFields, 1)), m_mode(mode) {}

    Scan scan(std::size_t from) {
        m_at = from;
        bool ended = false;
        while (m_at < m_text.size() && !ended && !m_scan.unsoundSpan) {
            ended = m_state == State::quoted ? stepQuoted() : stepUnquoted();
        }
        if (m_state == State::quoted && !ended) {
            markUnclosed(); // the text ended inside quotes
        }
        endField();
        m_scan.end = m_at;
        return std::move(m_scan);
    }

private:
    enum class State { unquoted, quoted, closed };

    // Inside quotes: up to the next lone quote. Returns whether the record ended.
    bool stepQuoted() {
        const std::size_t stop = nextQuoteInQuotes(m_text, m_at, m_mode);
        const std::string_view content = m_text.substr(m_at, stop - m_at);
        if (m_mode == Mode::spanning) {
            const std::size_t lineBreaks = lineBreaksIn(content);
            m_scan.lineBreaks += lineBreaks;
            m_fieldLineBreaks += lineBreaks;
            if (m_fieldLineBreaks > CsvTokenizer::kMaxLineBreaksInField) {
                m_scan.unsoundSpan = true;
                return true;
            }
        }
        m_field.append(content);
        m_at = stop;
        if (stop == m_text.size()) {
            return false;
        }
        if (m_text[stop] != '"') { // a line break ends the line and the quoted field with it
            markUnclosed();
            endLine(stop);
            return true;
        }
        if (stop + 1 < m_text.size() && m_text[stop + 1] == '"' && standsAlone(m_text, stop + 1)) {
            m_field.push_back('"'); // a doubled quote inside quotes is one quote
            m_at = stop + 2;
        } else {
            m_state = State::closed;
            m_at = stop + 1;
        }
        return false;
    }

    // Outside quotes: up to the next comma, quote or line break. Returns whether the record ended.
    bool stepUnquoted() {
        const std::string_view specials = m_mode == Mode::line ? "\"," : "\",\r\n";
        const std::size_t stop = std::min(m_text.find_first_of(specials, m_at), m_text.size());
        const std::string_view plain = m_text.substr(m_at, stop - m_at);
        if (m_state == State::closed && !isBlank(plain)) {
            markStray(); // only spaces may follow a closing quote
        }
        m_field.append(plain);
        m_at = stop;
        if (stop == m_text.size()) {
            return false;
        }
        const char c = m_text[stop];
        if (c == '\n' || c == '\r') {
            endLine(stop);
            return true;
        }
        m_at = stop + 1;
        const bool alone = standsAlone(m_text, stop);
        if (c == ',' && alone && m_scan.record.fields.size() + 1 < m_maxFields) {
            endField();
            m_field.clear();
            m_state = State::unquoted;
            m_fieldLineBreaks = 0;
            return false;
        }
        if (c == '"' && alone && m_state == State::unquoted && isBlank(m_field)) {
            m_field.clear(); // spaces before an opening quote are no part of the value
            m_state = State::quoted;
            m_fieldLineBreaks = 0;
            return false;
        }
        // A quote anywhere else (an inch mark, a quote inside a value) is kept as written.
        if ((c == '"' && alone) || m_state == State::closed) {
            markStray();
        }
        m_field.push_back(c);
        return false;
    }

    void endField() {
        if (m_state != State::unquoted) {
            m_scan.record.quotedFields.push_back(m_scan.record.fields.size());
        }
        m_scan.record.fields.push_back(std::move(m_field));
    }

    void endLine(std::size_t at) {
        m_at = at + (m_text.substr(at, 2) == "\r\n" ? 2 : 1);
        ++m_scan.lineBreaks;
    }

    void markStray() {
        m_scan.record.strayQuote = true;
        if (m_fieldLineBreaks > 0) {
            m_scan.unsoundSpan = true; // the quotes across the line break were no field's
        }
    }

    void markUnclosed() {
        m_scan.record.unclosedQuote = true;
        markStray();
    }

    std::string_view m_text;
    std::size_t m_maxFields;
    Mode m_mode;
    Scan m_scan;
    std::string m_field;
    State m_state = State::unquoted;
    std::size_t m_at = 0;
    // Line breaks inside the current (or last closed) quoted field.
    std::size_t m_fieldLineBreaks = 0;
};

} // namespace

CsvRecord CsvTokenizer::splitLine(std::string_view line, std::size_t maxFields) {
    return RecordScanner(line, maxFields, Mode::line).scan(0).record;
}

CsvTokenizer::CsvTokenizer(std::string_view text, std::size_t maxFields)
    : m_text(text), m_maxFields(maxFields),
      // Many exports lead with a byte-order mark; it belongs to no field.
      m_at(text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0) {}

CsvRecord CsvTokenizer::next() {
    Scan scan = RecordScanner(m_text, m_maxFields, Mode::spanning).scan(m_at);
    if (scan.unsoundSpan) {
        scan = RecordScanner(m_text, m_maxFields, Mode::singleLine).scan(m_at);
    }
    m_line = m_nextLine;
    m_nextLine += scan.lineBreaks;
    m_at = scan.end;
    return std::move(scan.record);
}

} // namespace tallyfern
