/*
 * Turns an item's cached quote into display texts. make gives up at once without a quote, so a
 * fund with a value but no quoted price gets no rows; otherwise it formats price, change and time,
 * then asks netAssetValue for the label and value of the row beneath.
 */
#include "Tallyfern/item/logic/ItemQuoteRows.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/logic/GainLossText.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"

#include <cstdio>

namespace tallyfern {

std::optional<std::pair<std::string, Decimal>> netAssetValue(const Item& item,
                                                             const QuoteService& quotes) {
    if (item.navValue && item.navValue->sign() > 0)
        return std::pair<std::string, Decimal>{"NAV", *item.navValue};
    // Reached also when a typed value is zero or negative, so the symbol still gets its turn. The
    // quote's price is returned without a sign check; make tests the sign before it divides.
    if (item.navSymbol && !item.navSymbol->empty()) {
        if (const auto quote = quotes.fetchedQuote(*item.navSymbol))
            return std::pair<std::string, Decimal>{"NAV (" + *item.navSymbol + ")", quote->price};
    }
    return std::nullopt;
}

std::optional<ItemQuoteRows> ItemQuoteRows::make(const Item& item, const QuoteService& quotes,
                                                 const CurrencyFormatter& formatter,
                                                 const std::string& localeId, const Clock& clock) {
    const auto quote = QuoteServiceBridge::quoteForRecord(item, quotes);
    if (!quote)
        return std::nullopt;
    ItemQuoteRows rows;
    const Currency priceCurrency =
        quote->currencyCode ? QuoteServiceBridge::currencyFromQuoteCode(*quote->currencyCode)
                                  .value_or(item.currency)
                            : item.currency;
    rows.priceText = formatter.format(priceCurrency, quote->price, true);
    rows.change = GainLossText::fromQuote(*quote, true);
    if (const auto asOf = quote->asOfFormatted(localeId, clock))
        rows.asOfText = "as of " + *asOf;
    if (const auto nav = tallyfern::netAssetValue(item, quotes); nav && nav->second.sign() > 0) {
        NetAssetValueRow row{nav->first, formatter.format(item.currency, nav->second, true), {}};
        // A price of zero would come out as -100%, so the row then has no premium. A price of
        // 10.20 over a value of 10.00 gives 0.20 / 10.00 * 100 = 2, a premium of 2%.
        if (!quote->price.isZero()) {
            row.premiumText =
                signedPercentText((quote->price - nav->second) / nav->second * Decimal(100));
        }
        rows.netAssetValue = std::move(row);
    }
    return rows;
}

} // namespace tallyfern
