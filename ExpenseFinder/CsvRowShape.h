#pragma once

// How the fields of a data row line up with a file's columns: the one rule that the statement
// reader and the CSV imports share. An unquoted comma splits its cell, so a grouped amount may
// reach the row in pieces ("-$1,234.50" as "-$1" and "234.50") that a reading joins again.
//
// A row reads as its fields stand, one to a column, unless the file itself says otherwise.
// Where two readings fit and the file does not decide between them, the row is named with both;
// a reading the file contradicts is never taken. The file speaks once, from all its rows,
// before any row is read (CsvFileDecision); a quoted field is a value whole, never a piece.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// How many fields a header line has, and how many up to its last named column.
struct CsvHeaderWidth {
    std::size_t named = 0;
    std::size_t fields = 0;
    bool fixed = false; // a reader's columns, not a line: no trailing comma shows how lines end

    // The width of a header line's cells; a line whose cells are all blank names them all.
    [[nodiscard]] static CsvHeaderWidth of(const std::vector<std::string>& cells);
    // A reader's `count` fixed columns, every one named, in a file without a header.
    [[nodiscard]] static CsvHeaderWidth columns(std::size_t count) { return {count, count, true}; }
};

// The columns of a file as the rule needs them.
struct CsvColumns {
    // None for a file without a header line and without fixed positions.
    std::optional<CsvHeaderWidth> header;
    std::size_t requiredFields = 0; // the fewest fields a row needs to be read
    std::vector<std::size_t> amountColumns;
    std::vector<std::size_t> neededAmounts; // of those, the ones every row must fill
    std::vector<std::size_t> textColumns;   // free text, which may hold a comma
    std::vector<std::size_t> readColumns;   // the ones the reader takes values from; none: all
    // Whether the reader names a row with values past the header rather than reading past them.
    bool namesExtraValues = false;
};

enum class CsvRowFit {
    asWritten,       // the fields fit the columns as they are
    regrouped,       // the pieces of a grouped amount were joined, and the fields then fit
    extraValues,     // values past the header's columns, however the fields are joined
    ambiguousAmount, // an amount's pieces fit the columns in more than one way
};

struct CsvRowAlignment {
    CsvRowFit fit = CsvRowFit::asWritten;
    std::vector<std::string> joinedFields; // a regrouped row's, its amount's pieces joined
    // For an ambiguous row, the fields in question as written ("-$1,234.50"), and the values two
    // of its readings make of them ({"-$1,234.50"} and {"-$1", "234.50"}).
    std::string amountText;
    std::vector<std::vector<std::string>> readings;
};

// What the quotes of a row did.
struct CsvQuotes {
    bool stray = false;                    // a quote stood out of place
    bool unclosed = false;                 // a quoted field never closed
    std::vector<std::size_t> quotedFields; // sorted
};

// One data row of a file as the rule sees it.
struct CsvRowView {
    const std::vector<std::string>& fields;
    CsvQuotes quotes;
};

// What a file says of itself (CsvRowShape's rule). Its plain rows (rows no join applies to)
// show its width, the kind of value each column holds and where its lines end; the rest is
// evidence for or against joining, by which every row's readings are weighed. A row adds a word
// of its own only where, as written, it fits neither the header nor its file's lines, and writes
// an amount as one sum of money is ("$" before the first piece, cents after the last).
struct CsvFileDecision {
    // None for a file without a header line and without plain rows: then no width holds.
    std::optional<CsvHeaderWidth> width;
    // How far blank fields past the width run where they end the file's lines; none: they do not.
    std::optional<std::size_t> lineWidth;
    // Whether rows show that blank: plain rows running blank past the width, or, without plain
    // rows, every row running past it alike; or every line ends at the width in its empty memo.
    // Where none shows it, blanks a row leaves past the width are that row's own line ending.
    bool lineShown = false;
    // For: a cell that stands as no value ("(1" of "(1,412.95)", a group led by zero where no
    // text stands), or digits unlike their column (bare beside amounts written with "$").
    bool groups = false;
    bool unstandable = false; // of that, a cell that stands as no value
    bool ungrouped = false;   // against: a figure of 1,000 or more written without a comma
    // A grouped amount in quotes: the file quotes every one, as spreadsheets do, so its bare
    // commas part values and nothing joins.
    bool quoted = false;
    std::vector<std::size_t> joinable; // sorted: the columns whose pieces may join
    std::vector<std::size_t> texts;    // sorted: the columns that may hold a text ("007")
};

class CsvRowShape {
public:
    using Fields = std::vector<std::string>; // a data row's, as its unquoted commas cut them

    // Decides for the file from all of its data rows.
    CsvRowShape(CsvColumns columns, const std::vector<CsvRowView>& rows);

    [[nodiscard]] const CsvFileDecision& decision() const { return m_decision; }

