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

} // namespace tallyfern
