/*
 * Builds menus from hand-filled MenuContext values and checks what MainMenuModel::build makes of
 * them. One test renders three contexts to text and compares that with a stored file, so any
 * change of wording, order or state shows up there. The others read the returned menus directly,
 * for rules that deserve a failure message of their own. Contexts are plain values filled before
 * build is called, so the tests share no state except the stored file.
 */
#include "Tallyfern/app/logic/MainMenuModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <sstream>

namespace tallyfern {
namespace {

// The directory is a macro that the build has to define as a string literal; without it this does
// not compile.
const std::filesystem::path kGolden =
    std::filesystem::path(TALLYFERN_FIXTURES_DIR) / "app" / "MainMenu.golden.txt";

// The menus in the three situations that change them: only the welcome window, a locked
// document with a default edit rule whose window has no sheets yet and nothing to undo, and an
// unlocked saved document with a folder shown, a field focused, items chosen, two windows open,
// a step to undo and one to redo.
std::string describeAll() {
    std::string text;
    MenuContext welcome;
    welcome.recentDocuments = {"/home/ann/Budget.tallyfern"};
    // The headings split the text into sections, so a difference in the stored file can be traced
    // to the context that caused it.
    text += "== welcome window ==\n" + MainMenuModel::describe(MainMenuModel::build(welcome));

    MenuContext locked;
    locked.documentWindow = true;
    locked.structureEditable = false;
    locked.recurringColumn = "quarterly";
    locked.withoutSheet = {MenuCommand::settings,      MenuCommand::tags,
                           MenuCommand::taxSetup,      MenuCommand::printReport,
                           MenuCommand::importTaxLots, MenuCommand::importExpenses,
                           MenuCommand::importSnapshots, MenuCommand::importTaxClassifications,
                           MenuCommand::splitCalculator};
    locked.openWindows = {"Untitled"};
    locked.frontWindow = 0;
    text += "== locked untitled document ==\n" +
            MainMenuModel::describe(MainMenuModel::build(locked));

    MenuContext unlocked;
    unlocked.documentWindow = true;
    unlocked.documentHasFile = true;
    unlocked.documentEdited = true;
    unlocked.sampleAvailable = true;
    unlocked.recurringColumn = "weekly";
    unlocked.undoStep = "Delete 3 Items";
    unlocked.redoStep = "Rename Item";
    unlocked.folderSelected = true;
    unlocked.canCopy = true;
    unlocked.canPaste = true;
    unlocked.canSelectAll = true;
    unlocked.canDelete = true;
    // The ampersand puts a character that menu toolkits often treat specially into the stored
    // text.
    unlocked.openWindows = {"Budget", "R&D Plan"};
    // Counts from zero into openWindows, so 1 is "R&D Plan" here and 0 is the lone "Untitled"
    // above.
    unlocked.frontWindow = 1;
    text += "== unlocked saved document ==\n" +
            MainMenuModel::describe(MainMenuModel::build(unlocked));
    return text;
}

TEST(MainMenuModel, MatchesTheGoldenFile) {
    const std::string actual = describeAll();
    // Setting the variable to any value, even an empty one, rewrites the stored file before it is
    // read, so that run compares the text with itself. Read the changed file before keeping it.
    if (std::getenv("TALLYFERN_UPDATE_GOLDEN")) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is opened again below.
        std::ofstream(kGolden) << actual;
    }
    std::ifstream file(kGolden);
    ASSERT_TRUE(file) << kGolden;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(actual, expected.str());
}

TEST(MainMenuModel, RevertToSavedIsEnabledOnlyWithSavedChangesToThrowAway) {
    struct Case {
        const char* name;
        bool hasFile;
        bool edited;
        bool enabled;
    };
    // Both conditions hold in the first case, and each later case takes one of them away, so
    // neither alone may enable the item.
    const Case cases[] = {
        {"saved and edited", true, true, true},
        {"saved, nothing changed since", true, false, false},
        {"never saved", false, true, false},
    };
    for (const Case& c : cases) {
        MenuContext context;
        context.documentWindow = true;
        context.documentHasFile = c.hasFile;
        context.documentEdited = c.edited;
        const auto menus = MainMenuModel::build(context);
        // Menus are found by position; the title check stops the test if another menu has moved
        // into second place.
        const MenuData& file = menus[1];
        ASSERT_EQ(file.title, "File");
        const auto revert = std::ranges::find_if(
            file.items, [](const MenuItemData& item) { return item.title == "Revert to Saved"; });
        // A missing item ends the test here, before the end iterator would be dereferenced.
        ASSERT_NE(revert, file.items.end());
        EXPECT_EQ(revert->enabled, c.enabled) << c.name;
    }
}

TEST(MainMenuModel, EveryShortcutIsUsedOnce) {
    MenuContext context;
    context.documentWindow = true;
    // Maps each shortcut to the title that claimed it first.
    std::map<std::string, std::string> seen;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(const std::vector<MenuItemData>&)> walk =
        [&](const std::vector<MenuItemData>& items) {
            for (const auto& item : items) {
                if (!item.shortcut.empty()) {
                    // emplace leaves an existing entry alone and returns false, so a clash fails
                    // and seen still holds the earlier title for the message.
                    EXPECT_TRUE(seen.emplace(item.shortcut, item.title).second)
                        << item.shortcut << " on " << item.title << " and " << seen[item.shortcut];
                }
                // The recursion ends at items whose submenu is empty.
                walk(item.submenu);
            }
        };
    for (const auto& menu : MainMenuModel::build(context)) {
        walk(menu.items);
    }
}

TEST(MainMenuModel, FolderEntriesCarryTheirCategoryAndSubtype) {
    MenuContext context;
    context.documentWindow = true;
    const auto menus = MainMenuModel::build(context);
    const MenuData& folder = menus[3];
    ASSERT_EQ(folder.title, "Folder");
    // The count is asserted first, as the next line reads the fifth entry.
    ASSERT_EQ(folder.items.size(), 7u);
    const MenuItemData& debt = folder.items[4];
    EXPECT_EQ(debt.title, "New Debt");
    const MenuItemData& mortgage = debt.submenu[2];
    EXPECT_EQ(mortgage.title, "Mortgage");
    EXPECT_EQ(mortgage.category, NewItemCategory::liability);
    EXPECT_EQ(mortgage.subtype, ItemSubtype::mortgage);
}

} // namespace
} // namespace tallyfern
