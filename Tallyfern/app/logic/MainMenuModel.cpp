/*
 * Builds the menus as plain nested values from a MenuContext and can print them as text. build()
 * works out each title, enabled state and check mark from the context alone and keeps nothing
 * between calls, so a changed context shows only after another call. buildForItemWindow() filters
 * the result of build() instead of listing entries of its own, and describe() walks the same tree
 * recursively. The titles, subtypes and icons of the Folder menu come from switches over the
 * category and subtype.
 */
#include "Tallyfern/app/logic/MainMenuModel.h"

#include <array>
#include <sstream>

namespace tallyfern {
namespace {

using Cmd = MenuCommand;

// "Undo Delete 3 Items"; "Undo" alone when there is no step or it has no name.
std::string stepTitle(const char* verb, const std::optional<std::string>& step) {
    // The test guards the dereference as well: a missing step stops at the first operand. A step
    // with an empty name also gives the bare verb, though build() still enables it.
    return step && !step->empty() ? std::string(verb) + ' ' + *step : std::string(verb);
}

// Makes an entry that runs a command. Fields not passed here keep their defaults, so callers set
// value, category, subtype, checked or hidden on the result afterwards.
MenuItemData item(std::string title, Cmd command, std::string shortcut = {},
                  bool enabled = true) {
    MenuItemData data;
    data.title = std::move(title);
    data.command = command;
    data.shortcut = std::move(shortcut);
    data.enabled = enabled;
    return data;
}

// The command stays none, which describeItems() takes as having no command to print. Disabling the
// submenu leaves the enabled flags of its items as they were.
MenuItemData submenu(std::string title, std::vector<MenuItemData> items, bool enabled = true) {
    MenuItemData data;
    data.title = std::move(title);
    data.submenu = std::move(items);
    data.enabled = enabled;
    return data;
}

// The order here is the order of the Folder menu. A category missing from this list gets no
// submenu, even when the switches below know it.
constexpr std::array kCategories = {NewItemCategory::income,    NewItemCategory::expense,
                                    NewItemCategory::balance,   NewItemCategory::bucket,
                                    NewItemCategory::liability, NewItemCategory::investment,
                                    NewItemCategory::asset};

std::string_view categoryMenuIcon(NewItemCategory category) {
    switch (category) {
    case NewItemCategory::income: return "briefcase";
    case NewItemCategory::expense: return "arrow.up.circle";
    case NewItemCategory::balance: return "building.columns";
    case NewItemCategory::bucket: return "tray";
    case NewItemCategory::liability: return "creditcard";
    case NewItemCategory::investment: return "chart.line.uptrend.xyaxis";
    case NewItemCategory::asset: return "house";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler that checks enum switches can point out a category without a case.
    return "";
}

// Writes one line per entry and then its submenu one level deeper. With "monthly" stored, the
// second period comes out at depth 2 as four spaces and "Quarterly -> recurringColumn (quarterly)
// {unchecked}".
void describeItems(std::ostringstream& out, const std::vector<MenuItemData>& items, int depth) {
    for (const MenuItemData& entry : items) {
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
        // A divider has no title or command worth printing, so its line ends here.
        if (entry.separator) {
            out << "---\n";
            continue;
        }
        out << entry.title;
        if (!entry.shortcut.empty()) {
            out << " [" << entry.shortcut << "]";
        }
        if (entry.command != Cmd::none) {
            out << " -> " << name(entry.command);
        }
        if (!entry.value.empty()) {
            out << " (" << entry.value << ")";
        }
        // The subtype is printed only inside the category's brackets; an entry with a subtype but
        // no category would show neither.
        if (entry.category) {
            out << " (" << MainMenuModel::categoryTitle(*entry.category);
            if (entry.subtype) {
                out << "/" << code(*entry.subtype);
            }
            out << ")";
        }
        if (!entry.enabled) {
            out << " {disabled}";
        }
        if (entry.hidden) {
            out << " {hidden}";
        }
        // The outer test asks whether the entry can be checked at all, the inner one whether it
        // is. An entry that cannot be checked prints neither word.
        if (entry.checked) {
            out << (*entry.checked ? " {checked}" : " {unchecked}");
        }
        out << "\n";
        describeItems(out, entry.submenu, depth + 1);
    }
}

} // namespace

// Gives the word describe() prints after the arrow, so changing a string here changes that text.
// The views point at literals and stay valid for the whole run.
std::string_view name(MenuCommand command) {
    switch (command) {
    case Cmd::none: return "none";
    case Cmd::about: return "about";
    case Cmd::settings: return "settings";
    case Cmd::tags: return "tags";
    case Cmd::taxSetup: return "taxSetup";
    case Cmd::quit: return "quit";
    case Cmd::newItemGeneric: return "newItemGeneric";
    case Cmd::newDocument: return "newDocument";
    case Cmd::newSampleDocument: return "newSampleDocument";
    case Cmd::openDocument: return "openDocument";
    case Cmd::openRecent: return "openRecent";
    case Cmd::clearRecent: return "clearRecent";
    case Cmd::close: return "close";
    case Cmd::save: return "save";
    case Cmd::saveAs: return "saveAs";
    case Cmd::revert: return "revert";
    case Cmd::printReport: return "printReport";
    case Cmd::importTaxLots: return "importTaxLots";
    case Cmd::importExpenses: return "importExpenses";
    case Cmd::importSnapshots: return "importSnapshots";
    case Cmd::importTaxClassifications: return "importTaxClassifications";
    case Cmd::refreshQuotes: return "refreshQuotes";
    case Cmd::undo: return "undo";
    case Cmd::redo: return "redo";
    case Cmd::cut: return "cut";
    case Cmd::copy: return "copy";
    case Cmd::paste: return "paste";
    case Cmd::selectAll: return "selectAll";
    case Cmd::deleteItems: return "deleteItems";
    case Cmd::find: return "find";
    case Cmd::newItem: return "newItem";
    case Cmd::toggleInspector: return "toggleInspector";
    case Cmd::splitCalculator: return "splitCalculator";
    case Cmd::recurringColumn: return "recurringColumn";
    case Cmd::minimize: return "minimize";
    case Cmd::zoom: return "zoom";
    case Cmd::bringAllToFront: return "bringAllToFront";
    case Cmd::showWelcome: return "showWelcome";
    case Cmd::activateWindow: return "activateWindow";
    case Cmd::help: return "help";
    case Cmd::website: return "website";
    case Cmd::reportBug: return "reportBug";
    case Cmd::requestFeature: return "requestFeature";
    case Cmd::privacyPolicy: return "privacyPolicy";
    }
    return "none";
}

namespace MainMenuModel {

// Used twice: build() puts "New " before it for the submenu's title, and describeItems() prints it
// in brackets. A category's title can differ from its enumerator, as balance gives "Account".
std::string_view categoryTitle(NewItemCategory category) {
    switch (category) {
    case NewItemCategory::income: return "Income";
    case NewItemCategory::expense: return "Expense";
    case NewItemCategory::balance: return "Account";
    case NewItemCategory::bucket: return "Savings & Planning";
    case NewItemCategory::liability: return "Debt";
    case NewItemCategory::investment: return "Investment";
    case NewItemCategory::asset: return "Asset";
    }
    return "";
}

// The order of each list is the order of the entries in that category's submenu.
std::vector<ItemSubtype> categorySubtypes(NewItemCategory category) {
    using S = ItemSubtype;
    switch (category) {
    case NewItemCategory::income:
        return {S::salary,  S::freelance,      S::rental,     S::pension,
                S::socialSecurity, S::cashBack, S::otherIncome};
    case NewItemCategory::expense: return {S::expense, S::expenseLog};
    case NewItemCategory::balance: return {S::checking, S::savings, S::cash, S::brokerageCash};
    case NewItemCategory::bucket:
        return {S::contribution, S::withdrawal, S::savingsPlan, S::allocated, S::expected};
    case NewItemCategory::liability: return {S::creditCard, S::loan, S::mortgage, S::lineOfCredit};
    case NewItemCategory::investment: return {S::stock, S::crypto};
    case NewItemCategory::asset: return {S::property, S::vehicle, S::collectible, S::otherAsset};
    }
    return {};
}

// Subtypes listed here have wording of their own for the menu; the rest take displayName(). A new
// subtype therefore gets its display name without a change here.
std::string_view subtypeMenuTitle(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::rental: return "Rental";
    case ItemSubtype::otherIncome: return "Other Income";
    case ItemSubtype::checking: return "Checking";
    case ItemSubtype::savings: return "Savings";
    case ItemSubtype::allocated: return "Allocated Bucket";
    case ItemSubtype::expected: return "Expected Bucket";
    case ItemSubtype::contribution: return "Contribution (Tax Advantaged)";
    case ItemSubtype::withdrawal: return "Withdrawal (Tax Advantaged)";
    case ItemSubtype::otherAsset: return "Other Asset";
    default: return displayName(subtype);
    }
}

// Menus are appended in the order they stand in the bar. Conditions that do not hold disable an
// entry instead of removing it, so only the recent documents and the open windows change how many
// entries there are.
std::vector<MenuData> build(const MenuContext& context) {
    const bool doc = context.documentWindow;
    // A window command runs only in a document window, and only once its sheet exists.
    auto can = [&](Cmd command) { return doc && !context.withoutSheet.contains(command); };
    std::vector<MenuData> menus;

    menus.push_back(
        {"Tallyfern",
         {item("About Tallyfern", Cmd::about), MenuItemData::divider(),
          item("Settings…", Cmd::settings, "Ctrl+,", can(Cmd::settings)),
          item("Tags…", Cmd::tags, "", can(Cmd::tags) && context.structureEditable),
          item("Tax Setup…", Cmd::taxSetup, "", can(Cmd::taxSetup) && context.structureEditable),
          MenuItemData::divider(), item("Quit Tallyfern", Cmd::quit, "Ctrl+Q")}});

    std::vector<MenuItemData> recent;
    // The path serves as the title and, in value, as what tells these entries apart, since they
    // share one command. The order of the context is kept.
    for (const std::string& path : context.recentDocuments) {
        MenuItemData entry = item(path, Cmd::openRecent);
        entry.value = path;
        recent.push_back(std::move(entry));
    }
    // The divider belongs to the list above it; without recent documents "Clear Menu" stands alone
    // and disabled.
    if (!recent.empty()) {
        recent.push_back(MenuItemData::divider());
    }
    recent.push_back(item("Clear Menu", Cmd::clearRecent, "", !context.recentDocuments.empty()));

    MenuItemData newItemGeneric = item("New…", Cmd::newItemGeneric, "Ctrl+N", doc);
    // The entry stays in the data although it is not shown, because it carries Ctrl+N. "New
    // Document" beside it has no shortcut.
    newItemGeneric.hidden = true;
    // Save and Save As ask only for a document window, so withoutSheet does not affect them.
    // Revert needs a file and unsaved changes too: an edited document that was never saved leaves
    // it disabled. Import and Advanced open whenever a document window is in front, while their
    // entries are tested one by one, so a single import can be disabled among the others.
    menus.push_back(
        {"File",
         {newItemGeneric,
          item("New Document", Cmd::newDocument),
          item("New Sample Document", Cmd::newSampleDocument, "", context.sampleAvailable),
          item("Open…", Cmd::openDocument, "Ctrl+O"),
          submenu("Open Recent", std::move(recent)),
          MenuItemData::divider(),
          item("Close", Cmd::close, "Ctrl+W"),
          item("Save…", Cmd::save, "Ctrl+S", doc),
          item("Save As…", Cmd::saveAs, "Ctrl+Shift+S", doc),
          item("Revert to Saved", Cmd::revert, "",
               doc && context.documentHasFile && context.documentEdited),
          MenuItemData::divider(),
          item("Print Financial Statement…", Cmd::printReport, "Ctrl+P", can(Cmd::printReport)),
          MenuItemData::divider(),
          submenu("Import…",
                  {item("Tax Lots (CSV)", Cmd::importTaxLots, "", can(Cmd::importTaxLots)),
                   item("Expenses (CSV)", Cmd::importExpenses, "", can(Cmd::importExpenses)),
                   item("Snapshots (CSV)", Cmd::importSnapshots, "", can(Cmd::importSnapshots)),
                   item("Tax Classifications (CSV)", Cmd::importTaxClassifications, "",
                        can(Cmd::importTaxClassifications))},
                  doc),
          submenu("Advanced",
                  {item("Refresh Quotes", Cmd::refreshQuotes, "Ctrl+R", can(Cmd::refreshQuotes))},
                  doc)}});

    // Undo and Redo are enabled by the presence of a step, not by its name. Cut, Copy, Paste and
    // Select All follow the context flags without asking for a document window, while Delete and
    // Find do ask. buildForItemWindow() finds this menu by its title, so the two strings must stay
    // the same.
    menus.push_back({"Edit",
                     {item(stepTitle("Undo", context.undoStep), Cmd::undo, "Ctrl+Z",
                           context.undoStep.has_value()),
                      item(stepTitle("Redo", context.redoStep), Cmd::redo, "Ctrl+Shift+Z",
                           context.redoStep.has_value()),
                      MenuItemData::divider(), item("Cut", Cmd::cut, "Ctrl+X", context.canCut),
                      item("Copy", Cmd::copy, "Ctrl+C", context.canCopy),
                      item("Paste", Cmd::paste, "Ctrl+V", context.canPaste),
                      item("Delete", Cmd::deleteItems, "", doc && context.canDelete),
                      item("Select All", Cmd::selectAll, "Ctrl+A", context.canSelectAll),
                      MenuItemData::divider(),
                      item("Find…", Cmd::find, "Ctrl+F", doc)}});

    MenuData folder{"Folder", {}};
    for (const NewItemCategory category : kCategories) {
        // The bucket category, for example, becomes "New Savings & Planning".
        const std::string title = "New " + std::string(categoryTitle(category));
        std::vector<MenuItemData> subtypes;
        for (const ItemSubtype subtype : categorySubtypes(category)) {
            // Entries of all the submenus share the command newItem; what to create is told by the
            // category and subtype set below.
            MenuItemData entry = item(std::string(subtypeMenuTitle(subtype)), Cmd::newItem, "", doc);
            entry.category = category;
            entry.subtype = subtype;
            subtypes.push_back(std::move(entry));
        }
        MenuItemData entry = submenu(title, std::move(subtypes), doc);
        entry.icon = std::string(categoryMenuIcon(category));
        folder.items.push_back(std::move(entry));
    }
    menus.push_back(std::move(folder));

    std::vector<MenuItemData> periods;
    const std::pair<const char*, const char*> columns[] = {
        {"Monthly", "monthly"}, {"Quarterly", "quarterly"}, {"Yearly", "yearly"}};
    // These entries stay enabled without a document window, because they are made without a
    // condition.
    for (const auto& [title, value] : columns) {
        MenuItemData entry = item(title, Cmd::recurringColumn);
        entry.value = value;
        // The stored text is compared by content and not validated: "yearly" checks the third
        // entry, and an unknown text leaves all three unchecked.
        entry.checked = context.recurringColumn == value;
        periods.push_back(std::move(entry));
    }
    // The inspector entry needs a selected folder as well as a document window, and does not look
    // at withoutSheet.
    menus.push_back({"View",
                     {item("Toggle Inspector", Cmd::toggleInspector, "Ctrl+Alt+I",
                           doc && context.folderSelected),
                      item("Split Calculator", Cmd::splitCalculator, "Ctrl+Shift+K",
                           can(Cmd::splitCalculator)),
                      MenuItemData::divider(), submenu("Recurring Values", std::move(periods))}});

    MenuData window{"Window",
                    {item("Minimize", Cmd::minimize, "Ctrl+M"), item("Zoom", Cmd::zoom),
                     MenuItemData::divider(),
                     item("Bring All to Front", Cmd::bringAllToFront, "",
                          !context.openWindows.empty()),
                     MenuItemData::divider(), item("Welcome to Tallyfern", Cmd::showWelcome)}};
    // Added only when window entries follow, so the menu does not end in a divider.
    if (!context.openWindows.empty()) {
        window.items.push_back(MenuItemData::divider());
    }
    for (std::size_t i = 0; i < context.openWindows.size(); ++i) {
        MenuItemData entry = item(context.openWindows[i], Cmd::activateWindow);
        // The position is counted from zero and tells apart windows with equal titles. It is valid
        // only against the list these menus were built from; after a window opens or closes, the
        // menus have to be built again.
        entry.value = std::to_string(i);
        // An empty frontWindow equals no index, so every window is then unchecked.
        entry.checked = context.frontWindow == i;
        window.items.push_back(std::move(entry));
    }
    menus.push_back(std::move(window));

    menus.push_back({"Help",
                     {item("Tallyfern Help…", Cmd::help, "F1"), item("Website", Cmd::website),
                      MenuItemData::divider(), item("Report a Bug…", Cmd::reportBug),
                      item("Request a Feature…", Cmd::requestFeature), MenuItemData::divider(),
                      item("Privacy Policy", Cmd::privacyPolicy)}});
    return menus;
}

std::string describe(const std::vector<MenuData>& menus) {
    std::ostringstream out;
    for (const MenuData& menu : menus) {
        out << "[" << menu.title << "]\n";
        // Depth 1 indents the entries by two spaces below the menu's title, which stands at the
        // margin.
        describeItems(out, menu.items, 1);
    }
    return out.str();
}

// Returns a single menu, Edit, taken out of a full build(), so its titles, shortcuts and enabled
// states match those build() gives for the same context.
std::vector<MenuData> buildForItemWindow(const MenuContext& context) {
    std::vector<MenuData> menus;
    // The vector returned by build() lives until the loop ends and belongs to this function alone,
    // so its entries can be moved out instead of copied.
    for (MenuData& menu : build(context)) {
        if (menu.title != "Edit") {
            continue;
        }
        std::vector<MenuItemData> kept;
        for (MenuItemData& entry : menu.items) {
            const bool pageCommand =
                entry.command == Cmd::deleteItems || entry.command == Cmd::find;
            // Dropping entries can leave dividers with nothing between them. A divider is kept
            // only after a real entry, so none comes first and no two stand together.
            if (pageCommand || (entry.separator && (kept.empty() || kept.back().separator))) {
                continue;
            }
            kept.push_back(std::move(entry));
        }
        // Removing Find… leaves the divider before it at the end. What remains is Undo, Redo, a
        // divider, Cut, Copy, Paste and Select All.
        while (!kept.empty() && kept.back().separator) {
            kept.pop_back();
        }
        menu.items = std::move(kept);
        menus.push_back(std::move(menu));
    }
    return menus;
}

} // namespace MainMenuModel

} // namespace tallyfern
