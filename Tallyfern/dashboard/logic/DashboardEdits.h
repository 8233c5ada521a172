#pragma once

// Every change the dashboard makes to a document, worked out as a list of store writes before
// anything is written: adding a widget, moving it on the grid or to another dashboard, pinning
// it, saving or deleting it from the sheets, and a widget's note. The page applies a list as one
// store batch, which is one undo step. Reading the store is allowed here; writing is not.

#include "Model/Records/Dashboard.h"
#include "Model/Records/DashboardWidget.h"
#include "Model/Records/EditRule.h"
#include "Tallyfern/dashboard/logic/GridPlacement.h"
#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tallyfern {

class ScenarioStore;

namespace DashboardWrite {
struct InsertDashboard {
    Dashboard dashboard;
};
struct UpdateDashboard {
    Dashboard dashboard;
};
struct InsertWidget {
    DashboardWidget widget;
};
struct UpdateWidget {
    DashboardWidget widget;
};
struct DeleteWidget {
    std::string widgetId;
};
} // namespace DashboardWrite

using StoreWrite =
    std::variant<DashboardWrite::InsertDashboard, DashboardWrite::UpdateDashboard,
                 DashboardWrite::InsertWidget, DashboardWrite::UpdateWidget,
                 DashboardWrite::DeleteWidget>;
using StoreWrites = std::vector<StoreWrite>;

// Runs the writes in order inside one store batch.
void applyStoreWrites(ScenarioStore& store, const StoreWrites& writes);

namespace DashboardEdits {

inline constexpr std::int64_t kNewDashboardColumns = 6;

// The dashboard as stored, its widgets checked against its grid (GridPlacement::placeOnGrid).
[[nodiscard]] std::optional<Dashboard> dashboard(const ScenarioStore& store,
                                                 const std::optional<std::string>& dashboardId);
// The dashboards outside folders, in stored order.
[[nodiscard]] std::vector<Dashboard> globalDashboards(const ScenarioStore& store);
// Whether the user may change the dashboard: no default edit rule, or the PIN lock open.
[[nodiscard]] bool canEditDashboard(const ScenarioStore& store, bool editorUnlocked);

// Adding a widget: where it goes and the dashboard selected afterwards.
struct AddPlan {
    std::string dashboardId; // the dashboard to select
    StoreWrites writes;      // empty when nothing is added
};
// A widget of the kind at its first size, at the first free cell of the page's dashboard (or of
// the first dashboard outside folders, or of a new one named "Dashboard" with 6 columns).
[[nodiscard]] AddPlan addWidget(const ScenarioStore& store,
                                const std::optional<std::string>& dashboardId,
                                const WidgetDefinition& kind);
// A widget of the kind and size for one item, at the first free cell of the dashboard with that
// id (the default dashboard when none has it). Nothing for an unregistered kind or size.
[[nodiscard]] AddPlan addItemWidget(const ScenarioStore& store, const std::string& dashboardId,
                                    const std::string& type, WidgetSize size,
                                    const std::string& itemId);

// The widget's dashboard pins it.
[[nodiscard]] bool isPinned(const ScenarioStore& store, const DashboardWidget& widget);
// Pinning asks for a kind that supports the sidebar size.
[[nodiscard]] bool canPin(const DashboardWidget& widget);
[[nodiscard]] StoreWrites togglePin(const ScenarioStore& store, const DashboardWidget& widget);

// The one other dashboard a widget's context menu offers: the first dashboard outside folders
// that is not the widget's own.
[[nodiscard]] std::optional<Dashboard> moveTarget(const ScenarioStore& store,
                                                  const DashboardWidget& widget);
// Moves the widget to the first free cell of the target. Its pin goes with it where the target
// pins nothing, and is cleared on its old dashboard in any case.
[[nodiscard]] StoreWrites moveToDashboard(const ScenarioStore& store,
                                          const DashboardWidget& widget, const Dashboard& target);

// Placing the moving widget at a cell in edit mode: one overlapped widget swaps places with it,
// none or several are pushed aside. Nothing when the moving widget is not displayable.
[[nodiscard]] StoreWrites placeMovingWidget(const std::vector<DashboardWidget>& widgets,
                                            const DashboardWidget& moving,
                                            const GridPosition& target, std::int64_t columnCount);

// Deleting a widget clears its dashboard's pin on it first.
[[nodiscard]] StoreWrites deleteWidget(const ScenarioStore& store, const DashboardWidget& widget);
// The note of the widget with that id, wherever it is.
[[nodiscard]] StoreWrites setWidgetNotes(const ScenarioStore& store, const std::string& widgetId,
                                         const std::optional<std::string>& notes);

// The entries of a card's context menu outside edit mode.
struct ContextMenuEntry {
    enum class Action { togglePin, moveToDashboard };
    Action action;
    std::string title;
    std::string symbol;
    std::optional<std::string> targetDashboardId;
};
[[nodiscard]] std::vector<ContextMenuEntry> contextMenu(const ScenarioStore& store,
                                                        const DashboardWidget& widget,
                                                        bool isEditing);

// A balance written from a widget: the amount as the widget shows it (an allocated goal is
// positive; its stored form is negative), checked against the item's rule in that same form, so
// raising an allocated goal counts as an increase.
struct BalanceChange {
    std::string itemId;
    Decimal oldStored;
    Decimal newStored;
    bool needsPin = false;
};
[[nodiscard]] std::optional<BalanceChange> planBalanceChange(const ScenarioStore& store,
                                                             const std::string& itemId,
                                                             const Decimal& amount,
                                                             bool editorUnlocked);

} // namespace DashboardEdits

} // namespace tallyfern
