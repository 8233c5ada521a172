/*
 * Tests the logic behind editing a dashboard without any views. The edit functions read a
 * ScenarioStore or a plain list of widgets and return planned writes; the store changes only when
 * a test applies them. Dashboards and widgets held by a test are copies, so a test with several
 * steps applies each plan and rereads before it checks or plans the next one. The sheet models
 * keep a draft and hand back a widget or writes on request, and the header model is computed anew
 * from its input. Positions are column first, then row, and a search for a free cell goes along a
 * row before it takes the next one down.
 */
#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Tallyfern/dashboard/logic/AddWidgetSheetModel.h"
#include "Tallyfern/dashboard/logic/DashboardEditorSheetModel.h"
#include "Tallyfern/dashboard/logic/DashboardEdits.h"
#include "Tallyfern/dashboard/logic/DashboardHeaderModel.h"
#include "Tallyfern/document/logic/DashboardSettingsStore.h"
#include "Tallyfern/dashboard/logic/EditWidgetSheetModel.h"
#include "Tallyfern/dashboard/logic/ItemWidgetOptions.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace DashboardEdits;

// GoogleTest makes a new fixture for each test, so each one starts with a store that has no
// dashboards or items.
class DashboardEditsTest : public ::testing::Test {
protected:
    std::shared_ptr<ScenarioStore> store = ScenarioStore::create(
        Scenario(ScenarioInfo("s", "Finances", Currency::USD), {}, {}, {}, {}),
        std::make_shared<FakeClock>());

    // Returns the dashboard as it was built, without widgets; use reread() to see what has been
    // added since.
    Dashboard addDashboard(const std::string& name, std::int64_t columns = 6,
                           std::optional<std::string> folderId = std::nullopt) {
        Dashboard made = Dashboard::make(folderId, name, SymbolSetting::chartPie,
                                         ColorSetting::primary, DashboardLayout::standard, columns,
                                         0, std::nullopt, {});
        store->insertDashboard(made);
        return made;
    }
    // The widget goes to exactly the given cell, even if it is taken or lies outside the grid, so
    // tests can set up layouts that the edit functions would not plan.
    DashboardWidget addWidget(const Dashboard& on, const std::string& type,
                              const std::string& size, std::int64_t col, std::int64_t row) {
        DashboardWidget made = DashboardWidget::make(on.dashboardId, type, size, std::nullopt,
                                                     std::nullopt, std::nullopt, std::nullopt,
                                                     col, row);
        store->insertWidget(made);
        return made;
    }
    // The lookup is dereferenced unchecked, so the dashboard has to be in the store.
    Dashboard reread(const Dashboard& d) { return *dashboard(*store, d.dashboardId); }
    void apply(const StoreWrites& writes) { applyStoreWrites(*store, writes); }
    // Searches all dashboards, so it finds a widget after a move as well. It gives the cell as
    // stored; (-1, -1) means not found and equals no cell of a grid.
    GridPosition cellOf(const std::string& widgetId) {
        for (const Dashboard& d : store->dashboards()) {
            for (const DashboardWidget& w : d.widgets) {
                if (w.widgetId == widgetId) {
                    return {w.column, w.row};
                }
            }
        }
        return {-1, -1};
    }
};

TEST_F(DashboardEditsTest, AddingAKindUsesItsFirstSizeAtTheFirstFreeCell) {
    const Dashboard main = addDashboard("Main");
    // The namespace has to be spelled out here, because inside the fixture the plain name
    // addWidget finds the helper above and not the function under test.
    const auto plan = DashboardEdits::addWidget(*store, main.dashboardId,
                                                *WidgetRegistry::definition("projectionChart"));
    apply(plan.writes);
    EXPECT_EQ(plan.dashboardId, main.dashboardId);
    ASSERT_EQ(reread(main).widgets.size(), 1u);
    EXPECT_EQ(reread(main).widgets[0].displaySize, "large");
    EXPECT_EQ(cellOf(reread(main).widgets[0].widgetId), (GridPosition{0, 0}));

    // A second one lands beside it; a cash widget carries its kind's defaults.
    apply(DashboardEdits::addWidget(*store, main.dashboardId, *WidgetRegistry::definition("cash"))
              .writes);
    // The large chart covers columns 0 and 1, so the first free cell in the top row is column 2.
    EXPECT_EQ(cellOf(reread(main).widgets[1].widgetId), (GridPosition{2, 0}));
    EXPECT_EQ(reread(main).widgets[1].minimum, 1000);
}

