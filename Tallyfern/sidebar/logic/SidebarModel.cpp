/*
 * Turns the store's dashboards, folders and item counts into plain values a sidebar can draw, and
 * works out which selection should follow a change. The functions keep no state of their own: the
 * store and the arguments go in, and rows, menu entries or a selection come out.
 * canEditStructure() gates the menus and the folder section's add controls, and firstDashboard()
 * is the fallback for a selection that lost its target. Adding, deleting and moving write to the
 * store, so rows computed earlier are out of date afterwards.
 */
#include "Tallyfern/sidebar/logic/SidebarModel.h"

#include "Model/Records/Dashboard.h"
#include "Model/Records/Folder.h"
#include "Model/Records/SymbolSetting.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/logic/SymbolTable.h"

#include <algorithm>

namespace tallyfern::SidebarModel {

// With defaultEditRule off the structure is open whatever the lock says; with it on, only
// editorUnlocked opens it.
bool canEditStructure(const ScenarioStore& store, bool editorUnlocked) {
    return !store.scenario().defaultEditRule || editorUnlocked;
}

// The placeholder is a dashboard selection without an id, which is how
// upkeepAfterDashboardsChanged() recognises it.
SidebarSelection firstDashboard(const ScenarioStore& store) {
    const auto dashboards = store.nonFolderDashboards();
    return dashboards.empty() ? SidebarSelection::dashboard()
                              : SidebarSelection::dashboard(dashboards.front().dashboardId);
}

std::vector<SidebarRowData> rows(const ScenarioStore& store, const Inputs& inputs) {
    std::vector<SidebarRowData> result;
    if (inputs.noticeCount > 0) {
        result.push_back({SidebarRowData::Kind::notices, SidebarSelection::notices(),
                          std::string(symbolName("exclamationmark.triangle.fill")),
                          ColorSetting::yellow, "Notices", std::to_string(inputs.noticeCount),
                          false, std::nullopt});
    }
    const auto dashboards = store.nonFolderDashboards();
    if (dashboards.empty()) {
        result.push_back({SidebarRowData::Kind::placeholder, SidebarSelection::dashboard(),
                          std::string(symbolName("chart.pie")), std::nullopt, "Dashboard",
                          std::nullopt, false, std::nullopt});
    }
    for (const Dashboard& dashboard : dashboards) {
        std::optional<std::string> pinned;
        // The pin counts only if the widget is among this dashboard's own; an empty or stale id
        // leaves `pinned` unset.
        if (dashboard.pinnedWidgetId && !dashboard.pinnedWidgetId->empty()) {
            const auto widgets = store.widgetsFor(dashboard.dashboardId);
            const bool found = std::ranges::any_of(widgets, [&](const DashboardWidget& widget) {
                return widget.widgetId == *dashboard.pinnedWidgetId;
            });
            if (found) {
                pinned = dashboard.pinnedWidgetId;
            }
        }
        result.push_back({SidebarRowData::Kind::dashboard,
                          SidebarSelection::dashboard(dashboard.dashboardId),
                          std::string(sf(dashboard.symbol)), dashboard.color, dashboard.name,
                          std::nullopt, false, pinned});
    }
    const bool editable = canEditStructure(store, inputs.editorUnlocked);
    const auto& folders = store.folders();
    // Existing folders get the header in any case, and `editable` only decides its add button.
    // Without folders the add row stands in, or nothing at all if the structure is locked.
    if (!folders.empty()) {
        result.push_back({SidebarRowData::Kind::sectionHeader, std::nullopt, "", std::nullopt,
                          "Folders", std::nullopt, editable, std::nullopt});
    } else if (editable) {
        result.push_back({SidebarRowData::Kind::addFolder, std::nullopt,
                          std::string(symbolName("folder.badge.plus")), std::nullopt, "Add Folder",
                          std::nullopt, false, std::nullopt});
    }
    for (const Folder& folder : folders) {
        std::optional<std::string> badge;
        const auto count = static_cast<std::int64_t>(store.itemCountIn(folder.folderId));
        // An empty folder gets no badge rather than a "0".
        if (inputs.showFolderBadges && count > 0) {
            badge = std::to_string(count);
        }
        result.push_back({SidebarRowData::Kind::folder, SidebarSelection::folder(folder.folderId),
                          std::string(sf(folder.symbol)), folder.color, folder.name, badge, false,
                          std::nullopt});
    }
    return result;
}

// With a single dashboard A, its menu has Settings and Add Dashboard. With A and B, A has Settings
// alone and B also has Delete Dashboard, so the first dashboard is not offered for deletion.
std::vector<SidebarMenuEntry> dashboardMenu(const ScenarioStore& store,
                                            const std::string& dashboardId, bool editorUnlocked) {
    std::vector<SidebarMenuEntry> entries;
    if (!canEditStructure(store, editorUnlocked)) {
        return entries;
    }
    const auto dashboards = store.nonFolderDashboards();
    entries.push_back({SidebarMenuAction::settings, "Settings", "gear", false});
    if (dashboards.size() == 1) {
        entries.push_back({SidebarMenuAction::addDashboard, "Add Dashboard", "plus", false});
    }
    if (dashboards.size() >= 2 && dashboards.front().dashboardId != dashboardId) {
        entries.push_back({SidebarMenuAction::deleteDashboard, "Delete Dashboard", "trash", true});
    }
    return entries;
}

std::vector<SidebarMenuEntry> folderMenu(const ScenarioStore& store, bool editorUnlocked) {
    if (!canEditStructure(store, editorUnlocked)) {
        return {};
    }
    return {{SidebarMenuAction::settings, "Settings", "gear", false}};
}

SidebarFooterData footer(const ScenarioStore& store, bool editorUnlocked) {
    SidebarFooterData data;
    // Filled before the lock branch returns, so the count is present even where `text` stays
    // empty.
    data.itemCount = static_cast<std::int64_t>(store.itemCount());
    if (store.hasPin()) {
        data.showsLock = true;
        data.unlocked = editorUnlocked;
        data.icon = editorUnlocked ? std::string(symbolName("lock.open.fill"))
                                   : std::string(symbolName("lock.fill"));
        return data;
    }
    data.icon = std::string(symbolName("bolt.fill"));
    // "Items" follows every count, one included, as the counter rolls through the numbers.
    data.text = std::to_string(data.itemCount) + " Items";
    return data;
}

std::optional<SidebarSelection>
upkeepAfterDashboardsChanged(const ScenarioStore& store,
                             const std::optional<SidebarSelection>& selection) {
    // A selection that carries an id is left alone; the placeholder moves only once there is a
    // dashboard with an id to move to.
    if (selection && selection->isDashboard() && !selection->id) {
        const SidebarSelection first = firstDashboard(store);
        if (first.id) {
            return first;
        }
    }
    return std::nullopt;
}

std::optional<SidebarSelection>
upkeepAfterNoticesChanged(const ScenarioStore& store, std::int64_t noticeCount,
                          const std::optional<SidebarSelection>& selection) {
    // rows() drops the notices row at a count of zero, so a notices selection would point at no
    // row. Without dashboards the result is the placeholder.
    if (noticeCount == 0 && selection && selection->isNotices()) {
        return firstDashboard(store);
    }
    return std::nullopt;
}

SidebarSelection addDashboard(ScenarioStore& store) {
    std::int64_t sortOrder = 1;
    const auto dashboards = store.nonFolderDashboards();
    // The maximum of an empty range is undefined, so a first dashboard keeps order 1. Otherwise
    // orders 1 and 4 give 5, where counting the dashboards would give 3 and land between them.
    if (!dashboards.empty()) {
        sortOrder = std::ranges::max(dashboards, {}, &Dashboard::sortOrder).sortOrder + 1;
    }
    const Dashboard dashboard =
        Dashboard::make(std::nullopt, "Dashboard 2", SymbolSetting::chartPie, ColorSetting::primary,
                        DashboardLayout::standard, 6, sortOrder, std::nullopt, {});
    store.insertDashboard(dashboard);
    return SidebarSelection::dashboard(dashboard.dashboardId);
}

SidebarSelection deleteDashboard(ScenarioStore& store, const std::string& dashboardId) {
    // The store is changed first, so that firstDashboard() chooses among the remaining dashboards.
    store.deleteDashboard(dashboardId);
    return firstDashboard(store);
}

// `to` counts positions before the move, so it is converted to insertAt, the number of unmoved
// folders ahead of it. Moving position 0 of A B C D to 3 takes A out, counts B and C, and inserts
// at 2: B C A D. Moved folders keep their order in the store whatever the order of `from`, where
// repeated or out-of-range positions have no effect.
void moveFolders(ScenarioStore& store, const std::vector<std::size_t>& from, std::size_t to) {
    std::vector<Folder> folders = store.folders();
    to = std::min(to, folders.size());
    std::vector<Folder> moved;
    std::vector<Folder> rest;
    std::size_t insertAt = 0;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (std::ranges::find(from, i) != from.end()) {
            moved.push_back(folders[i]);
        } else {
            if (i < to) {
                ++insertAt;
            }
            rest.push_back(folders[i]);
        }
    }
    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(insertAt), moved.begin(), moved.end());
    std::vector<FolderSortOrder> orders;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        orders.push_back({rest[i].folderId, static_cast<double>(i)});
    }
    store.updateFolderSortOrders(orders);
}

HistoryToggle toggleHistory(const ScenarioStore& store, bool on,
                            const std::optional<SidebarSelection>& current,
                            const std::optional<SidebarSelection>& previous) {
    if (on) {
        return {SidebarSelection::history(), current};
    }
    // The id is read only for a folder selection. A recorded history selection, left by switching
    // on while the history was already shown, is refused because returning to it would not leave
    // the history.
    if (previous && !(previous->isFolder() && !store.folder(*previous->id)) &&
        !previous->isHistory()) {
        return {previous, previous};
    }
    return {firstDashboard(store), previous};
}

} // namespace tallyfern::SidebarModel
