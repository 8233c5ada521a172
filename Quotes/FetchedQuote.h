#pragma once

// One price of a share, fund or crypto-currency as the quote service reported it, with the moment
// it was reported and the moment this machine received it.
//
// A plain value: every amount is a Decimal in the major unit of `currencyCode` (a minor-unit code
// such as the service's "GBp" has already been converted by the provider), and `change` is
// `price - previousClose`. Equality compares all nine fields, decimals by value and instants
// exactly.
//
// Stored as a keyed record under the field names, except that `currencyCode` is stored under
// "currency". Decimals are written as numbers; the four optional fields are left out when absent
// and read as absent when missing or null. Other keys are ignored.

#include "Platform/Decimal.h"
#include "Platform/Instant.h"

#include <optional>
#include <string>

namespace tallyfern {

class Clock;
class KeyedEncoder;
class KeyedDecoder;

struct FetchedQuote {
    std::string symbol;
    Decimal price;
    Decimal change;
    Decimal previousClose;
    std::optional<Decimal> dividendRate;
    std::optional<std::string> currencyCode;
    std::optional<std::string> companyName;
    std::optional<Instant> asOf;
    Instant fetchedAt;

    // `asOf` with the medium date style and the short time style of the locale (an ICU id such as
    // "en_US"), in the user's zone as the clock gives it; nothing when `asOf` is absent.
    [[nodiscard]] std::optional<std::string> asOfFormatted(const std::string& localeId,
                                                           const Clock& clock) const;

    // change ÷ previousClose × 100; 0 when the previous close is 0.
    [[nodiscard]] Decimal changePercent() const;

    void encode(KeyedEncoder& encoder) const;
    static FetchedQuote decode(const KeyedDecoder& decoder);

    friend bool operator==(const FetchedQuote&, const FetchedQuote&) = default;
};

} // namespace tallyfern
