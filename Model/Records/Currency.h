#pragma once

// The 28 currencies in which items, dashboards and documents keep their amounts.
//
// The ordinal (codingIndex) is part of the document format: items store their currency as it, so
// new currencies may only be appended. The model never converts between currencies; a currency
// only labels amounts. Formatting lives in CurrencyFormatter.

#include "Platform/Coding/EnumCoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class Currency : std::uint8_t {
    USD,
    EUR,
    GBP,
    CAD,
    AUD,
    JPY,
    CHF,
    SEK,
    NOK,
    NZD,
    HKD,
    SGD,
    INR,
    KRW,
    TWD,
    BRL,
    MXN,
    ZAR,
    DKK,
    PLN,
    ILS,
    THB,
    IDR,
    MYR,
    CNY,
    TRY,
    SAR,
    ARS,
};

inline constexpr std::size_t kCurrencyCount = 28;

// Every currency in ordinal order.
[[nodiscard]] const std::array<Currency, kCurrencyCount>& allCurrencies();

// The three-letter ISO 4217 code, upper case ("USD").
[[nodiscard]] std::string_view code(Currency currency);
// Exact, case-sensitive match of one of the 28 codes.
[[nodiscard]] std::optional<Currency> currencyFromCode(std::string_view text);
// Throws DecodingError "Unknown Currency raw value: <text>" for any other text.
[[nodiscard]] Currency parseCurrency(std::string_view text);

// The ordinal, 0 to 27.
[[nodiscard]] int codingIndex(Currency currency);
[[nodiscard]] std::optional<Currency> currencyFromCodingIndex(std::int64_t index);

// The English name ("US Dollar", "Polish Złoty").
[[nodiscard]] std::string_view displayName(Currency currency);

// Stored on its own as the code text (items store the ordinal instead).
template <> struct Coding<Currency> {
    static void encode(Currency value, Encoder& encoder) { encoder.encode(code(value)); }
    static Currency decode(const Decoder& decoder) {
        return decodeCode<Currency>(decoder, "Currency", currencyFromCode);
    }
};

} // namespace tallyfern
