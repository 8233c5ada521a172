#include "Model/Records/Dashboard.h"

#include "Model/Records/IDGenerator.h"
#include "Platform/Hashing.h"

#include <array>

namespace tallyfern {
namespace {

constexpr std::array<std::string_view, 2> kCodes{"std", "cmt"};

} // namespace

std::string_view code(DashboardLayout layout) {
    return kCodes[static_cast<std::size_t>(layout)];
}

std::optional<DashboardLayout> dashboardLayoutFromCode(std::string_view text) {
    return caseForCode<DashboardLayout>(kCodes, text);
}

DashboardLayout parseDashboardLayout(std::string_view text) {
    return parseCode("DashboardLayout", text, dashboardLayoutFromCode);
}

Dashboard Dashboard::make(std::optional<std::string> folderId, std::string name,
                          SymbolSetting symbol, ColorSetting color, DashboardLayout layout,
                          std::int64_t columnCount, std::int64_t sortOrder,
                          std::optional<std::string> pinnedWidgetId,
                          std::vector<DashboardWidget> widgets) {
    return Dashboard{IDGenerator::newID(),
                     std::move(folderId),
                     std::move(name),
                     symbol,
                     color,
                     layout,
                     columnCount,
                     sortOrder,
                     std::move(pinnedWidgetId),
                     std::move(widgets),
                     Instant::distantPast()};
}

void Dashboard::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", dashboardId);
    encoder.encodeIfPresent("fid", folderId);
    encoder.encode("n", name);
    if (symbol != SymbolSetting::chartPie) {
        encoder.encode("sym", symbol);
    }
    if (color != ColorSetting::primary) {
        encoder.encode("clr", color);
    }
    if (layout != DashboardLayout::standard) {
        encoder.encode("lay", layout);
    }
    encoder.encode("cols", columnCount);
    encoder.encode("so", sortOrder);
    encoder.encodeIfPresent("pw", pinnedWidgetId);
    if (!widgets.empty()) {
        encoder.encode("w", widgets);
    }
    if (modified != Instant::distantPast()) {
        encoder.encode("lm", modified);
    }
}

Dashboard Dashboard::decode(const KeyedDecoder& decoder) {
    Dashboard dashboard;
    dashboard.dashboardId = decoder.decode<std::string>("id");
    dashboard.folderId = decoder.decodeIfPresent<std::string>("fid");
    dashboard.name = decoder.decode<std::string>("n");
    dashboard.symbol =
        decoder.decodeIfPresent<SymbolSetting>("sym").value_or(SymbolSetting::chartPie);
    dashboard.color = decoder.decodeIfPresent<ColorSetting>("clr").value_or(ColorSetting::primary);
    dashboard.layout =
        decoder.decodeIfPresent<DashboardLayout>("lay").value_or(DashboardLayout::standard);
    dashboard.columnCount = decoder.decodeIfPresent<std::int64_t>("cols").value_or(4);
    dashboard.sortOrder = decoder.decodeIfPresent<std::int64_t>("so").value_or(0);
    dashboard.pinnedWidgetId = decoder.decodeIfPresent<std::string>("pw");
    dashboard.widgets = decoder.decodeIfPresent<std::vector<DashboardWidget>>("w").value_or(
        std::vector<DashboardWidget>{});
    dashboard.modified = decoder.decodeIfPresent<Instant>("lm").value_or(Instant::distantPast());
    return dashboard;
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::Dashboard>::operator()(const tallyfern::Dashboard& dashboard) const noexcept {
    tallyfern::HashBuilder builder;
    builder.add(dashboard.dashboardId)
        .add(dashboard.folderId)
        .add(dashboard.name)
        .add(dashboard.symbol)
        .add(dashboard.color)
        .add(dashboard.layout)
        .add(dashboard.columnCount)
        .add(dashboard.sortOrder)
        .add(dashboard.pinnedWidgetId)
        .add(dashboard.widgets)
        .add(dashboard.modified);
    return builder.value();
}
