/*
 * Sums a proposal's spend and transaction count over its merchants at call time, so no stored
 * total can fall out of step when merchants are added or removed.
 */
#include "Tallyfern/review/logic/CandidateItem.h"

namespace tallyfern {

Decimal CandidateItem::totalSpend() const {
    Decimal total;
    for (const auto& merchant : merchants) {
        total += merchant.totalSpend;
    }
    return total;
}

int CandidateItem::transactionCount() const {
    int count = 0;
    for (const auto& merchant : merchants) {
        count += merchant.transactionCount;
    }
    return count;
}

std::optional<std::string> firstTag(const Item& item) {
    if (item.tagIds.empty()) {
        return std::nullopt;
    }
    return item.tagIds.front();
}

} // namespace tallyfern
