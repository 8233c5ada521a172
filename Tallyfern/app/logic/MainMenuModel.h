#pragma once

// The whole main menu as data: every menu, item, shortcut, section and enabled or checked state,
// for the window in front. The menu bar of each window is built from it. Shortcuts are Qt's
// portable key texts: the Command key becomes Ctrl, Control-Command becomes Ctrl+Alt and
// Command-? becomes F1. Hide, Hide Others and Show All have no Linux counterpart and are left
// out.

#include "Model/Records/ItemSubtype.h"
#include "Tallyfern/document/logic/DocumentActionRelay.h"
#include "Tallyfern/newitem/logic/NewItemCatalog.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

enum class MenuCommand : std::uint8_t {
    none, // an item that only opens a submenu
    about,
    settings,
    tags,
    taxSetup,
    quit,
    newItemGeneric,
    newDocument,
    newSampleDocument,
    openDocument,
    openRecent,
    clearRecent,
    close,
    save,
    saveAs,
    revert,
    printReport,
    importTaxLots,
    importExpenses,
    importSnapshots,
    importTaxClassifications,
    refreshQuotes,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    deleteItems,
    find,
    newItem,
    toggleInspector,
    splitCalculator,
    recurringColumn,
    minimize,
    zoom,
    bringAllToFront,
    showWelcome,
    activateWindow,
    help,
    website,
    reportBug,
    requestFeature,
    privacyPolicy,
};

[[nodiscard]] std::string_view name(MenuCommand command);

struct MenuItemData {
    bool separator = false;
    std::string title;
    std::string shortcut; // empty: none
    MenuCommand command = MenuCommand::none;
    bool enabled = true;
    bool hidden = false;                 // hidden, yet its shortcut works
    std::optional<bool> checked;         // none: not checkable
    std::string value; // the recent document's path, the period's value or the window's index
    std::optional<NewItemCategory> category;
    std::optional<ItemSubtype> subtype;
    std::string icon;                    // symbol name of the item's image
    std::vector<MenuItemData> submenu;

    [[nodiscard]] static MenuItemData divider() {
        MenuItemData item;
        item.separator = true;
        return item;
    }
};

struct MenuData {
    std::string title;
    std::vector<MenuItemData> items;
};

struct MenuContext {
    bool documentWindow = false;      // a document window is in front
    bool documentHasFile = false;     // it has been saved somewhere
    bool documentEdited = false;      // it has changes not yet saved (Revert to Saved)
    bool structureEditable = true;    // no default edit rule, or the editor is unlocked
    bool sampleAvailable = false;     // the sample content exists
    std::optional<std::string> undoStep; // the name of the step Undo takes back; none: no step
    std::optional<std::string> redoStep;
    std::string recurringColumn = "monthly"; // the stored "mqyColumn", unvalidated
    std::vector<std::string> recentDocuments; // paths, most recent first
    // Commands whose sheet or panel does not exist yet: offered, but disabled.
    std::set<MenuCommand> withoutSheet;
    // The titles of the open document windows in opening order, and the one in front.
    std::vector<std::string> openWindows;
    std::optional<std::size_t> frontWindow;
    // What the focused control of the front window can take.
    bool canCut = false;
    bool canCopy = false;
    bool canPaste = false;
    bool canSelectAll = false;
    // A folder is shown in the front window (the inspector belongs to folders).
    bool folderSelected = false;
    // The front window's chosen items can be deleted.
    bool canDelete = false;
};

namespace MainMenuModel {

[[nodiscard]] std::vector<MenuData> build(const MenuContext& context);
// The menus of an item's own window: the Edit menu's entries that act on that window (its focused
// field, and the document's undo steps, which its edits join), without those of the document
// window's page (Delete, Find…).
[[nodiscard]] std::vector<MenuData> buildForItemWindow(const MenuContext& context);
// One line per item, indented by depth: title, shortcut, command, state. For the golden file.
[[nodiscard]] std::string describe(const std::vector<MenuData>& menus);
// The category of the Folder menu's entries, in menu order, with their titles and subtypes.
[[nodiscard]] std::string_view categoryTitle(NewItemCategory category);
[[nodiscard]] std::vector<ItemSubtype> categorySubtypes(NewItemCategory category);
[[nodiscard]] std::string_view subtypeMenuTitle(ItemSubtype subtype);

} // namespace MainMenuModel

} // namespace tallyfern
