#pragma once

// How the fields of a data row line up with a file's columns: the one rule that the statement
// reader and the CSV imports share. A row is read the one way its fields and its file allow;
// where two ways remain, the row is named, never guessed.
//
// A comma inside an unquoted value splits its cell. In an amount ("-$1,234.50" becomes "-$1" and
// "234.50") the split can be undone, because a grouped amount has a strict shape: a start ("(", a
// sign and "$" as amounts lead with, then one to three digits, the first no zero) and whole groups
// of three digits, the last of which may carry the decimals and the closing parenthesis. Quoted
// fields are whole values, never pieces. So a row has these readings:
// - as written;
// - with the pieces of a grouped amount joined again in any amount column, as far as its groups
//   go: the reader's amount columns, and any other column where no plain row (below) holds a word
//   (a balance the reader skips splits as easily);
// - where a reading is in question anyway, with a free text right before a reader's amount column
//   (a description) holding an unsigned amount start: "ORDER 5,100,250.00" may be "ORDER 5,100"
//   and 250.00. Such a reading only casts doubt; it is never the one read.
// A reading counts when it fits: no value past the header's last named column (blank fields there
// are harmless: many exports end every line with a comma, and a header ending in a comma names no
// column there), no fewer fields than the reader needs, and in the reader's amount columns a cell
// that can be an amount (no word, no stray parenthesis, no "041"), filled where every row needs
// one.
//
// The evidence that decides, in order:
// 1. The header. A row as wide as its header with a value in its last named column is read as
//    written: its fields are the columns. Unless the file's plain rows (those no join applies to,
//    quotes in place) make that doubtful: a number in a free-text column where they have none, or
//    digits that could end the amount before them in a column where they hold no number written
//    like them (nothing, words only, or only numbers with "$" while these have none).
// 2. The row's own fields: exactly one reading that fits is read.
// 3. The plain rows' width. A reading that ends in a blank field past both the header and the
//    widest plain row has a field no row of the file has, and is dropped. Where rows may leave
//    their last columns off (snapshot and tax-lot files), only plain rows that write every column
//    show that width. What a reading leaves empty proves nothing (a balance or a note may be
//    missing on any row), and a reading as wide as the plain rows proves nothing either, since a
//    joined one that leaves a column off is as wide.
// If one reading remains it is read; otherwise the row is ambiguous and named.
// A file without a header line takes its width from the fixed order of its reader's columns, or,
// where it has none, from the width most of its plain rows have; without plain rows every reading
// fits and evidence 3 says nothing.
//
// Rows with a quote out of place follow the same rule but are no evidence for other rows; a row
// whose quoted field never closes is taken as written, its fields having run together.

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

    // The width of a header line's cells; a line whose cells are all blank names them all.
    [[nodiscard]] static CsvHeaderWidth of(const std::vector<std::string>& cells);
    // A width of `count` columns, every one named: the fixed positions of a reader's columns in a
    // file without a header.
    [[nodiscard]] static CsvHeaderWidth columns(std::size_t count) { return {count, count}; }
};

// The columns of a file as the rule needs them.
struct CsvColumns {
    // None for a file without a header line and without fixed positions.
    std::optional<CsvHeaderWidth> header;
    std::size_t requiredFields = 0; // the fewest fields a row needs to be read
    std::vector<std::size_t> amountColumns;
    std::vector<std::size_t> neededAmounts; // of those, the ones every row must fill
    std::vector<std::size_t> textColumns;   // free text, which may hold a comma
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
    // For an ambiguous row, the amount as it would read joined ("-$1,234.50").
    std::string amountText;
};

// What the quotes of a row did.
struct CsvQuotes {
    bool stray = false;                    // a quote stood out of place
    bool unclosed = false;                 // a quoted field never closed
    std::vector<std::size_t> quotedFields; // sorted
};

class CsvRowShape {
public:
    explicit CsvRowShape(CsvColumns columns);

    // The first pass over the file's data rows: every row is noted before any is aligned.
    void noteRow(const std::vector<std::string>& fields, const CsvQuotes& quotes = {});

    // How the row's fields line up with the columns, with the joined fields where the rule above
    // joins an amount's pieces.
    [[nodiscard]] CsvRowAlignment align(const std::vector<std::string>& fields,
                                        const CsvQuotes& quotes = {}) const;

    // The header's width, or for a file without a header, the one its plain rows give (none
    // without plain rows).
    [[nodiscard]] std::optional<CsvHeaderWidth> width() const;

    // Whether the field at `at` can be a later piece of an unquoted grouped amount that starts in
    // the field before it ("234.50" after "-$1").
    [[nodiscard]] static bool continuesAmount(const std::vector<std::string>& fields,
                                              std::size_t at);

    // Whether a field past the first `width` holds anything but spaces.
    [[nodiscard]] static bool hasValuesPast(const std::vector<std::string>& fields,
                                            std::size_t width);

private:
    // The columns before `limit` that may hold amounts: the reader's, and every other that no
    // plain row holds a word in (a balance) and that is no free text.
    [[nodiscard]] std::vector<std::size_t> amountColumns(std::size_t limit) const;
    // Whether the row's width alone settles it: as wide as the header, a value in its last named
    // column, each amount column holding one.
    [[nodiscard]] bool settledAsWritten(const std::vector<std::string>& fields,
                                        const std::vector<std::size_t>& quotedFields,
                                        const CsvHeaderWidth& columns) const;
    // Whether the file's plain rows doubt the row as written: a number in free text where they
    // have none, or digits that could end the amount before them where they hold no such value.
    [[nodiscard]] bool doubtsAsWritten(const std::vector<std::string>& fields,
                                       const std::vector<std::size_t>& quotedFields) const;

    struct PlainCells {
        bool numbers = false; // some plain row holds a number in the column
        bool words = false;   // some plain row holds something else there
        bool bare = false;    // some plain row holds a number without "$" there
    };
    struct PlainRows {
        std::size_t count = 0;
        std::size_t fields = 0; // the most fields of one
    };

    CsvColumns m_columns; // amount and text columns sorted
    // The most fields of a row no join applies to, and such rows by the fields up to their last
    // value.
    std::optional<std::size_t> m_plainFields;
    std::optional<std::size_t> m_fullPlainFields; // of those that write every column
    std::map<std::size_t, PlainRows> m_plainRows;
    std::vector<PlainCells> m_plainCells; // by column
};

} // namespace tallyfern
