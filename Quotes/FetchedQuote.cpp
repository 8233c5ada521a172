#include "Quotes/FetchedQuote.h"

#include "Platform/Clock.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <unicode/datefmt.h>
#include <unicode/simpletz.h>

#include <cmath>
#include <memory>

namespace tallyfern {

std::optional<std::string> FetchedQuote::asOfFormatted(const std::string& localeId,
                                                       const Clock& clock) const {
    if (!asOf || !std::isfinite(asOf->secondsSinceReferenceDate)) {
        return std::nullopt;
    }
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale(localeId.c_str())));
    if (!format) {
        return std::nullopt;
    }
    // The user's zone comes from the injected clock, as an offset at that moment.
    const int offsetSeconds = clock.utcOffsetSeconds(*asOf);
    format->adoptTimeZone(new icu::SimpleTimeZone(offsetSeconds * 1000, "user"));
    icu::UnicodeString text;
    format->format(static_cast<UDate>(asOf->unixSeconds() * 1000.0), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

Decimal FetchedQuote::changePercent() const {
    if (previousClose.isZero()) {
        return Decimal();
    }
    return change / previousClose * Decimal(100);
}

void FetchedQuote::encode(KeyedEncoder& encoder) const {
    encoder.encode("symbol", symbol);
    encoder.encodeNumber("price", price);
    encoder.encodeNumber("change", change);
    encoder.encodeNumber("previousClose", previousClose);
    if (dividendRate) {
        encoder.encodeNumber("dividendRate", *dividendRate);
    }
    encoder.encodeIfPresent("currency", currencyCode);
    encoder.encodeIfPresent("companyName", companyName);
    encoder.encodeIfPresent("asOf", asOf);
    encoder.encode("fetchedAt", fetchedAt);
}

FetchedQuote FetchedQuote::decode(const KeyedDecoder& decoder) {
    return FetchedQuote{
        .symbol = decoder.decode<std::string>("symbol"),
        .price = decoder.decode<Decimal>("price"),
        .change = decoder.decode<Decimal>("change"),
        .previousClose = decoder.decode<Decimal>("previousClose"),
        .dividendRate = decoder.decodeIfPresent<Decimal>("dividendRate"),
        .currencyCode = decoder.decodeIfPresent<std::string>("currency"),
        .companyName = decoder.decodeIfPresent<std::string>("companyName"),
        .asOf = decoder.decodeIfPresent<Instant>("asOf"),
        .fetchedAt = decoder.decode<Instant>("fetchedAt"),
    };
}

} // namespace tallyfern
