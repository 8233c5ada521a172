#pragma once

// One line of the financial statement: the values of one item snapshot as the statement shows
// them. Every amount is in the line's own `currency`; nothing is converted.

#include "Model/Records/PaymentCategory.h"
#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Currency.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/AccountTaxStatus.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>

namespace tallyfern {

struct ReportItem {
    std::string name;
    ItemSubtype subtype = ItemSubtype::otherAsset;
    AccountTaxStatus taxStatus = AccountTaxStatus::standardDefault;
    Currency currency = Currency::USD;
    // The snapshot's market value: negative for debts, absent without a share summary.
    std::optional<Decimal> marketValue;
    // The share summary's cost and count; absent without a summary.
    std::optional<Decimal> costBasis;
    std::optional<Decimal> shareCount;
    std::optional<Decimal> marketPrice;
    // Market value less cost, for stock and crypto with a value and a non-zero cost only.
    std::optional<Decimal> gainLoss;
    // The yearly amount of the payments active on the snapshot's day; absent when zero.
    std::optional<Decimal> annualCashFlow;
    std::optional<PaymentCategory> paymentCategory;

    [[nodiscard]] static ReportItem fromSnapshot(const ItemSnapshot& snapshot);
};

} // namespace tallyfern
