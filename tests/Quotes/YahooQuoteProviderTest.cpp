#include "Quotes/YahooQuoteProvider.h"

#include "Platform/Clock.h"
#include "Quotes/HttpClient.h"
#include "Quotes/PercentEncoding.h"

#include "FakeQuoteService.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace tallyfern {
namespace {

using test::FakeQuoteService;
using ::testing::ElementsAre;

constexpr const char* kCookiePage = "/quote/AAPL/";
constexpr const char* kCrumb = "/v1/test/getcrumb";
constexpr const char* kQuote = "/v7/finance/quote";

std::vector<std::string> symbolsOf(const std::vector<FetchedQuote>& quotes) {
    std::vector<std::string> symbols;
    for (const auto& quote : quotes) {
        symbols.push_back(quote.symbol);
    }
    return symbols;
}

class YahooQuoteProviderTest : public ::testing::Test {
protected:
    std::unique_ptr<YahooQuoteProvider> makeProvider(bool fallback = false,
                                                     HttpLimits limits = quickLimits()) {
        QuoteServiceConfig config{m_service.address(), m_service.address(), m_service.address(),
                                  limits};
        return std::make_unique<YahooQuoteProvider>(fallback, m_clock, config);
    }
    static HttpLimits quickLimits() {
        HttpLimits limits;
        limits.connectTimeout = std::chrono::seconds(5);
        limits.idleTimeout = std::chrono::seconds(5);
        limits.totalTimeout = std::chrono::seconds(20);
        limits.maxBodyBytes = 64 * 1024;
        return limits;
    }
    std::vector<FakeQuoteService::Seen> quoteRequests() const {
        std::vector<FakeQuoteService::Seen> quotes;
        for (auto& seen : m_service.requests()) {
            if (seen.path == kQuote) {
                quotes.push_back(seen);
            }
        }
        return quotes;
    }

    FakeQuoteService m_service;
    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>(Instant{700'000'000});
};

TEST_F(YahooQuoteProviderTest, AnEmptyListSendsNothing) {
    auto provider = makeProvider();
    EXPECT_TRUE(provider->fetchStockQuotes({}).quotes.empty());
    EXPECT_TRUE(provider->fetchCryptoQuotes({}, "USD").quotes.empty());
    EXPECT_TRUE(m_service.requests().empty());
}

TEST_F(YahooQuoteProviderTest, FirstFetchGetsCookiesAndCrumbThenQuotesWithBoth) {
    m_service.setPrice("AAPL", "189.25");
    m_service.setPrice("MSFT", "402");
    auto provider = makeProvider();

    const QuoteFetch first = provider->fetchStockQuotes({"AAPL", "MSFT", "NOPE"});
    EXPECT_THAT(symbolsOf(first.quotes), ElementsAre("AAPL", "MSFT"));
    EXPECT_TRUE(first.unanswered.empty()) << "the service answered; NOPE is unknown to it";
    EXPECT_EQ(first.quotes[0].price, Decimal::precise("189.25"));
    EXPECT_EQ(first.quotes[0].fetchedAt, m_clock->now());

    const auto requests = m_service.requests();
    ASSERT_THAT(m_service.paths(), ElementsAre(kCookiePage, kCrumb, kQuote));
    const std::string userAgent(YahooQuoteProvider::kUserAgent);
    for (const auto& seen : requests) {
        SCOPED_TRACE(seen.path);
        EXPECT_EQ(seen.headers.at("User-Agent"), userAgent);
    }
    EXPECT_EQ(requests[0].headers.at("Accept"), "text/html");
    EXPECT_TRUE(FakeQuoteService::hasCookie(requests[1]));
    EXPECT_TRUE(FakeQuoteService::hasCookie(requests[2]));
    EXPECT_EQ(requests[2].query, (std::map<std::string, std::string>{
                                     {"symbols", "AAPL,MSFT,NOPE"},
                                     {"crumb", "crumb-1"},
                                     {"fields", std::string(YahooQuoteProvider::kQuoteFields)}}));
    EXPECT_TRUE(requests[2].target.starts_with("/v7/finance/quote?symbols=")) << requests[2].target;
    EXPECT_LT(requests[2].target.find("symbols="), requests[2].target.find("crumb="));
    EXPECT_LT(requests[2].target.find("crumb="), requests[2].target.find("fields="));

    // The crumb is kept: the next fetch asks for quotes only.
    m_service.setCrumbs({"crumb-2"});
    (void)provider->fetchStockQuotes({"AAPL"});
    const auto after = m_service.requests();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[3].path, kQuote);
    EXPECT_EQ(after[3].query.at("crumb"), "crumb-1");
    EXPECT_TRUE(FakeQuoteService::hasCookie(after[3]));
}

