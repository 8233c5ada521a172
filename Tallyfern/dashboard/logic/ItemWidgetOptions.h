#pragma once

// The widget forms an item can take on a dashboard, by its subtype, for the folder page's "Add to
// Dashboard" and its sheet; and which dashboard the sheet hands on.

#include "Model/Records/Dashboard.h"
#include "Model/Records/ItemSubtype.h"
#include "Tallyfern/widgets/logic/WidgetSize.h"

#include <string>
#include <vector>

namespace tallyfern {

struct ItemWidgetOption {
    std::string type;
    WidgetSize size;
    friend bool operator==(const ItemWidgetOption&, const ItemWidgetOption&) = default;
};

// allocated: item small, savings goal large; expense log: expense log small; the other balance,
// debt, investment and asset subtypes: item small; income, expense and transfers: none.
[[nodiscard]] std::vector<ItemWidgetOption> dashboardWidgetOptions(ItemSubtype subtype);

// The chosen dashboard, else the first offered, else the empty text.
[[nodiscard]] std::string targetDashboardId(const std::optional<std::string>& selected,
                                            const std::vector<Dashboard>& dashboards);

} // namespace tallyfern
