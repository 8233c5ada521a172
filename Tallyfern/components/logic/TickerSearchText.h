#pragma once

// The texts and rules of the ticker search field: the result card's title, price, change and
// exchange caption, the alternative listing's button, the currency check, the exchange menu and
// which state panel shows what.

#include "Model/Records/Currency.h"
#include "Quotes/FetchedQuote.h"
#include "Quotes/StockExchange.h"
#include "Tallyfern/components/logic/StockLookupState.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

// The symbol without spaces and tabs at its ends (line breaks stay).
[[nodiscard]] std::string trimmedSymbol(std::string_view symbol);

// The quote's currency when its code is one of ours, else US dollars.
[[nodiscard]] Currency quoteDisplayCurrency(const FetchedQuote& quote);
// The company name, else the typed symbol upper-cased (not the quote's ticker).
[[nodiscard]] std::string resultTitle(const FetchedQuote& quote, std::string_view typedSymbol);
[[nodiscard]] std::string quotePriceText(const FetchedQuote& quote,
                                         const CurrencyFormatter& formatter);
// "+1.5 (0.75%)", "-2 (-2.50%)": "+" for a change of zero or more, the change's own digits, the
// percentage of the previous close with two decimals (0 when the previous close is 0).
[[nodiscard]] std::string quoteChangeText(const FetchedQuote& quote);
// "London · GBP": the exchange of the ticker's suffix (US for none) and its trading currency.
[[nodiscard]] std::string exchangeCaption(std::string_view ticker);
// "Also on London as XYZ.L".
[[nodiscard]] std::string alternativeTitle(const FetchedQuote& alternative);
// "An item named "Name" already uses this symbol."
[[nodiscard]] std::string existingItemText(std::string_view itemName);

// Every exchange but the US one, in declaration order, with its menu title "London (.L)".
struct ExchangeMenuEntry {
    StockExchange exchange;
    std::string title;
};
[[nodiscard]] std::vector<ExchangeMenuEntry> exchangeMenuEntries();

// A found quote trades in another currency than the document: only with a document currency and
// an exchange action; a quote of an unknown currency counts as another.
[[nodiscard]] bool showsCurrencyMismatch(const StockLookupState& state,
                                         std::optional<Currency> documentCurrency,
                                         bool hasTryExchange);

// What the not-found panel holds below its message.
struct NotFoundActions {
    bool exchangeMenu = false;
    bool continueAnyway = false;
    [[nodiscard]] bool any() const { return exchangeMenu || continueAnyway; }
};
[[nodiscard]] NotFoundActions notFoundActions(bool confirmed, bool hasTryExchange);

// The trailing end of the input row.
enum class TickerRowAccessory { none, progress, goButton };
[[nodiscard]] TickerRowAccessory tickerRowAccessory(const StockLookupState& state,
                                                    std::string_view symbol);

inline constexpr const char* kContinueAlertTitle = "Continue without lookup?";
inline constexpr const char* kContinueAlertMessage =
    "Market prices won't be tracked for this symbol. You can still enter share counts and values "
    "manually.";

} // namespace tallyfern
