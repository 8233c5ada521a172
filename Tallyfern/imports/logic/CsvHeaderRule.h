#pragma once

// How a CSV import tells a header line from data, and which field holds which column. Each file
// format declares its columns once (a CsvFormat) and every reader applies the same rule:
//
// 1. No lines, or a first line that is blank after trimming: no header, fixed positions.
// 2. Otherwise the first line's fields, trimmed and lower-cased, are the header cells. Each
//    non-empty cell, left to right, goes to the column of the first leading alias found in it,
//    else to the first column (in the format's order) with an alias (in its order) found
//    anywhere in the cell. A cell whose column already has a position
//    is dropped, not offered to later columns; a cell with no alias is dropped.
// 3. Every required column placed: the first line is the header and data start on line 2.
// 4. Otherwise, fewer than `minimumKeywords` of the format's keywords occur in the lower-cased
//    first line: the first line is data, read at the fixed positions.
// 5. Otherwise the file is refused; the result names the required columns that are missing and
//    the reader turns them into its own message.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyfern::csv {

struct CsvColumn {
    std::vector<std::string> aliases; // lower-case, tried in order
    bool required = false;
    std::optional<std::size_t> fixedPosition; // where it stands in a file without a header
};

struct CsvFormat {
    std::vector<CsvColumn> columns; // in matching order
    std::vector<std::string> keywords;
    std::size_t minimumKeywords = 2;
    // Aliases tried before every column's own, each with the index of its column: a cell
    // "share price" is a price although "share" names the share count first.
    std::vector<std::pair<std::string, std::size_t>> leadingAliases = {};
};

struct CsvLayout {
    enum class Kind { header, noHeader, refused };
    Kind kind = Kind::noHeader;
    // One entry per column of the format: the field position, or nothing when absent.
    std::vector<std::optional<std::size_t>> positions;
    // Indexes into the format's columns of the required ones the header lacks (refused only).
    std::vector<std::size_t> missingRequired;

    // The index of the first line that holds data.
    [[nodiscard]] std::size_t dataStartIndex() const { return kind == Kind::header ? 1 : 0; }
    // One more than the largest position in use; 0 when none is.
    [[nodiscard]] std::size_t minimumFieldCount() const;
    // The positions of those of the format's `columns` that are present.
    [[nodiscard]] std::vector<std::size_t>
    positionsOf(std::initializer_list<std::size_t> columns) const;
};

// The header cells of one line matched to the format's columns (step 2): one entry per column.
[[nodiscard]] std::vector<std::optional<std::size_t>> matchHeaderCells(std::string_view line,
                                                                       const CsvFormat& format);

// The whole rule, on the file's lines.
[[nodiscard]] CsvLayout detectLayout(const std::vector<std::string_view>& lines,
                                     const CsvFormat& format);

} // namespace tallyfern::csv
