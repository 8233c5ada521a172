#pragma once

// Reading the amount cells of a statement as exact decimals.
//
// Every "$" is removed, and the dollar's code "USD" before or after the number, and the text
// trimmed; what remains is an optional sign, digits with optional digit-group separators, and an
// optional decimal part. A number in parentheses, "(12.50)" or "(USD 12.50)", is negative, as bank
// exports write debits, and so is one with a minus or "DR" after it ("12.50-", "12.50 DR"); "CR"
// after it leaves it as it stands. Other currencies' signs and codes ("€", "£", "EUR") are not
// converted, so such cells give no value, and problemOf() says the amount is in another currency.
//
// Statements written with a decimal comma ("-12,50", "1.234,56") exist beside the usual decimal
// point. The mark is decided once per file from the cells that show it (a separator followed by
// one, two or four or more final digits); a file without such evidence uses the point. Group
// separators must then stand in their places (groups of three digits before the decimal mark,
// or the Indian two-digit groups), so a cell written in the other convention gives no value
// instead of being read a hundred times too large. A space (also a no-break or thin one) may
// stand for the group separator, as in "-1 234,56", where no other group separator is used.

#include "ExpenseFinder/ParsedTransaction.h"
#include "ExpenseFinder/StatementRowProblem.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

enum class DecimalMark { period, comma };

class StatementAmount {
public:
    // Cells longer than this are no amounts.
    static constexpr std::size_t kMaxLength = 64;

    [[nodiscard]] static std::optional<Decimal> read(std::string_view cell,
                                                     DecimalMark mark = DecimalMark::period);
    // Why a cell that read() gives no value for is no amount: noAmount for a blank cell,
    // otherCurrency for a number with another currency's sign or code, else unreadableAmount.
    [[nodiscard]] static StatementRowProblem problemOf(std::string_view cell,
                                                       DecimalMark mark = DecimalMark::period);

    // The decimal mark of a file from its amount cells (the comma only when more cells show a
    // decimal comma than a decimal point).
    [[nodiscard]] static DecimalMark
    decimalMarkOf(const std::vector<std::vector<std::string>>& rows,
                  const std::vector<std::size_t>& columns);

    // The direction a marker cell names ("DR"/"CR", "Debit"/"Credit", "D"/"C", in any letter
    // case), which some banks write beside an unsigned amount; nothing for any other text.
    [[nodiscard]] static std::optional<TransactionSign> markerSign(std::string_view cell);
};

} // namespace tallyfern
