// Reads arbitrary bytes as a batch quote answer and as a chart answer: no input may crash, hang
// or produce a quote that the cache cannot write.

#include "Quotes/QuoteAnswers.h"
#include "Platform/Coding/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void requireWritable(const tallyfern::FetchedQuote& quote) {
    // Every quote read from an answer goes into the cache file.
    (void)tallyfern::json::encode(quote);
    if (quote.price.isNaN() || quote.change.isNaN() || quote.previousClose.isNaN()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const tallyfern::QuoteAnswers::SymbolMapping mapping = {{"A", "a"}, {"UNI7083-USD", "UNI-USD"}};
    if (const auto quotes = tallyfern::QuoteAnswers::readQuoteResponse(
            body, mapping, tallyfern::Instant{700'000'000})) {
        for (const auto& quote : *quotes) {
            requireWritable(quote);
        }
    }
    if (const auto quote = tallyfern::QuoteAnswers::readChart(body, "X", tallyfern::Instant{})) {
        requireWritable(*quote);
    }
    return 0;
}
