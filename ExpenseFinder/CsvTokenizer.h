#pragma once

// Cuts comma-separated text into records of fields, by the one quoting rule that the statement
// reader and the import sheets share:
// - A double quote opens a quoted field only as the field's first character (spaces and tabs
//   before it are dropped). Inside, two quotes stand for one, and the next lone quote closes it.
// - Any other quote (an inch mark, a quote in mid-value, text after a closing quote, a quote that
//   never closes) is kept as it stands, and its record is marked: its fields may not be what the
//   writer meant, and the reader decides whether the row can still be read.
// - Characters are user-perceived characters: a quote or a comma carrying a combining mark (or
//   led by a prepended one) is an ordinary character.
// Fields are not trimmed. Nothing here fails or throws, whatever the bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

struct CsvRecord {
    std::vector<std::string> fields;
    // A quote stood out of place, or never closed.
    bool strayQuote = false;
    // A quoted field ran to the end of its line (or of the text) without closing.
    bool unclosedQuote = false;
    // The fields that opened with a quote, in order.
    std::vector<std::size_t> quotedFields;

    friend bool operator==(const CsvRecord&, const CsvRecord&) = default;
};

// The UTF-8 byte-order mark, which many exports write before their first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class CsvTokenizer {
public:
    // A quoted field spanning more line breaks than this is taken for a stray quote.
    static constexpr std::size_t kMaxLineBreaksInField = 100;

    // The fields of one line, never an empty list; line break characters in it are ordinary.
    // Splitting stops after `maxFields` fields: the last one then holds the rest of the line.
    [[nodiscard]] static CsvRecord splitLine(std::string_view line,
                                             std::size_t maxFields = SIZE_MAX);

    // Reads a whole text, record by record. A record ends at a line break outside quotes (CR, LF,
    // or CR LF as one). A quoted field may span line breaks (an address in one cell) when it
    // closes soundly: its closing quote followed, spaces aside, by a comma, a line break or the
    // end. One that does not (a quote never closed, text after its closing quote, more than
    // kMaxLineBreaksInField line breaks) is a stray quote instead: its line is the record, the
    // quoted field holding the rest of it, and the next line starts anew. Records have at most
    // `maxFields` fields, as splitLine() cuts them; a leading byte-order mark is skipped.
    explicit CsvTokenizer(std::string_view text, std::size_t maxFields = SIZE_MAX);

    [[nodiscard]] bool atEnd() const { return m_at >= m_text.size(); }
    // The next record; call only when not at the end.
    [[nodiscard]] CsvRecord next();
    // The line the record that next() gave last starts on; the text's first line is 1.
    [[nodiscard]] std::size_t lineNumber() const { return m_line; }

private:
    std::string_view m_text;
    std::size_t m_maxFields;
    std::size_t m_at = 0;
    std::size_t m_line = 0;
    std::size_t m_nextLine = 1;
};

} // namespace tallyfern
