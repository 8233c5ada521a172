#include "Quotes/QuoteAnswers.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

const Instant kRead{700'000'000};

std::string answerWith(const std::string& element) {
    return R"({"quoteResponse":{"result":[)" + element + "]}}";
}

struct ElementCase {
    const char* name;
    std::string element;
    std::optional<std::string> price; // canonical text, or no quote
};

TEST(QuoteAnswers, ReadsPricesExactlyAndSkipsUnusableElements) {
    const ElementCase kCases[] = {
        {"integer", R"({"symbol":"A","regularMarketPrice":42})", "42"},
        {"exact long fraction", R"({"symbol":"A","regularMarketPrice":0.1000000000000000055511})",
         "0.1000000000000000055511"},
        {"exponent", R"({"symbol":"A","regularMarketPrice":1.5E+2})", "150"},
        {"negative", R"({"symbol":"A","regularMarketPrice":-3.25})", "-3.25"},
        {"price as a string", R"({"symbol":"A","regularMarketPrice":"12.5"})", std::nullopt},
        {"price null", R"({"symbol":"A","regularMarketPrice":null})", std::nullopt},
        {"price missing", R"({"symbol":"A"})", std::nullopt},
        {"symbol not a string", R"({"symbol":5,"regularMarketPrice":1})", std::nullopt},
        {"previous close as a string counts as absent",
         R"({"symbol":"A","regularMarketPrice":7,"regularMarketPreviousClose":"6"})", "7"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto quotes = QuoteAnswers::readQuoteResponse(answerWith(c.element), {}, kRead);
        ASSERT_TRUE(quotes.has_value()) << "a well-formed answer";
        if (!c.price) {
            EXPECT_TRUE(quotes->empty());
            continue;
        }
        ASSERT_EQ(quotes->size(), 1u);
        EXPECT_EQ(quotes->front().price.toString(), *c.price);
        EXPECT_EQ(quotes->front().fetchedAt, kRead);
    }
}

TEST(QuoteAnswers, FillsOptionalFieldsOnlyFromValuesOfTheirKind) {
    const auto quotes = QuoteAnswers::readQuoteResponse(
        answerWith(R"({"symbol":"A","regularMarketPrice":10,"regularMarketPreviousClose":12.5,)"
                   R"("dividendRate":"0.5","currency":7,"shortName":["x"],)"
                   R"("regularMarketTime":"today"},)"
                   R"({"symbol":"B","regularMarketPrice":10,"currency":"EUR","shortName":"Bee",)"
                   R"("regularMarketTime":1704470400.5})"),
        {{"B", "b-filed"}}, kRead);
    ASSERT_TRUE(quotes.has_value());
    ASSERT_EQ(quotes->size(), 2u);
    const FetchedQuote& a = (*quotes)[0];
    EXPECT_EQ(a.change.toString(), "-2.5");
    EXPECT_EQ(a.dividendRate, std::nullopt);
    EXPECT_EQ(a.currencyCode, std::nullopt);
    EXPECT_EQ(a.companyName, std::nullopt);
    EXPECT_EQ(a.asOf, std::nullopt);
    const FetchedQuote& b = (*quotes)[1];
    EXPECT_EQ(b.symbol, "b-filed");
    EXPECT_EQ(b.previousClose, Decimal(10));
    EXPECT_EQ(b.change, Decimal());
    EXPECT_EQ(b.currencyCode, "EUR");
    EXPECT_EQ(b.companyName, "Bee");
    EXPECT_EQ(b.asOf, Instant::fromUnixSeconds(1704470400.5));
}

TEST(QuoteAnswers, RefusesBodiesThatAreNoQuoteAnswer) {
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const char* kBodies[] = {
        "",
        "null",
        "[]",
        R"({"quoteResponse":null})",
        R"({"quoteResponse":{"result":{}}})",
        R"({"quoteResponse":{"result":[1,2]}})",
        R"({"quoteResponse":{"result":[{}]}, )",
        "\xFF\xFE",
        deep.c_str(),
    };
    for (const char* body : kBodies) {
        SCOPED_TRACE(body);
        EXPECT_EQ(QuoteAnswers::readQuoteResponse(body, {}, kRead), std::nullopt);
    }
}

TEST(QuoteAnswers, ANumberOutOfRangeLosesOnlyItsOwnQuote) {
    const auto quotes = QuoteAnswers::readQuoteResponse(
        answerWith(R"({"symbol":"A","regularMarketPrice":1},)"
                   R"({"symbol":"B","regularMarketPrice":1e400},)"
                   R"({"symbol":"C","regularMarketPrice":2,"dividendRate":-1E+99999},)"
                   R"({"symbol":"D","regularMarketPrice":1e-400},)"
                   R"({"symbol":"E","regularMarketPrice":0},)"
                   R"({"symbol":"F","regularMarketPrice":0.000e7},)"
                   R"({"symbol":"G 1e400","regularMarketPrice":3,"shortName":"\"1e400"})"),
        {}, kRead);
    ASSERT_TRUE(quotes.has_value());
    ASSERT_EQ(quotes->size(), 2u);
    EXPECT_EQ((*quotes)[0].symbol, "A");
    EXPECT_EQ((*quotes)[1].symbol, "G 1e400");
    EXPECT_EQ((*quotes)[1].companyName, "\"1e400");

    const auto chart = QuoteAnswers::readChart(
        R"({"chart":{"result":[{"meta":{"regularMarketPrice":5,"chartPreviousClose":1e999}}]}})",
        "X", kRead);
    EXPECT_EQ(chart, std::nullopt);
    EXPECT_EQ(QuoteAnswers::readChart(R"({"chart":{"result":[{"meta":{"regularMarketPrice":0}}]}})",
                                      "X", kRead),
              std::nullopt);
}

TEST(QuoteAnswers, ReadsTheFirstChartResult) {
    const auto quote = QuoteAnswers::readChart(
        R"({"chart":{"result":[{"meta":{"regularMarketPrice":1250,"chartPreviousClose":1200,)"
        R"("currency":"GBp","shortName":7,"longName":"Long Name","regularMarketTime":10}},)"
        R"({"meta":{"regularMarketPrice":1}}]}})",
        "VOD.L", kRead);
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(quote->symbol, "VOD.L");
    EXPECT_EQ(quote->price.toString(), "12.5");
    EXPECT_EQ(quote->previousClose, Decimal(12));
    EXPECT_EQ(quote->change.toString(), "0.5");
    EXPECT_EQ(quote->currencyCode, "GBP");
    EXPECT_EQ(quote->companyName, "Long Name");
    EXPECT_EQ(quote->dividendRate, std::nullopt);
    EXPECT_EQ(quote->asOf, Instant::fromUnixSeconds(10));

    for (const char* body : {R"({"chart":{"result":[]}})", R"({"chart":{"result":[{}]}})",
                             R"({"chart":{"result":[{"meta":{"regularMarketPrice":"1"}}]}})",
                             R"({"chart":{"result":[5]}})", "{"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(QuoteAnswers::readChart(body, "X", kRead), std::nullopt);
    }
}

} // namespace
} // namespace tallyfern
