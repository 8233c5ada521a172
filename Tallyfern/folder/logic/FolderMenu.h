#pragma once

// The context menus of a folder's items as data: which entries exist for a set of chosen item
// ids, with their titles, symbols and check marks, and what each does. The widgets turn the
// entries into QMenus and hand the chosen action back to the page, which runs it.
//
// The edit lock covers every entry that writes an item: while the chosen items are locked the
// menus leave out moving, the tag submenus, the dividend payout and "Set NAV…" (on tables and
// cards alike); opening, adding to a dashboard and the reallocation estimate stay.

#include "Model/Records/EditRule.h"
#include "Model/Records/Item.h"
#include "Model/Records/PaymentCategory.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tallyfern {

class ScenarioStore;

struct FolderMenuAction {
    enum class Kind : std::uint8_t {
        moveTo,
        newFolder,
        toggleTag,
        setPaymentCategory,
        addToDashboard,
        setNav,
        reallocate,
        setEditRule,
        deleteItems,
    };
    Kind kind = Kind::moveTo;
    std::set<std::string> itemIds;
    // moveTo: the target folder; toggleTag: the tag.
    std::string targetId;
    std::optional<PaymentCategory> category;
    std::optional<EditRule> editRule;
    // reallocate: the two holdings in page order.
    std::vector<std::string> orderedItemIds;
    friend bool operator==(const FolderMenuAction&, const FolderMenuAction&) = default;
};

struct FolderMenuEntry {
    enum class Kind : std::uint8_t { action, submenu, divider };
    Kind kind = Kind::action;
    std::string title;
    // A system symbol name; empty for none.
    std::string symbol;
    std::optional<FolderMenuAction> action;
    std::vector<FolderMenuEntry> children;

    [[nodiscard]] static FolderMenuEntry divider() { return {Kind::divider, "", "", {}, {}}; }
};

using FolderMenu = std::vector<FolderMenuEntry>;

// What the menus need to know besides the chosen ids.
struct FolderMenuContext {
    const ScenarioStore& store;
    // The page's items: listed, then pinned (FolderData::pageItems, not a copy).
    std::span<const Item* const> pageItems;
    std::string folderId;
    // EditGuard's answer for the chosen ids.
    bool selectionLocked = false;
    bool editorUnlocked = false;
};

[[nodiscard]] FolderMenuEntry moveToMenu(const std::set<std::string>& ids,
                                         const FolderMenuContext& context);
// "Category" (when the chosen items share one subtype with category tags) then "Owner" (when
// owner tags exist).
[[nodiscard]] FolderMenu tagMenus(const std::set<std::string>& ids,
                                  const FolderMenuContext& context);
[[nodiscard]] std::optional<FolderMenuEntry> dividendsMenu(const std::set<std::string>& ids,
                                                           const FolderMenuContext& context);
[[nodiscard]] FolderMenuEntry editRuleMenu(const Item& item,
                                           std::optional<EditRule> documentDefault);
// The menu of the item tables.
[[nodiscard]] FolderMenu itemContextMenu(const std::set<std::string>& ids,
                                         const FolderMenuContext& context);
// The menu of a card: the target is the whole selection when it holds the card, else the card.
[[nodiscard]] std::set<std::string> cardMenuTargets(const std::string& cardItemId,
                                                    const std::set<std::string>& selection);
[[nodiscard]] FolderMenu cardMenu(const std::set<std::string>& targets, const Item& cardItem,
                                  const FolderMenuContext& context);

// The menu without the entries of one kind of action (a command the window cannot run), and
// without the dividers that would then stand first, last or twice.
[[nodiscard]] FolderMenu withoutAction(FolderMenu menu, FolderMenuAction::Kind kind);

// Whether the subtype can be put on a dashboard as a widget of its own.
[[nodiscard]] bool offersItemWidget(ItemSubtype subtype);

// "Delete "Rent"?" for one known item, else "Delete 3 items?".
[[nodiscard]] std::string deleteConfirmationTitle(const std::set<std::string>& ids,
                                                  std::span<const Item* const> items);
// "Deleted "Rent"" with a name, else "Deleted 3 items".
[[nodiscard]] std::string deletedToast(std::size_t count, const std::optional<std::string>& name);
// "Moved 2 items to Savings".
[[nodiscard]] std::string movedToast(std::size_t count, const std::string& folderName);

} // namespace tallyfern
