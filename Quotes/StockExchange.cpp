#include "Quotes/StockExchange.h"

#include <map>

namespace tallyfern {

namespace {

struct ExchangeFacts {
    std::string_view suffix;
    std::string_view displayName;
    std::string_view currencyCode;
    std::string_view timeZone;
    std::int64_t openMinute;
    std::int64_t closeMinute;
};

// Indexed by StockExchange::Case.
constexpr std::array<ExchangeFacts, StockExchange::kCount> kFacts = {{
    {"", "US", "USD", "America/New_York", 570, 960},
    {".L", "London", "GBP", "Europe/London", 480, 990},
    {".TO", "Toronto", "CAD", "America/Toronto", 570, 960},
    {".T", "Tokyo", "JPY", "Asia/Tokyo", 540, 900},
    {".HK", "Hong Kong", "HKD", "Asia/Hong_Kong", 570, 960},
    {".DE", "Frankfurt", "EUR", "Europe/Berlin", 540, 1050},
    {".AX", "ASX", "AUD", "Australia/Sydney", 600, 960},
    {".SW", "SIX", "CHF", "Europe/Zurich", 540, 1050},
    {".ST", "Stockholm", "SEK", "Europe/Stockholm", 540, 1050},
    {".OL", "Oslo", "NOK", "Europe/Oslo", 540, 980},
    {".NZ", "NZX", "NZD", "Pacific/Auckland", 600, 1005},
    {".SI", "Singapore", "SGD", "Asia/Singapore", 540, 1020},
    {".BO", "BSE", "INR", "Asia/Kolkata", 555, 930},
    {".KS", "KRX", "KRW", "Asia/Seoul", 540, 930},
    {".TW", "TWSE", "TWD", "Asia/Taipei", 540, 810},
    {".SA", "B3", "BRL", "America/Sao_Paulo", 600, 1050},
    {".MX", "BMV", "MXN", "America/Mexico_City", 510, 900},
    {".JO", "JSE", "ZAR", "Africa/Johannesburg", 540, 1020},
    {".CO", "Copenhagen", "DKK", "Europe/Copenhagen", 540, 1020},
    {".TA", "TASE", "ILS", "Asia/Jerusalem", 600, 1035},
}};

const ExchangeFacts& factsOf(StockExchange exchange) {
    return kFacts[exchange.value()];
}

// Every exchange but the US one trades in a currency of its own; USD maps to no suffix.
const std::map<std::string, StockExchange, std::less<>>& currencyTable() {
    static const std::map<std::string, StockExchange, std::less<>> table = [] {
        std::map<std::string, StockExchange, std::less<>> map;
        for (const StockExchange exchange : StockExchange::allCases()) {
            if (exchange != StockExchange::us) {
                map.emplace(std::string(exchange.currencyCode()), exchange);
            }
        }
        return map;
    }();
    return table;
}

// Located once per exchange: reading a zone from the database is not free, and the hours are
// asked for at every save and poll.
const MarketHours& sharedHours(StockExchange exchange) {
    static const std::vector<MarketHours> hours = [] {
        std::vector<MarketHours> list;
        list.reserve(StockExchange::kCount);
        for (const StockExchange each : StockExchange::allCases()) {
            list.push_back(each.marketHours());
        }
        return list;
    }();
    return hours[exchange.value()];
}

} // namespace

const std::array<StockExchange, StockExchange::kCount>& StockExchange::allCases() {
    static constexpr std::array<StockExchange, kCount> kAll = {
        us,     london,    toronto, tokyo,        hongKong,   frankfurt, sydney,
        swiss,  stockholm, oslo,    nzx,          singapore,  bse,       kospi,
        taiwan, bovespa,   mexico,  johannesburg, copenhagen, telaviv,
    };
    return kAll;
}

std::optional<StockExchange> StockExchange::fromRawValue(std::string_view suffix) {
    for (const StockExchange exchange : allCases()) {
        if (exchange.suffix() == suffix) {
            return exchange;
        }
    }
    return std::nullopt;
}

StockExchange StockExchange::fromSymbol(std::string_view symbol) {
    const std::size_t dot = symbol.rfind('.');
    if (dot == std::string_view::npos) {
        return us;
    }
    return fromRawValue(symbol.substr(dot)).value_or(us);
}

std::optional<StockExchange> StockExchange::defaultExchange(std::string_view currencyCode) {
    const auto& table = currencyTable();
    const auto found = table.find(currencyCode);
    if (found == table.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<std::string> StockExchange::expandSymbol(std::string_view symbol,
                                                     std::string_view documentCurrencyCode) {
    std::vector<std::string> candidates{std::string(symbol)};
    if (symbol.find('.') != std::string_view::npos) {
        return candidates;
    }
    if (const auto exchange = defaultExchange(documentCurrencyCode)) {
        candidates.push_back(std::string(symbol) + std::string(exchange->suffix()));
    }
    return candidates;
}

std::string_view StockExchange::suffix() const {
    return factsOf(*this).suffix;
}

std::string_view StockExchange::displayName() const {
    return factsOf(*this).displayName;
}

std::string_view StockExchange::currencyCode() const {
    return factsOf(*this).currencyCode;
}

MarketHours StockExchange::marketHours() const {
    const ExchangeFacts& facts = factsOf(*this);
    return MarketHours(facts.timeZone, facts.openMinute, facts.closeMinute);
}

bool StockExchange::isOpen(Instant at) const {
    return sharedHours(*this).isOpen(at);
}

std::optional<Instant> StockExchange::mostRecentClose(Instant before) const {
    return sharedHours(*this).mostRecentClose(before);
}

} // namespace tallyfern
