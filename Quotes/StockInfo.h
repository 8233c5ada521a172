#pragma once

// Ticker helpers for text the user typed.

#include <string>
#include <string_view>

namespace tallyfern {

struct StockInfo {
    // Without the spaces and tabs at either end, upper-cased: "  vod.l\t" gives "VOD.L".
    [[nodiscard]] static std::string normalizeSymbol(std::string_view text);
};

} // namespace tallyfern