    // How the row's fields line up with the columns, with the joined fields where the file's
    // decision joins an amount's pieces.
    [[nodiscard]] CsvRowAlignment align(const Fields& fields, const CsvQuotes& quotes = {}) const;

    // Whether the field at `at` can be a later piece of an unquoted grouped amount that starts in
    // the field before it ("234.50" after "-$1").
    [[nodiscard]] static bool continuesAmount(const Fields& fields, std::size_t at) {
        return amountStart(fields, at).has_value();
    }

    // Whether the field at `at` can be a piece of an unquoted grouped amount, its first ("-$1" of
    // "-$1,234.50") or a later one: as written, it says nothing of its column.
    [[nodiscard]] static bool isAmountPiece(const Fields& fields, std::size_t at) {
        return continuesAmount(fields, at) || amountStart(fields, at + 1) == at;
    }

    // The field the amount whose later piece `at` may be starts in. A quoted field (`quoted`,
    // sorted) is a value whole: it is no piece, and no amount runs through it.
    [[nodiscard]] static std::optional<std::size_t>
    amountStart(const Fields& fields, std::size_t at, const std::vector<std::size_t>& quoted = {});

    // Whether a field past the first `width` holds anything but spaces.
    [[nodiscard]] static bool hasValuesPast(const Fields& fields, std::size_t width);

    // The text `span` fields from `at` on make, joined again at the commas that split them.
    [[nodiscard]] static std::string joinedPieces(const Fields& fields, std::size_t at,
                                                  std::size_t span);

private:
    struct RowEvidence {
        bool strong = false; // a cell that reads only joined, a group led by zero
        bool weak = false;   // digits unlike a "$" amount's column
    };
    // What the row's readings say for grouping under the decided width and line ending.
    [[nodiscard]] RowEvidence evidenceOf(const Fields& fields, const CsvQuotes& quotes) const;
    [[nodiscard]] bool isPlain(const Fields& fields, const CsvQuotes& quotes,
                               const std::vector<std::size_t>& joinable, std::size_t named) const;
    // The width, the columns that may join and the line ending; then the grouping evidence.
    void decideWidth(const std::vector<CsvRowView>& rows);
    void decideGrouping(const std::vector<CsvRowView>& rows);
    // Whether every line fills the header exactly, ending in its empty memo (its last column, a
    // text), but wider rows that joining an amount's pieces into one sum with cents brings back.
    [[nodiscard]] bool linesEndInMemo(const std::vector<CsvRowView>& rows) const;
    // Whether a plain row alone runs blank past the width, where its text could hold a comma.
    [[nodiscard]] bool loneBlankTail(const Fields& fields, const CsvQuotes& quotes) const;
    // The alignment the file's decision gives a row, before its own quotes and line ending are
    // weighed against a reading it leaves standing as written.
    [[nodiscard]] CsvRowAlignment alignAsDecided(const Fields& fields,
                                                 const CsvQuotes& quotes) const;
    // The row named for two readings where the file contradicts it as written or cannot confirm
    // it: a blank past the width that ends no other line, or a bare number where it quotes texts.
    [[nodiscard]] std::optional<CsvRowAlignment> doubtedAsWritten(const Fields& fields,
                                                                  const CsvQuotes& quotes) const;
    // Without a header, the row named for its two readings where, as written, it holds more
    // values after its text than any plain row does, and its amount's bare groups of three joined
    // bring it back to theirs.
    [[nodiscard]] std::optional<CsvRowAlignment> widerThanItsFile(const Fields& fields,
                                                                  const CsvQuotes& quotes) const;

    CsvColumns m_columns; // amount and text columns sorted
    CsvFileDecision m_decision;
    std::size_t m_plainTails = 0; // plain rows that run blank past the width
    // By column: the plain rows that hold a word, a number there.
    std::vector<std::size_t> m_words, m_numbers;
    // By column: the rows that write a number with "$" there, and without.
    std::vector<std::size_t> m_dollarNumbers, m_bareNumbers;
    std::size_t m_bareAmounts = 0; // bare numbers in the reader's amount columns
    // Without a header, the width of the plain rows that hold no amount typed bare as the
    // file's quoted ones are (a sign or "$" first, cents last).
    std::size_t m_untypedWidth = 0;
    // By column: the rows that quote a text there, and that write a value there unquoted. A
    // file that quotes a number, or leaves a word unquoted, does not quote by kind.
    std::vector<std::size_t> m_quotedTexts, m_looseValues;
    bool m_quotesByKind = false;
    bool m_tailEndsLines = false; // whether a blank past the width ends the file's lines
    // Without a header, the most values a plain row holds after its text: a comma in a
    // description moves its own line's values, not the file's.
    std::optional<std::size_t> m_valuesAfterText;
};

} // namespace tallyfern
