#pragma once

// How the fields of a data row line up with a file's columns: the one rule that the statement
// reader and the CSV imports share. A row is read as written unless it or its file shows that it
// holds a split amount; then it is read the one way its fields and its file allow, and where two
// ways remain, the row is named, never guessed.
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
//   (a description) holding an unsigned amount start, wherever a join before it leaves the text:
//   "ORDER 5,100,250.00" may be "ORDER 5,100" and 250.00. Such a reading only casts doubt; it is
//   never the one read.
// A reading counts when it fits: no value past the header's last named column, no fewer fields
// than the reader needs, and in the reader's amount columns a cell that can be an amount (no word,
// no stray parenthesis, no "041"), filled where every row needs one.
//
// The plain rows are those no join applies to, quotes in place. The evidence that decides, in
// order:
// 1. The row as written. It is read so when it fits, ends where the file's lines end, and the
//    plain rows do not doubt it. Blank fields past the header's named columns are harmless (many
//    exports end every line with a comma) as far as the header line itself goes and no further
//    than the other plain rows. The plain rows doubt a number in a free-text column where they
//    hold words and no number, and digits that could end the amount before them in a column where
//    they hold no number written like them (words only, or only numbers with "$"; where none of
//    them writes the column, bare digits after an amount with "$" in a file whose amounts all
//    carry one). Their absence says nothing, and a file that writes an amount of 1,000 or more
//    without a grouping comma groups none of its amounts. A file that shows a grouped amount (a
//    group led by a zero, "093", a grouped amount in quotes, or a row that fits its header only
//    joined) is doubted wherever no plain row vouches for a value, as by a missing plain row,
//    and there only a row as wide as its header with a value in its last named column stands.
// 2. The row's own fields: exactly one reading that fits is read.
// 3. The plain rows' width. A reading that ends in a blank field past both the header's named
//    columns and the widest other plain row has a field no row of the file has, and is dropped.
//    Where rows may leave their last columns off (snapshot and tax-lot files), only plain rows
//    that write every column show that width. What a reading leaves empty proves nothing (a
//    balance or a note may be missing on any row), and a reading as wide as the plain rows proves
//    nothing either, since a joined one that leaves a column off is as wide. A row that fills its
//    named columns and runs into a blank field past every other plain row that fills them has a
//    comma in a value however it joins, and is named for its fields where no other reading fits.
// 4. What the reader takes. Where every reading left gives the reader the same values (a split
//    only in a balance it skips), the row is read.
// If one reading remains it is read; otherwise the row is ambiguous and named with the values two
// of its readings make.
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

    // The field the amount whose later piece `at` may be starts in.
    [[nodiscard]] static std::optional<std::size_t>
    amountStart(const std::vector<std::string>& fields, std::size_t at);

    // Whether a field past the first `width` holds anything but spaces.
    [[nodiscard]] static bool hasValuesPast(const std::vector<std::string>& fields,
                                            std::size_t width);

private:
    // The columns before `limit` that may hold amounts: the reader's, and every other that no
    // plain row holds a word in (a balance) and that is no free text.
    [[nodiscard]] std::vector<std::size_t> amountColumns(std::size_t limit) const;
    // Whether a row is plain: no join applies to it, its quotes are in place, and it has no
    // value past the header and no word in an amount column. `full`: it writes every column.
    [[nodiscard]] bool isPlain(const std::vector<std::string>& fields, const CsvQuotes& quotes) const;
    [[nodiscard]] bool isFull(const std::vector<std::string>& fields) const;
    // How far a row may run with blank fields past the header's named columns: as far as the
    // header line itself does, unless the plain rows show the file's lines ending sooner.
    [[nodiscard]] std::size_t blankTail(const CsvHeaderWidth& columns,
                                        std::optional<std::size_t> plainWidth) const;
    // Whether the row stands as written: it fits the columns, ends where the file's lines end,
    // and the plain rows do not doubt it.
    [[nodiscard]] bool standsAsWritten(const std::vector<std::string>& fields,
                                       const std::vector<std::size_t>& quotedFields,
                                       const CsvHeaderWidth& columns,
                                       std::optional<std::size_t> plainWidth, bool grouping) const;
    // Whether the file's plain rows doubt the row as written: a number in free text where they
    // have none, or digits that could end the amount before them where they hold no such value.
    // Without plain rows nothing doubts; in a file that does not group (`grouping` false) digits
    // are their own value.
    [[nodiscard]] bool doubtsAsWritten(const std::vector<std::string>& fields,
                                       const std::vector<std::size_t>& quotedFields,
                                       bool grouping) const;
    // Whether the file writes an amount of 1,000 or more without a grouping comma in one of
    // these columns: then it groups none.
    [[nodiscard]] bool writesUngrouped(const std::vector<std::size_t>& columns) const;

    struct PlainCells {
        bool numbers = false; // some plain row holds a number in the column
        bool words = false;   // some plain row holds something else there
        bool bare = false;    // some plain row holds a number without "$" there
    };
    struct AmountStyle {
        bool dollar = false; // some plain row writes a reader's amount with "$"
        bool bare = false;   // some plain row writes one without
    };
    struct PlainRows {
        std::size_t count = 0;
        std::size_t named = 0;  // the fields up to a value
        std::size_t fields = 0; // the most fields of one
    };

    CsvColumns m_columns; // amount and text columns sorted
    // The most fields of a row no join applies to (a plain row).
    std::optional<std::size_t> m_plainFields;
    // Plain rows, and those that write every column, by their fields: a row is no evidence of
    // its own width.
    std::map<std::size_t, std::size_t> m_plainWidths;
    std::map<std::size_t, std::size_t> m_fullPlainWidths;
    std::map<std::size_t, std::size_t> m_filledPlainWidths; // of those, the ones that fill the last
    std::map<std::size_t, PlainRows> m_plainRows; // by the fields up to their last value
    std::vector<PlainCells> m_plainCells; // by column
    AmountStyle m_amountStyle;
    std::vector<bool> m_ungrouped; // by column: some row writes 1,000 or more without a comma
    // Some row holds a piece only a grouped amount has (a group led by a zero, "093"), pieces
    // that fit the header only joined, or a grouped amount in quotes: the file groups amounts.
    bool m_grouped = false;
};

} // namespace tallyfern
