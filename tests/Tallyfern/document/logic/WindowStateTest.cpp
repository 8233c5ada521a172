/*
 * Checks the state behind one window: what the sidebar has selected, which items are selected, and
 * whether, how wide and with what content the inspector shows. The sidebar selection drives most
 * of it, since it decides visibility, sets the minimum width and clears the item selection. Each
 * test builds its own WindowState and calls its setters directly, without any widgets.
 */
#include "Tallyfern/document/logic/WindowState.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

// Two folders, so that a test can change the selection without changing its kind.
const SidebarSelection kFolder = SidebarSelection::folder("F1");
const SidebarSelection kOtherFolder = SidebarSelection::folder("F2");
const SidebarSelection kDashboard = SidebarSelection::dashboard("D1");
const SidebarSelection kHistory = SidebarSelection::history();
const SidebarSelection kNotices = SidebarSelection::notices();

TEST(WindowState, TheInspectorShowsForTheHistoryAlwaysAndForAFolderWhenSwitchedOn) {
    struct Case {
        std::optional<SidebarSelection> selection;
        bool showInspector;
        bool visible;
    };
    const std::vector<Case> cases = {
        {std::nullopt, true, false}, {kDashboard, true, false}, {kNotices, true, false},
        {kFolder, false, false},     {kFolder, true, true},     {kHistory, false, true},
        {kHistory, true, true},
    };
    for (const Case& c : cases) {
        WindowState state;
        state.setSidebarSelection(c.selection);
        state.setShowInspector(c.showInspector);
        // The switch counts for folders alone: with it on, a dashboard, the notices or no
        // selection still show no inspector, and with it off the history still does.
        EXPECT_EQ(state.isInspectorVisible(), c.visible)
            << (c.selection ? static_cast<int>(c.selection->kind) : -1) << " " << c.showInspector;
    }
}

TEST(WindowState, TheInspectorCommandWorksOnlyWhileAFolderIsShown) {
    struct Case {
        SidebarSelection selection;
        bool flips;
    };
    for (const Case& c : {Case{kFolder, true}, Case{kDashboard, false}, Case{kNotices, false},
                          Case{kHistory, false}}) {
        WindowState state;
        state.setSidebarSelection(c.selection);
        state.toggleInspectorCommand();
        // The switch starts off, so its value after one toggle tells whether the command did
        // anything. For the history it stays off, although the inspector is visible there.
        EXPECT_EQ(state.showInspector(), c.flips);
    }
}

TEST(WindowState, ANewSelectionEmptiesTheItemsAndThePanelButKeepsTheInspectorSwitch) {
    WindowState state;
    state.setSidebarSelection(kFolder);
    state.setShowInspector(true);
    state.setSelectedItemIds({"a", "b"});
    // Without a panel at this point, finding none after the next selection would prove nothing.
    ASSERT_TRUE(state.inspectorPanel());
    state.setSidebarSelection(kOtherFolder);
    EXPECT_TRUE(state.selectedItemIds().empty());
    EXPECT_FALSE(state.inspectorPanel());
    EXPECT_TRUE(state.showInspector());
}

TEST(WindowState, TheItemSelectionChoosesThePanel) {
    WindowState state;
    state.setSidebarSelection(kFolder);
    state.setSelectedItemIds({"b"});
    EXPECT_EQ(state.inspectorPanel(), InspectorPanel::item("b"));
    // The shown item stays while it is still selected.
    state.setSelectedItemIds({"a", "b"});
    EXPECT_EQ(state.inspectorPanel(), InspectorPanel::item("b"));
    // Otherwise the first of the set.
    state.setSelectedItemIds({"c", "d"});
    EXPECT_EQ(state.inspectorPanel(), InspectorPanel::item("c"));
    // A history panel shows no item, so the next item selection replaces it even though c was
    // selected before.
    state.setInspectorPanel(InspectorPanel::history(Day(2026, 1, 2)));
    state.setSelectedItemIds({"c"});
    EXPECT_EQ(state.inspectorPanel(), InspectorPanel::item("c"));
    state.setSelectedItemIds({});
    EXPECT_FALSE(state.inspectorPanel());
}

TEST(WindowState, TheWidthIsRaisedToTheSelectionsMinimumAndNeverLowered) {
    WindowState state;
    state.setSidebarSelection(kFolder);
    state.setInspectorWidth(360);
    EXPECT_EQ(state.inspectorWidth(), 360);
    state.setSidebarSelection(kHistory);
    // The history needs at least 420, so 360 is raised. Going back to the folder, or to no
    // selection, does not restore the 360.
    EXPECT_EQ(state.inspectorWidth(), 420);
    state.setSidebarSelection(kFolder);
    EXPECT_EQ(state.inspectorWidth(), 420);
    state.setSidebarSelection(std::nullopt);
    EXPECT_EQ(state.inspectorWidth(), 420);
}

TEST(WindowState, DraggingStopsAtTheBounds) {
    struct Case {
        SidebarSelection selection;
        double translation;
        double width;
    };
    // A drag to the left is negative and widens. From the starting width of 420, -100 gives 520
    // and -400 would give 820 but stops at 600. Dragging by 200 would give 220, which stops at 350
    // for a folder and at 420 for the history.
    const std::vector<Case> cases = {
        {kFolder, -100, 520}, {kFolder, -400, 600}, {kFolder, 200, 350},
        {kHistory, 200, 420}, {kHistory, -50, 470},
    };
    for (const Case& c : cases) {
        WindowState state;
        state.setSidebarSelection(c.selection);
        // Two steps show that translations are not added up: for -100 the steps are -50 and -100,
        // and adding both to 420 would give 570 instead of 520.
        state.dragInspector(c.translation / 2);
        state.dragInspector(c.translation); // translations are from the drag's start
        EXPECT_EQ(state.inspectorWidth(), c.width) << c.translation;
        state.endInspectorDrag();
    }
}

TEST(WindowState, ListenersHearEachChangeOnceAndNothingForNoChange) {
    WindowState state;
    int changes = 0;
    state.addListener([&] { ++changes; });
    state.setSidebarSelection(kFolder);
    state.setSidebarSelection(kFolder);
    state.setShowSearch(true);
    state.setShowSearch(true);
    // Four calls but two changes, because setting the value already held is silent.
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace tallyfern
