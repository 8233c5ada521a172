/*
 * Turns the typed ticker into a numbered lookup request and folds the answer back into the sheet:
 * symbol, name, dividend and candidate quotes. startLookup issues a generation, and finishLookup
 * accepts just the answer that still carries the current one. tickerEdited also advances that
 * number, which cuts off a request on its way. The name is replaced only while it still matches
 * what the previous lookup left, and lastLookedUpSymbol is the memory that makes this test
 * possible.
 */
#include "Tallyfern/newitem/logic/NewItemSheetState.h"

#include "Model/Records/Currency.h"

namespace tallyfern {

std::optional<TickerLookupRequest> NewItemSheetState::startLookup(Currency documentCurrency) {
    const std::string symbol = upperCasedAscii(trimmedSpacesAndTabs(tickerSymbol));
    // A blank ticker returns before anything changes, so the earlier state and generation stay as
    // they were.
    if (symbol.empty()) {
        return std::nullopt;
    }
    tickerSymbol = symbol;
    tickerConfirmed = false;
    lookupState = StockLookupState::loading();
    return TickerLookupRequest{++lookupGeneration, symbol, isCrypto(),
                               std::string(code(documentCurrency))};
}

bool NewItemSheetState::finishLookup(
    std::uint64_t generation, const StockLookupState& answer, Currency documentCurrency,
    const std::function<std::optional<std::string>(const std::string&)>& companyNameOf) {
    // With two lookups started, 1 and then 2, the answer of 1 meets lookupGeneration 2 and is
    // dropped.
    if (generation != lookupGeneration) {
        return false;
    }
    const std::string symbol = tickerSymbol;
    if (const auto* found = answer.as<StockLookupState::Found>()) {
        lookupState = answer;
        // A coin keeps the symbol as entered; a share takes the symbol the service answered with.
        if (!isCrypto()) {
            tickerSymbol = found->quote.symbol;
        }
        applyQuote(found->quote, companyNameOf);
    } else if (const auto* multiple = answer.as<StockLookupState::FoundMultiple>()) {
        const auto ordered =
            orderCandidates({multiple->primary, multiple->alternative}, documentCurrency);
        lookupState = StockLookupState::foundMultiple(ordered[0], ordered[1]);
        tickerSymbol = ordered[0].symbol;
        applyQuote(ordered[0], companyNameOf);
    } else if (answer.is<StockLookupState::NotFound>() || answer.is<StockLookupState::Error>()) {
        lookupState = answer;
        applySymbol(symbol, companyNameOf);
    } else {
        return false; // idle or loading is no answer
    }
    return true;
}

// An empty name, the last symbol or that symbol's cached company name counts as filled in by a
// lookup; other text is the user's and is kept.
bool NewItemSheetState::nameFollowsLookup(const std::optional<std::string>& previousCompany) const {
    return name.empty() || name == lastLookedUpSymbol ||
           (previousCompany && name == *previousCompany);
}

void NewItemSheetState::applyQuote(
    const FetchedQuote& quote,
    const std::function<std::optional<std::string>(const std::string&)>& companyNameOf) {
    // Must be read before lastLookedUpSymbol moves on below, or the name would be compared with
    // the new company.
    const auto previousCompany = companyNameOf(lastLookedUpSymbol);
    if (nameFollowsLookup(previousCompany)) {
        name = quote.companyName.value_or(quote.symbol);
    }
    dividendAmount = quote.dividendRate;
    lastLookedUpSymbol = quote.symbol;
}

// Used when no quote came back: the symbol stands in for the company name, and dividendAmount is
// left alone.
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

void NewItemSheetState::tickerEdited(std::string text) {
    const auto normalised = [](std::string_view symbol) {
        return upperCasedAscii(trimmedSpacesAndTabs(symbol));
    };
    // Blanks and letter case name the same symbol.
    const bool sameSymbol = normalised(text) == normalised(tickerSymbol);
    tickerSymbol = std::move(text);
    // " aapl" after "AAPL" keeps the quote and any pending answer. While loading the state is not
    // idle, so a real change goes on to advance the generation. The name stays, so the next lookup
    // can still recognise and replace it.
    if (sameSymbol || (lookupState.is<StockLookupState::Idle>() && !tickerConfirmed)) {
        return;
    }
    lookupState = StockLookupState::idle();
    tickerConfirmed = false;
    dividendAmount.reset();
    ++lookupGeneration;
}

void NewItemSheetState::useAlternative(
    const std::function<std::optional<std::string>(const std::string&)>& companyNameOf) {
    const auto* multiple = lookupState.as<StockLookupState::FoundMultiple>();
    if (!multiple) {
        return;
    }
    lookupState = StockLookupState::foundMultiple(multiple->alternative, multiple->primary);
    // Read again from the new state, because `multiple` pointed into the one just replaced. A
    // second call swaps the two quotes back.
    const FetchedQuote& inUse = lookupState.as<StockLookupState::FoundMultiple>()->primary;
    tickerSymbol = inUse.symbol;
    applyQuote(inUse, companyNameOf);
}

void NewItemSheetState::tryExchange(StockExchange exchange) {
    // Only the part after the last dot is replaced: "ABC.X" keeps "ABC", and the exchange's raw
    // value is appended as it is.
    const auto dot = tickerSymbol.rfind('.');
    const std::string base = dot == std::string::npos ? tickerSymbol : tickerSymbol.substr(0, dot);
    tickerSymbol = base + std::string(exchange.rawValue());
}

bool NewItemSheetState::quoteIsInDocumentCurrency(const FetchedQuote& quote,
                                                  Currency documentCurrency) {
    // A missing or unrecognised currency code counts as no match.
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
            // Copied out before the erase shifts the elements. In a GBP document, quotes in USD
            // and GBP come out as GBP, USD.
            FetchedQuote moving = quotes[i];
            quotes.erase(quotes.begin() + static_cast<std::ptrdiff_t>(i));
            quotes.insert(quotes.begin(), std::move(moving));
        }
    }
    return quotes;
}

} // namespace tallyfern
