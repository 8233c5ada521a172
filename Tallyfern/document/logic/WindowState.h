#pragma once

// The view state of one document window that the sidebar, the pages, the inspector and the
// window commands share: the sidebar selection, the selected items, the item to scroll to, the
// inspector (panel, open flag, width) and the search overlay flag. None of it is stored: every
// window opens on the first dashboard outside folders with the inspector closed.
//
// The setters apply the window's reactions: a new sidebar selection empties the item selection
// and the inspector panel and raises the inspector width to the selection's minimum; a new item
// selection makes the inspector show one of the selected items. Listeners hear of every change
// once, after it is complete. Main thread only.

#include "Tallyfern/document/logic/InspectorPanel.h"
#include "Tallyfern/document/logic/SidebarSelection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

class WindowState {
public:
    static constexpr double kDefaultInspectorWidth = 420;
    static constexpr double kHistoryInspectorMinWidth = 420;
    static constexpr double kInspectorMinWidth = 350;
    static constexpr double kInspectorMaxWidth = 600;

    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    [[nodiscard]] const std::optional<SidebarSelection>& sidebarSelection() const {
        return m_selection;
    }
    void setSidebarSelection(std::optional<SidebarSelection> selection);

    [[nodiscard]] const std::set<std::string>& selectedItemIds() const { return m_selectedItems; }
    void setSelectedItemIds(std::set<std::string> ids);

    [[nodiscard]] const std::optional<std::string>& pendingScrollItemId() const {
        return m_pendingScroll;
    }
    void setPendingScrollItemId(std::optional<std::string> itemId);

    [[nodiscard]] const std::optional<InspectorPanel>& inspectorPanel() const { return m_panel; }
    void setInspectorPanel(std::optional<InspectorPanel> panel);

    [[nodiscard]] bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool show);
    // The window's inspector command: flips the inspector while a folder is shown, else nothing.
    void toggleInspectorCommand();
    // The history always shows its inspector; a folder shows it while it is switched on.
    [[nodiscard]] bool isInspectorVisible() const;
    // A folder's inspector slides open; the history's appears at once.
    [[nodiscard]] bool inspectorRevealAnimates() const;

    [[nodiscard]] double inspectorWidth() const { return m_inspectorWidth; }
    [[nodiscard]] double inspectorMinWidth() const;
    // Clamped to the current minimum and the maximum.
    void setInspectorWidth(double width);
    // Dragging the divider by `translation` points (towards the leading edge is negative and
    // widens the inspector); endInspectorDrag() finishes the drag.
    void dragInspector(double translation);
    void endInspectorDrag();

    [[nodiscard]] bool showSearch() const { return m_showSearch; }
    void setShowSearch(bool show);

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

private:
    void changed();

    std::optional<SidebarSelection> m_selection = SidebarSelection::dashboard();
    std::set<std::string> m_selectedItems;
    std::optional<std::string> m_pendingScroll;
    std::optional<InspectorPanel> m_panel;
    bool m_showInspector = false;
    double m_inspectorWidth = kDefaultInspectorWidth;
    double m_dragStartWidth = 0;
    bool m_showSearch = false;
    std::vector<std::pair<ListenerId, Listener>> m_listeners;
    ListenerId m_nextListener = 1;
};

} // namespace tallyfern
