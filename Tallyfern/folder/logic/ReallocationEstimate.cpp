#include "Tallyfern/folder/logic/ReallocationEstimate.h"

namespace tallyfern {
namespace {

// The holding's income in the period shown, per share; 0 without shares.
Decimal incomePerShare(const InvestmentRow& row) {
    return row.shares > Decimal(0) ? row.dividends / row.shares : Decimal(0);
}

// The row's price when it is in the holding's own currency and above zero.
std::optional<MarketPrice> usablePrice(const InvestmentRow& row) {
    if (!row.marketPrice || row.marketPrice->currency != row.item.currency ||
        row.marketPrice->price <= Decimal(0)) {
        return std::nullopt;
    }
    return row.marketPrice;
}

} // namespace

std::variant<ReallocationEstimate, std::string>
ReallocationEstimate::make(const InvestmentRow& sell, const InvestmentRow& buy,
                           const Decimal& sharesToSell, MonthQuarterYear::Column) {
    const auto sellPrice = usablePrice(sell);
    if (!sellPrice) {
        return sell.name + " has no current price, so there is no estimate.";
    }
    const auto buyPrice = usablePrice(buy);
    if (!buyPrice) {
        return buy.name + " has no current price, so there is no estimate.";
    }
    if (sellPrice->currency != buyPrice->currency) {
        return sell.name + " and " + buy.name + " are priced in different currencies.";
    }
    ReallocationEstimate estimate;
    estimate.currency = sellPrice->currency;
    estimate.sharesSold = sharesToSell;
    if (estimate.sharesSold < Decimal(0)) {
        estimate.sharesSold = Decimal(0);
    }
    if (estimate.sharesSold > sell.shares) {
        estimate.sharesSold = sell.shares > Decimal(0) ? sell.shares : Decimal(0);
    }
    estimate.proceeds = estimate.sharesSold * sellPrice->price;
    estimate.sharesBought = estimate.proceeds / buyPrice->price;
    estimate.dividendsGivenUp = estimate.sharesSold * incomePerShare(sell);
    estimate.dividendsGained = estimate.sharesBought * incomePerShare(buy);
    return estimate;
}

} // namespace tallyfern
