#pragma once

// One row of a progressive rate table: from `threshold` on, income is taxed at `rate`. The row
// neither sorts nor checks; the profile's validation and the calculators do.
// Stored keys: "id" (UUID text), "t" (threshold), "r" (rate); all written, missing ones read as a
// new id, 0 and 0 %.

#include "Model/Records/Percent.h"
#include "Model/Taxes/Uuid.h"
#include "Platform/Decimal.h"

namespace tallyfern {

struct TaxBracketRow {
    Uuid id;
    Decimal threshold;
    Percent rate;

    void encode(KeyedEncoder& encoder) const;
    static TaxBracketRow decode(const KeyedDecoder& decoder);

    friend bool operator==(const TaxBracketRow&, const TaxBracketRow&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::TaxBracketRow> {
    std::size_t operator()(const tallyfern::TaxBracketRow& row) const noexcept;
};
