#include "Quotes/QuoteAnswers.h"

#include "Platform/Coding/Json.h"

#include <cmath>
#include <exception>

namespace tallyfern {

namespace {

// Answers are a few levels deep; anything deeper is not an answer.
constexpr std::size_t kMaxAnswerDepth = 32;

std::optional<Value> parseJson(std::string_view body) {
    try {
        return json::read(body, json::ReadLimits{.maxDepth = kMaxAnswerDepth});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The code stored in a quote and the divisor of its amounts, for a reported currency.
struct ReportedCurrency {
    std::optional<std::string> code;
    Decimal divisor = 1;
};

ReportedCurrency readCurrency(const Value* value) {
    const std::string* reported = value ? value->asString() : nullptr;
    if (!reported) {
        return {};
    }
    if (*reported == "GBp") { // pence: the one minor unit the service reports
        return {"GBP", 100};
    }
    return {*reported, 1};
}

std::optional<std::string> readText(const Value* value) {
    const std::string* text = value ? value->asString() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

// Seconds since 1970, as the service dates its prices.
std::optional<Instant> readUnixTime(const Value* value) {
    const std::optional<double> seconds = value ? value->asDouble() : std::nullopt;
    if (!seconds || !std::isfinite(*seconds)) {
        return std::nullopt;
    }
    const Instant instant = Instant::fromUnixSeconds(*seconds);
    if (!std::isfinite(instant.secondsSinceReferenceDate)) {
        return std::nullopt;
    }
    return instant;
}

// A quotient that is NaN (an absurd exponent) is no amount.
bool isUsable(const Decimal& amount) {
    return !amount.isNaN();
}

std::optional<FetchedQuote> readResultElement(const Value& element,
                                              const QuoteAnswers::SymbolMapping& mapping,
                                              Instant fetchedAt) {
    const std::string* serviceSymbol =
        element.find("symbol") ? element.find("symbol")->asString() : nullptr;
    const auto rawPrice = QuoteAnswers::readDecimal(element.find("regularMarketPrice"));
    if (!serviceSymbol || !rawPrice) {
        return std::nullopt;
    }
    const ReportedCurrency currency = readCurrency(element.find("currency"));
    const auto rawPrevious = QuoteAnswers::readDecimal(element.find("regularMarketPreviousClose"));
    const auto rawDividend = QuoteAnswers::readDecimal(element.find("dividendRate"));

    const auto mapped = mapping.find(*serviceSymbol);
    FetchedQuote quote{
        .symbol = mapped != mapping.end() ? mapped->second : *serviceSymbol,
        .price = *rawPrice / currency.divisor,
        .change = {},
        .previousClose = rawPrevious.value_or(*rawPrice) / currency.divisor,
        .dividendRate = rawDividend ? std::optional(*rawDividend / currency.divisor) : std::nullopt,
        .currencyCode = currency.code,
        .companyName = readText(element.find("shortName")),
        .asOf = readUnixTime(element.find("regularMarketTime")),
        .fetchedAt = fetchedAt,
    };
    quote.change = quote.price - quote.previousClose;
    if (!isUsable(quote.price) || !isUsable(quote.previousClose) || !isUsable(quote.change) ||
        (quote.dividendRate && !isUsable(*quote.dividendRate))) {
        return std::nullopt;
    }
    return quote;
}

const Value::Array* arrayAt(const Value* container, std::string_view key) {
    const Value* value = container ? container->find(key) : nullptr;
    return value ? value->asArray() : nullptr;
}

const Value* dictionaryAt(const Value* container, std::string_view key) {
    const Value* value = container ? container->find(key) : nullptr;
    return value && value->asDictionary() ? value : nullptr;
}

} // namespace

std::optional<Decimal> QuoteAnswers::readDecimal(const Value* value) {
    if (!value || !value->isNumber()) {
        return std::nullopt;
    }
    const std::optional<Decimal> number = value->asDecimal();
    if (!number || number->isNaN()) {
        return std::nullopt;
    }
    return number;
}

std::optional<std::vector<FetchedQuote>>
QuoteAnswers::readQuoteResponse(std::string_view body, const SymbolMapping& mapping,
                                Instant fetchedAt) {
    const std::optional<Value> root = parseJson(body);
    const Value::Array* results =
        arrayAt(dictionaryAt(root ? &*root : nullptr, "quoteResponse"), "result");
    if (!results) {
        return std::nullopt;
    }
    for (const Value& element : *results) {
        if (!element.asDictionary()) {
            return std::nullopt; // an array of objects, or no answer at all
        }
    }
    std::vector<FetchedQuote> quotes;
    for (const Value& element : *results) {
        if (auto quote = readResultElement(element, mapping, fetchedAt)) {
            quotes.push_back(std::move(*quote));
        }
    }
    return quotes;
}

std::optional<FetchedQuote>
QuoteAnswers::readChart(std::string_view body, const std::string& filingSymbol, Instant fetchedAt) {
    const std::optional<Value> root = parseJson(body);
    const Value::Array* results = arrayAt(dictionaryAt(root ? &*root : nullptr, "chart"), "result");
    if (!results || results->empty() || !results->front().asDictionary()) {
        return std::nullopt;
    }
    const Value* meta = dictionaryAt(&results->front(), "meta");
    const auto rawPrice = meta ? readDecimal(meta->find("regularMarketPrice")) : std::nullopt;
    if (!rawPrice) {
        return std::nullopt;
    }
    const ReportedCurrency currency = readCurrency(meta->find("currency"));
    const Decimal rawPrevious = readDecimal(meta->find("chartPreviousClose")).value_or(*rawPrice);
    auto name = readText(meta->find("shortName"));
    if (!name) {
        name = readText(meta->find("longName"));
    }
    FetchedQuote quote{
        .symbol = filingSymbol,
        .price = *rawPrice / currency.divisor,
        .change = (*rawPrice - rawPrevious) / currency.divisor,
        .previousClose = rawPrevious / currency.divisor,
        .dividendRate = std::nullopt,
        .currencyCode = currency.code,
        .companyName = std::move(name),
        .asOf = readUnixTime(meta->find("regularMarketTime")),
        .fetchedAt = fetchedAt,
    };
    if (!isUsable(quote.price) || !isUsable(quote.previousClose) || !isUsable(quote.change)) {
        return std::nullopt;
    }
    return quote;
}

} // namespace tallyfern
