/*
 * Plans changes to dashboards and their widgets as lists of writes, and applies such lists to the
 * store. The planning functions only read the store and return what should change;
 * applyStoreWrites is the one place here that changes it. Order within a list matters, for example
 * a new dashboard comes before its first widget. Reads by id go through dashboardById, so edits
 * mostly work on a copy with its widgets already placed on the grid. An empty list means that
 * there is nothing to do.
 */
#include "Tallyfern/dashboard/logic/DashboardEdits.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/logic/SymbolTable.h"
#include "Tallyfern/document/logic/ItemEditGate.h"

#include <algorithm>

namespace tallyfern {

void applyStoreWrites(ScenarioStore& store, const StoreWrites& writes) {
    if (writes.empty()) {
        return;
    }
    store.performBatchUpdates([&] {
        for (const StoreWrite& write : writes) {
            std::visit(
                [&](const auto& w) {
                    using W = std::decay_t<decltype(w)>;
                    if constexpr (std::is_same_v<W, DashboardWrite::InsertDashboard>) {
                        store.insertDashboard(w.dashboard);
                    } else if constexpr (std::is_same_v<W, DashboardWrite::UpdateDashboard>) {
                        store.updateDashboard(w.dashboard);
                    } else if constexpr (std::is_same_v<W, DashboardWrite::InsertWidget>) {
                        store.insertWidget(w.widget);
                    } else if constexpr (std::is_same_v<W, DashboardWrite::UpdateWidget>) {
                        store.updateWidget(w.widget);
                    } else {
                        // Whatever is not named above ends here, so a new kind of write needs its
                        // own branch before this one.
                        store.deleteWidget(w.widgetId);
                    }
                },
                write);
        }
    });
}

namespace DashboardEdits {
namespace {

// The dashboard as the views and edits read it: its widgets checked against its grid.
std::optional<Dashboard> dashboardById(const ScenarioStore& store, std::string_view id) {
    for (const Dashboard& candidate : store.dashboards()) {
        if (candidate.dashboardId == id) {
            // A copy, because placing moves widgets and the store's own record must stay as it is.
            // An update built from this copy carries the placed cells too.
            Dashboard read = candidate;
            GridPlacement::placeOnGrid(read.widgets, read.columnCount);
            return read;
        }
    }
    return std::nullopt;
}

// The dashboard a widget goes to when the asked one is missing: the first outside folders, or a
// new one (written first).
Dashboard defaultDashboard(const ScenarioStore& store, StoreWrites& writes) {
    const auto globals = globalDashboards(store);
    if (!globals.empty()) {
        return globals.front();
    }
    Dashboard made = Dashboard::make(std::nullopt, "Dashboard", SymbolSetting::chartPie,
                                     ColorSetting::primary, DashboardLayout::standard,
                                     kNewDashboardColumns, 0, std::nullopt, {});
    // The caller must add its own writes after this one, since they refer to the new dashboard.
    writes.push_back(DashboardWrite::InsertDashboard{made});
    return made;
}

AddPlan addPlaced(const ScenarioStore& store, const std::optional<Dashboard>& asked,
                  const std::string& type, WidgetSize size,
                  const std::optional<std::string>& itemId) {
    AddPlan plan;
    // The target is settled before the kind is checked. For an unknown type or unsupported size
    // the plan still names the dashboard, and keeps the insert of a newly made one, but has no
    // widget.
    const Dashboard target = asked ? *asked : defaultDashboard(store, plan.writes);
    plan.dashboardId = target.dashboardId;
    const WidgetDefinition* kind = WidgetRegistry::definition(type);
    if (!kind || !kind->supports(size)) {
        return plan;
    }
    const std::int64_t columns = GridPlacement::usableColumnCount(target.columnCount);
    const GridPosition cell =
        GridPlacement::firstFreePosition(span(size, columns), columns, target.widgets);
    DashboardWidget widget =
        DashboardWidget::make(target.dashboardId, kind->typeId, std::string(code(size)), itemId,
                              std::nullopt, std::nullopt, std::nullopt, cell.col, cell.row);
    kind->applyDefaultsTo(widget);
    plan.writes.push_back(DashboardWrite::InsertWidget{widget});
    return plan;
}

} // namespace

// No id and an unknown id give the same empty result, which addWidget turns into the default
// dashboard.
std::optional<Dashboard> dashboard(const ScenarioStore& store,
                                   const std::optional<std::string>& dashboardId) {
    return dashboardId ? dashboardById(store, *dashboardId) : std::nullopt;
}

std::vector<Dashboard> globalDashboards(const ScenarioStore& store) {
    return store.nonFolderDashboards();
}

// The editor lock matters only when the scenario has a default edit rule; without one, editing is
// always allowed.
bool canEditDashboard(const ScenarioStore& store, bool editorUnlocked) {
    return !store.scenario().defaultEditRule || editorUnlocked;
}

// Uses the first size the kind lists. A kind with no sizes is tried as small, and addPlaced then
// decides whether that is supported.
AddPlan addWidget(const ScenarioStore& store, const std::optional<std::string>& dashboardId,
                  const WidgetDefinition& kind) {
    const WidgetSize size =
        kind.supportedSizes.empty() ? WidgetSize::small : kind.supportedSizes.front();
    return addPlaced(store, dashboard(store, dashboardId), kind.typeId, size, std::nullopt);
}

AddPlan addItemWidget(const ScenarioStore& store, const std::string& dashboardId,
                      const std::string& type, WidgetSize size, const std::string& itemId) {
    return addPlaced(store, dashboardById(store, dashboardId), type, size, itemId);
}

bool isPinned(const ScenarioStore& store, const DashboardWidget& widget) {
    const auto owner = dashboardById(store, widget.dashboardId);
    return owner && owner->pinnedWidgetId == widget.widgetId;
}

bool canPin(const DashboardWidget& widget) {
    const WidgetDefinition* kind = WidgetRegistry::definition(widget.type);
    return kind && kind->supports(WidgetSize::sidebar);
}

// The pin is read from the store, not taken from the caller. A dashboard has a single pin, so
// pinning one widget replaces another that was pinned.
StoreWrites togglePin(const ScenarioStore& store, const DashboardWidget& widget) {
    auto owner = dashboardById(store, widget.dashboardId);
    if (!owner) {
        return {};
    }
    if (owner->pinnedWidgetId == widget.widgetId) {
        owner->pinnedWidgetId.reset();
    } else {
        owner->pinnedWidgetId = widget.widgetId;
    }
    return {DashboardWrite::UpdateDashboard{*owner}};
}

// Picks the first dashboard outside folders that is not the widget's own. With A, B and C in that
// order, a widget on A goes to B, and one on B or C goes to A.
std::optional<Dashboard> moveTarget(const ScenarioStore& store, const DashboardWidget& widget) {
    for (const Dashboard& candidate : globalDashboards(store)) {
        if (candidate.dashboardId != widget.dashboardId) {
            return candidate;
        }
    }
    return std::nullopt;
}

StoreWrites moveToDashboard(const ScenarioStore& store, const DashboardWidget& widget,
                            const Dashboard& target) {
    // The target is read again by its id, so the free cell is searched among the widgets it has
    // now, not those in the caller's copy.
    const auto current = dashboardById(store, target.dashboardId);
    if (!current) {
        return {};
    }
    const std::int64_t columns = GridPlacement::usableColumnCount(current->columnCount);
    const GridPosition cell =
        GridPlacement::firstFreePosition(spanOfSizeText(widget.displaySize, columns), columns,
                                         current->widgets, GridPlacement::standardSpans(columns));
    // The copy keeps its widget id, which is why the delete below must come before the insert; the
    // other way round, the delete would name the widget just inserted.
    DashboardWidget moved = widget;
    moved.dashboardId = current->dashboardId;
    moved.column = cell.col;
    moved.row = cell.row;
    StoreWrites writes;
    const bool wasPinned = isPinned(store, widget);
    if (wasPinned) {
        // The old dashboard lets go of its pin before the widget is deleted, so it does not point
        // to a widget that has left.
        Dashboard old = *dashboardById(store, widget.dashboardId);
        old.pinnedWidgetId.reset();
        writes.push_back(DashboardWrite::UpdateDashboard{old});
    }
    writes.push_back(DashboardWrite::DeleteWidget{widget.widgetId});
    writes.push_back(DashboardWrite::InsertWidget{moved});
    // The pin moves along only when the target has none; a pin already there is kept.
    if (wasPinned && !current->pinnedWidgetId) {
        Dashboard pinning = *current;
        // The target was read before the insert, so its list lacks the moved widget. Adding it
        // keeps this update in line with the insert that precedes it, and with the pin that names
        // it.
        pinning.widgets.push_back(moved);
        pinning.pinnedWidgetId = moved.widgetId;
        writes.push_back(DashboardWrite::UpdateDashboard{pinning});
    }
    return writes;
}

// A drop on exactly one other card swaps the two; with none or several beneath,
// GridPlacement::moveWidget works out the changes. The moving widget must still hold the cell it
// came from, because the swap sends the other card there.
StoreWrites placeMovingWidget(const std::vector<DashboardWidget>& widgets,
                              const DashboardWidget& moving, const GridPosition& target,
                              std::int64_t columnCount) {
    const std::int64_t columns = GridPlacement::usableColumnCount(columnCount);
    if (!WidgetRegistry::displayableSize(moving)) {
        return {};
    }
    const WidgetSpan movingSpan = spanOfSizeText(moving.displaySize, columns);
    const auto overlaps = [&](const DashboardWidget& other) {
        const WidgetSpan s = spanOfSizeText(other.displaySize, columns);
        // Spans end before their last edge: a card 2 wide dropped at column 1 covers columns 1 and
        // 2, and a card at column 3 is not hit because 3 < 3 is false.
        return other.column < target.col + movingSpan.columns &&
               target.col < other.column + s.columns &&
               other.row < target.row + movingSpan.rows && target.row < other.row + s.rows;
    };
    std::vector<DashboardWidget> overlapped;
    for (const DashboardWidget& other : widgets) {
        // The moving card is left out, or a short move would count its own old place as an
        // overlap. Cards without a displayable size do not count either.
        if (other.widgetId != moving.widgetId && WidgetRegistry::displayableSize(other) &&
            overlaps(other)) {
            overlapped.push_back(other);
        }
    }
    StoreWrites writes;
    if (overlapped.size() == 1) {
        // The moving card takes the drop cell, not the other card's cell. Dragged from 0, 0 to
        // column 3 over a 2 wide card at column 2, it lands at column 3 and the other goes to 0,
        // 0.
        DashboardWidget placed = moving;
        placed.column = target.col;
        placed.row = target.row;
        DashboardWidget swapped = overlapped.front();
        swapped.column = moving.column;
        swapped.row = moving.row;
        writes.push_back(DashboardWrite::UpdateWidget{placed});
        writes.push_back(DashboardWrite::UpdateWidget{swapped});
        return writes;
    }
    for (const DashboardWidget& changed :
         GridPlacement::moveWidget(moving.widgetId, target, widgets, columns)) {
        writes.push_back(DashboardWrite::UpdateWidget{changed});
    }
    return writes;
}

StoreWrites deleteWidget(const ScenarioStore& store, const DashboardWidget& widget) {
    StoreWrites writes;
    // The pin is cleared first, so the dashboard never names a deleted widget. A widget whose
    // dashboard is not found is still deleted.
    if (auto owner = dashboardById(store, widget.dashboardId);
        owner && owner->pinnedWidgetId == widget.widgetId) {
        owner->pinnedWidgetId.reset();
        writes.push_back(DashboardWrite::UpdateDashboard{*owner});
    }
    writes.push_back(DashboardWrite::DeleteWidget{widget.widgetId});
    return writes;
}

// Searches the stored records directly instead of through dashboardById, so the update keeps the
// widget's cell exactly as stored. Empty notes clear the old ones, and an unknown id gives no
// writes.
StoreWrites setWidgetNotes(const ScenarioStore& store, const std::string& widgetId,
                           const std::optional<std::string>& notes) {
    for (const Dashboard& owner : store.dashboards()) {
        for (const DashboardWidget& widget : owner.widgets) {
            if (widget.widgetId == widgetId) {
                DashboardWidget changed = widget;
                changed.notes = notes;
                return {DashboardWrite::UpdateWidget{changed}};
            }
        }
    }
    return {};
}

// Offers only what can be done: pinning needs a kind with a sidebar size, and moving needs another
// dashboard outside folders. The menu is empty while the dashboard is being edited.
std::vector<ContextMenuEntry> contextMenu(const ScenarioStore& store,
                                          const DashboardWidget& widget, bool isEditing) {
    std::vector<ContextMenuEntry> entries;
    if (isEditing) {
        return entries;
    }
    if (canPin(widget)) {
        const bool pinned = isPinned(store, widget);
        entries.push_back({ContextMenuEntry::Action::togglePin,
                           pinned ? "Unpin from Sidebar" : "Pin to Sidebar",
                           std::string(pinned ? symbolName("pin.slash") : symbolName("pin")),
                           std::nullopt});
    }
    if (const auto target = moveTarget(store, widget)) {
        // The target's id travels with the entry, so the action can go to the dashboard named in
        // the label.
        entries.push_back({ContextMenuEntry::Action::moveToDashboard, "Move to " + target->name,
                           std::string(symbolName("arrow.left.arrow.right")),
                           target->dashboardId});
    }
    return entries;
}

// Works out the change without writing it; the last field of the result tells whether it must wait
// for the PIN.
std::optional<BalanceChange> planBalanceChange(const ScenarioStore& store,
                                               const std::string& itemId, const Decimal& amount,
                                               bool editorUnlocked) {
    const auto item = store.item(itemId);
    if (!item || amount.isNaN()) {
        return std::nullopt;
    }
    if (item->shareHistory != ShareHistory::simple && item->shareHistory != ShareHistory::discrete) {
        return std::nullopt; // only a plain balance takes a single value
    }
    // Allocated items are stored negative but shown positive. A stored -500 is shown as 500;
    // typing 600 or -600 both give 600 shown and -600 stored.
    const bool negated = item->subtype == ItemSubtype::allocated;
    // An item without a summary counts as having a balance of 0.
    const Decimal oldStored = item->summary ? item->summary->cost : Decimal(0);
    const Decimal oldShown = negated ? oldStored.abs() : oldStored;
    const Decimal newShown = negated ? amount.abs() : amount;
    const Decimal newStored = negated ? -newShown : newShown;
    // The gate compares shown amounts, so going from -500 to -600 in the store is judged as a rise
    // from 500 to 600.
    const GateDecision decision =
        gateDecision(store.effectiveEditRule(*item), editorUnlocked, oldShown, newShown);
    return BalanceChange{itemId, oldStored, newStored, decision == GateDecision::holdForPin};
}

} // namespace DashboardEdits

} // namespace tallyfern
