#include "Model/Records/ShareSummary.h"

#include "Platform/Hashing.h"

#include <algorithm>

namespace tallyfern {
namespace {

ShareSummary latestEntry(const std::vector<Share>& shares) {
    const Share* latest = &shares.front();
    for (const Share& share : shares) {
        if (share.day() > latest->day()) {
            latest = &share;
        }
    }
    return ShareSummary{latest->day(), latest->day(), latest->count(), latest->cost(), 0};
}

ShareSummary sumOfEntries(const std::vector<Share>& shares) {
    ShareSummary summary{shares.front().day(), shares.front().day(), Decimal(), Decimal(), 0};
    for (const Share& share : shares) {
        summary.count += share.count();
        summary.cost += share.cost();
        summary.begin = std::min(summary.begin, share.day());
        summary.end = std::max(summary.end, share.day());
    }
    return summary;
}

} // namespace

std::optional<ShareSummary> ShareSummary::fromShares(const std::vector<Share>& shares,
                                                     ShareHistory history) {
    if (shares.empty()) {
        return std::nullopt;
    }
    switch (history) {
    case ShareHistory::discrete:
        return latestEntry(shares);
    case ShareHistory::cumulative:
        return sumOfEntries(shares);
    case ShareHistory::none:
    case ShareHistory::simple:
    case ShareHistory::log:
        break;
    }
    return std::nullopt;
}

Decimal ShareSummary::price() const {
    if (count > Decimal() && !cost.isZero()) {
        return cost / count;
    }
    return Decimal();
}

void ShareSummary::encode(KeyedEncoder& encoder) const {
    encoder.encode("b", begin);
    encoder.encode("e", end);
    encoder.encode("c", count);
    encoder.encode("k", cost);
    if (sharesBytes > 0) {
        encoder.encode("sb", sharesBytes);
    }
}

ShareSummary ShareSummary::decode(const KeyedDecoder& decoder) {
    ShareSummary summary;
    summary.begin = decoder.decode<Day>("b");
    summary.end = decoder.decode<Day>("e");
    summary.count = decoder.decode<Decimal>("c");
    summary.cost = decoder.decode<Decimal>("k");
    summary.sharesBytes = decoder.decodeIfPresent<std::int64_t>("sb").value_or(0);
    return summary;
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::ShareSummary>::operator()(
    const tallyfern::ShareSummary& summary) const noexcept {
    return tallyfern::HashBuilder()
        .add(summary.begin)
        .add(summary.end)
        .add(summary.count)
        .add(summary.cost)
        .value();
}
