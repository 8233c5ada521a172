#pragma once

// Some banks write every amount as a magnitude and give its direction in a column of its own:
// "DR"/"CR", "D"/"C" or "Debit"/"Credit", in any letter case. Such a column is recognised by its
// values, since its header ("DR/CR", "Debit/Credit", "Type", "Indicator", none at all) varies from
// bank to bank: every non-empty cell must be a marker. Where both directions occur it says each
// row's. A column that names one direction on every row may be something else: a card-type column
// says "Debit" on every row, deposits and refunds included, and a one-letter "C" is also how some
// exports mark a cleared transaction (so one-letter markers count as both directions only where
// the column holds both letters). It speaks only for amounts that carry no sign of their own, and
// only as far as its header names the markers ("Dr/Cr", "Debit/Credit"); a column whose header
// names another thing ("Card Type", "Cleared", "Status") is that thing, whatever its cells.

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

    struct Found {
        std::size_t column = 0;
        bool bothWays = false; // both directions occur
        bool named = false;    // its header names the markers
    };

    // The direction a marker cell names, or nothing for any other text.
    [[nodiscard]] static std::optional<TransactionSign> markerSign(std::string_view cell);

    // Whether the cells of `column` in `rows` are all markers, empty cells aside, and one at least.
    [[nodiscard]] static bool holdsMarkers(const std::vector<const Row*>& rows, std::size_t column);

    // The first column, not among `taken` nor under a header that names another thing, whose
    // cells in `rows` are all markers (empty cells aside) of both directions; else the first of
    // one direction.
    [[nodiscard]] static std::optional<Found> find(const std::vector<const Row*>& rows,
                                                   const Row& header,
                                                   const std::vector<std::size_t>& taken);
};

} // namespace tallyfern
