#pragma once

// The 20 stock exchanges the application knows: ticker suffix, display name, trading currency and
// trading hours, and the rules that find an exchange from a ticker or a currency.
//
// Tickers are taken as given (no trimming, no case change) and suffixes compare as exact text:
// ".T" (Tokyo) is not ".TO" (Toronto). A ticker without a known suffix trades in the US, the
// default market, whose suffix is the empty text. All tables are constant; every operation is
// pure and safe on any thread.

#include "Platform/Instant.h"
#include "Quotes/MarketHours.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class StockExchange {
public:
    // Declaration order is the order of allCases().
    enum Case : std::uint8_t {
        us,
        london,
        toronto,
        tokyo,
        hongKong,
        frankfurt,
        sydney,
        swiss,
        stockholm,
        oslo,
        nzx,
        singapore,
        bse,
        kospi,
        taiwan,
        bovespa,
        mexico,
        johannesburg,
        copenhagen,
        telaviv,
    };
    static constexpr std::size_t kCount = 20;

    constexpr StockExchange(Case value) : m_case(value) {} // NOLINT: implicit, like an enum
    [[nodiscard]] constexpr Case value() const { return m_case; }

    [[nodiscard]] static const std::array<StockExchange, kCount>& allCases();
    // The exchange whose suffix is exactly the text; the empty text gives `us`.
    [[nodiscard]] static std::optional<StockExchange> fromRawValue(std::string_view suffix);
    // The exchange of a ticker from the text after its last "."; `us` when that is no suffix.
    [[nodiscard]] static StockExchange fromSymbol(std::string_view symbol);
    // The exchange that trades in a currency (exact code); none for "USD" and unknown codes.
    [[nodiscard]] static std::optional<StockExchange>
    defaultExchange(std::string_view currencyCode);
    // The tickers worth asking for when the user enters a ticker in a document of that currency:
    // the ticker, and when it has no "." and the currency has an exchange, the ticker with that
    // exchange's suffix.
    [[nodiscard]] static std::vector<std::string>
    expandSymbol(std::string_view symbol, std::string_view documentCurrencyCode);

    [[nodiscard]] std::string_view rawValue() const { return suffix(); }
    [[nodiscard]] std::string_view suffix() const;
    [[nodiscard]] std::string_view displayName() const;
    [[nodiscard]] std::string_view currencyCode() const;
    // A fresh value on every call.
    [[nodiscard]] MarketHours marketHours() const;

    [[nodiscard]] bool isOpen(Instant at) const;
    [[nodiscard]] std::optional<Instant> mostRecentClose(Instant before) const;

    friend constexpr bool operator==(StockExchange, StockExchange) = default;

private:
    Case m_case;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::StockExchange> {
    std::size_t operator()(tallyfern::StockExchange exchange) const noexcept {
        return std::hash<std::string_view>{}(exchange.suffix());
    }
};
