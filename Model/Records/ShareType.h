#pragma once

// How an item keeps its dated entries (History, stored by a one-letter code) and how those
// entries are priced (Price, derived from the subtype and never stored).

#include "Platform/Coding/EnumCoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class ShareHistory : std::uint8_t {
    none,       // "n": no entries and no summary
    simple,     // "s": the summary alone holds the current count and cost
    discrete,   // "d": dated totals, at most one per day; the summary is the latest
    cumulative, // "c": lots or trades that add up; the summary is their sum
    log,        // "l": dated log entries (an expense log); no summary
};

enum class SharePrice : std::uint8_t { none, one, variable };

// The nested names the rest of the model uses: ShareType::History, ShareType::Price.
struct ShareType {
    using History = ShareHistory;
    using Price = SharePrice;
};

inline constexpr std::array<ShareHistory, 5> kAllShareHistories{
    ShareHistory::none, ShareHistory::simple, ShareHistory::discrete, ShareHistory::cumulative,
    ShareHistory::log};

[[nodiscard]] std::string_view code(ShareHistory history);
[[nodiscard]] std::optional<ShareHistory> shareHistoryFromCode(std::string_view text);
// Throws DecodingError "Unknown ShareType.History raw value: <text>".
[[nodiscard]] ShareHistory parseShareHistory(std::string_view text);

template <> struct Coding<ShareHistory> {
    static void encode(ShareHistory value, Encoder& encoder) { encoder.encode(code(value)); }
    static ShareHistory decode(const Decoder& decoder) {
        return decodeCode<ShareHistory>(decoder, "ShareType.History", shareHistoryFromCode);
    }
};

} // namespace tallyfern
