#pragma once

// Text operations on tickers and currency codes. Tickers pass through the module unchanged; only
// cache keys and the known-ticker tests upper-case them, with full Unicode case mapping that does
// not depend on the process locale ("ß" becomes "SS", "ı" becomes "I").

#include <string>
#include <string_view>

namespace tallyfern {

// Full, locale-independent Unicode upper-casing of UTF-8 text. Invalid UTF-8 sequences come back
// as U+FFFD.
[[nodiscard]] std::string upperCased(std::string_view text);

// The key a crypto-currency's quote is cached under: TICKER-CURRENCY, upper-cased.
[[nodiscard]] std::string cryptoCacheKey(std::string_view symbol, std::string_view currencyCode);

// The text without the spaces and tabs (Unicode space separators and U+0009, not line breaks) at
// either end.
[[nodiscard]] std::string trimmingSpacesAndTabs(std::string_view text);

} // namespace tallyfern
