#pragma once

// The rows and texts of the "Shares" tab of a holding recorded trade by trade: one row per entry
// in the share store's order (latest day first), the actions shown, and the two confirmations.
// Days and money are written in the locale of the formatter passed in.

#include "Model/Records/Currency.h"
#include "Model/Records/Item.h"
#include "Model/Records/Share.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

struct ShareRow {
    std::string shareId;
    std::string dateText;  // "2019" for a year-only entry, else "Jan 5, 2024"
    std::string kindText;  // "BUY" or "SELL"
    std::string countText; // plain decimal, a sale with its minus sign
    std::string priceText;
    std::string totalText;
    std::string notesText;
    bool isSale = false;
};

struct ShareTransactionRows {
    [[nodiscard]] static std::vector<ShareRow>
    rows(const std::vector<Share>& shares, Currency currency, const CurrencyFormatter& formatter);
    [[nodiscard]] static std::string dateText(const Share& share, std::string_view localeId);
    // "This will remove the sell record for -5 shares on Jan 5, 2024."
    [[nodiscard]] static std::string removeMessage(const Share& share, std::string_view localeId);
    [[nodiscard]] static std::string convertMessage(const Item& item, Currency currency,
                                                    const CurrencyFormatter& formatter);

    static constexpr const char* kEmptyText = "No transactions";
    static constexpr const char* kRemoveTitle = "Remove this record?";
    static constexpr const char* kConvertTitle = "Switch to totals only?";
};

} // namespace tallyfern