TEST_F(YahooQuoteProviderTest, ThirtyOneSymbolsGoInBatchesOfFifteenFifteenAndOne) {
    std::vector<std::string> symbols;
    for (int i = 0; i < 31; ++i) {
        symbols.push_back("S" + std::to_string(i));
        m_service.setPrice(symbols.back(), std::to_string(i + 1));
    }
    auto provider = makeProvider();
    const QuoteFetch fetch = provider->fetchStockQuotes(symbols);
    EXPECT_EQ(symbolsOf(fetch.quotes), symbols);

    const auto batches = quoteRequests();
    ASSERT_EQ(batches.size(), 3u);
    const auto joined = [&](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i) {
            text += (text.empty() ? "" : ",") + symbols[i];
        }
        return text;
    };
    EXPECT_EQ(batches[0].query.at("symbols"), joined(0, 15));
    EXPECT_EQ(batches[1].query.at("symbols"), joined(15, 30));
    EXPECT_EQ(batches[2].query.at("symbols"), joined(30, 31));
}

TEST_F(YahooQuoteProviderTest, A401IsRetriedOnceWithANewCrumb) {
    m_service.setPrice("AAPL", "10");
    m_service.setCrumbs({"old", "new"});
    m_service.setQuoteHandler([&](const httplib::Request& request, httplib::Response& response) {
        if (request.get_param_value("crumb") == "old") {
            response.status = 401;
            return;
        }
        response.set_content(m_service.quoteAnswer(request.get_param_value("symbols")),
                             "application/json");
    });
    auto provider = makeProvider();
    const QuoteFetch fetch = provider->fetchStockQuotes({"AAPL"});
    EXPECT_THAT(symbolsOf(fetch.quotes), ElementsAre("AAPL"));
    EXPECT_THAT(m_service.paths(),
                ElementsAre(kCookiePage, kCrumb, kQuote, kCookiePage, kCrumb, kQuote));
    const auto quotes = quoteRequests();
    EXPECT_EQ(quotes[0].query.at("crumb"), "old");
    EXPECT_EQ(quotes[1].query.at("crumb"), "new");
    EXPECT_EQ(quotes[1].query.at("symbols"), "AAPL");
    EXPECT_EQ(quotes[1].query.at("fields"), quotes[0].query.at("fields"));
}

TEST_F(YahooQuoteProviderTest, ASecond401GivesNothingAndNoThirdTry) {
    m_service.setCrumbs({"a", "b", "c"});
    m_service.setQuoteHandler(
        [](const httplib::Request&, httplib::Response& response) { response.status = 401; });
    auto provider = makeProvider();
    const QuoteFetch fetch = provider->fetchStockQuotes({"AAPL", "MSFT"});
    EXPECT_TRUE(fetch.quotes.empty());
    EXPECT_EQ(fetch.unanswered, (std::set<std::string>{"AAPL", "MSFT"}));
    EXPECT_THAT(m_service.paths(),
                ElementsAre(kCookiePage, kCrumb, kQuote, kCookiePage, kCrumb, kQuote));
    // The crumb fetched for the retry is kept for the next fetch.
    (void)provider->fetchStockQuotes({"AAPL"});
    ASSERT_EQ(quoteRequests().size(), 4u);
    EXPECT_EQ(quoteRequests()[2].query.at("crumb"), "b");
}

