#include "Tallyfern/newitem/logic/NewItemSheetState.h"

#include "Model/Records/Currency.h"

namespace tallyfern {

std::optional<TickerLookupRequest> NewItemSheetState::startLookup(Currency documentCurrency) {
    const std::string symbol = upperCasedAscii(trimmedSpacesAndTabs(tickerSymbol));
    if (symbol.empty()) {
        return std::nullopt;
    }
    tickerSymbol = symbol;
    tickerConfirmed = false;
    lookupState = {TickerLookupState::Kind::loading, std::nullopt, std::nullopt};
    return TickerLookupRequest{++lookupGeneration, symbol, isCrypto(),
                               std::string(code(documentCurrency))};
}

bool NewItemSheetState::finishLookup(
    std::uint64_t generation, const std::vector<FetchedQuote>& quotes, bool failed,
    Currency documentCurrency,
    const std::function<std::optional<std::string>(const std::string&)>& companyNameOf) {
    if (generation != lookupGeneration) {
        return false;
    }
    const std::string symbol = tickerSymbol;
    if (failed) {
        lookupState = {TickerLookupState::Kind::error, std::nullopt, std::nullopt};
        applySymbol(symbol, companyNameOf);
    } else if (quotes.empty()) {
        lookupState = {TickerLookupState::Kind::notFound, std::nullopt, std::nullopt};
        applySymbol(symbol, companyNameOf);
    } else if (isCrypto()) {
        lookupState = {TickerLookupState::Kind::found, quotes.front(), std::nullopt};
        applyQuote(quotes.front(), companyNameOf);
    } else if (quotes.size() == 1) {
        lookupState = {TickerLookupState::Kind::found, quotes.front(), std::nullopt};
        tickerSymbol = quotes.front().symbol;
        applyQuote(quotes.front(), companyNameOf);
    } else {
        const auto ordered = orderCandidates(quotes, documentCurrency);
        lookupState = {TickerLookupState::Kind::foundMultiple, ordered[0], ordered[1]};
        tickerSymbol = ordered[0].symbol;
        applyQuote(ordered[0], companyNameOf);
    }
    return true;
}

bool NewItemSheetState::nameFollowsLookup(const std::optional<std::string>& previousCompany) const {
    return name.empty() || name == lastLookedUpSymbol ||
           (previousCompany && name == *previousCompany);
}

void NewItemSheetState::applyQuote(
    const FetchedQuote& quote,
    const std::function<std::optional<std::string>(const std::string&)>& companyNameOf) {
    const auto previousCompany = companyNameOf(lastLookedUpSymbol);
    if (nameFollowsLookup(previousCompany)) {
        name = quote.companyName.value_or(quote.symbol);
    }
    dividendAmount = quote.dividendRate;
    lastLookedUpSymbol = quote.symbol;
}

void NewItemSheetState::applySymbol(
    const std::string& symbol,
    const std::function<std::optional<std::string>(const std::string&)>& companyNameOf) {
    if (nameFollowsLookup(companyNameOf(lastLookedUpSymbol))) {
        name = symbol;
    }
    lastLookedUpSymbol = symbol;
}

void NewItemSheetState::confirmTicker() {
    tickerConfirmed = true;
    if (name.empty()) {
        name = upperCasedAscii(tickerSymbol);
    }
}

void NewItemSheetState::useAlternative(
    const std::function<std::optional<std::string>(const std::string&)>& companyNameOf) {
    if (lookupState.kind != TickerLookupState::Kind::foundMultiple || !lookupState.quote ||
        !lookupState.alternative) {
        return;
    }
    std::swap(lookupState.quote, lookupState.alternative);
    tickerSymbol = lookupState.quote->symbol;
    applyQuote(*lookupState.quote, companyNameOf);
}

void NewItemSheetState::tryExchange(StockExchange exchange) {
    const auto dot = tickerSymbol.rfind('.');
    const std::string base = dot == std::string::npos ? tickerSymbol : tickerSymbol.substr(0, dot);
    tickerSymbol = base + std::string(exchange.rawValue());
}

bool NewItemSheetState::quoteIsInDocumentCurrency(const FetchedQuote& quote,
                                                  Currency documentCurrency) {
    if (!quote.currencyCode) {
        return false;
    }
    const auto currency = currencyFromCode(*quote.currencyCode);
    return currency && *currency == documentCurrency;
}

std::vector<FetchedQuote> NewItemSheetState::orderCandidates(std::vector<FetchedQuote> quotes,
                                                             Currency documentCurrency) {
    for (std::size_t i = 1; i < quotes.size(); ++i) {
        if (quoteIsInDocumentCurrency(quotes[i], documentCurrency)) {
            FetchedQuote moving = quotes[i];
            quotes.erase(quotes.begin() + static_cast<std::ptrdiff_t>(i));
            quotes.insert(quotes.begin(), std::move(moving));
        }
    }
    return quotes;
}

} // namespace tallyfern
