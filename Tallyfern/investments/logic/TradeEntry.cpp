/*
 * Holds a trade while it is typed, checks it and converts it for the share store. An entry starts
 * blank for today or from an existing share, is compared with the market price if one is usable,
 * and leaves through shareData. Count and price stay optional so that "not typed yet" differs from
 * zero, and the sign of a sale is added only on the way out.
 */
#include "Tallyfern/investments/logic/TradeEntry.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/investments/logic/InvestmentText.h"

#include <algorithm>

namespace tallyfern {

const char* label(TradeDateMode mode) {
    return mode == TradeDateMode::tradeDate ? "Trade Date" : "Trade Year";
}

TradeEntry TradeEntry::forNewTrade(const Day& today) {
    TradeEntry entry;
    entry.day = today;
    // The year is filled in date mode too, so that switching to year mode starts from the same
    // year.
    entry.yearValue = today.year();
    return entry;
}

TradeEntry TradeEntry::fromShare(const Share& share) {
    TradeEntry entry;
    if (!share.count().isZero()) {
        // The sign is dropped here, so whoever saves the entry must pass it back to shareData.
        entry.count = share.count().abs();
    }
    if (!share.price().isZero()) {
        entry.price = share.price();
    }
    entry.day = share.day();
    entry.yearValue = share.day().year();
    entry.dateMode =
        share.yearOnly().value_or(false) ? TradeDateMode::tradeYear : TradeDateMode::tradeDate;
    return entry;
}

bool TradeEntry::isValid() const {
    // Stricter than refusal: a missing value makes the entry invalid but gives no message, so an
    // untouched form cannot be confirmed yet shows no error.
    return count && price && *count > Decimal() && *price > Decimal();
}

std::optional<std::string> TradeEntry::refusal() const {
    if (count && !(*count > Decimal())) {
        return "The number of shares must be above zero.";
    }
    if (price && !(*price > Decimal())) {
        return "The price per share must be above zero.";
    }
    return std::nullopt;
}

std::optional<Decimal> TradeEntry::priceDifferencePercent(const std::optional<MarketPrice>& market,
                                                          Currency itemCurrency) const {
    if (!price || !(*price > Decimal())) {
        return std::nullopt;
    }
    // The market price is the divisor below, so zero has to be excluded as well as a foreign
    // currency.
    if (!market || market->currency != itemCurrency || !(market->price > Decimal())) {
        return std::nullopt;
    }
    // Negative when the typed price is lower: 150 against 180 is -30 / 180 * 100, about -16.7.
    return (*price - market->price) / market->price * Decimal(100);
}

bool TradeEntry::needsPriceApproval(const std::optional<MarketPrice>& market,
                                    Currency itemCurrency) const {
    const auto difference = priceDifferencePercent(market, itemCurrency);
    // The limit itself passes: against a market of 100, a price of 105 needs no approval and
    // 105.01 does.
    return difference && difference->abs() > Decimal(kPriceTolerancePercent);
}

std::string TradeEntry::priceWarningMessage(const std::optional<MarketPrice>& market,
                                            Currency itemCurrency,
                                            const CurrencyFormatter& formatter) const {
    const auto difference = priceDifferencePercent(market, itemCurrency);
    if (!difference) {
        return {};
    }
    const char* direction = *difference > Decimal() ? "above" : "below";
    // The word carries the direction, so the number is written without its sign. The market can be
    // read here because a difference exists only when there is a quote.
    return "The entered price is " + fixedPlaces(difference->abs(), 1) + "% " + direction +
           " the current market price of " +
           formatter.format(market->currency, market->price, true) + ".";
}

Day TradeEntry::entryDay() const {
    // Year mode stands for January 1 of that year; the year-only flag passed along in shareData
    // tells it from a real trade on that day.
    return entryYearOnly() ? Day(yearValue, 1, 1) : day;
}

std::optional<ShareData> TradeEntry::shareData(bool negative) const {
    if (!count || !price) {
        return std::nullopt;
    }
    const Decimal signedCount = negative ? count->negated() : *count;
    // The entry holds no notes, so none are passed on.
    return ShareData(entryDay(), entryYearOnly(), signedCount, *price, std::nullopt);
}

void TradeEntry::setYear(std::int64_t year) {
    // Years outside the range are pulled to its nearest end, so 1850 becomes 1900.
    yearValue = std::clamp(year, kFirstYear, kLastYear);
}

} // namespace tallyfern
