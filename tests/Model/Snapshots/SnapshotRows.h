#pragma once

// Small builders of rows for the snapshot tests.

#include "Model/Pipelines/ItemSnapshot.h"

#include <optional>
#include <string>

namespace tallyfern::testrows {

inline const Day kPrior(2025, 3, 3);
inline const Day kCurrent(2025, 3, 10);
inline const Day kToday(2025, 3, 10);

inline ItemSnapshot holding(const std::string& id, ItemSubtype subtype, Decimal count, Decimal cost,
                            std::optional<Decimal> price, const Day& day = kCurrent,
                            AccountTaxStatus status = AccountTaxStatus::standardDefault,
                            Currency currency = Currency::USD) {
    std::optional<MarketPrice> market;
    if (price) {
        market = MarketPrice{*price, currency};
    }
    return ItemSnapshot(id, id, subtype, status, day, id, ShareSummary{day, day, count, cost, 0},
                        market, currency, {}, std::nullopt, std::nullopt, std::nullopt, {});
}

inline ItemSnapshot balance(const std::string& id, ItemSubtype subtype, Decimal amount,
                            const Day& day = kCurrent, Currency currency = Currency::USD) {
    return ItemSnapshot::balance(id, id, subtype, currency, day, amount);
}

inline ItemSnapshot flow(const std::string& id, const std::string& name, ItemSubtype subtype,
                         Decimal yearly, PaymentCategory category, const Day& day = kCurrent,
                         Currency currency = Currency::USD) {
    return ItemSnapshot::flow(id, name, subtype, currency, day, yearly, category);
}

} // namespace tallyfern::testrows
