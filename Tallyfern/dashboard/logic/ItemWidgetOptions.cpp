/*
 * Two independent lookups that keep no state: one maps an item subtype to the widget forms and
 * sizes offered for it, the other settles which dashboard id to use.
 */
#include "Tallyfern/dashboard/logic/ItemWidgetOptions.h"

namespace tallyfern {

std::vector<ItemWidgetOption> dashboardWidgetOptions(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::allocated:
        return {{"item", WidgetSize::small}, {"savingsGoal", WidgetSize::large}};
    case ItemSubtype::expenseLog: return {{"expenseLog", WidgetSize::small}};
    case ItemSubtype::checking:
    case ItemSubtype::savings:
    case ItemSubtype::cash:
    case ItemSubtype::brokerageCash:
    case ItemSubtype::expected:
    case ItemSubtype::creditCard:
    case ItemSubtype::loan:
    case ItemSubtype::mortgage:
    case ItemSubtype::lineOfCredit:
    case ItemSubtype::stock:
    case ItemSubtype::crypto:
    case ItemSubtype::property:
    case ItemSubtype::vehicle:
    case ItemSubtype::collectible:
    case ItemSubtype::otherAsset: return {{"item", WidgetSize::small}};
    // A subtype without a case above gets an empty list, so a new one offers no widget until it is
    // listed.
    default: return {};
    }
}

std::string targetDashboardId(const std::optional<std::string>& selected,
                              const std::vector<Dashboard>& dashboards) {
    if (selected) {
        return *selected;
    }
    // The empty check must come first, since front() on an empty vector is undefined.
    return dashboards.empty() ? std::string() : dashboards.front().dashboardId;
}

} // namespace tallyfern
