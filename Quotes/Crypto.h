#pragma once

// The crypto-currency tickers the application knows (23 upper-case texts).

#include <set>
#include <string>
#include <string_view>

namespace tallyfern {

struct Crypto {
    [[nodiscard]] static const std::set<std::string, std::less<>>& knownTickers();
    // Whether the upper-cased text is a known ticker; no trimming (" BTC" is not, "btc" is).
    [[nodiscard]] static bool isValid(std::string_view text);
};

} // namespace tallyfern
