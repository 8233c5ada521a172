/*
 * Seeds empty stores with the defaults of a new document and reads the result back through the
 * store. Folders and widgets are flattened into short strings, so one comparison covers names,
 * order and position. Other tests seed twice, and place the default widgets on narrower dashboards
 * to see which are left out. Seeding changes the store, so every scenario starts from a fresh one.
 */
#include "Tallyfern/app/logic/NewDocumentDefaults.h"

#include "Model/Records/Folder.h"
#include "Model/Records/Tag.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

std::shared_ptr<ScenarioStore> emptyStore() {
    return ScenarioStore::create(Scenario(ScenarioInfo("s", "Finances", Currency::USD), {}, {}, {}, {}),
                                 std::make_shared<FakeClock>());
}

TEST(NewDocumentDefaults, ANewDocumentGetsFoldersTagsAndTheEightWidgets) {
    const auto store = emptyStore();
    NewDocumentDefaults::seedNewDocument(*store, NewDocumentDefaults::builtInKindDefaults);

    std::vector<std::string> folders;
    for (const Folder& folder : store->folders()) {
        // The cast drops any fraction: an order of 1.5 would also print as "Income@1".
        folders.push_back(folder.name + "@" + std::to_string(static_cast<int>(folder.sortOrder)));
    }
    EXPECT_EQ(folders, (std::vector<std::string>{"Income@1", "Accounts@2", "Expenses@3",
                                                 "Investments@4"}));
    EXPECT_EQ(store->folders()[2].groupBySelections.size(), 2u);
    EXPECT_EQ(store->folders()[0].color, ColorSetting::blue);

    ASSERT_EQ(store->tags().size(), 9u);
    EXPECT_EQ(store->tags().front().name, "Housing");
    EXPECT_EQ(store->tags().back().name, "Entertainment");
    EXPECT_EQ(store->tags().back().sortOrder, 9);

    const auto dashboards = store->nonFolderDashboards();
    ASSERT_EQ(dashboards.size(), 1u);
    EXPECT_EQ(dashboards[0].name, "Dashboard");
    EXPECT_EQ(dashboards[0].columnCount, 6);
    std::vector<std::string> cells;
    for (const auto& widget : store->widgetsFor(dashboards[0].dashboardId)) {
        // Written as type@column,row:size, both counted from zero, so "cash@1,0:small" sits in the
        // second column of the top row.
        cells.push_back(widget.type + "@" + std::to_string(widget.column) + "," +
                        std::to_string(widget.row) + ":" + widget.displaySize);
    }
    EXPECT_EQ(cells, (std::vector<std::string>{
                         "netWorth@0,0:small", "cash@1,0:small", "investments@2,0:small",
                         "income@4,0:small", "expenses@5,0:small", "projectionChart@0,1:fullWidth",
                         "incomeBuffer@0,3:small", "incomeRemainder@5,3:small"}));
    // Index 1 is the cash widget because the list compared above fixes the order.
    const auto cash = store->widgetsFor(dashboards[0].dashboardId)[1];
    EXPECT_EQ(cash.minimum, 1000);
    EXPECT_EQ(cash.target, 5000);
    EXPECT_EQ(cash.subtypes->size(), 7u);
}

TEST(NewDocumentDefaults, SeedingTwiceAddsNothing) {
    const auto store = emptyStore();
    NewDocumentDefaults::seedNewDocument(*store, NewDocumentDefaults::builtInKindDefaults);
    // The second call meets a store that already has its folders, tags and widgets, and the counts
    // must stay those of a single call.
    NewDocumentDefaults::seedNewDocument(*store, NewDocumentDefaults::builtInKindDefaults);
    EXPECT_EQ(store->folders().size(), 4u);
    EXPECT_EQ(store->tags().size(), 9u);
    EXPECT_EQ(store->widgetsFor(store->nonFolderDashboards()[0].dashboardId).size(), 8u);
}

TEST(NewDocumentDefaults, PlacementsThatPassTheRightEdgeAreSkipped) {
    struct Case {
        std::int64_t columns;
        std::size_t placed;
    };
    // Five columns end at column 4, so the two widgets at column 5, expenses and incomeRemainder,
    // drop out and 6 of 8 remain. Four columns also lose income at column 4, leaving 5. The
    // full-width chart is placed in each case.
    for (const Case c : {Case{6, 8}, Case{5, 6}, Case{4, 5}}) {
        const auto store = emptyStore();
        Dashboard dashboard = store->ensureMainDashboard(c.columns);
        NewDocumentDefaults::placeDefaultWidgets(NewDocumentDefaults::defaultPlacements(), dashboard,
                                                 *store, nullptr);
        EXPECT_EQ(store->widgetsFor(dashboard.dashboardId).size(), c.placed) << c.columns;
    }
    const auto store = emptyStore();
    Dashboard dashboard = store->ensureMainDashboard(6);
    // Column 5 exists in a six-column dashboard and holds a small widget there, but a medium one
    // reaches past the edge. The width counts, not just the starting column.
    NewDocumentDefaults::placeDefaultWidgets({{"note", 5, 0, WidgetSize::medium, {}}}, dashboard,
                                             *store, nullptr);
    EXPECT_TRUE(store->widgetsFor(dashboard.dashboardId).empty());
}

} // namespace
} // namespace tallyfern
