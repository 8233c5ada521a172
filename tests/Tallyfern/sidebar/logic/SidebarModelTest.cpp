/*
 * Checks how the sidebar's rows, menus, footer and selection are worked out from a ScenarioStore.
 * The SidebarModel functions are static and get the store with each call, so a test changes the
 * store and asks again. Some just read, such as rows and footer; others, such as addDashboard and
 * deleteDashboard, write to the store and return the selection to show next. The upkeep functions
 * return a replacement for the current selection, or nothing if there is none to make.
 */
#include "Tallyfern/sidebar/logic/SidebarModel.h"

#include "Model/Records/Dashboard.h"
#include "Model/Records/Folder.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

// Builds numbered dashboards and folders whose sort order equals their index. A default rule comes
// without a PIN hash here, so the locked cases rest on the rule alone.
std::shared_ptr<ScenarioStore> makeStore(int dashboards, int folders,
                                         std::optional<EditRule> defaultRule = std::nullopt) {
    Scenario scenario(ScenarioInfo("s", "Finances", Currency::USD), {}, {}, {}, {});
    scenario.scenario.defaultEditRule = defaultRule;
    for (int i = 0; i < dashboards; ++i) {
        scenario.dashboards.push_back(Dashboard::make(std::nullopt, "Board " + std::to_string(i),
                                                      SymbolSetting::chartPie, ColorSetting::primary,
                                                      DashboardLayout::standard, 6, i, std::nullopt, {}));
    }
    for (int i = 0; i < folders; ++i) {
        Folder folder = Folder::make("Folder " + std::to_string(i), SymbolSetting::folder,
                                     std::nullopt, std::nullopt);
        folder.sortOrder = i;
        scenario.folders.push_back(folder);
    }
    return ScenarioStore::create(scenario, std::make_shared<FakeClock>());
}

// Folds a badge into the title, as in Notices(3), so one comparison covers the order, the names
// and the badges.
std::vector<std::string> titles(const std::vector<SidebarRowData>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(row.title + (row.badge ? "(" + *row.badge + ")" : ""));
    }
    return result;
}

TEST(SidebarModel, RowsFollowTheDocumentTheNoticesAndTheLock) {
    struct Case {
        const char* name;
        int dashboards;
        int folders;
        std::optional<EditRule> rule;
        bool unlocked;
        std::int64_t notices;
        std::vector<std::string> rows;
    };
    // A document without dashboards still gets a Dashboard row. Add Folder stands in for the
    // folder section while there are no folders, and needs editing to be allowed: no rule, or a
    // rule with the editor unlocked. The Notices row comes first and appears when the count is
    // above zero.
    const std::vector<Case> cases = {
        {"empty, editable", 0, 0, std::nullopt, false, 0, {"Dashboard", "Add Folder"}},
        {"empty, locked", 0, 0, EditRule::readOnly, false, 0, {"Dashboard"}},
        {"empty, unlocked", 0, 0, EditRule::readOnly, true, 0, {"Dashboard", "Add Folder"}},
        {"notices", 1, 1, std::nullopt, false, 3,
         {"Notices(3)", "Board 0", "Folders", "Folder 0"}},
        {"two dashboards", 2, 2, std::nullopt, false, 0,
         {"Board 0", "Board 1", "Folders", "Folder 0", "Folder 1"}},
    };
    for (const Case& c : cases) {
        const auto store = makeStore(c.dashboards, c.folders, c.rule);
        SidebarModel::Inputs inputs;
        inputs.noticeCount = c.notices;
        inputs.editorUnlocked = c.unlocked;
        EXPECT_EQ(titles(SidebarModel::rows(*store, inputs)), c.rows) << c.name;
    }
}

TEST(SidebarModel, FolderBadgesCountItemsWhenSwitchedOn) {
    const auto store = makeStore(1, 2);
    store->insertItem(Item::make(store->folders()[0].folderId, "Cash", ItemSubtype::cash));
    SidebarModel::Inputs inputs;
    // Badges are on in default inputs. Folder 1 has no items and shows no badge at all, rather
    // than a zero.
    EXPECT_EQ(titles(SidebarModel::rows(*store, inputs)),
              (std::vector<std::string>{"Board 0", "Folders", "Folder 0(1)", "Folder 1"}));
    inputs.showFolderBadges = false;
    EXPECT_EQ(titles(SidebarModel::rows(*store, inputs)),
              (std::vector<std::string>{"Board 0", "Folders", "Folder 0", "Folder 1"}));
}

