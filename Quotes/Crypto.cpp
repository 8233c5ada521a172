#include "Quotes/Crypto.h"

#include "Quotes/SymbolText.h"

namespace tallyfern {

const std::set<std::string, std::less<>>& Crypto::knownTickers() {
    static const std::set<std::string, std::less<>> tickers = {
        "BTC",  "ETH", "SOL",  "XRP", "BNB",  "DOGE", "ADA",  "TRX",   "BCH", "XMR", "LINK", "LTC",
        "AVAX", "DOT", "ATOM", "XLM", "NEAR", "ALGO", "HBAR", "MATIC", "ZEC", "UNI", "ARB",
    };
    return tickers;
}

bool Crypto::isValid(std::string_view text) {
    return knownTickers().contains(upperCased(text));
}

} // namespace tallyfern