TEST_F(YahooQuoteProviderTest, RefusedCrumbsMeanNoQuoteRequest) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        bool accepted;
    };
    const Case kCases[] = {
        {"fifty characters", std::string(50, 'x'), 200, true},
        {"fifty user-perceived characters",
         [] {
             std::string text;
             for (int i = 0; i < 50; ++i) {
                 text += "e\xCC\x81"; // e and a combining acute accent
             }
             return text;
         }(),
         200, true},
        {"fifty-one characters", std::string(51, 'x'), 200, false},
        {"empty", "", 200, false},
        {"markup", "<html>", 200, false},
        {"not UTF-8", "ab\xFF", 200, false},
        {"status 500", "crumb", 500, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeQuoteService service;
        service.setPrice("AAPL", "1");
        service.setCrumbHandler([&](const httplib::Request&, httplib::Response& response) {
            response.status = c.status;
            response.set_content(c.body, "text/plain");
        });
        QuoteServiceConfig config{service.address(), service.address(), service.address(),
                                  quickLimits()};
        YahooQuoteProvider provider(false, m_clock, config);
        const QuoteFetch fetch = provider.fetchStockQuotes({"AAPL"});
        EXPECT_EQ(fetch.quotes.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(fetch.wasAnswered("AAPL"), c.accepted);
        if (!c.accepted) {
            EXPECT_THAT(service.paths(), ElementsAre(kCookiePage, kCrumb));
        }
    }
}

TEST_F(YahooQuoteProviderTest, PencePricesAreDividedIntoPounds) {
    m_service.setQuoteHandler([](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            R"({"quoteResponse":{"result":[{"symbol":"VOD.L","regularMarketPrice":1234.5,)"
            R"("regularMarketPreviousClose":1200,"dividendRate":7.75,"currency":"GBp",)"
            R"("shortName":"Vodafone","regularMarketTime":1704470400}]}})",
            "application/json");
    });
    auto provider = makeProvider();
    const QuoteFetch fetch = provider->fetchStockQuotes({"VOD.L"});
    ASSERT_EQ(fetch.quotes.size(), 1u);
    const FetchedQuote& quote = fetch.quotes[0];
    EXPECT_EQ(quote.price.toString(), "12.345");
    EXPECT_EQ(quote.previousClose.toString(), "12");
    EXPECT_EQ(quote.change.toString(), "0.345");
    EXPECT_EQ(quote.dividendRate, Decimal::precise("0.0775"));
    EXPECT_EQ(quote.currencyCode, "GBP");
    EXPECT_EQ(quote.companyName, "Vodafone");
    EXPECT_EQ(quote.asOf, Instant::fromUnixSeconds(1704470400));
}

TEST_F(YahooQuoteProviderTest, SymbolsWithQuerySyntaxArriveIntact) {
    const std::vector<std::string> symbols = {"BRK&B", "A,B", "X+Y", "X/Y", "#1", "^GSPC", "K=V"};
    for (const auto& symbol : symbols) {
        m_service.setPrice(symbol, "5");
    }
    auto provider = makeProvider();
    const QuoteFetch fetch = provider->fetchStockQuotes(symbols);
    const auto quotes = quoteRequests();
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].query.at("symbols"), "BRK&B,A,B,X+Y,X/Y,#1,^GSPC,K=V");
    EXPECT_EQ(quotes[0].query.size(), 3u) << "no value leaked into another query item";
    const std::string& target = quotes[0].target;
    EXPECT_EQ(target.find('#'), std::string::npos);
    EXPECT_EQ(target.find('+'), std::string::npos);
    // The service splits its symbols at commas, so "A,B" comes back as two unknown symbols.
    EXPECT_THAT(symbolsOf(fetch.quotes), ElementsAre("BRK&B", "X+Y", "X/Y", "#1", "^GSPC", "K=V"));
}

