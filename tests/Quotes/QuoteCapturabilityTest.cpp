#include "QuoteServiceTestSupport.h"

namespace tallyfern {
namespace {

using test::quote;
using test::utc;
using Kind = QuoteCapturability::Kind;

class QuoteCapturabilityTest : public test::QuoteServiceFixture {};

struct CaptureCase {
    const char* name;
    std::optional<std::string> symbol;
    SymbolKind kind;
    const char* currency;
    Instant now;
    Kind expected;
};

TEST_F(QuoteCapturabilityTest, AnswersFreshSkipOrUnavailable) {
    const Instant tenPastNoon = utc(2024, 1, 10, 17, 10);     // Wednesday 12:10 EST
    const Instant fridayAfterClose = utc(2024, 1, 12, 21, 5); // Friday 16:05 EST
    const Instant cryptoFetch = utc(2024, 1, 14, 12, 0);
    seed(
        {
            quote("AAPL", "189", utc(2024, 1, 10, 17, 0)), // Wednesday 12:00 EST
            quote("MSFT", "400", fridayAfterClose),
            quote("IBM", "160", utc(2024, 1, 12, 20, 0)), // Friday 15:00 EST, before the close
            quote("ZZZ", "1", tenPastNoon),
            quote("BTC-EUR", "60000", cryptoFetch),
            quote("ETH-USD", "3000", cryptoFetch),
            quote("SOL-USD", "100", cryptoFetch.adding(7200)),
        },
        {"ZZZ", "BTC-EUR"});
    const CaptureCase kCases[] = {
        {"no symbol", std::nullopt, SymbolKind::stock, "USD", tenPastNoon, Kind::skip},
        {"empty symbol", "", SymbolKind::stock, "USD", tenPastNoon, Kind::skip},
        {"empty crypto symbol", "", SymbolKind::crypto, "USD", tenPastNoon, Kind::skip},
        {"marked share in lower case, despite its quote", "zzz", SymbolKind::stock, "USD",
         tenPastNoon, Kind::skip},
        {"marked crypto pair", "btc", SymbolKind::crypto, "eur", cryptoFetch, Kind::skip},
        {"crypto cached only in another currency", "eth", SymbolKind::crypto, "EUR", cryptoFetch,
         Kind::unavailable},
        {"no quote at all", "NFLX", SymbolKind::stock, "USD", tenPastNoon, Kind::unavailable},
        {"share fetched 10 minutes ago, market open", "aapl", SymbolKind::stock, "EUR", tenPastNoon,
         Kind::fresh},
        {"share fetched after Friday's close, on Sunday", "MSFT", SymbolKind::stock, "USD",
         utc(2024, 1, 14, 17, 0), Kind::fresh},
        {"… all through Monday's trading", "MSFT", SymbolKind::stock, "USD",
         utc(2024, 1, 15, 20, 59), Kind::fresh},
        {"… until Monday's close", "MSFT", SymbolKind::stock, "USD", utc(2024, 1, 15, 21, 0),
         Kind::unavailable},
        {"share fetched before the close, an hour later", "IBM", SymbolKind::stock, "USD",
         utc(2024, 1, 12, 21, 30), Kind::unavailable},
        {"crypto 900 s old", "eth", SymbolKind::crypto, "usd", cryptoFetch.adding(900),
         Kind::fresh},
        {"crypto 901 s old", "eth", SymbolKind::crypto, "usd", cryptoFetch.adding(901),
         Kind::unavailable},
        {"fetched in the future", "SOL", SymbolKind::crypto, "USD", cryptoFetch, Kind::fresh},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_clock->set(c.now);
        const std::optional<std::string_view> symbol =
            c.symbol ? std::optional<std::string_view>(*c.symbol) : std::nullopt;
        const QuoteCapturability answer = m_service->capturability(symbol, c.kind, c.currency);
        EXPECT_EQ(answer.kind(), c.expected);
        if (c.expected == Kind::fresh) {
            ASSERT_NE(answer.quote(), nullptr);
            const std::string key = c.kind == SymbolKind::crypto
                                        ? upperCased(*c.symbol) + "-" + upperCased(c.currency)
                                        : upperCased(*c.symbol);
            EXPECT_EQ(*answer.quote(), m_service->quotes().at(key));
        } else {
            EXPECT_EQ(answer.quote(), nullptr);
        }
    }
}

TEST_F(QuoteCapturabilityTest, EqualityComparesKindsAndQuotes) {
    const FetchedQuote a = quote("A", "1", Instant{1});
    EXPECT_EQ(QuoteCapturability::fresh(a), QuoteCapturability::fresh(a));
    EXPECT_NE(QuoteCapturability::fresh(a), QuoteCapturability::fresh(quote("A", "1", Instant{2})));
    EXPECT_EQ(QuoteCapturability::skip(), QuoteCapturability::skip());
    EXPECT_NE(QuoteCapturability::skip(), QuoteCapturability::unavailable());
}

// An offline machine must not turn its holdings into "skip": a snapshot would then be captured
// without prices.
TEST_F(QuoteCapturabilityTest, ARefreshThatCannotReachTheServiceLeavesStaleQuotesUnavailable) {
    const Instant yesterday = utc(2024, 1, 9, 17, 0);
    seed({quote("AAPL", "189", yesterday), quote("BTC-USD", "42000", yesterday)});
    m_provider->setMode(test::ScriptedQuoteProvider::Mode::unreachable);
    m_service->refresh({"AAPL", "MSFT"});
    m_service->refreshCrypto({"btc"}, "USD");
    m_executor->runAll();
    EXPECT_EQ(m_provider->calls().size(), 2u);
    EXPECT_TRUE(m_service->probablyInvalidSymbols().empty());
    EXPECT_EQ(m_service->capturability("AAPL", SymbolKind::stock, "USD").kind(), Kind::unavailable);
    EXPECT_EQ(m_service->capturability("MSFT", SymbolKind::stock, "USD").kind(), Kind::unavailable);
    EXPECT_EQ(m_service->capturability("BTC", SymbolKind::crypto, "USD").kind(), Kind::unavailable);
    EXPECT_EQ(m_service->fetchedQuote("AAPL")->fetchedAt, yesterday) << "nothing was refreshed";

    // Once the service answers and leaves a symbol out, that symbol is skipped.
    m_provider->setMode(test::ScriptedQuoteProvider::Mode::answer);
    m_provider->setPrice("AAPL", "190");
    m_service->refresh({"AAPL", "MSFT"});
    m_executor->runAll();
    EXPECT_EQ(m_service->capturability("AAPL", SymbolKind::stock, "USD").kind(), Kind::fresh);
    EXPECT_EQ(m_service->capturability("MSFT", SymbolKind::stock, "USD").kind(), Kind::skip);
}

} // namespace
} // namespace tallyfern