TEST_F(DashboardEditsTest, AddingWithoutADashboardUsesOrMakesTheDefault) {
    // An id that no dashboard has is treated like no id. As there is no dashboard yet, the plan
    // also creates one and reports its id, so that the caller can go to it.
    auto plan = DashboardEdits::addWidget(*store, std::string("gone"),
                                          *WidgetRegistry::definition("notes"));
    apply(plan.writes);
    const auto globals = globalDashboards(*store);
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(globals[0].name, "Dashboard");
    EXPECT_EQ(globals[0].columnCount, 6);
    EXPECT_EQ(plan.dashboardId, globals[0].dashboardId);
    EXPECT_EQ(globals[0].widgets.size(), 1u);

    // Now a global dashboard exists, so the second widget joins it and no second dashboard is
    // made.
    plan = DashboardEdits::addWidget(*store, std::nullopt, *WidgetRegistry::definition("notes"));
    apply(plan.writes);
    EXPECT_EQ(globalDashboards(*store).size(), 1u);
    EXPECT_EQ(globalDashboards(*store)[0].widgets.size(), 2u);
}

TEST_F(DashboardEditsTest, ItemWidgetsGoToTheFirstFreeCells) {
    const Dashboard main = addDashboard("Main", 4);
    addWidget(main, "netWorth", "medium", 0, 0);
    for (const char* item : {"a", "b"}) {
        // Each plan is applied before the next one is made. Planned from the same store state,
        // both items would get (2, 0), since the medium widget leaves only columns 2 and 3 free in
        // the top row.
        apply(addItemWidget(*store, main.dashboardId, "item", WidgetSize::small, item).writes);
    }
    const auto widgets = reread(main).widgets;
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_EQ((GridPosition{widgets[1].column, widgets[1].row}), (GridPosition{2, 0}));
    EXPECT_EQ((GridPosition{widgets[2].column, widgets[2].row}), (GridPosition{3, 0}));
    EXPECT_EQ(widgets[2].itemId, "b");
    // An unknown dashboard id (the sheet's empty text) means the default dashboard.
    const auto plan = addItemWidget(*store, "", "savingsGoal", WidgetSize::large, "c");
    EXPECT_EQ(plan.dashboardId, main.dashboardId);
    // An "item" widget at the large size plans no write, although savingsGoal is accepted at that
    // size just above.
    EXPECT_TRUE(addItemWidget(*store, "", "item", WidgetSize::large, "c").writes.empty());
}

TEST_F(DashboardEditsTest, PinningReplacesTheEarlierChoice) {
    const Dashboard main = addDashboard("Main");
    const auto first = addWidget(main, "netWorth", "small", 0, 0);
    const auto second = addWidget(main, "cash", "small", 1, 0);
    const auto allocation = addWidget(main, "allocation", "medium", 2, 0);
    apply(togglePin(*store, first));
    EXPECT_TRUE(isPinned(*store, first));
    // A dashboard holds one pin, so pinning the second widget takes the pin from the first without
    // a separate step.
    apply(togglePin(*store, second));
    EXPECT_FALSE(isPinned(*store, first));
    EXPECT_TRUE(isPinned(*store, second));
    // Toggling the widget that is already pinned clears the pin.
    apply(togglePin(*store, second));
    EXPECT_FALSE(reread(main).pinnedWidgetId);

    EXPECT_TRUE(canPin(first));
    EXPECT_FALSE(canPin(allocation));
    EXPECT_TRUE(contextMenu(*store, allocation, false).empty()); // no pin, no other dashboard
}