TEST_F(YahooQuoteProviderTest, AServerThatDripsBytesIsCutOff) {
    m_service.setQuoteHandler(
        [&](const httplib::Request&, httplib::Response& response) { m_service.drip(response); });
    HttpLimits limits = quickLimits();
    limits.idleTimeout = std::chrono::seconds(1);
    auto provider = makeProvider(false, limits);
    const auto start = std::chrono::steady_clock::now();
    const QuoteFetch fetch = provider->fetchStockQuotes({"AAPL"});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(fetch.quotes.empty());
    EXPECT_FALSE(fetch.wasAnswered("AAPL"));
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST_F(YahooQuoteProviderTest, TheOverallTimeOutCapsAnyRequest) {
    m_service.setQuoteHandler(
        [&](const httplib::Request&, httplib::Response& response) { m_service.drip(response); });
    HttpLimits limits = quickLimits();
    limits.minimumBytesPerSecond = 0; // no idle cut: only the overall cap ends the drip
    limits.totalTimeout = std::chrono::milliseconds(1000);
    auto provider = makeProvider(false, limits);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(provider->fetchStockQuotes({"AAPL"}).wasAnswered("AAPL"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(YahooQuoteProviderTest, UnreadableAnswersGiveNoQuoteAndNoCrash) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool answered;
    };
    const Case kCases[] = {
        {"malformed JSON", 200, R"({"quoteResponse":{"result":[{"symbol":"AAPL",)", false},
        {"not JSON", 200, "<html>busy</html>", false},
        {"another shape", 200, R"({"quoteResponse":{"result":{"symbol":"AAPL"}}})", false},
        {"server error", 500, R"({"quoteResponse":{"result":[]}})", false},
        {"too large", 200, std::string(100 * 1024, ' ') + "{}", false},
        {"price as a string", 200,
         R"({"quoteResponse":{"result":[{"symbol":"AAPL","regularMarketPrice":"12.5"}]}})", true},
        {"no symbol", 200, R"({"quoteResponse":{"result":[{"regularMarketPrice":12.5}]}})", true},
        {"empty result", 200, R"({"quoteResponse":{"result":[]}})", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_service.setQuoteHandler([&](const httplib::Request&, httplib::Response& response) {
            response.status = c.status;
            response.set_content(c.body, "application/json");
        });
        auto provider = makeProvider();
        const QuoteFetch fetch = provider->fetchStockQuotes({"AAPL"});
        EXPECT_TRUE(fetch.quotes.empty());
        EXPECT_EQ(fetch.wasAnswered("AAPL"), c.answered);
    }
}

TEST_F(YahooQuoteProviderTest, OneFailingBatchLeavesTheOthersAndOnlyItsSymbolsUnanswered) {
    std::vector<std::string> symbols;
    for (int i = 0; i < 20; ++i) {
        symbols.push_back("S" + std::to_string(i));
        m_service.setPrice(symbols.back(), "1");
    }
    m_service.setQuoteHandler([&](const httplib::Request& request, httplib::Response& response) {
        const std::string asked = request.get_param_value("symbols");
        if (asked.starts_with("S0,")) {
            response.status = 503;
            return;
        }
        response.set_content(m_service.quoteAnswer(asked), "application/json");
    });
    auto provider = makeProvider(/*fallback=*/true);
    const QuoteFetch fetch = provider->fetchStockQuotes(symbols);
    EXPECT_EQ(fetch.quotes.size(), 5u);
    EXPECT_EQ(fetch.unanswered.size(), 15u);
    EXPECT_TRUE(fetch.unanswered.contains("S14"));
    EXPECT_FALSE(fetch.unanswered.contains("S15"));
    for (const auto& path : m_service.paths()) {
        EXPECT_FALSE(path.starts_with("/v8/")) << "no chart fallback after a successful batch";
    }
}

TEST_F(YahooQuoteProviderTest, CryptoTickersAreAskedAsPairsAndFiledUpperCased) {
    m_service.setPrice("UNI7083-usd", "7.5");
    m_service.setPrice("btc-EUR", "60000");
    auto provider = makeProvider();
    const QuoteFetch usd = provider->fetchCryptoQuotes({"uni", "UNI"}, "usd");
    EXPECT_THAT(symbolsOf(usd.quotes),
                ElementsAre("UNI-USD", "UNI-USD")); // the fake echoes repeats
    EXPECT_EQ(quoteRequests().back().query.at("symbols"), "UNI7083-usd,UNI7083-usd");
    const QuoteFetch eur = provider->fetchCryptoQuotes({"btc", "doge"}, "EUR");
    EXPECT_THAT(symbolsOf(eur.quotes), ElementsAre("BTC-EUR"));
    EXPECT_TRUE(eur.unanswered.empty());
}

TEST_F(YahooQuoteProviderTest, AnElementOutsideTheMappingKeepsTheServicesSymbol) {
    m_service.setQuoteHandler([](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            R"({"quoteResponse":{"result":[{"symbol":"aapl","regularMarketPrice":3}]}})",
            "application/json");
    });
    auto provider = makeProvider();
    EXPECT_THAT(symbolsOf(provider->fetchStockQuotes({"AAPL"}).quotes), ElementsAre("aapl"));
}

TEST_F(YahooQuoteProviderTest, ChartFallbackAsksOnePathSegmentPerSymbol) {
    m_service.setQuoteHandler(
        [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
    m_service.setChartHandler([](const httplib::Request& request, httplib::Response& response) {
        const std::string symbol = request.matches[1];
        if (symbol == "MISSING") {
            response.status = 404;
            return;
        }
        response.set_content(
            R"({"chart":{"result":[{"meta":{"regularMarketPrice":250,"chartPreviousClose":200,)"
            R"("currency":"GBp","longName":)" +
                nlohmann::json(symbol).dump() + "}}]}}",
            "application/json");
    });
    auto provider = makeProvider(/*fallback=*/true);
    const QuoteFetch fetch = provider->fetchStockQuotes({"X/Y", "AB.L", "..", "MISSING"});
    std::vector<std::string> charted;
    std::vector<std::string> targets;
    for (const auto& seen : m_service.requests()) {
        if (seen.path.starts_with("/v8/finance/chart/")) {
            charted.push_back(seen.path.substr(18));
            targets.push_back(seen.target);
            EXPECT_EQ(seen.query,
                      (std::map<std::string, std::string>{{"range", "1d"}, {"interval", "1d"}}));
            EXPECT_EQ(seen.query.count("crumb"), 0u);
        }
    }
    EXPECT_THAT(charted, ::testing::UnorderedElementsAre("X/Y", "AB.L", "MISSING"));
    EXPECT_THAT(targets, ::testing::Contains("/v8/finance/chart/X%2FY?range=1d&interval=1d"));
    ASSERT_EQ(fetch.quotes.size(), 2u);
    for (const auto& quote : fetch.quotes) {
        EXPECT_EQ(quote.price.toString(), "2.5");
        EXPECT_EQ(quote.change.toString(), "0.5");
        EXPECT_EQ(quote.dividendRate, std::nullopt);
        EXPECT_EQ(quote.companyName, quote.symbol);
    }
    EXPECT_EQ(fetch.unanswered, (std::set<std::string>{"..", "MISSING"}));
}

TEST_F(YahooQuoteProviderTest, WithoutFallbackFailedBatchesReturnNothing) {
    m_service.setQuoteHandler(
        [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
    auto provider = makeProvider(false);
    EXPECT_TRUE(provider->fetchStockQuotes({"AAPL"}).quotes.empty());
    for (const auto& path : m_service.paths()) {
        EXPECT_FALSE(path.starts_with("/v8/"));
    }
}

TEST(HttpClient, AllowsHttpsAndLoopbackHttpOnly) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case kCases[] = {
        {"https://query1.finance.yahoo.com/v7/finance/quote", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:80/x", true},
        {"http://query1.finance.yahoo.com/v7/finance/quote", false},
        {"http://127.0.0.1.example.com/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HttpClient::isAllowedAddress(c.url), c.allowed);
    }
    HttpClient client;
    EXPECT_FALSE(client.get(HttpRequest{"http://example.com/", {}}).has_value());
}

TEST(PercentEncoding, EncodesEverythingButUnreservedCharacters) {
    EXPECT_EQ(percentEncoded("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(percentEncoded("a&b=c+d/e#f,g^h i%"), "a%26b%3Dc%2Bd%2Fe%23f%2Cg%5Eh%20i%25");
    EXPECT_EQ(percentEncoded("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(encodedQuery({{"symbols", "A,B"}, {"crumb", "x/y"}}), "symbols=A%2CB&crumb=x%2Fy");
    EXPECT_EQ(encodedPathSegment("X/Y"), "X%2FY");
    EXPECT_EQ(encodedPathSegment("A.L"), "A.L");
    EXPECT_EQ(encodedPathSegment("..."), "...");
    for (const char* refused : {"", ".", ".."}) {
        EXPECT_EQ(encodedPathSegment(refused), std::nullopt) << refused;
    }
}

} // namespace
} // namespace tallyfern
