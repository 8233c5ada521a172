#include "Model/Records/DashboardWidget.h"

#include "Model/Records/IDGenerator.h"

#include <array>
#include <vector>

namespace tallyfern {
namespace {

constexpr std::array<std::string_view, 2> kPeriodCodes{"annual", "monthly"};
constexpr std::array<std::string_view, 2> kTaxModeCodes{"gross", "afterTax"};

} // namespace

std::string_view code(WidgetPeriod period) {
    return kPeriodCodes[static_cast<std::size_t>(period)];
}

std::optional<WidgetPeriod> widgetPeriodFromCode(std::string_view text) {
    return caseForCode<WidgetPeriod>(kPeriodCodes, text);
}

WidgetPeriod parseWidgetPeriod(std::string_view text) {
    return parseCode("WidgetPeriod", text, widgetPeriodFromCode);
}

std::string_view code(WidgetTaxMode mode) {
    return kTaxModeCodes[static_cast<std::size_t>(mode)];
}

std::optional<WidgetTaxMode> widgetTaxModeFromCode(std::string_view text) {
    return caseForCode<WidgetTaxMode>(kTaxModeCodes, text);
}

WidgetTaxMode parseWidgetTaxMode(std::string_view text) {
    return parseCode("WidgetTaxMode", text, widgetTaxModeFromCode);
}

DashboardWidget DashboardWidget::make(std::string dashboardId, std::string type,
                                      std::string displaySize, std::optional<std::string> itemId,
                                      std::optional<std::string> config,
                                      std::optional<std::string> title,
                                      std::optional<ColorSetting> accentColor, std::int64_t column,
                                      std::int64_t row) {
    DashboardWidget widget;
    widget.widgetId = IDGenerator::newID();
    widget.dashboardId = std::move(dashboardId);
    widget.type = std::move(type);
    widget.displaySize = std::move(displaySize);
    widget.itemId = std::move(itemId);
    widget.config = std::move(config);
    widget.title = std::move(title);
    widget.accentColor = accentColor;
    widget.column = column;
    widget.row = row;
    return widget;
}

ItemPipelineFilter DashboardWidget::configurationFilter() const {
    ItemPipelineFilter filter;
    if (subtypes) {
        filter = filter.adding(ItemPipelineFilter::Subtypes{*subtypes});
    }
    if (taxStatus) {
        filter = filter.adding(ItemPipelineFilter::TaxStatuses{{*taxStatus}});
    }
    return filter;
}

void DashboardWidget::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", widgetId);
    encoder.encode("did", dashboardId);
    encoder.encode("t", type);
    encoder.encode("sz", displaySize);
    encoder.encodeIfPresent("iid", itemId);
    encoder.encodeIfPresent("cfg", config);
    encoder.encodeIfPresent("ttl", title);
    encoder.encodeIfPresent("ac", accentColor);
    encoder.encode("col", column);
    encoder.encode("row", row);
    encoder.encodeIfPresent("per", period);
    encoder.encodeIfPresent("tax", taxMode);
    encoder.encodeIfPresent("min", minimum);
    encoder.encodeIfPresent("tgt", target);
    encoder.encodeIfPresent("inc", increment);
    if (subtypes && !subtypes->empty()) {
        encoder.encode("sts", std::vector<ItemSubtype>(subtypes->begin(), subtypes->end()));
    }
    encoder.encodeIfPresent("tx", taxStatus);
    encoder.encodeIfPresent("nt", notes);
}

DashboardWidget DashboardWidget::decode(const KeyedDecoder& decoder) {
    DashboardWidget widget;
    widget.widgetId = decoder.decode<std::string>("id");
    widget.dashboardId = decoder.decode<std::string>("did");
    widget.type = decoder.decode<std::string>("t");
    widget.displaySize = decoder.decode<std::string>("sz");
    widget.itemId = decoder.decodeIfPresent<std::string>("iid");
    widget.config = decoder.decodeIfPresent<std::string>("cfg");
    widget.title = decoder.decodeIfPresent<std::string>("ttl");
    widget.accentColor = decoder.decodeIfPresent<ColorSetting>("ac");
    widget.column = decoder.decodeIfPresent<std::int64_t>("col").value_or(0);
    widget.row = decoder.decodeIfPresent<std::int64_t>("row").value_or(0);
    widget.period = decoder.decodeIfPresent<WidgetPeriod>("per");
    widget.taxMode = decoder.decodeIfPresent<WidgetTaxMode>("tax");
    widget.minimum = decoder.decodeIfPresent<double>("min");
    widget.target = decoder.decodeIfPresent<double>("tgt");
    widget.increment = decoder.decodeIfPresent<double>("inc");
    if (auto codes = decoder.decodeIfPresent<std::vector<ItemSubtype>>("sts")) {
        widget.subtypes = std::set<ItemSubtype>(codes->begin(), codes->end());
    }
    widget.taxStatus = decoder.decodeIfPresent<AccountTaxStatus>("tx");
    widget.notes = decoder.decodeIfPresent<std::string>("nt");
    return widget;
}

} // namespace tallyfern
