#pragma once

// One page of widgets: name, symbol and colour, layout, column count, position, a pinned widget
// and the widgets in their stored order; it may belong to a folder. The record checks no relation
// between its fields (the column count is unbounded, the pinned id need not name a widget).
//
// Stored form, keys in writing order: "id", "fid" (when present), "n", "sym" (when not
// chartPie), "clr" (when not primary), "lay" (when not standard), "cols" and "so" (always;
// missing read as 4 and 0), "pw" (when present), "w" (when not empty), "lm" (when not the distant
// past). The colour key is "clr", not a folder's "c".
// Equality covers all eleven fields (widgets with their full equality); hashing covers them too,
// each widget by its id only, so two dashboards that differ in a widget's title hash alike.

#include "Model/Records/ColorSetting.h"
#include "Model/Records/DashboardWidget.h"
#include "Model/Records/SymbolSetting.h"
#include "Platform/Coding/EnumCoding.h"
#include "Platform/Instant.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

enum class DashboardLayout : std::uint8_t { standard, comfortable };

// "std" and "cmt".
[[nodiscard]] std::string_view code(DashboardLayout layout);
[[nodiscard]] std::optional<DashboardLayout> dashboardLayoutFromCode(std::string_view text);
// Throws DecodingError "Unknown DashboardLayout raw value: <text>".
[[nodiscard]] DashboardLayout parseDashboardLayout(std::string_view text);

template <> struct Coding<DashboardLayout> {
    static void encode(DashboardLayout value, Encoder& encoder) { encoder.encode(code(value)); }
    static DashboardLayout decode(const Decoder& decoder) {
        return decodeCode<DashboardLayout>(decoder, "DashboardLayout", dashboardLayoutFromCode);
    }
};

struct Dashboard {
    std::string dashboardId;
    std::optional<std::string> folderId;
    std::string name;
    SymbolSetting symbol = SymbolSetting::chartPie;
    ColorSetting color = ColorSetting::primary;
    DashboardLayout layout = DashboardLayout::standard;
    std::int64_t columnCount = 4;
    std::int64_t sortOrder = 0;
    std::optional<std::string> pinnedWidgetId;
    std::vector<DashboardWidget> widgets;
    Instant modified = Instant::distantPast();

    // A new dashboard with a fresh id and modified at the distant past.
    [[nodiscard]] static Dashboard make(std::optional<std::string> folderId, std::string name,
                                        SymbolSetting symbol, ColorSetting color,
                                        DashboardLayout layout, std::int64_t columnCount,
                                        std::int64_t sortOrder,
                                        std::optional<std::string> pinnedWidgetId,
                                        std::vector<DashboardWidget> widgets);

    void encode(KeyedEncoder& encoder) const;
    static Dashboard decode(const KeyedDecoder& decoder);

    friend bool operator==(const Dashboard&, const Dashboard&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::Dashboard> {
    std::size_t operator()(const tallyfern::Dashboard& dashboard) const noexcept;
};
