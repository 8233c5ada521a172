#pragma once

// The content every document that was never saved receives: four folders, nine expense-category
// tags and eight widgets on the first dashboard, and the rule that lays widget placements on a
// dashboard grid. Each step first checks that its collection is still empty, so seeding twice
// changes nothing.

#include "Model/Records/Dashboard.h"
#include "Model/Records/DashboardWidget.h"
#include "Tallyfern/widgets/logic/WidgetSize.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class ScenarioStore;

struct WidgetPlacement {
    std::string type;
    std::int64_t column = 0;
    std::int64_t row = 0;
    WidgetSize size = WidgetSize::small;
    std::function<void(DashboardWidget&)> configure;
};

// Applies a widget kind's defaults to a new widget; false when no kind has the widget's type.
using WidgetKindDefaults = std::function<bool(DashboardWidget&)>;

namespace NewDocumentDefaults {

inline constexpr std::string_view kDocumentContentType = "app.tallyfern.document";
inline constexpr std::int64_t kDefaultColumnCount = 6;

// The defaults of the kinds that new documents use, for as long as no widget registry supplies
// them: "cash" and "incomeBuffer" carry settings, the others none.
[[nodiscard]] bool builtInKindDefaults(DashboardWidget& widget);

[[nodiscard]] std::vector<WidgetPlacement> defaultPlacements();

void seedDefaultFolders(ScenarioStore& store);
void seedDefaultTags(ScenarioStore& store);
void seedDefaultWidgets(ScenarioStore& store, const WidgetKindDefaults& kindDefaults);
// Adds one widget per placement whose right edge fits the dashboard's columns.
void placeDefaultWidgets(const std::vector<WidgetPlacement>& placements,
                         const Dashboard& dashboard, ScenarioStore& store,
                         const WidgetKindDefaults& kindDefaults);
// The whole seeding of a new document, in order: the main dashboard, folders, tags, widgets.
void seedNewDocument(ScenarioStore& store, const WidgetKindDefaults& kindDefaults);

} // namespace NewDocumentDefaults

} // namespace tallyfern
