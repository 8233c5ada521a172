#pragma once

// Why a data row of a statement gave no transaction although it is no card payment or deposit:
// the reader names every such row, by its line, instead of dropping it in silence.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tallyfern {

enum class StatementRowProblem : std::uint8_t {
    unclosedQuote,    // a quoted field never closes on its line
    strayQuote,       // a quote out of place, and the fields do not fit the header
    tooManyFields,    // values past the header's columns (an unquoted comma in a value)
    ambiguousAmount,  // an unquoted grouped amount that fits the columns joined and apart
    tooFewFields,     // fewer fields than the header names, or than the columns read need
    unreadableDate,   // the date cell is empty or no date in the file's pattern
    otherCurrency,    // the amount carries a currency sign or code other than the dollar's
    unreadableAmount, // the amount cell is no number
    tooLargeAmount,   // the amount is too large to show (isAmountTooLarge)
    noAmount,         // no amount at all (empty, or zero in both the debit and credit column)
    unclearDirection, // a direction the file does not give: no mark where its markers say both
                      // ways, or a mark that a column of one direction alone, under a header that
                      // names nothing, gives otherwise than the file's count of signs
    unclearType,      // a type phrase whose direction the file does not settle ("Payment" where
                      // nothing tells an account's file from a card's)
    typeAgainstSign,  // a type phrase that names the other direction than the amount's sign
    unclearSides,     // a running balance that parts the rows into two groups as large as each
                      // other, where nothing says which of them is spending
    balanceBroughtForward, // an opening balance's line, no transaction
};

// One row left out: the line it starts on (the text's first line is 1) and why.
struct LeftOutRow {
    std::size_t line = 0;
    StatementRowProblem problem = StatementRowProblem::unreadableAmount;

    friend bool operator==(const LeftOutRow&, const LeftOutRow&) = default;
};

// The rows of one analysed file that were left out, in line order.
struct FileLeftOutRows {
    std::string fileName;
    std::vector<LeftOutRow> rows;

    friend bool operator==(const FileLeftOutRows&, const FileLeftOutRows&) = default;
};

} // namespace tallyfern
