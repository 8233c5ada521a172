#pragma once

// What every widget kind answers: the kind text stored in a widget record, the sizes it allows,
// the defaults of a new widget (model side), and its names, icon, card behaviour and header
// (interface side). A kind states only what differs from the defaults below; the registry lists
// the fifteen kinds in a fixed order, and every place that turns a stored kind text into
// behaviour goes through it. The kinds' views and settings editors live with the widgets
// themselves (Tallyfern/widgets/), picked by kind text.

#include "Model/Records/DashboardWidget.h"
#include "Tallyfern/widgets/logic/WidgetScopeData.h"
#include "Tallyfern/widgets/logic/WidgetSize.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

enum class TaxStatusSupport : std::uint8_t { none, required, optional };

struct WidgetHeader {
    std::string title;
    std::string iconName;
    friend bool operator==(const WidgetHeader&, const WidgetHeader&) = default;
};

struct WidgetDefinition {
    std::string typeId;
    std::vector<WidgetSize> supportedSizes;
    bool requiresTaxProfile = false;
    std::function<void(DashboardWidget&)> applyDefaults; // empty: changes nothing

    std::string displayName;
    std::string summary;
    std::string iconName;
    bool isScrollable = false;
    bool supportsAccentColor = false;
    bool isLiveOnly = false;
    bool supportsCustomTitle = false;
    TaxStatusSupport taxStatusSupport = TaxStatusSupport::none;
    // Empty: the custom title when present and not empty, else the display name, with the icon.
    std::function<WidgetHeader(const DashboardWidget&, const WidgetScopeData&)> headerTitleAndIcon;
    bool isOfferedInPicker = true;
    bool ownsCardLayout = false;
    std::string pickerDescription; // empty: the summary

    [[nodiscard]] bool supports(WidgetSize size) const;
    [[nodiscard]] WidgetHeader header(const DashboardWidget& widget,
                                      const WidgetScopeData& scope) const;
    [[nodiscard]] const std::string& description() const {
        return pickerDescription.empty() ? summary : pickerDescription;
    }
    void applyDefaultsTo(DashboardWidget& widget) const {
        if (applyDefaults) {
            applyDefaults(widget);
        }
    }
    // The sizes a sheet offers on a grid of that many columns, in the kind's order.
    [[nodiscard]] std::vector<WidgetSize> sizesFitting(std::int64_t columnCount) const;
};

namespace WidgetRegistry {

// The fifteen kinds, in registry order; built on first use and never changed.
[[nodiscard]] const std::vector<WidgetDefinition>& allDefinitions();
// The first kind whose text equals `typeId` exactly; nothing for "taxes", "" or "NetWorth".
[[nodiscard]] const WidgetDefinition* definition(std::string_view typeId);
// The kinds offered in the add-widget lists, in registry order (twelve).
[[nodiscard]] std::vector<const WidgetDefinition*> pickerDefinitions();
// The picker kinds, without those that need a tax profile when the scenario has none.
[[nodiscard]] std::vector<const WidgetDefinition*> pickerDefinitions(bool hasTaxProfile);
// Writes the kind's defaults into a new widget; false when no kind has the widget's text.
[[nodiscard]] bool applyKindDefaults(DashboardWidget& widget);
// The widget's stored size when its kind is registered and supports it; nothing otherwise (such
// a widget is neither drawn on a grid nor in the way of others).
[[nodiscard]] std::optional<WidgetSize> displayableSize(const DashboardWidget& widget);

} // namespace WidgetRegistry

} // namespace tallyfern
