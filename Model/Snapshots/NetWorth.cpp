#include "Model/Snapshots/NetWorth.h"

#include "Model/Snapshots/SnapshotSummary.h"

namespace tallyfern {

std::optional<Decimal> netWorthValue(const ItemSnapshot& row) {
    if (!row.summary()) {
        return std::nullopt;
    }
    // A holding without cost, price or count has no market value; it adds zero.
    return row.marketValue().value_or(Decimal());
}

Decimal netWorth(const ItemSnapshotRows& rows, Currency currency) {
    BalanceTotals totals;
    for (const auto& row : rows) {
        if (row && row->currency() == currency) {
            totals.add(*row);
        }
    }
    return totals.netWorth();
}

Decimal netWorth(const std::vector<ItemSnapshot>& rows, Currency currency) {
    BalanceTotals totals;
    for (const auto& row : rows) {
        if (row.currency() == currency) {
            totals.add(row);
        }
    }
    return totals.netWorth();
}

Decimal netWorthGroupAmount(ItemSubtype subtype, const Decimal& signedValue) {
    return isLiabilityKind(subtype) ? signedValue.negated() : signedValue;
}

Decimal netWorthContribution(ItemSubtype subtype, const Decimal& amount) {
    return isLiabilityKind(subtype) ? amount.negated() : amount;
}

} // namespace tallyfern
