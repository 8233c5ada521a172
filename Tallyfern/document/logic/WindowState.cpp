/*
 * Holds a window's selection, inspector and search state and keeps the parts consistent as they
 * change. A setter returns early when the value is unchanged; otherwise it writes the value and
 * whatever depends on it, then calls changed() once, so listeners read a finished state. This
 * early return also ends the loop when a listener sets the same value again. The sidebar selection
 * drives the rest: it decides the inspector's minimum width and whether the inspector is visible.
 */
#include "Tallyfern/document/logic/WindowState.h"

#include <algorithm>

namespace tallyfern {

void WindowState::setSidebarSelection(std::optional<SidebarSelection> selection) {
    if (selection == m_selection) {
        return;
    }
    m_selection = std::move(selection);
    m_selectedItems.clear();
    m_panel.reset();
    if (m_selection) {
        // inspectorMinWidth() reads m_selection, so the new selection must be stored first. The
        // width is only raised: going from a folder at 350 to the history gives 420, and going
        // back keeps 420.
        m_inspectorWidth = std::max(m_inspectorWidth, inspectorMinWidth());
    }
    changed();
}

void WindowState::setSelectedItemIds(std::set<std::string> ids) {
    if (ids == m_selectedItems) {
        return;
    }
    m_selectedItems = std::move(ids);
    if (m_selectedItems.empty()) {
        m_panel.reset();
    } else {
        const std::string* shown = m_panel ? m_panel->itemId() : nullptr;
        // A panel on "b" stays when the selection becomes {"a", "b"}, but {"a", "c"} moves it to
        // "a", the first id in set order. A panel without an item id is replaced as well.
        if (!shown || !m_selectedItems.contains(*shown)) {
            m_panel = InspectorPanel::item(*m_selectedItems.begin());
        }
    }
    changed();
}

void WindowState::setPendingScrollItemId(std::optional<std::string> itemId) {
    if (itemId == m_pendingScroll) {
        return;
    }
    m_pendingScroll = std::move(itemId);
    changed();
}

void WindowState::setInspectorPanel(std::optional<InspectorPanel> panel) {
    if (panel == m_panel) {
        return;
    }
    m_panel = std::move(panel);
    changed();
}

void WindowState::setShowInspector(bool show) {
    if (show == m_showInspector) {
        return;
    }
    m_showInspector = show;
    changed();
}

void WindowState::toggleInspectorCommand() {
    if (m_selection && m_selection->isFolder()) {
        setShowInspector(!m_showInspector);
    }
}

bool WindowState::isInspectorVisible() const {
    if (!m_selection) {
        return false;
    }
    if (m_selection->isHistory()) {
        return true;
    }
    // On other pages the flag is kept but has no effect, so an inspector left open shows again at
    // the next folder.
    return m_showInspector && m_selection->isFolder();
}

bool WindowState::inspectorRevealAnimates() const { return m_selection && m_selection->isFolder(); }

double WindowState::inspectorMinWidth() const {
    return m_selection && m_selection->isHistory() ? kHistoryInspectorMinWidth
                                                   : kInspectorMinWidth;
}

void WindowState::setInspectorWidth(double width) {
    const double clamped = std::min(kInspectorMaxWidth, std::max(inspectorMinWidth(), width));
    if (clamped == m_inspectorWidth) {
        return;
    }
    m_inspectorWidth = clamped;
    changed();
}

void WindowState::dragInspector(double translation) {
    // The translation counts from the start of the drag, so the starting width is held: from 420,
    // translations of -30 and then -50 give 450 and 470. Zero means no drag is running, which no
    // clamped width can equal.
    if (m_dragStartWidth == 0) {
        m_dragStartWidth = m_inspectorWidth;
    }
    setInspectorWidth(m_dragStartWidth - translation);
}

void WindowState::endInspectorDrag() { m_dragStartWidth = 0; }

void WindowState::setShowSearch(bool show) {
    if (show == m_showSearch) {
        return;
    }
    m_showSearch = show;
    changed();
}

WindowState::ListenerId WindowState::addListener(Listener listener) {
    // Ids count up and are not reused, so removing an old id cannot hit a later listener.
    const ListenerId id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void WindowState::removeListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void WindowState::changed() {
    // A listener may add or remove listeners; work on a copy.
    const auto listeners = m_listeners;
    // A listener removed during this round is still called in it; one added is first called at the
    // next change.
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}

} // namespace tallyfern
