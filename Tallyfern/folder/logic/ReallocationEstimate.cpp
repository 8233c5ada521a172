/*
 * Checks both prices first, then limits the shares to sell and derives the proceeds, the shares
 * bought and the dividends, each from the figure before it. Prices of zero or less are turned away
 * early, so the later division by the buying price has a positive divisor.
 */
#include "Tallyfern/folder/logic/ReallocationEstimate.h"

namespace tallyfern {
namespace {

// The holding's income in the period shown, per share; 0 without shares.
Decimal incomePerShare(const InvestmentRow& row) {
    // The check avoids a division by zero; 40 of dividends on 100 shares gives 0.4 a share.
    return row.shares > Decimal(0) ? row.dividends / row.shares : Decimal(0);
}

// The row's price when it is in the holding's own currency and above zero; otherwise why not.
std::variant<MarketPrice, std::string> usablePrice(const InvestmentRow& row) {
    if (!row.marketPrice || row.marketPrice->price <= Decimal(0)) {
        return row.name + " has no current price, so there is no estimate.";
    }
    if (row.marketPrice->currency != row.currency) {
        return row.name + " is priced in " + std::string(code(row.marketPrice->currency)) +
               ", not in " + std::string(code(row.currency)) + ", so there is no estimate.";
    }
    return *row.marketPrice;
}

} // namespace

std::variant<ReallocationEstimate, std::string>
ReallocationEstimate::make(const InvestmentRow& sell, const InvestmentRow& buy,
                           const Decimal& sharesToSell, MonthQuarterYear::Column) {
    const auto sellPriced = usablePrice(sell);
    if (const auto* reason = std::get_if<std::string>(&sellPriced)) {
        return *reason;
    }
    const auto buyPriced = usablePrice(buy);
    if (const auto* reason = std::get_if<std::string>(&buyPriced)) {
        return *reason;
    }
    const MarketPrice* sellPrice = &std::get<MarketPrice>(sellPriced);
    const MarketPrice* buyPrice = &std::get<MarketPrice>(buyPriced);
    // Each price is in its own holding's currency by now, so this compares the two holdings.
    if (sellPrice->currency != buyPrice->currency) {
        return sell.name + " and " + buy.name + " are priced in different currencies.";
    }
    ReallocationEstimate estimate;
    estimate.currency = sellPrice->currency;
    estimate.sharesSold = sharesToSell;
    // Asking for 50 of 30 shares sells 30, asking for -5 sells none, and so does a holding with
    // negative shares.
    if (estimate.sharesSold < Decimal(0)) {
        estimate.sharesSold = Decimal(0);
    }
    if (estimate.sharesSold > sell.shares) {
        estimate.sharesSold = sell.shares > Decimal(0) ? sell.shares : Decimal(0);
    }
    // Selling 10 shares at 50 brings 500, which buys 20 at 25. Fractions of a share are kept, not
    // rounded.
    estimate.proceeds = estimate.sharesSold * sellPrice->price;
    estimate.sharesBought = estimate.proceeds / buyPrice->price;
    estimate.dividendsGivenUp = estimate.sharesSold * incomePerShare(sell);
    estimate.dividendsGained = estimate.sharesBought * incomePerShare(buy);
    return estimate;
}

} // namespace tallyfern
