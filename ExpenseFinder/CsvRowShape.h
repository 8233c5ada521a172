#pragma once

// How the fields of a data row line up with a file's columns: the one rule that the statement
// reader and the CSV imports share.
//
// Empty fields past the header's last column are harmless: many exports end every line with a
// comma. A value past it means a comma inside an unquoted value split a cell in two, and the
// row cannot be read column by column. The exception is a grouping comma inside an unquoted
// amount ("-$1,234.50" becomes "-$1" and "234.50"): when the row's fields fit only if the pieces
// of an amount cell are joined again, they are joined.
//
// Joining is tried only in the amount columns, and only where a field holds the start of an
// amount (a sign, "$" or "(" and one to three digits) and the next ones whole digit groups ("234",
// then "567.89" or "567)"). A row whose extra field is empty fits both ways, joined or not
// ("…,-$1,234.50," under four columns): the file decides, by the width of its rows that hold no
// such pieces (its header line when it has none). A row no wider than that keeps its fields; a
// wider one is joined when that gives the width, and is otherwise ambiguous and not read, never
// guessed.
// A file without a header line and without such rows keeps its fields as written (its columns
// stand at fixed places).
//
// Rows whose quotes are out of place are taken as written: their fields cannot be trusted, and
// the readers name them for their quotes.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

enum class CsvRowFit {
    asWritten,       // the fields fit the columns as they are
    regrouped,       // the pieces of a grouped amount were joined, and the fields then fit
    extraValues,     // values past the header's columns, however the fields are joined
    ambiguousAmount, // an amount's pieces fit both joined and apart
};

struct CsvRowAlignment {
    CsvRowFit fit = CsvRowFit::asWritten;
    // A regrouped row's fields, its amount's pieces joined.
    std::vector<std::string> joinedFields;
    // For an ambiguous row, the amount as it would read joined ("-$1,234.50").
    std::string amountText;
};

class CsvRowShape {
public:
    // `headerWidth`: the fields of the header line, none for a file without one. `amountColumns`:
    // the columns whose cells are amounts.
    CsvRowShape(std::optional<std::size_t> headerWidth, std::vector<std::size_t> amountColumns);

    // The first pass over the file's data rows: every row is noted before any is aligned.
    void noteRow(const std::vector<std::string>& fields, bool strayQuote = false);

    // How the row's fields line up with the columns, with the joined fields where the rule above
    // joins an amount's pieces.
    [[nodiscard]] CsvRowAlignment align(const std::vector<std::string>& fields,
                                        bool strayQuote = false) const;

    // Whether a field past the first `width` holds anything but spaces.
    [[nodiscard]] static bool hasValuesPast(const std::vector<std::string>& fields,
                                            std::size_t width);

private:
    // The fields with an amount's pieces joined, or nothing when no amount column holds pieces.
    [[nodiscard]] std::optional<std::vector<std::string>>
    joined(const std::vector<std::string>& fields) const;
    [[nodiscard]] bool fits(const std::vector<std::string>& fields) const;
    // The width that rows without an amount's pieces have most often; none for a tie.
    [[nodiscard]] std::optional<std::size_t> usualWidth() const;

    std::optional<std::size_t> m_headerWidth;
    std::vector<std::size_t> m_amountColumns;         // sorted
    std::map<std::size_t, std::size_t> m_plainWidths; // width -> rows
};

} // namespace tallyfern
