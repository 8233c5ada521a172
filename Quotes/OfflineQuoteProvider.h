#pragma once

#include "Quotes/QuoteProvider.h"

#include <string>
#include <vector>

namespace tallyfern {

// Answers every request with no quotes, as an unreachable service would: for tests and
// benchmarks, which never go to the network.
class OfflineQuoteProvider final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        return {{}, {symbols.begin(), symbols.end()}};
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string&) override {
        return {{}, {symbols.begin(), symbols.end()}};
    }
};

} // namespace tallyfern
