#include "Quotes/QuoteAnswers.h"

#include "Platform/Coding/Json.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <string>

namespace tallyfern {

namespace {

// Answers are a few levels deep; anything deeper is not an answer.
constexpr std::size_t kMaxAnswerDepth = 32;

// Stands in the tree for a number beyond a double's range; no number reads as it.
constexpr std::string_view kOutOfRangeNumber{"\0", 1};
constexpr std::string_view kOutOfRangeNumberJson = "\"\\u0000\"";

bool startsNumber(char c) {
    return c == '-' || (c >= '0' && c <= '9');
}

bool continuesNumber(char c) {
    return startsNumber(c) || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// A number too large or too small for a double (1e400, 1e-400) makes the JSON parser refuse the
// whole answer. Such numbers are swapped for a marker first, so only the quote holding one is
// lost. Text inside strings is left alone; what is not a number is left for the parser to refuse.
std::string markOutOfRangeNumbers(std::string_view body) {
    std::string marked;
    std::size_t copied = 0;
    std::size_t at = 0;
    while (at < body.size()) {
        const char c = body[at];
        if (c == '"') {
            ++at;
            while (at < body.size() && body[at] != '"') {
                at += body[at] == '\\' ? 2 : 1;
            }
            ++at;
            continue;
        }
        if (!startsNumber(c)) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < body.size() && continuesNumber(body[at])) {
            ++at;
        }
        double parsed = 0;
        const auto result = std::from_chars(body.data() + start, body.data() + at, parsed);
        if (result.ec == std::errc::result_out_of_range && result.ptr == body.data() + at) {
            marked.append(body.substr(copied, start - copied));
            marked.append(kOutOfRangeNumberJson);
            copied = at;
        }
    }
    if (copied == 0) {
        return std::string(body);
    }
    marked.append(body.substr(copied));
    return marked;
}

// Whether a dictionary holds a number that was out of range.
bool holdsOutOfRangeNumber(const Value& dictionary) {
    for (const auto& entry : *dictionary.asDictionary()) {
        const std::string* text = entry.value.asString();
        if (text && *text == kOutOfRangeNumber) {
            return true;
        }
    }
    return false;
}

std::optional<Value> parseJson(std::string_view body) {
    try {
        return json::read(markOutOfRangeNumbers(body),
                          json::ReadLimits{.maxDepth = kMaxAnswerDepth});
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

// A price of zero, also one that only rounds to zero, prices nothing.
bool isPrice(const Decimal& amount) {
    return isUsable(amount) && !amount.isZero();
}

std::optional<FetchedQuote> readResultElement(const Value& element,
                                              const QuoteAnswers::SymbolMapping& mapping,
                                              Instant fetchedAt) {
    const std::string* serviceSymbol =
        element.find("symbol") ? element.find("symbol")->asString() : nullptr;
    const auto rawPrice = QuoteAnswers::readDecimal(element.find("regularMarketPrice"));
    if (!serviceSymbol || !rawPrice || holdsOutOfRangeNumber(element)) {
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
    if (!isPrice(quote.price) || !isUsable(quote.previousClose) || !isUsable(quote.change) ||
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
    if (!rawPrice || holdsOutOfRangeNumber(*meta)) {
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
    if (!isPrice(quote.price) || !isUsable(quote.previousClose) || !isUsable(quote.change)) {
        return std::nullopt;
    }
    return quote;
}

} // namespace tallyfern
