/*
 * Builds the texts of the ticker search field and decides what its panels offer. The functions
 * keep no state: each works from the quote, symbol or lookup state it is given. Exchange names and
 * currencies are derived from the ticker's suffix, whereas prices use the currency code carried by
 * the quote.
 */
#include "Tallyfern/components/logic/TickerSearchText.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/UnicodeText.h"
#include "Tallyfern/components/logic/GainLossText.h"

namespace tallyfern {

std::string trimmedSymbol(std::string_view symbol) {
    return unicode_text::trimmingSpacesAndTabs(symbol);
}

Currency quoteDisplayCurrency(const FetchedQuote& quote) {
    // A missing code and an unrecognised one both fall through to dollars.
    if (quote.currencyCode)
        if (const auto currency = currencyFromCode(*quote.currencyCode))
            return *currency;
    return Currency::USD;
}

std::string resultTitle(const FetchedQuote& quote, std::string_view typedSymbol) {
    if (quote.companyName)
        return *quote.companyName;
    return unicode_text::uppercased(typedSymbol);
}

std::string quotePriceText(const FetchedQuote& quote, const CurrencyFormatter& formatter) {
    return formatter.format(quoteDisplayCurrency(quote), quote.price, true);
}

std::string quoteChangeText(const FetchedQuote& quote) {
    // Guards the division; a change of 1.5 on a previous close of 200 gives 1.5 / 200 * 100 =
    // 0.75.
    const Decimal percent = quote.previousClose.isZero()
                                ? Decimal(0)
                                : quote.change / quote.previousClose * Decimal(100);
    // A negative change brings its own minus from toString(), so only the plus is added here.
    std::string text = quote.change < Decimal(0) ? "" : "+";
    text += quote.change.toString();
    text += " (" + plainPercentText(percent, 2) + ")";
    return text;
}

std::string exchangeCaption(std::string_view ticker) {
    const StockExchange exchange = StockExchange::fromSymbol(ticker);
    return std::string(exchange.displayName()) + " \u00B7 " + std::string(exchange.currencyCode());
}

std::string alternativeTitle(const FetchedQuote& alternative) {
    // The exchange comes from the alternative's own symbol, not from the typed one.
    const StockExchange exchange = StockExchange::fromSymbol(alternative.symbol);
    return "Also on " + std::string(exchange.displayName()) + " as " + alternative.symbol;
}

std::string existingItemText(std::string_view itemName) {
    return "An item named \"" + std::string(itemName) + "\" already uses this symbol.";
}

std::vector<ExchangeMenuEntry> exchangeMenuEntries() {
    std::vector<ExchangeMenuEntry> entries;
    for (const auto exchange : StockExchange::allCases()) {
        // Skipped because a ticker without a suffix already means the US exchange.
        if (exchange.value() == StockExchange::us)
            continue;
        entries.push_back({exchange, std::string(exchange.displayName()) + " (" +
                                         std::string(exchange.suffix()) + ")"});
    }
    return entries;
}

bool showsCurrencyMismatch(const StockLookupState& state, std::optional<Currency> documentCurrency,
                           bool hasTryExchange) {
    // Past this check the document currency is set, so an unknown quote currency below can't
    // compare equal to it.
    if (!documentCurrency || !hasTryExchange)
        return false;
    const auto quote = state.quote();
    if (!quote)
        return false;
    // No fallback to dollars here, unlike quoteDisplayCurrency(): a quote without a code is shown
    // in dollars, yet counts as a mismatch even in a dollar document.
    const auto quoteCurrency =
        quote->currencyCode ? currencyFromCode(*quote->currencyCode) : std::nullopt;
    return quoteCurrency != documentCurrency;
}

NotFoundActions notFoundActions(bool confirmed, bool hasTryExchange) {
    // Confirming removes only the continue action; the exchange menu stays.
    return {.exchangeMenu = hasTryExchange, .continueAnyway = !confirmed};
}

TickerRowAccessory tickerRowAccessory(const StockLookupState& state, std::string_view symbol) {
    // Checked first, so a running lookup shows progress even though the field holds text.
    if (state.is<StockLookupState::Loading>())
        return TickerRowAccessory::progress;
    // Trimmed, so a field of only spaces and tabs gets no button.
    if (!trimmedSymbol(symbol).empty())
        return TickerRowAccessory::goButton;
    return TickerRowAccessory::none;
}

} // namespace tallyfern
