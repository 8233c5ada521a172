#pragma once

// How the fields of a data row line up with a file's columns: the one rule that the statement
// reader and the CSV imports share. A comma inside an unquoted value splits its cell; in a
// grouped amount ("-$1,234.50" becomes "-$1" and "234.50") the split can be undone, since such an
// amount has a strict shape: a start ("(", a sign and "$" as amounts lead with, one to three
// digits, the first no zero), then whole groups of three digits, the last of which may carry the
// decimals and the closing parenthesis. Quoted fields are whole values, never pieces.
//
// The file decides once, from all its rows, before any row is read:
// - Whether it quotes a grouped amount. Then it writes its grouped amounts in quotes, as
//   spreadsheets save them: its unquoted commas separate values, it joins nothing, and each row is
//   read as written.
// - Its width: the header's named columns (a reader's fixed columns without one), or that of its
//   widest plain row (one no join applies to), a blank it leaves before its last field counted
//   as a column (a balance left blank); without plain rows, the width most rows have with every
//   amount joined.
// - Its line ending: blank fields past the width end its lines as far as its plain rows run
//   blank past it; where plain rows fill the width and none runs past, no blank past it does.
//   Without plain rows, as far as any row runs blank past it.
// - Whether it groups. Against: an amount of 1,000 or more written without a grouping comma. For:
//   a cell that cannot stand as written ("(1" of "(1,412.95)", a group led by zero), wherever it
//   stands, and, where nothing speaks against, bare digits after an amount in a column other
//   rows write with "$" and never bare, where their own column is not so written. One row's
//   shape is no evidence for another.
// A reading of a row (as written, with pieces joined, or, in a row in question, with a free text
// taking an amount's start) fits when it has no value past the width, the fields its reader
// needs, an amount where the reader reads one, no piece that cannot stand as written, and ends
// where the file's lines end. Under a header or a reader's fixed columns, a row with values past
// them reads as written too where its reader reads past them. Then every row follows the
// decision:
// - Where nothing shows grouping, a row that fits as written is read so; one whose only reading
//   is joined is read joined, unless the file shows evidence against; any other is named.
// - Where a cell cannot stand as written, a row that reads one way is read, and a row that reads
//   two ways is named with two of its readings.
// - Where only digits unlike their column show grouping, a row is joined where one join fits.
// A free text holding an amount's start is never read, only named. Readings that give the reader
// the same values (a split in a balance it skips) are one. A plain row alone in running blank
// past the width is named for it where its text could hold a comma and a space ("CHECK, 1043")
// and, as written, it puts a number where plain rows hold words. Rows with a quote out of place
// are no evidence for other rows; a row whose quoted field never closes is taken as written.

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
    // The fixed positions of a reader's columns rather than a line of the file: no trailing comma
    // of its own shows how the file's lines end.
    bool fixed = false;

    // The width of a header line's cells; a line whose cells are all blank names them all.
    [[nodiscard]] static CsvHeaderWidth of(const std::vector<std::string>& cells);
    // A width of `count` columns, every one named: the fixed positions of a reader's columns in a
    // file without a header.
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
    // Every column the reader takes a value from; none named: every column.
    std::vector<std::size_t> readColumns;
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
    // A regrouped row's fields, its amount's pieces joined.
    std::vector<std::string> joinedFields;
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

// What a file decided about itself (CsvRowShape's rule).
struct CsvFileDecision {
    // None for a file without a header line and without plain rows: then no width holds.
    std::optional<CsvHeaderWidth> width;
    // How far blank fields past the width run where they end the file's lines; none: they do not.
    std::optional<std::size_t> lineWidth;
    bool groups = false;               // evidence for grouping, as far as it counts
    bool unstandable = false;          // of that, a cell that cannot stand as written
    bool ungrouped = false;            // evidence against
    bool quoted = false;               // a grouped amount in quotes: the file joins nothing
    std::vector<std::size_t> joinable; // sorted: the columns whose pieces may join
};

class CsvRowShape {
public:
    // Decides for the file from all of its data rows.
    CsvRowShape(CsvColumns columns, const std::vector<CsvRowView>& rows);

    // What the file decided about itself.
    [[nodiscard]] const CsvFileDecision& decision() const { return m_decision; }

    // How the row's fields line up with the columns, with the joined fields where the file's
    // decision joins an amount's pieces.
    [[nodiscard]] CsvRowAlignment align(const std::vector<std::string>& fields,
                                        const CsvQuotes& quotes = {}) const;

    // Whether the field at `at` can be a later piece of an unquoted grouped amount that starts in
    // the field before it ("234.50" after "-$1").
    [[nodiscard]] static bool continuesAmount(const std::vector<std::string>& fields,
                                              std::size_t at);

    // The field the amount whose later piece `at` may be starts in.
    [[nodiscard]] static std::optional<std::size_t>
    amountStart(const std::vector<std::string>& fields, std::size_t at);

    // Whether a field past the first `width` holds anything but spaces.
    [[nodiscard]] static bool hasValuesPast(const std::vector<std::string>& fields,
                                            std::size_t width);

private:
    struct RowEvidence {
        bool strong = false; // a cell that reads only joined, a group led by zero
        bool weak = false;   // digits unlike a "$" amount's column
    };
    // What the row's readings say for grouping under the decided width and line ending.
    [[nodiscard]] RowEvidence evidenceOf(const std::vector<std::string>& fields,
                                         const CsvQuotes& quotes) const;
    [[nodiscard]] bool isPlain(const std::vector<std::string>& fields, const CsvQuotes& quotes,
                               const std::vector<std::size_t>& joinable,
                               std::optional<std::size_t> limit) const;
    // The width, the columns that may join and the line ending; then the grouping evidence.
    void decideWidth(const std::vector<CsvRowView>& rows);
    void decideGrouping(const std::vector<CsvRowView>& rows);
    // Whether a plain row alone runs blank past the width where its free text could hold a
    // comma.
    [[nodiscard]] bool loneBlankTail(const std::vector<std::string>& fields,
                                     const CsvQuotes& quotes) const;

    CsvColumns m_columns; // amount and text columns sorted
    CsvFileDecision m_decision;
    std::size_t m_plainTails = 0; // plain rows that run blank past the width
    // By column: the plain rows that hold a word, a number there.
    std::vector<std::size_t> m_words;
    std::vector<std::size_t> m_numbers;
    // By column: the rows that write a number with "$" there, and without.
    std::vector<std::size_t> m_dollarNumbers;
    std::vector<std::size_t> m_bareNumbers;
    std::size_t m_bareAmounts = 0; // bare numbers in the reader's amount columns
};

} // namespace tallyfern
