#pragma once

// Small builders of item rows and tags for the statement tests. Every row is named after its id.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Tag.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern::reporttest {

inline const Day kDay(2025, 3, 14);

inline Decimal dec(std::string_view text) {
    return Decimal::precise(text);
}

// A recorded amount (a balance, asset or debt; debts are given as positive amounts owed).
inline ItemSnapshot account(const std::string& name, ItemSubtype subtype, std::string_view amount,
                            Currency currency = Currency::USD) {
    return ItemSnapshot::balance(name, name, subtype, currency, kDay, dec(amount));
}

// A holding of `count` units bought for `cost`, priced at `price` when given.
inline ItemSnapshot holding(const std::string& name, ItemSubtype subtype, std::string_view count,
                            std::string_view cost, std::optional<std::string_view> price,
                            AccountTaxStatus status = AccountTaxStatus::standardDefault,
                            Currency currency = Currency::USD) {
    std::optional<MarketPrice> market;
    if (price) {
        market = MarketPrice{dec(*price), currency};
    }
    return ItemSnapshot(name, name, subtype, status, kDay, std::nullopt,
                        ShareSummary{kDay, kDay, dec(count), dec(cost), 0}, market, currency, {},
                        std::nullopt, std::nullopt, std::nullopt, {});
}

// A holding without any share summary.
inline ItemSnapshot bareHolding(const std::string& name,
                                AccountTaxStatus status = AccountTaxStatus::standardDefault) {
    return ItemSnapshot(name, name, ItemSubtype::stock, status, kDay, std::nullopt, std::nullopt,
                        std::nullopt, Currency::USD, {}, std::nullopt, std::nullopt, std::nullopt,
                        {});
}

// An income or expense of `yearly` a year (one regular payment), carrying `tagIds`.
inline ItemSnapshot flow(const std::string& name, ItemSubtype subtype, std::string_view yearly,
                         std::vector<std::string> tagIds = {}, Currency currency = Currency::USD) {
    const auto category =
        itemType(subtype) == ItemType::income ? PaymentCategory::income : PaymentCategory::expense;
    const ItemSnapshot base =
        ItemSnapshot::flow(name, name, subtype, currency, kDay, dec(yearly), category);
    return ItemSnapshot(name, name, subtype, base.taxStatus(), kDay, std::nullopt, std::nullopt,
                        std::nullopt, currency, base.payments(), category, std::nullopt,
                        std::nullopt, std::move(tagIds));
}

// An income or expense whose payments all ended before the statement's day.
inline ItemSnapshot endedFlow(const std::string& name, ItemSubtype subtype) {
    const Payment ended(name + "-pay", PaymentPurpose::general, Day(2020, 1, 1), Day(2021, 1, 1),
                        Payment::Occurs::monthlyLastWeekday(), std::nullopt,
                        Payment::Basis::yearlyFixed, dec("1200"), std::nullopt);
    return ItemSnapshot(name, name, subtype, AccountTaxStatus::standardDefault, kDay, std::nullopt,
                        std::nullopt, std::nullopt, Currency::USD, {ended}, PaymentCategory::income,
                        std::nullopt, std::nullopt, {});
}

inline Tag tag(const std::string& id, const std::string& name, std::int64_t sortOrder,
               TagKind kind = TagKind::category(ItemSubtype::expense)) {
    Tag result;
    result.tagId = id;
    result.name = name;
    result.sortOrder = sortOrder;
    result.kind = kind;
    return result;
}

} // namespace tallyfern::reporttest
