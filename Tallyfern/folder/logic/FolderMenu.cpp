/*
 * Builds the folder page's menus as plain data: entries are actions, submenus or dividers, and an
 * action carries its kind, the item ids it applies to and whatever else it needs, such as a folder
 * or tag id. The functions only read the store; carrying out an action is left to whoever receives
 * the menu. The item menu and the card menu are put together from the smaller builders for tags
 * and dividends, and both leave out tagging, dividends and deleting while the selection is locked.
 * The texts for confirming a deletion and for the toasts stand at the end.
 */
#include "Tallyfern/folder/logic/FolderMenu.h"

#include "Model/Records/SymbolSetting.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/logic/TagCategorySection.h"

#include <algorithm>

namespace tallyfern {
namespace {

using Action = FolderMenuAction;
using Entry = FolderMenuEntry;

Entry actionEntry(std::string title, std::string symbol, Action action) {
    return {Entry::Kind::action, std::move(title), std::move(symbol), std::move(action), {}};
}

Entry submenu(std::string title, std::string symbol, std::vector<Entry> children) {
    return {Entry::Kind::submenu, std::move(title), std::move(symbol), std::nullopt,
            std::move(children)};
}

// The result follows the order of the items, not of the id set, and an id without a matching item
// is dropped. It can therefore be shorter than the set, which is why callers that need an exact
// number compare both sizes.
std::vector<const Item*> chosenItems(const std::set<std::string>& ids,
                                     std::span<const Item* const> items) {
    std::vector<const Item*> chosen;
    for (const Item* item : items) {
        if (ids.contains(item->itemId)) {
            chosen.push_back(item);
        }
    }
    return chosen;
}

// Passed in the symbol slot of an entry to show that its choice is already in force, so these
// entries have no icon of their own.
const char* kCheckmark = "checkmark";

} // namespace

FolderMenuEntry moveToMenu(const std::set<std::string>& ids, const FolderMenuContext& context) {
    std::vector<Entry> children;
    for (const Folder& folder : context.store.folders()) {
        // Moving items to the folder they are already in would change nothing, so that folder is
        // not offered.
        if (folder.folderId == context.folderId) {
            continue;
        }
        Action action{Action::Kind::moveTo, ids, folder.folderId, {}, {}, {}};
        children.push_back(actionEntry(folder.name, std::string(sf(folder.symbol)), action));
    }
    // The line separates real folders from the creation entry, so it is needed only when there are
    // other folders.
    if (!children.empty()) {
        children.push_back(Entry::divider());
    }
    // This action names no target folder; it passes on the ids, so that they can be moved once the
    // new folder exists.
    children.push_back(actionEntry("New Folder…", "folder.badge.plus",
                                   Action{Action::Kind::newFolder, ids, "", {}, {}, {}}));
    return submenu("Move to", "folder", std::move(children));
}

FolderMenu tagMenus(const std::set<std::string>& ids, const FolderMenuContext& context) {
    std::set<ItemSubtype> subtypes;
    // Subtypes are looked up among all items of the store, not just those of the page, as the tag
    // associations are also asked of the store.
    for (const Item& item : context.store.items()) {
        if (ids.contains(item.itemId)) {
            subtypes.insert(item.subtype);
        }
    }
    const auto carriers = context.store.tagAssociations(ids);
    const auto entryFor = [&](const Tag& tag) {
        const auto found = carriers.find(tag.tagId);
        const std::size_t carried = found == carriers.end() ? 0 : found->second.size();
        Action action{Action::Kind::toggleTag, ids, tag.tagId, {}, {}, {}};
        // Checked only when the number of carriers equals the number of chosen ids: with three
        // items chosen, a tag on two of them shows no check mark.
        return actionEntry(tag.name, carried == ids.size() ? kCheckmark : "", action);
    };

    FolderMenu menus;
    // Category tags belong to one subtype, so a choice across several subtypes has no category
    // list in common and gets no such submenu.
    if (subtypes.size() == 1) {
        std::vector<Tag> categoryTags;
        for (const Tag& tag : context.store.tags()) {
            if (tag.kind == TagKind::category(*subtypes.begin())) {
                categoryTags.push_back(tag);
            }
        }
        const auto sections = TagCategorySection::sections(categoryTags);
        if (!sections.empty()) {
            std::vector<Entry> children;
            for (const Tag& tag : sections.front().tags) {
                children.push_back(entryFor(tag));
            }
            menus.push_back(submenu("Category", "line.3.horizontal.decrease", children));
        }
    }
    std::vector<Entry> owners;
    for (const Tag& tag : context.store.tags()) {
        if (tag.kind.isPeople()) {
            owners.push_back(entryFor(tag));
        }
    }
    if (!owners.empty()) {
        menus.push_back(submenu("Owner", "person.2", owners));
    }
    return menus;
}

std::optional<FolderMenuEntry> dividendsMenu(const std::set<std::string>& ids,
                                             const FolderMenuContext& context) {
    const auto chosen = chosenItems(ids, context.pageItems);
    std::set<ItemSubtype> subtypes;
    for (const Item* item : chosen) {
        subtypes.insert(item->subtype);
    }
    // Needs a single subtype that supports at least two payment categories, as otherwise there is
    // nothing to choose between. This also covers an empty choice, so the check marks below are
    // worked out over at least one item.
    if (subtypes.size() != 1 || supportedPaymentCategories(*subtypes.begin()).size() < 2) {
        return std::nullopt;
    }
    // An entry is checked only when all chosen items agree on it; if one reinvests and another
    // pays out, neither entry is checked.
    const auto all = [&](PaymentCategory category) {
        return std::all_of(chosen.begin(), chosen.end(),
                           [&](const Item* item) { return item->paymentCategory == category; });
    };
    const auto entry = [&](std::string title, PaymentCategory category) {
        return actionEntry(std::move(title), all(category) ? kCheckmark : "",
                           Action{Action::Kind::setPaymentCategory, ids, "", category, {}, {}});
    };
    return submenu("Dividends", "arrow.triangle.2.circlepath",
                   {entry("Reinvest (DRIP)", PaymentCategory::reinvestment),
                    entry("Cash Payout", PaymentCategory::income)});
}

FolderMenuEntry editRuleMenu(const Item& item, std::optional<EditRule> documentDefault) {
    const auto entry = [&](std::string title, std::optional<EditRule> rule) {
        // A rule of none stands for following the document's default, so the default entry is
        // checked exactly when the item has no rule of its own.
        return actionEntry(std::move(title), item.editRule == rule ? kCheckmark : "",
                           Action{Action::Kind::setEditRule, {item.itemId}, "", {}, rule, {}});
    };
    return submenu("Lock", "lock",
                   {entry(documentDefault == EditRule::readOnly ? "Default (View Only)"
                                                                : "Default (Full Access)",
                          std::nullopt),
                    Entry::divider(), entry("View Only", EditRule::readOnly),
                    entry("Allow Balance Increases", EditRule::increaseOnly)});
}

bool offersItemWidget(ItemSubtype subtype) {
    switch (itemType(subtype)) {
    case ItemType::income:
    case ItemType::transfer:
        return false;
    // Expenses are offered a widget only for the expense log; income and transfer items get none,
    // and types not named here do.
    case ItemType::expense:
        return subtype == ItemSubtype::expenseLog;
    default:
        return true;
    }
}

namespace {

// "Delete", last in the item menus, after the page's question like Edit ▸ Delete.
Entry deleteEntry(const std::set<std::string>& ids) {
    return actionEntry("Delete", "trash", Action{Action::Kind::deleteItems, ids, "", {}, {}, {}});
}

} // namespace

FolderMenu itemContextMenu(const std::set<std::string>& ids, const FolderMenuContext& context) {
    FolderMenu menu;
    const auto chosen = chosenItems(ids, context.pageItems);
    // Called before a section, it adds a line only when something already stands above, so the
    // menu cannot open with a divider. It does not know whether the section will add an entry,
    // hence the clean-up of trailing dividers further down.
    const auto divide = [&menu] {
        if (!menu.empty()) {
            menu.push_back(Entry::divider());
        }
    };
    if (!context.selectionLocked) {
        menu.push_back(moveToMenu(ids, context));
        for (Entry& entry : tagMenus(ids, context)) {
            menu.push_back(std::move(entry));
        }
    }
    // Both sizes are compared because the chosen id may not be among the page's items; only with
    // exactly one match is front() the item meant.
    if (ids.size() == 1 && chosen.size() == 1 && offersItemWidget(chosen.front()->subtype)) {
        divide();
        menu.push_back(actionEntry("Add to Dashboard", "gauge.with.needle",
                                   Action{Action::Kind::addToDashboard, ids, "", {}, {}, {}}));
    }
    const bool anyHolding = std::any_of(chosen.begin(), chosen.end(), [](const Item* item) {
        return item->isInvestmentWithSymbol();
    });
    if (anyHolding) {
        divide();
        if (!context.selectionLocked) {
            // The submenu judges the whole choice, so one holding among items of other subtypes is
            // not enough to make it appear.
            if (auto dividends = dividendsMenu(ids, context)) {
                menu.push_back(std::move(*dividends));
            }
        }
        // At least one holding was found, so chosen is not empty and front() is valid without a
        // further check.
        if (ids.size() == 1 && !context.selectionLocked &&
            chosen.front()->isInvestmentWithSymbol()) {
            menu.push_back(actionEntry("Set NAV…", "chart.line.text.clipboard",
                                       Action{Action::Kind::setNav, ids, "", {}, {}, {}}));
        }
        // Two ids alone are not enough: both must be on the page and both must be holdings. The
        // pair is passed in the order of the page's items, whatever order the user picked them in.
        if (ids.size() == 2 && chosen.size() == 2 && chosen[0]->isInvestmentWithSymbol() &&
            chosen[1]->isInvestmentWithSymbol()) {
            menu.push_back(actionEntry("Reallocate…", "wand.and.stars",
                                       Action{Action::Kind::reallocate,
                                              ids,
                                              "",
                                              {},
                                              {},
                                              {chosen[0]->itemId, chosen[1]->itemId}}));
        }
    }
    // The lock choice needs a PIN in the store and an unlocked editor. It does not ask
    // selectionLocked, so an item that is itself locked can still be given another rule.
    if (!context.pageItems.empty() && ids.size() == 1 && chosen.size() == 1 &&
        context.store.hasPin() && context.editorUnlocked) {
        divide();
        menu.push_back(editRuleMenu(*chosen.front(), context.store.scenario().defaultEditRule));
    }
    if (!context.selectionLocked && !chosen.empty()) {
        // A section may have opened with a divider and then added nothing: three holdings of two
        // subtypes get neither dividends, NAV nor reallocation. Removing what is left over first
        // makes sure a single line stands above Delete.
        while (!menu.empty() && menu.back().kind == Entry::Kind::divider) {
            menu.pop_back();
        }
        divide();
        menu.push_back(deleteEntry(ids));
    }
    // A trailing divider would show as an empty line.
    while (!menu.empty() && menu.back().kind == Entry::Kind::divider) {
        menu.pop_back();
    }
    return menu;
}

FolderMenu withoutAction(FolderMenu menu, FolderMenuAction::Kind kind) {
    FolderMenu kept;
    for (Entry& entry : menu) {
        if (entry.kind == Entry::Kind::action && entry.action && entry.action->kind == kind) {
            continue;
        }
        if (entry.kind == Entry::Kind::submenu) {
            // Submenus are filtered by the same rules, and one left without entries is dropped, as
            // it would open to nothing.
            entry.children = withoutAction(std::move(entry.children), kind);
            if (entry.children.empty()) {
                continue;
            }
        }
        // Removing an action can leave the dividers around it side by side. From A, line, X, line,
        // B without X, the second line is skipped because the last kept entry is already a line,
        // which gives A, line, B.
        if (entry.kind == Entry::Kind::divider &&
            (kept.empty() || kept.back().kind == Entry::Kind::divider)) {
            continue;
        }
        kept.push_back(std::move(entry));
    }
    while (!kept.empty() && kept.back().kind == Entry::Kind::divider) {
        kept.pop_back();
    }
    return kept;
}

std::set<std::string> cardMenuTargets(const std::string& cardItemId,
                                      const std::set<std::string>& selection) {
    // A card inside the selection stands for the whole selection; a card outside it is acted on
    // alone and the selection is ignored.
    if (selection.contains(cardItemId)) {
        return selection;
    }
    return {cardItemId};
}

FolderMenu cardMenu(const std::set<std::string>& targets, const Item& cardItem,
                    const FolderMenuContext& context) {
    FolderMenu menu;
    if (!context.selectionLocked) {
        menu = tagMenus(targets, context);
    }
    // The widget test looks at the card's own item, which is the right one as long as the targets
    // come from cardMenuTargets, where a single target is the card itself.
    if (targets.size() == 1 && offersItemWidget(cardItem.subtype)) {
        if (!menu.empty()) {
            menu.push_back(Entry::divider());
        }
        menu.push_back(
            actionEntry("Add to Dashboard", "gauge.with.needle",
                        Action{Action::Kind::addToDashboard, {cardItem.itemId}, "", {}, {}, {}}));
    }
    if (!context.selectionLocked) {
        if (auto dividends = dividendsMenu(targets, context)) {
            menu.push_back(std::move(*dividends));
        }
        // Each divider here is followed at once by an entry, so this menu needs no clean-up at its
        // end. While the selection is locked, the dashboard entry is the only one that can appear.
        if (!menu.empty()) {
            menu.push_back(Entry::divider());
        }
        menu.push_back(deleteEntry(targets));
    }
    return menu;
}

std::string deleteConfirmationTitle(const std::set<std::string>& ids,
                                    std::span<const Item* const> items) {
    // The item's name is used only for a single id found among the given items; several ids are
    // summed up by their number.
    if (ids.size() == 1) {
        for (const Item* item : items) {
            if (item->itemId == *ids.begin()) {
                return "Delete \"" + item->name + "\"?";
            }
        }
    }
    return "Delete " + std::to_string(ids.size()) + " items?";
}

std::string deletedToast(std::size_t count, const std::optional<std::string>& name) {
    // A given name takes precedence and the count is then not used.
    if (name) {
        return "Deleted \"" + *name + "\"";
    }
    return "Deleted " + std::to_string(count) + " items";
}

std::string movedToast(std::size_t count, const std::string& folderName) {
    return "Moved " + std::to_string(count) + (count == 1 ? " item" : " items") + " to " +
           folderName;
}

} // namespace tallyfern
