#pragma once

// What the buy, sell and edit sheets hold while the user types a trade, and the rules they share:
// when the entry may be confirmed, how far the price lies from the market, the warning text, and
// the entry handed to the share store.
//
// Policies:
// - Amounts are exact decimals as typed; the user always types positive numbers and the sign of
//   a sale is applied here.
// - A market price counts only in the item's own currency: a quote in another currency is never
//   compared with a price typed in the item's currency.
// - The warning names the market price in its own currency, never a fixed "$".

#include "Model/Records/Currency.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Records/Share.h"
#include "Model/Records/ShareData.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tallyfern {

class CurrencyFormatter;

enum class TradeDateMode { tradeDate, tradeYear };

[[nodiscard]] const char* label(TradeDateMode mode); // "Trade Date", "Trade Year"

struct TradeEntry {
    static constexpr std::int64_t kFirstYear = 1900;
    static constexpr std::int64_t kLastYear = 2100;
    // Differences up to this many percent, either way, pass without a question.
    static constexpr int kPriceTolerancePercent = 5;

    std::optional<Decimal> count;
    std::optional<Decimal> price;
    Day day;
    TradeDateMode dateMode = TradeDateMode::tradeDate;
    std::int64_t yearValue = 2000;

    // A fresh entry for a trade made today.
    [[nodiscard]] static TradeEntry forNewTrade(const Day& today);
    // The entry the edit sheet starts from: the count's magnitude and the price, each empty when
    // zero; the year mode when the entry is year-only.
    [[nodiscard]] static TradeEntry fromShare(const Share& share);

    [[nodiscard]] bool isValid() const;
    // Why a typed count or price cannot be recorded ("The number of shares must be above zero.");
    // none while both are above zero or not yet typed.
    [[nodiscard]] std::optional<std::string> refusal() const;
    // (price − market) ÷ market × 100, unrounded; none without a price above zero or without a
    // positive market price in `itemCurrency`.
    [[nodiscard]] std::optional<Decimal>
    priceDifferencePercent(const std::optional<MarketPrice>& market, Currency itemCurrency) const;
    // More than the tolerance away from the market, so the user must approve the price.
    [[nodiscard]] bool needsPriceApproval(const std::optional<MarketPrice>& market,
                                          Currency itemCurrency) const;
    // "The entered price is 16.7% below the current market price of $180.00."; empty when there
    // is no difference to tell.
    [[nodiscard]] std::string priceWarningMessage(const std::optional<MarketPrice>& market,
                                                  Currency itemCurrency,
                                                  const CurrencyFormatter& formatter) const;

    [[nodiscard]] Day entryDay() const;
    [[nodiscard]] bool entryYearOnly() const { return dateMode == TradeDateMode::tradeYear; }
    // The typed values with the sign applied; none while incomplete.
    [[nodiscard]] std::optional<ShareData> shareData(bool negative) const;
    void setYear(std::int64_t year);
};

} // namespace tallyfern