TEST(SidebarModel, DashboardMenusOfferAddingOnlyWithOneAndDeletingNeverTheFirst) {
    auto titlesOf = [](const std::vector<SidebarMenuEntry>& entries) {
        std::vector<std::string> result;
        for (const auto& entry : entries) {
            result.push_back(entry.title);
        }
        return result;
    };
    const auto store = makeStore(1, 0);
    const std::string first = store->nonFolderDashboards()[0].dashboardId;
    EXPECT_EQ(titlesOf(SidebarModel::dashboardMenu(*store, first, false)),
              (std::vector<std::string>{"Settings", "Add Dashboard"}));
    const SidebarSelection added = SidebarModel::addDashboard(*store);
    // The number does not come from earlier names of this form: the existing dashboard is called
    // Board 0, yet the new one becomes Dashboard 2.
    EXPECT_EQ(store->nonFolderDashboards()[1].name, "Dashboard 2");
    EXPECT_EQ(added, SidebarSelection::dashboard(store->nonFolderDashboards()[1].dashboardId));
    // Adding is offered while there is a single dashboard, so the first one's menu loses the entry
    // now. It does not gain Delete, which the second one has.
    EXPECT_EQ(titlesOf(SidebarModel::dashboardMenu(*store, first, false)),
              (std::vector<std::string>{"Settings"}));
    EXPECT_EQ(titlesOf(SidebarModel::dashboardMenu(*store, *added.id, false)),
              (std::vector<std::string>{"Settings", "Delete Dashboard"}));
    // Deleting the selected dashboard must return one that still exists, here the first.
    EXPECT_EQ(SidebarModel::deleteDashboard(*store, *added.id), SidebarSelection::dashboard(first));

    const auto locked = makeStore(1, 1, EditRule::readOnly);
    EXPECT_TRUE(SidebarModel::dashboardMenu(*locked, locked->nonFolderDashboards()[0].dashboardId,
                                            false)
                    .empty());
    EXPECT_TRUE(SidebarModel::folderMenu(*locked, false).empty());
    EXPECT_EQ(SidebarModel::folderMenu(*locked, true).size(), 1u);
}

TEST(SidebarModel, SelectionUpkeepAndTheHistoryToggle) {
    const auto store = makeStore(0, 2);
    // A dashboard selection without an id needs a dashboard to settle on. The store has none yet,
    // so there is no replacement.
    EXPECT_FALSE(SidebarModel::upkeepAfterDashboardsChanged(*store, SidebarSelection::dashboard()));
    store->ensureMainDashboard(6);
    const auto first = SidebarSelection::dashboard(store->nonFolderDashboards()[0].dashboardId);
    EXPECT_EQ(SidebarModel::upkeepAfterDashboardsChanged(*store, SidebarSelection::dashboard()), first);
    // With the last notice gone its row disappears, so a selection of the notices has to move to
    // the first dashboard. Any other selection, as in the next check, may stay.
    EXPECT_EQ(SidebarModel::upkeepAfterNoticesChanged(*store, 0, SidebarSelection::notices()), first);
    EXPECT_FALSE(SidebarModel::upkeepAfterNoticesChanged(*store, 0, first));

    const auto folder = SidebarSelection::folder(store->folders()[1].folderId);
    auto on = SidebarModel::toggleHistory(*store, true, folder, std::nullopt);
    EXPECT_EQ(on.selection, SidebarSelection::history());
    // The model keeps nothing between the two calls: the caller must hold on to the previous
    // selection returned when history was switched on and pass it back here.
    auto off = SidebarModel::toggleHistory(*store, false, on.selection, on.previous);
    EXPECT_EQ(off.selection, folder);
    store->deleteFolder(*folder.id);
    // Repeats the switch with the same remembered folder, now deleted. Going back to it would
    // select a missing row, so the first dashboard takes its place.
    off = SidebarModel::toggleHistory(*store, false, on.selection, on.previous);
    EXPECT_EQ(off.selection, first);
}

TEST(SidebarModel, MovingFoldersRenumbersThemInTheirNewOrder) {
    const auto store = makeStore(0, 3);
    // Moves the third folder to the front. All three must get new numbers: if Folder 2 kept its
    // order of 2, it would sort last again.
    SidebarModel::moveFolders(*store, {2}, 0);
    std::vector<std::string> names;
    for (const auto& folder : store->folders()) {
        names.push_back(folder.name + "@" + std::to_string(static_cast<int>(folder.sortOrder)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Folder 2@0", "Folder 0@1", "Folder 1@2"}));
}

TEST(SidebarModel, TheFooterShowsTheCountOrTheLock) {
    const auto store = makeStore(0, 1);
    EXPECT_EQ(SidebarModel::footer(*store, false).text, "0 Items");
    store->insertItem(Item::make(store->folders()[0].folderId, "Cash", ItemSubtype::cash));
    EXPECT_EQ(SidebarModel::footer(*store, false).text, "1 Items");
    // The header is copied, changed and written back as a whole, which keeps its other fields. A
    // PIN hash alone, without any rule, is enough to make the footer show the lock.
    ScenarioInfo info = store->scenario();
    info.pinHash = "abc";
    store->updateScenario(info);
    const auto footer = SidebarModel::footer(*store, false);
    EXPECT_TRUE(footer.showsLock);
    EXPECT_EQ(footer.icon, "lock.fill");
    EXPECT_EQ(SidebarModel::footer(*store, true).icon, "lock.open.fill");
}

} // namespace
} // namespace tallyfern
