#pragma once

// The summary of an item's share or balance history that the item carries, so that nobody has
// to read the history to know the current position: the days it covers, the current count and
// cost, and the byte size of the share file it was computed from (0 without a file), which lets
// the document reader notice a file that no longer matches.
//
// Equality and hashing cover begin, end, count and cost; sharesBytes takes no part.
// Stored form: "b", "e" (day texts), "c", "k" (decimal texts), all required, and "sb" only when
// greater than 0 (absent reads as 0).

#include "Model/Records/Share.h"
#include "Model/Records/ShareType.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tallyfern {

struct ShareSummary {
    Day begin;
    Day end;
    Decimal count;
    Decimal cost;
    std::int64_t sharesBytes = 0;

    // The summary of a history: discrete gives its latest entry (the first of the latest day),
    // cumulative the sums from the earliest to the latest day; an empty list and the other kinds
    // give none. sharesBytes is 0; whoever stores the summary fills it in.
    [[nodiscard]] static std::optional<ShareSummary> fromShares(const std::vector<Share>& shares,
                                                                ShareHistory history);

    // cost ÷ count for a positive count and a cost other than 0; else 0.
    [[nodiscard]] Decimal price() const;

    void encode(KeyedEncoder& encoder) const;
    static ShareSummary decode(const KeyedDecoder& decoder);

    friend bool operator==(const ShareSummary& a, const ShareSummary& b) {
        return a.begin == b.begin && a.end == b.end && a.count == b.count && a.cost == b.cost;
    }
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::ShareSummary> {
    std::size_t operator()(const tallyfern::ShareSummary& summary) const noexcept;
};
