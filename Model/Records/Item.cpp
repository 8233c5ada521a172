#include "Model/Records/Item.h"

#include "Model/Records/IDGenerator.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <ostream>

namespace tallyfern {

Item Item::make(std::string folderId, std::string name, ItemSubtype subtype,
                std::optional<ShareHistory> shareHistory, std::optional<std::string> symbol,
                std::optional<std::string> navSymbol, std::optional<Decimal> navValue,
                std::optional<std::string> notes, std::vector<std::string> tagIds,
                Currency currency, AccountTaxStatus taxStatus, std::vector<Payment> payments) {
    Item item;
    item.itemId = IDGenerator::newID();
    item.folderId = std::move(folderId);
    item.subtype = subtype;
    item.shareHistory = shareHistory.value_or(defaultShareHistory(subtype));
    item.name = std::move(name);
    item.notes = std::move(notes);
    item.symbol = std::move(symbol);
    item.navSymbol = std::move(navSymbol);
    item.navValue = navValue;
    item.payments = std::move(payments);
    item.paymentCategory = defaultPaymentCategory(subtype);
    item.tagIds = std::move(tagIds);
    item.currency = currency;
    item.taxStatus = taxStatus;
    return item;
}

void Item::setPaymentCategory(std::optional<PaymentCategory> category) {
    const auto& supported = supportedPaymentCategories(subtype);
    if (category && std::find(supported.begin(), supported.end(), *category) != supported.end()) {
        paymentCategory = category;
    } else if (!category && supported.empty()) {
        paymentCategory = std::nullopt;
    } else {
        paymentCategory = defaultPaymentCategory(subtype);
    }
}

bool Item::isEffectivelyPaused(const Day& today) const {
    return hasPayments() && std::none_of(payments.begin(), payments.end(),
                                         [&today](const Payment& p) { return p.isActive(today); });
}

bool Item::isEffectivelyPaused(const Clock& clock) const {
    return isEffectivelyPaused(Day::today(clock));
}

bool Item::isValueTracked() const {
    return (shareHistory == ShareHistory::simple || shareHistory == ShareHistory::discrete) &&
           isBalanceKind(subtype);
}

std::optional<Decimal> Item::value(const std::optional<MarketPrice>& price) const {
    if (shareHistory == ShareHistory::none || !summary) {
        return std::nullopt;
    }
    if (shareHistory == ShareHistory::cumulative && summary->count.isZero()) {
        return std::nullopt;
    }
    Decimal result = summary->cost;
    if (price && price->currency == currency && !summary->count.isZero()) {
        result = summary->count * price->price;
    }
    if (isLiabilityKind(subtype)) {
        result = result.negated();
    }
    return result;
}

std::optional<GainLoss> Item::gainLoss(const std::optional<MarketPrice>& price) const {
    if (!price || !summary) {
        return std::nullopt;
    }
    const auto marketValue = value(price);
    if (!marketValue) {
        return std::nullopt;
    }
    return GainLoss::forHolding(currency, summary->count, summary->cost, *marketValue, *price);
}

AccountTaxStatus Item::defaultTaxStatus(const std::string& folderId,
                                        const std::vector<Item>& items) {
    std::optional<AccountTaxStatus> shared;
    for (const Item& item : items) {
        if (item.folderId != folderId) {
            continue;
        }
        if (shared && *shared != item.taxStatus) {
            return AccountTaxStatus::standardDefault;
        }
        shared = item.taxStatus;
    }
    return shared.value_or(AccountTaxStatus::standardDefault);
}

bool operator==(const Item& a, const Item& b) {
    // Every field but `modified`.
    return a.itemId == b.itemId && a.folderId == b.folderId && a.subtype == b.subtype &&
           a.shareHistory == b.shareHistory && a.name == b.name && a.notes == b.notes &&
           a.symbol == b.symbol && a.navSymbol == b.navSymbol && a.navValue == b.navValue &&
           a.payments == b.payments && a.summary == b.summary && a.taxRule == b.taxRule &&
           a.linkedItemId == b.linkedItemId && a.paymentCategory == b.paymentCategory &&
           a.annualDeduction == b.annualDeduction && a.editRule == b.editRule &&
           a.tagIds == b.tagIds && a.currency == b.currency && a.taxStatus == b.taxStatus;
}

std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << "Item(" << item.itemId << ", " << code(item.subtype) << ", \"" << item.name
               << "\")";
}

} // namespace tallyfern
