#include "Model/Records/Currency.h"

namespace tallyfern {
namespace {

struct CurrencyInfo {
    std::string_view code;
    std::string_view name;
};

constexpr std::array<CurrencyInfo, kCurrencyCount> kCurrencies{{
    {"USD", "US Dollar"},         {"EUR", "Euro"},
    {"GBP", "British Pound"},     {"CAD", "Canadian Dollar"},
    {"AUD", "Australian Dollar"}, {"JPY", "Japanese Yen"},
    {"CHF", "Swiss Franc"},       {"SEK", "Swedish Krona"},
    {"NOK", "Norwegian Krone"},   {"NZD", "New Zealand Dollar"},
    {"HKD", "Hong Kong Dollar"},  {"SGD", "Singapore Dollar"},
    {"INR", "Indian Rupee"},      {"KRW", "South Korean Won"},
    {"TWD", "New Taiwan Dollar"}, {"BRL", "Brazilian Real"},
    {"MXN", "Mexican Peso"},      {"ZAR", "South African Rand"},
    {"DKK", "Danish Krone"},      {"PLN", "Polish Z\u0142oty"},
    {"ILS", "Israeli Shekel"},    {"THB", "Thai Baht"},
    {"IDR", "Indonesian Rupiah"}, {"MYR", "Malaysian Ringgit"},
    {"CNY", "Chinese Yuan"},      {"TRY", "Turkish Lira"},
    {"SAR", "Saudi Riyal"},       {"ARS", "Argentine Peso"},
}};

constexpr std::array<Currency, kCurrencyCount> makeAll() {
    std::array<Currency, kCurrencyCount> all{};
    for (std::size_t i = 0; i < kCurrencyCount; ++i) {
        all[i] = static_cast<Currency>(i);
    }
    return all;
}

constexpr std::array<Currency, kCurrencyCount> kAll = makeAll();

} // namespace

const std::array<Currency, kCurrencyCount>& allCurrencies() {
    return kAll;
}

std::string_view code(Currency currency) {
    return kCurrencies[static_cast<std::size_t>(currency)].code;
}

std::optional<Currency> currencyFromCode(std::string_view text) {
    return caseForCode<Currency>(kCurrencies, text, &CurrencyInfo::code);
}

Currency parseCurrency(std::string_view text) {
    return parseCode("Currency", text, currencyFromCode);
}

int codingIndex(Currency currency) {
    return static_cast<int>(currency);
}

std::optional<Currency> currencyFromCodingIndex(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(kCurrencyCount)) {
        return std::nullopt;
    }
    return kAll[static_cast<std::size_t>(index)];
}

std::string_view displayName(Currency currency) {
    return kCurrencies[static_cast<std::size_t>(currency)].name;
}

} // namespace tallyfern