TEST_F(DashboardEditsTest, ContextMenuOffersPinAndOneMoveTarget) {
    const Dashboard a = addDashboard("A");
    const Dashboard b = addDashboard("B");
    addDashboard("C");
    const Dashboard inFolder = addDashboard("Folder's", 6, std::string("folder"));
    struct Case {
        const char* name;
        Dashboard on;
        const char* type;
        bool editing;
        std::vector<std::string> titles;
    };
    // The one target offered is the first dashboard outside any folder that is not the widget's
    // own: B when on A, and A from everywhere else. C comes too late in the order to be named, and
    // the folder's dashboard is not offered. Edit mode empties the whole menu.
    const Case kCases[] = {
        {"on A", a, "netWorth", false, {"Pin to Sidebar", "Move to B"}},
        {"on B", b, "netWorth", false, {"Pin to Sidebar", "Move to A"}},
        {"on a folder's dashboard", inFolder, "netWorth", false, {"Pin to Sidebar", "Move to A"}},
        {"a kind without the sidebar size", a, "allocation", false, {"Move to B"}},
        {"edit mode", a, "netWorth", true, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The widgets pile up on the same cell from case to case, which does not matter here
        // because the menu does not depend on the position.
        const auto widget = addWidget(c.on, c.type, "small", 0, 0);
        std::vector<std::string> titles;
        for (const auto& entry : contextMenu(*store, widget, c.editing)) {
            titles.push_back(entry.title);
        }
        EXPECT_EQ(titles, c.titles);
    }
}

TEST_F(DashboardEditsTest, MovingToAnotherDashboardPlacesAndCarriesThePin) {
    const Dashboard a = addDashboard("A", 6);
    const Dashboard b = addDashboard("B", 4);
    addWidget(b, "netWorth", "small", 0, 0);
    const auto wide = addWidget(a, "projectionChart", "wide", 0, 0);
    const auto full = addWidget(a, "projectionChart", "fullWidth", 0, 2);
    const auto pinned = addWidget(a, "netWorth", "small", 0, 4);
    apply(togglePin(*store, pinned));

    // The target is reread for each move, because b is the copy from before its widgets were
    // added.
    apply(moveToDashboard(*store, wide, reread(b)));
    // B has four columns and a small widget at (0, 0). The wide one needs three columns and fits
    // at (1, 0). The full-width one then needs a whole row and goes to row 2, below the two rows
    // that the wide one covers.
    EXPECT_EQ(cellOf(wide.widgetId), (GridPosition{1, 0}));
    apply(moveToDashboard(*store, full, reread(b)));
    EXPECT_EQ(cellOf(full.widgetId), (GridPosition{0, 2}));

    // The pin goes with the widget: no pin is left naming a widget that is gone.
    apply(moveToDashboard(*store, pinned, reread(b)));
    EXPECT_FALSE(reread(a).pinnedWidgetId);
    EXPECT_EQ(reread(b).pinnedWidgetId, pinned.widgetId);

    // Where the target already pins one, the moved widget's pin is cleared.
    const auto other = addWidget(a, "cash", "small", 0, 0);
    apply(togglePin(*store, other));
    apply(moveToDashboard(*store, other, reread(b)));
    EXPECT_FALSE(reread(a).pinnedWidgetId);
    EXPECT_EQ(reread(b).pinnedWidgetId, pinned.widgetId);
}

TEST_F(DashboardEditsTest, PlacingTheMovingWidgetSwapsOrPushesAside) {
    struct Case {
        const char* name;
        // Each entry is name, size, column, row.
        std::vector<std::tuple<const char*, const char*, std::int64_t, std::int64_t>> widgets;
        const char* moving;
        GridPosition target;
        std::vector<std::pair<const char*, GridPosition>> after;
        std::size_t writes;
    };
    // The number of writes shows that only widgets that change place are written. Moving s to the
    // free cell (3, 1) takes one write, and a swap takes two. The medium m at (0, 0) covers the
    // cells of both a and b; two widgets cannot swap with one, so they move on to (2, 0) and (3,
    // 0), which makes three writes.
    const Case kCases[] = {
        {"a small onto one large swaps",
         {{"s", "small", 3, 0}, {"l", "large", 0, 0}}, "s", {0, 0},
         {{"s", {0, 0}}, {"l", {3, 0}}}, 2},
        {"onto free cells moves only it",
         {{"s", "small", 0, 0}, {"t", "small", 1, 0}}, "s", {3, 1},
         {{"s", {3, 1}}, {"t", {1, 0}}}, 1},
        {"a medium across two smalls pushes both",
         {{"m", "medium", 0, 1}, {"a", "small", 0, 0}, {"b", "small", 1, 0}}, "m", {0, 0},
         {{"m", {0, 0}}, {"a", {2, 0}}, {"b", {3, 0}}}, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<DashboardWidget> widgets;
        std::map<std::string, std::string> ids;
        for (const auto& [name, size, col, row] : c.widgets) {
            DashboardWidget w = DashboardWidget::make("d", "notes", size, std::nullopt,
                                                      std::nullopt, std::nullopt, std::nullopt,
                                                      col, row);
            if (std::string(size) == "large") {
                w.type = "allocation";
            }
            // The short name replaces the generated id, so that the table can refer to its
            // widgets.
            w.widgetId = name;
            widgets.push_back(w);
        }
        // The moving widget is a copy that still has its old position; the new one is passed
        // separately.
        const DashboardWidget moving =
            *std::find_if(widgets.begin(), widgets.end(),
                          [&](const auto& w) { return w.widgetId == c.moving; });
        const auto writes = placeMovingWidget(widgets, moving, c.target, 4);
        EXPECT_EQ(writes.size(), c.writes);
        for (const StoreWrite& write : writes) {
            // This throws if a write is anything but a widget update, so it also checks that
            // nothing else was planned. The result is put into the local list because no store
            // takes part in this test.
            const auto& updated = std::get<DashboardWrite::UpdateWidget>(write).widget;
            for (auto& w : widgets) {
                if (w.widgetId == updated.widgetId) {
                    w = updated;
                }
            }
        }
        for (const auto& expected : c.after) {
            const std::string name = expected.first;
            const auto& w = *std::find_if(widgets.begin(), widgets.end(),
                                          [&](const auto& x) { return x.widgetId == name; });
            EXPECT_EQ((GridPosition{w.column, w.row}), expected.second) << name;
        }
    }
}

TEST_F(DashboardEditsTest, DeletingAPinnedWidgetClearsThePinFirst) {
    const Dashboard main = addDashboard("Main");
    const auto pinned = addWidget(main, "netWorth", "small", 0, 0);
    const auto other = addWidget(main, "cash", "small", 1, 0);
    apply(togglePin(*store, pinned));
    // This plan is only counted and not applied, so this widget is the one still there at the end.
    // Without a pin to clear, one write is enough.
    EXPECT_EQ(deleteWidget(*store, other).size(), 1u);
    apply(deleteWidget(*store, pinned));
    EXPECT_FALSE(reread(main).pinnedWidgetId);
    EXPECT_EQ(reread(main).widgets.size(), 1u);
}

TEST_F(DashboardEditsTest, NotesReachAWidgetOnAnyDashboard) {
    addDashboard("A");
    const Dashboard b = addDashboard("B");
    const auto note = addWidget(b, "notes", "small", 0, 0);
    // The caller knows only the widget's id, so the function has to find the dashboard itself; the
    // note is on the second one.
    apply(setWidgetNotes(*store, note.widgetId, std::string("Pay rent")));
    EXPECT_EQ(reread(b).widgets[0].notes, "Pay rent");
    // An unknown widget gives an empty plan, not an error.
    EXPECT_TRUE(setWidgetNotes(*store, "nobody", std::nullopt).empty());
}

TEST_F(DashboardEditsTest, BalanceWritesFollowTheEditRuleInTheFormShown) {
    struct Case {
        const char* name;
        ItemSubtype subtype;
        std::optional<EditRule> rule;
        std::optional<Decimal> oldStored; // none: no summary
        Decimal amount;
        bool unlocked;
        std::optional<Decimal> newStored; // none: no change planned
        bool needsPin;
    };
    // The rule compares balances as they are shown. An allocated goal is stored negated: -100
    // shows as 100, so entering 200 stores -200 and counts as an increase although the stored
    // number falls, while 50 stores -50 and needs the PIN. An equal amount is no increase and
    // needs it too. The change is planned in each of these cases; needsPin only tells the caller
    // to ask first, and being unlocked waives that.
    const Case kCases[] = {
        {"no rule writes at once", ItemSubtype::checking, std::nullopt, Decimal(100), 50, false,
         Decimal(50), false},
        {"increase only, raised", ItemSubtype::checking, EditRule::increaseOnly, Decimal(100),
         150, false, Decimal(150), false},
        {"increase only, lowered", ItemSubtype::checking, EditRule::increaseOnly, Decimal(100),
         50, false, Decimal(50), true},
        {"increase only, the same", ItemSubtype::checking, EditRule::increaseOnly, Decimal(100),
         100, false, Decimal(100), true},
        {"increase only, lowered while unlocked", ItemSubtype::checking, EditRule::increaseOnly,
         Decimal(100), 50, true, Decimal(50), false},
        {"read only, locked", ItemSubtype::savings, EditRule::readOnly, Decimal(100), 500, false,
         Decimal(500), true},
        {"no summary counts as zero", ItemSubtype::checking, EditRule::increaseOnly,
         std::nullopt, 1, false, Decimal(1), false},
        {"raising an allocated goal is an increase", ItemSubtype::allocated,
         EditRule::increaseOnly, Decimal(-100), 200, false, Decimal(-200), false},
        {"lowering an allocated goal is not", ItemSubtype::allocated, EditRule::increaseOnly,
         Decimal(-100), 50, false, Decimal(-50), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Item item = Item::make("f", "Account", c.subtype);
        // The history has to be simple, since an item with a cumulative one gets no plan, as the
        // end of this test shows.
        item.shareHistory = ShareHistory::simple;
        item.editRule = c.rule;
        if (c.oldStored) {
            item.summary = ShareSummary{Day(2026, 1, 1), Day(2026, 1, 1), 1, *c.oldStored, 0};
        }
        store->insertItem(item);
        const auto plan = planBalanceChange(*store, item.itemId, c.amount, c.unlocked);
        ASSERT_EQ(plan.has_value(), c.newStored.has_value());
        if (plan) {
            EXPECT_EQ(plan->newStored, *c.newStored);
            // Without a summary the old balance is reported as zero, so entering 1 counts as an
            // increase.
            EXPECT_EQ(plan->oldStored, c.oldStored.value_or(0));
            EXPECT_EQ(plan->needsPin, c.needsPin);
        }
    }
    // Being unlocked lifts only the PIN: an unknown item and one with a cumulative history still
    // get no plan.
    EXPECT_FALSE(planBalanceChange(*store, "nobody", 5, true));
    Item holding = Item::make("f", "Shares", ItemSubtype::stock);
    holding.shareHistory = ShareHistory::cumulative;
    store->insertItem(holding);
    EXPECT_FALSE(planBalanceChange(*store, holding.itemId, 5, true));
}

// "Edit Dashboard" on a damaged document lays out the rows the widgets reach: a stored row of
// 200,000 is read as the first free cell instead, and stays stored as it was.
TEST_F(DashboardEditsTest, AWidgetStoredOutsideTheGridIsReadOntoIt) {
    const Dashboard d = addDashboard("Home", 6);
    addWidget(d, "notes", "small", 0, 0);
    const DashboardWidget far = addWidget(d, "notes", "small", 3, 200'000);
    const Dashboard read = reread(d);
    ASSERT_EQ(read.widgets.size(), 2U);
    EXPECT_EQ((GridPosition{read.widgets[1].column, read.widgets[1].row}), (GridPosition{1, 0}));
    // The cell is moved only in what dashboard() returns; the store's own list still has the
    // position that was written.
    EXPECT_EQ(cellOf(far.widgetId), (GridPosition{3, 200'000}));
}

TEST_F(DashboardEditsTest, HeaderFollowsLockWidgetsEditingAndCurrencies) {
    Item dollars = Item::make("f", "Checking", ItemSubtype::checking);
    store->insertItem(dollars);
    Item euros = Item::make("f", "Konto", ItemSubtype::checking);
    euros.currency = Currency::EUR;
    store->insertItem(euros);
    const Day day(2026, 3, 14);
    ItemSnapshotRows live;
    // Twelve USD rows stand against a single USD item in the store, so the label "USD (12)" can
    // only come from counting the live rows.
    for (int i = 0; i < 12; ++i) {
        live.push_back(std::make_shared<const ItemSnapshot>(ItemSnapshot::balance(
            "u" + std::to_string(i), "u", ItemSubtype::checking, Currency::USD, day, 1)));
    }
    live.push_back(std::make_shared<const ItemSnapshot>(
        ItemSnapshot::balance("e", "e", ItemSubtype::checking, Currency::EUR, day, 1)));

    DashboardHeaderModel::Input input;
    input.canEdit = true;
    input.hasWidgets = true;
    auto header = DashboardHeaderModel::make(*store, live, input);
    EXPECT_TRUE(header.showsSettings && header.showsEditToggle && header.controlsEnabled);
    EXPECT_EQ(header.editToggleHelp, "Edit Dashboard");
    EXPECT_FALSE(header.showsBadge);
    // EUR comes first although the USD item was added first. The flag marks the currency now
    // shown, which is USD in a default input.
    EXPECT_EQ(header.currencyMenu,
              (std::vector<CurrencyMenuEntry>{{Currency::EUR, "EUR (1)", false},
                                              {Currency::USD, "USD (12)", true}}));

    // The same input is changed step by step, so editing and the assumed debt stay set in the
    // checks further down.
    input.isEditing = true;
    input.effectiveAssumptions.debt = 5;
    header = DashboardHeaderModel::make(*store, live, input);
    EXPECT_EQ(header.editToggleHelp, "Done Editing");
    EXPECT_FALSE(header.controlsEnabled);
    EXPECT_TRUE(header.showsBadge && header.whatIfTinted);

    input.canEdit = false;
    header = DashboardHeaderModel::make(*store, live, input);
    EXPECT_FALSE(header.showsSettings || header.showsEditToggle);
    input.canEdit = true;
    // Without widgets the edit toggle is gone, although the dashboard may be edited.
    input.hasWidgets = false;
    EXPECT_FALSE(DashboardHeaderModel::make(*store, live, input).showsEditToggle);

    // The live rows still contain a EUR row here. The menu goes away because the items in the
    // store now share the document's currency, so there is nothing to choose.
    store->deleteItem(euros.itemId);
    EXPECT_TRUE(DashboardHeaderModel::make(*store, live, input).currencyMenu.empty());
}

// EUR chosen, then the last EUR item deleted: the dashboard goes back to the document's currency
// rather than showing nothing for good; a dashboard shown in another currency than the
// document's keeps its menu, with the way back on it.
TEST_F(DashboardEditsTest, ADisplayCurrencyNoItemUsesFallsBackToTheDocuments) {
    Item euros = Item::make("f", "Konto", ItemSubtype::checking);
    euros.currency = Currency::EUR;
    store->insertItem(euros);
    MemoryDefaults defaults;
    DashboardSettingsStore settings(defaults);
    (void)settings.settings("D1", Currency::USD);
    settings.setActiveCurrency("D1", Currency::EUR, Currency::USD);
    // Unlike settings(), shown() checks the choice against the items in the store.
    EXPECT_EQ(settings.shown("D1", *store).activeCurrency, Currency::EUR);

    DashboardHeaderModel::Input input;
    input.activeCurrency = Currency::EUR;
    // With no live rows both counts are zero, but both entries stay: EUR because an item uses it,
    // and USD because it is the document's currency, though no item has it.
    EXPECT_EQ(DashboardHeaderModel::make(*store, {}, input).currencyMenu,
              (std::vector<CurrencyMenuEntry>{{Currency::EUR, "EUR (0)", true},
                                              {Currency::USD, "USD (0)", false}}));

    store->deleteItem(euros.itemId);
    EXPECT_EQ(settings.shown("D1", *store).activeCurrency, Currency::USD);
    EXPECT_EQ(defaults.string("dashboardCurrency.D1"), "EUR") << "the choice stays";
    input.activeCurrency = Currency::USD;
    EXPECT_TRUE(DashboardHeaderModel::make(*store, {}, input).currencyMenu.empty());
    // With the item back the stored choice applies again, without anyone choosing EUR a second
    // time.
    store->insertItem(euros);
    EXPECT_EQ(settings.shown("D1", *store).activeCurrency, Currency::EUR);
}

TEST(AddWidgetSheet, SizesTaxStatusAndPlacement) {
    DashboardWidget stored = DashboardWidget::make("d", "notes", "small", std::nullopt,
                                                   std::nullopt, std::nullopt, std::nullopt, 1, 0);
    DashboardWidget sidebarSized = stored;
    sidebarSized.displaySize = "sidebar";
    sidebarSized.column = 3;
    const std::vector<DashboardWidget> widgets = {stored, sidebarSized};
    struct Case {
        const char* name;
        const char* type;
        std::int64_t columns;
        GridPosition clicked;
        std::optional<WidgetSize> size; // none: the first size offered
        std::optional<GridPosition> placed;
    };
    // In the four-column cases (1, 0) and (3, 0) are taken. A click on a free cell is kept if the
    // widget fits there. If not, the search starts from the top: a medium clicked at (3, 1) would
    // run past the last column, and the top row has only the single cells 0 and 2 left, so it
    // lands at (0, 1). A full-width widget also goes to the first row without any widget. An
    // allocation needs more than one column, so one column gives no widget at all.
    const Case kCases[] = {
        {"a free cell is kept even with room above", "notes", 4, {2, 1}, std::nullopt,
         GridPosition{2, 1}},
        {"touching by an edge keeps the cell", "notes", 4, {2, 0}, std::nullopt,
         GridPosition{2, 0}},
        {"an overlap goes to the first free cell", "notes", 4, {1, 0}, std::nullopt,
         GridPosition{0, 0}},
        {"a sidebar-sized widget blocks one cell", "notes", 4, {3, 0}, std::nullopt,
         GridPosition{0, 0}},
        {"two columns in the last column: first free, not shifted", "notes", 4, {3, 1},
         WidgetSize::medium, GridPosition{0, 1}},
        {"fullWidth only from column 0", "projectionChart", 4, {1, 1}, WidgetSize::fullWidth,
         GridPosition{0, 1}},
        {"no size fits: Add does nothing", "allocation", 1, {0, 1}, std::nullopt, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        AddWidgetSheetModel sheet("d", c.columns, c.clicked, false);
        sheet.selectDefinition(*WidgetRegistry::definition(c.type));
        if (c.size) {
            sheet.setDisplaySize(*c.size);
        }
        // The existing widgets are passed only now, so the position is worked out when the widget
        // is made and not when the sheet opens.
        const auto made = sheet.makeWidget(widgets);
        ASSERT_EQ(made.has_value(), c.placed.has_value());
        if (made) {
            EXPECT_EQ((GridPosition{made->column, made->row}), *c.placed);
        }
    }

    // Two columns limit the sizes offered: netWorth keeps small and medium, while investments is
    // left with small alone.
    AddWidgetSheetModel sheet("d", 2, GridPosition{0, 5}, false);
    EXPECT_EQ(sheet.availableDefinitions().size(), 12u);
    sheet.selectDefinition(*WidgetRegistry::definition("netWorth"));
    EXPECT_EQ(sheet.availableSizes(), (std::vector<WidgetSize>{WidgetSize::small,
                                                               WidgetSize::medium}));
    sheet.selectDefinition(*WidgetRegistry::definition("investments"));
    EXPECT_EQ(sheet.availableSizes(), (std::vector<WidgetSize>{WidgetSize::small}));
    std::vector<std::string> labels;
    for (const auto& choice : taxStatusChoices(WidgetRegistry::definition("investments")
                                                   ->taxStatusSupport)) {
        labels.push_back(choice.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"All", "Standard", "Tax-Advantaged"}));
    EXPECT_TRUE(sheet.canAdd());
    // Where a tax status is required, the list starts with a prompt in place of "All".
    EXPECT_EQ(taxStatusChoices(TaxStatusSupport::required).front().label,
              "Select a tax status\u2026");

    // The draft's settings are taken; its title and colour are not.
    sheet.selectDefinition(*WidgetRegistry::definition("cash"));
    sheet.draftWidget()->minimum = 250;
    sheet.draftWidget()->title = "Mine";
    sheet.draftWidget()->accentColor = ColorSetting::red;
    const auto cash = sheet.makeWidget({});
    EXPECT_EQ(cash->minimum, 250);
    // The target was not touched in the draft, so the kind's default is used beside the edited
    // minimum.
    EXPECT_EQ(cash->target, 5000);
    EXPECT_FALSE(cash->title);
    EXPECT_FALSE(cash->accentColor);
    // Going back drops the draft. Picking the same kind again starts from its default of 1000, not
    // from the 250 entered before.
    sheet.back();
    sheet.selectDefinition(*WidgetRegistry::definition("cash"));
    EXPECT_EQ(sheet.draftWidget()->minimum, 1000);
}

TEST(EditWidgetSheet, SaveKeepsOrReplacesThePosition) {
    DashboardWidget widget = DashboardWidget::make("d", "netWorth", "small", std::nullopt,
                                                   std::nullopt, std::string(""), std::nullopt, 4,
                                                   3);
    // The full-width blocker covers rows 0 and 1 of the six columns, so the first free cell is (0,
    // 2).
    DashboardWidget blocker = DashboardWidget::make("d", "notes", "fullWidth", std::nullopt,
                                                    std::nullopt, std::nullopt, std::nullopt, 0,
                                                    0);
    const std::vector<DashboardWidget> widgets = {blocker, widget};

    EditWidgetSheetModel unchanged(widget, 6);
    // The list also contains the edited widget itself; with the size unchanged its own cell is
    // kept.
    const auto same = unchanged.savedWidget(widgets);
    EXPECT_EQ((GridPosition{same.column, same.row}), (GridPosition{4, 3}));
    EXPECT_FALSE(same.title); // an empty title becomes none

    EditWidgetSheetModel resized(widget, 6);
    // A new size gives up the old cell even where the widget would still fit: a medium at (4, 3)
    // would cover columns 4 and 5 of six, yet it moves to the first free place.
    resized.displaySize = WidgetSize::medium;
    // Only an empty title becomes none; blanks are kept as they are and not trimmed.
    resized.customTitle = "  ";
    const auto moved = resized.savedWidget(widgets);
    EXPECT_EQ((GridPosition{moved.column, moved.row}), (GridPosition{0, 2}));
    EXPECT_EQ(moved.displaySize, "medium");
    EXPECT_EQ(moved.title, "  ");

    EXPECT_EQ(unchanged.availableSizes(),
              (std::vector<WidgetSize>{WidgetSize::small, WidgetSize::medium}));
    // A single column leaves only the small size.
    EXPECT_TRUE(EditWidgetSheetModel(widget, 1).availableSizes().size() == 1);
    EXPECT_EQ(EditWidgetSheetModel(blocker, 6).title(), "Notes");
    DashboardWidget taxes = widget;
    // "taxes" has no registry entry to take a name from, so the sheet shows its general title.
    taxes.type = "taxes";
    EXPECT_EQ(EditWidgetSheetModel(taxes, 6).title(), "Edit Widget");

    EditWidgetSheetModel colours(widget, 6);
    colours.chooseAccent(ColorSetting::red);
    EXPECT_EQ(colours.accentColor, ColorSetting::red);
    // Choosing the accent that is already set clears it.
    colours.chooseAccent(ColorSetting::red);
    EXPECT_FALSE(colours.accentColor);
    EXPECT_EQ(EditWidgetSheetModel::accentColors().size(), 12u);
}

TEST(DashboardEditorSheet, LayoutSetsColumnsAndReflows) {
    struct Case {
        const char* name;
        DashboardLayout from;
        std::int64_t columns;
        DashboardLayout to;
        bool note;
        std::int64_t savedColumns;
        GridPosition edgeWidget; // a small widget stored at column 5
    };
    // The note appears when the saved grid has fewer columns than the present one, not when the
    // layout changes: 6 to 4 and 8 to 6 show it, 4 to 6 and 5 to 6 do not. The widget at column 5
    // still fits in six columns and stays. In four it goes to (1, 0), the first free cell beside
    // the widget at (0, 0).
    const Case kCases[] = {
        {"standard to comfortable", DashboardLayout::standard, 6, DashboardLayout::comfortable,
         true, 4, {1, 0}},
        {"comfortable to standard", DashboardLayout::comfortable, 4, DashboardLayout::standard,
         false, 6, {5, 0}},
        {"eight columns back to six", DashboardLayout::standard, 8, DashboardLayout::standard,
         true, 6, {5, 0}},
        {"five columns to six", DashboardLayout::standard, 5, DashboardLayout::standard, false, 6,
         {5, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Dashboard dashboard = Dashboard::make(std::nullopt, "Main", SymbolSetting::chartPie,
                                              ColorSetting::primary, c.from, c.columns, 0,
                                              std::nullopt, {});
        dashboard.widgets = {
            DashboardWidget::make(dashboard.dashboardId, "netWorth", "small", std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, 0, 0),
            DashboardWidget::make(dashboard.dashboardId, "netWorth", "small", std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, 5, 0)};
        DashboardEditorSheetModel sheet(dashboard);
        sheet.layout = c.to;
        // Spaces and tabs around the name are removed on saving.
        sheet.name = " \tHome  ";
        EXPECT_EQ(sheet.showsRepositionNote(), c.note);
        const auto writes = sheet.saveWrites();
        ASSERT_TRUE(writes);
        // The dashboard update has to be the first write. It carries the widgets at their new
        // positions and in their old order, so index 1 is still the one from column 5.
        const Dashboard saved = std::get<DashboardWrite::UpdateDashboard>(writes->at(0)).dashboard;
        EXPECT_EQ(saved.name, "Home");
        EXPECT_EQ(saved.columnCount, c.savedColumns);
        EXPECT_EQ((GridPosition{saved.widgets[1].column, saved.widgets[1].row}), c.edgeWidget);
    }
    DashboardEditorSheetModel blank(Dashboard::make(std::nullopt, "x", SymbolSetting::chartPie,
                                                    ColorSetting::primary,
                                                    DashboardLayout::standard, 6, 0,
                                                    std::nullopt, {}));
    // Trimming leaves nothing of this name, so saving is refused and there are no writes.
    blank.name = "  \t ";
    EXPECT_FALSE(blank.canSave());
    EXPECT_FALSE(blank.saveWrites());
}

TEST(DashboardEditorSheet, MiniatureGeometry) {
    // The values can be checked by adding them up. Across, six cells of 14.3, five gaps of 3 and
    // 9.6 on both sides make 120. Down, four rows of 11.44, three gaps of 3 and 10.12 above and
    // below make 75. A cell is 0.8 times as high as it is wide.
    const auto standard = LayoutMiniature::make(DashboardLayoutConfig::standard());
    EXPECT_NEAR(standard.gap, 3, 1e-9);
    EXPECT_NEAR(standard.inset, 9.6, 1e-9);
    EXPECT_NEAR(standard.cellWidth, 14.3, 1e-9);
    EXPECT_NEAR(standard.cellHeight, 11.44, 1e-9);
    EXPECT_NEAR(standard.cornerRadius, 1.4, 1e-9);
    EXPECT_NEAR(standard.left, 9.6, 1e-9);
    EXPECT_NEAR(standard.top, 10.12, 1e-9);
    EXPECT_EQ(standard.cards.size(), 16u);
    EXPECT_EQ(standard.freeCells.size(), 5u);

    // The same 120 by 75 is filled with four columns: 4 x 12.5 + 3 x 4.2 = 62.6, and the remaining
    // 57.4 is halved to 28.7 on each side, so the grid is centred.
    const auto comfortable = LayoutMiniature::make(DashboardLayoutConfig::comfortable());
    EXPECT_NEAR(comfortable.gap, 4.2, 1e-9);
    EXPECT_NEAR(comfortable.cellWidth, 12.5, 1e-9);
    EXPECT_NEAR(comfortable.cellHeight, 10, 1e-9);
    EXPECT_NEAR(comfortable.left, 28.7, 1e-9);
    EXPECT_NEAR(comfortable.top, 11.2, 1e-9);
    EXPECT_EQ(comfortable.cards.size(), 9u);
    EXPECT_EQ(comfortable.freeCells.size(), 4u);
}

TEST(ItemWidgetOptions, BySubtype) {
    EXPECT_EQ(dashboardWidgetOptions(ItemSubtype::allocated),
              (std::vector<ItemWidgetOption>{{"item", WidgetSize::small},
                                             {"savingsGoal", WidgetSize::large}}));
    EXPECT_EQ(dashboardWidgetOptions(ItemSubtype::expenseLog),
              (std::vector<ItemWidgetOption>{{"expenseLog", WidgetSize::small}}));
    EXPECT_EQ(dashboardWidgetOptions(ItemSubtype::mortgage),
              (std::vector<ItemWidgetOption>{{"item", WidgetSize::small}}));
    // These subtypes have no widget of their own, so the result is an empty list.
    for (const ItemSubtype none : {ItemSubtype::salary, ItemSubtype::expense,
                                   ItemSubtype::contribution, ItemSubtype::withdrawal}) {
        EXPECT_TRUE(dashboardWidgetOptions(none).empty());
    }
    // With no wish and no dashboards the answer is the empty text, which addItemWidget takes to
    // mean the default dashboard.
    EXPECT_EQ(targetDashboardId(std::nullopt, {}), "");
}

} // namespace
} // namespace tallyfern
