// The quote paths that run often: capturability of every holding at each save (with the calendar
// arithmetic of old share quotes), the lookups views make while drawing, and reading a batch
// answer of 15 quotes.

#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Quotes/QuoteAnswers.h"
#include "Quotes/QuoteCacheFile.h"
#include "Quotes/QuoteService.h"
#include "Quotes/StockExchange.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

namespace tallyfern {
namespace {

class IdleProvider final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>&) override { return {}; }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>&, const std::string&) override {
        return {};
    }
};

// A caches folder holding `count` share quotes, half of them a day old, on every exchange.
struct SeededService {
    explicit SeededService(int count) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quotes-bench-XXXXXX");
        folder = mkdtemp(pattern.data());
        const Instant now = clock->now();
        QuoteCacheFile::Envelope envelope;
        for (int i = 0; i < count; ++i) {
            const auto exchange = StockExchange::allCases()[static_cast<std::size_t>(i) % 20];
            const std::string symbol = "S" + std::to_string(i) + std::string(exchange.suffix());
            symbols.push_back(symbol);
            envelope.quotes.emplace(symbol, FetchedQuote{symbol, 10, 0, 10, std::nullopt, "USD",
                                                         std::nullopt, std::nullopt,
                                                         now.adding(i % 2 ? -86400 : -60)});
        }
        std::ofstream(folder / "quotes.json") << QuoteCacheFile::encoded(envelope);
        service = std::make_unique<QuoteService>(std::make_shared<IdleProvider>(), folder, clock,
                                                 std::make_shared<ManualExecutor>());
    }
    ~SeededService() {
        service.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Instant{726'600'000});
    std::vector<std::string> symbols;
    std::unique_ptr<QuoteService> service;
};

void BM_CapturabilityOfEveryHolding(benchmark::State& state) {
    SeededService seeded(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int fresh = 0;
        for (const auto& symbol : seeded.symbols) {
            fresh += seeded.service->capturability(symbol, SymbolKind::stock, "USD").kind() ==
                     QuoteCapturability::Kind::fresh;
        }
        benchmark::DoNotOptimize(fresh);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CapturabilityOfEveryHolding)->Arg(200)->Arg(2000);

void BM_LookupWhileDrawing(benchmark::State& state) {
    SeededService seeded(2000);
    for (auto _ : state) {
        for (const auto& symbol : seeded.symbols) {
            benchmark::DoNotOptimize(seeded.service->fetchedQuote(symbol));
        }
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_LookupWhileDrawing);

void BM_ReadBatchAnswer(benchmark::State& state) {
    std::string body = R"({"quoteResponse":{"result":[)";
    for (int i = 0; i < 15; ++i) {
        body += (i ? "," : "") + std::string(R"({"symbol":"S)") + std::to_string(i) +
                R"(.L","regularMarketPrice":1234.5,"regularMarketPreviousClose":1200.25,)"
                R"("dividendRate":7.75,"currency":"GBp","shortName":"Company plc",)"
                R"("regularMarketTime":1704470400})";
    }
    body += "]}}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuoteAnswers::readQuoteResponse(body, {}, Instant{}));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_ReadBatchAnswer);

} // namespace
} // namespace tallyfern
