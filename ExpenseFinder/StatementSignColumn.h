#pragma once

// Some banks write every amount as a magnitude and give its direction in a column of its own:
// "DR"/"CR", "D"/"C" or "Debit"/"Credit", in any letter case. Such a column is recognised by its
// values alone, since its header ("DR/CR", "Type", "Indicator", none at all) varies from bank to
// bank: every non-empty cell must be a marker, and both directions must occur. A column that
// names one direction on every row is no sign column: a card-type column says "Debit" on every
// row, deposits and refunds included, and a one-letter "C" is also how some exports mark a
// cleared transaction (so one-letter markers count only where the column holds both letters).

#include "ExpenseFinder/ParsedTransaction.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class StatementSignColumn {
public:
    using Row = std::vector<std::string>;

    // The direction a marker cell names, or nothing for any other text.
    [[nodiscard]] static std::optional<TransactionSign> markerSign(std::string_view cell);

    // The first column, not among `taken`, whose cells are all markers (empty cells aside) of both
    // directions.
    [[nodiscard]] static std::optional<std::size_t> find(const std::vector<Row>& rows,
                                                         const std::vector<std::size_t>& taken);
};

} // namespace tallyfern
