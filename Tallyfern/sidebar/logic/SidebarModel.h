#pragma once

// The rows of a document window's sidebar, computed from the store: the notices row (while
// notices exist), the dashboards outside folders (or a placeholder), the "Folders" section with
// its folders (item counts as badges) or an "Add Folder" row, and the footer's text. Also the
// rules of structure editing, the context menus and the selection upkeep.

#include "Tallyfern/document/logic/SidebarSelection.h"

#include "Model/Records/ColorSetting.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class ScenarioStore;

struct SidebarRowData {
    enum class Kind : std::uint8_t { notices, dashboard, placeholder, sectionHeader, folder, addFolder };

    Kind kind = Kind::dashboard;
    std::optional<SidebarSelection> tag; // none: not selectable
    std::string icon;                    // symbol name
    std::optional<ColorSetting> color;   // none: the secondary colour
    std::string title;
    std::optional<std::string> badge;
    bool showsAddButton = false;         // the section header's add-folder button
    std::optional<std::string> pinnedWidgetId; // a dashboard shown as its pinned card

    friend bool operator==(const SidebarRowData&, const SidebarRowData&) = default;
};

enum class SidebarMenuAction : std::uint8_t { settings, addDashboard, deleteDashboard };

struct SidebarMenuEntry {
    SidebarMenuAction action;
    std::string title;
    std::string icon;
    bool destructive = false;

    friend bool operator==(const SidebarMenuEntry&, const SidebarMenuEntry&) = default;
};

struct SidebarFooterData {
    bool showsLock = false; // the document has a PIN: the lock button instead of the count
    bool unlocked = false;
    std::string icon;       // "lock.fill", "lock.open.fill" or "bolt.fill"
    std::int64_t itemCount = 0;
    std::string text;       // "12 Items"; empty with the lock

    friend bool operator==(const SidebarFooterData&, const SidebarFooterData&) = default;
};

namespace SidebarModel {

struct Inputs {
    std::int64_t noticeCount = 0;
    bool showFolderBadges = true;
    bool editorUnlocked = false;
    std::optional<SidebarSelection> selection;
};

[[nodiscard]] bool canEditStructure(const ScenarioStore& store, bool editorUnlocked);
[[nodiscard]] std::vector<SidebarRowData> rows(const ScenarioStore& store, const Inputs& inputs);
[[nodiscard]] std::vector<SidebarMenuEntry> dashboardMenu(const ScenarioStore& store,
                                                          const std::string& dashboardId,
                                                          bool editorUnlocked);
[[nodiscard]] std::vector<SidebarMenuEntry> folderMenu(const ScenarioStore& store,
                                                       bool editorUnlocked);
[[nodiscard]] SidebarFooterData footer(const ScenarioStore& store, bool editorUnlocked);

// The selection after the dashboards outside folders changed: a placeholder selection moves to
// the first dashboard. Nothing when it stays.
[[nodiscard]] std::optional<SidebarSelection>
upkeepAfterDashboardsChanged(const ScenarioStore& store,
                             const std::optional<SidebarSelection>& selection);
// The selection when the notices run out while they are shown.
[[nodiscard]] std::optional<SidebarSelection>
upkeepAfterNoticesChanged(const ScenarioStore& store, std::int64_t noticeCount,
                          const std::optional<SidebarSelection>& selection);
// The first dashboard outside folders, or the placeholder.
[[nodiscard]] SidebarSelection firstDashboard(const ScenarioStore& store);

// Adds "Dashboard 2" after the existing ones; returns the selection of the new dashboard.
SidebarSelection addDashboard(ScenarioStore& store);
// Deletes it; returns the selection of the first remaining dashboard.
SidebarSelection deleteDashboard(ScenarioStore& store, const std::string& dashboardId);
// Moves the folders at `from` (positions in the store's order) before position `to` and
// renumbers all folders 0, 1, 2 ...
void moveFolders(ScenarioStore& store, const std::vector<std::size_t>& from, std::size_t to);

// Where the history toggle leads: on records the current selection and shows the history; off
// returns to it, unless it was a folder that no longer exists.
struct HistoryToggle {
    std::optional<SidebarSelection> selection;
    std::optional<SidebarSelection> previous;
};
[[nodiscard]] HistoryToggle toggleHistory(const ScenarioStore& store, bool on,
                                          const std::optional<SidebarSelection>& current,
                                          const std::optional<SidebarSelection>& previous);

} // namespace SidebarModel

} // namespace tallyfern
