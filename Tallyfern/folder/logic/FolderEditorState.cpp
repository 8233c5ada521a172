/*
 * Holds what the user edits about one folder and turns it into store and defaults changes. Whether
 * a folder was handed in decides nearly everything: without one, saving creates a folder and moves
 * the chosen items, and the column and tax tabs are not offered; with one, saving overwrites that
 * folder and its view settings. Column emphasis is delegated to the customization and needs the
 * column set. The tax functions all start from the same list of eligible items, so the summary,
 * the texts and the bulk change agree on which items are meant.
 */
#include "Tallyfern/folder/logic/FolderEditorState.h"

#include "Model/Records/UnicodeText.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/folder/logic/FolderData.h"
#include "Tallyfern/folder/logic/FolderTemplate.h"

#include <algorithm>

namespace tallyfern {

std::string_view label(FolderEditorTab tab) {
    switch (tab) {
    case FolderEditorTab::settings:
        return "Settings";
    case FolderEditorTab::columns:
        return "Columns";
    case FolderEditorTab::taxStatus:
        return "Tax Status";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new tab is not given a label.
    return "";
}

std::string itemCountText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " item" : " items");
}

std::string bulkTaxButtonTitle(AccountTaxStatus status) {
    return "Change All to " + std::string(displayName(status));
}

FolderEditorState FolderEditorState::forNewFolder(std::set<std::string> moveItemIds) {
    FolderEditorState state;
    // Leaving the existing folder unset is what marks this state as a new folder; isEditing and
    // save both look at that.
    state.m_moveItemIds = std::move(moveItemIds);
    return state;
}

FolderEditorState FolderEditorState::forFolder(const Folder& folder,
                                               std::optional<FolderColumns> columns,
                                               FolderCustomization customization) {
    FolderEditorState state;
    // The whole record is kept, not just the editable fields, so that save can lay the edits over
    // it and leave its other fields, such as the sort order, as they were.
    state.m_existing = folder;
    state.m_columns = std::move(columns);
    state.name = folder.name;
    state.symbol = folder.symbol;
    state.color = folder.color;
    // Missing notes become empty text for editing, and save turns empty text back into none.
    state.notes = folder.notes.value_or("");
    state.columnCustomization = std::move(customization);
    return state;
}

bool FolderEditorState::canSave() const {
    // Uses the same trimming as save, so a name of only spaces or tabs is refused here. Since save
    // does not repeat the check, callers have to ask this first.
    return !unicode_text::trimmingSpacesAndTabs(name).empty();
}

std::vector<FolderEditorTab> FolderEditorState::availableTabs() const {
    std::vector<FolderEditorTab> tabs{FolderEditorTab::settings};
    if (!isEditing()) {
        return tabs;
    }
    // A set whose columns cannot be configured would give a tab with nothing to choose, so it is
    // left out like a missing set.
    if (m_columns && !m_columns->configurableColumns().empty()) {
        tabs.push_back(FolderEditorTab::columns);
    }
    tabs.push_back(FolderEditorTab::taxStatus);
    return tabs;
}

void FolderEditorState::applyTemplateDefaults() {
    if (m_existing) {
        return;
    }
    const auto matched = folderTemplate(name);
    if (!matched) {
        return;
    }
    // Symbol and colour are tested separately: if the user picked a colour but kept the default
    // symbol, only the symbol follows the template. Once a template has replaced a default with
    // another value, a later name leaves that value alone.
    if (symbol == SymbolSetting::folder) {
        // The namespace is spelled out because the member of the same name hides the free
        // function.
        symbol = tallyfern::symbol(*matched);
    }
    if (color == ColorSetting::primary) {
        color = tallyfern::color(*matched);
    }
}

std::string FolderEditorState::save(ScenarioStore& store, Defaults& defaults) const {
    const std::string trimmed = unicode_text::trimmingSpacesAndTabs(name);
    const std::optional<std::string> storedNotes =
        notes.empty() ? std::nullopt : std::optional<std::string>(notes);
    if (m_existing) {
        Folder folder = *m_existing;
        folder.name = trimmed;
        folder.symbol = symbol;
        folder.color = color;
        folder.notes = storedNotes;
        store.updateFolder(folder);
        columnCustomization.save(defaults, folder.folderId);
        return folder.folderId;
    }
    Folder folder = Folder::make(trimmed, symbol, std::nullopt, storedNotes);
    folder.color = color;
    // One above the highest order in use, so a store whose maximum is 4 gives the new folder 5 and
    // places it after the others.
    folder.sortOrder = store.maxFolderSortOrder() + 1;
    // The new folder and the moves are one change for the document.
    store.performBatchUpdates([&] {
        // The folder is inserted before the moves, so that the id they point to already exists in
        // the store.
        store.insertFolder(folder);
        for (const std::string& itemId : m_moveItemIds) {
            store.moveItem(itemId, folder.folderId);
        }
    });
    return folder.folderId;
}

std::vector<FolderColumn> FolderEditorState::columnRows() const {
    std::vector<FolderColumn> rows;
    if (!m_columns) {
        return rows;
    }
    for (const FolderColumn column : m_columns->columns) {
        // A data-driven column gets a row only while the folder's items supply it; the other
        // columns of the set are listed regardless.
        if (m_columns->dataDriven.contains(column) &&
            !columnCustomization.dataDrivenColumns.contains(column)) {
            continue;
        }
        rows.push_back(column);
    }
    return rows;
}

std::vector<ColumnEmphasis> FolderEditorState::emphasisOptions(FolderColumn column) const {
    // An always visible column cannot be switched off, so only its muting is left to choose.
    if (m_columns && m_columns->alwaysVisible.contains(column)) {
        return {ColumnEmphasis::normal, ColumnEmphasis::muted};
    }
    return {ColumnEmphasis::off, ColumnEmphasis::normal, ColumnEmphasis::muted};
}

ColumnEmphasis FolderEditorState::emphasis(FolderColumn column) const {
    if (!m_columns) {
        return ColumnEmphasis::normal;
    }
    return columnCustomization.emphasis(column, *m_columns);
}

void FolderEditorState::setEmphasis(ColumnEmphasis emphasis, FolderColumn column,
                                    Defaults& defaults) {
    if (!m_columns) {
        return;
    }
    columnCustomization.setEmphasis(emphasis, column, *m_columns);
    if (m_existing) {
        // Writes the complete customization, not just the changed column. A new folder has no id
        // to store it under yet, so there the choice stays in this state.
        columnCustomization.save(defaults, m_existing->folderId);
    }
}

std::string FolderEditorState::deleteMessage(const ScenarioStore& store) const {
    if (!m_existing) {
        return "";
    }
    // Counts the items of the folder including the plan items, unlike the tax texts. The name in
    // the message is the stored one, not the text being typed.
    const std::size_t count = store.itemCountIn(m_existing->folderId);
    if (count == 0) {
        return "This folder is empty and will be deleted.";
    }
    return "This will permanently delete " + itemCountText(count) + " inside \"" +
           m_existing->name + "\", including all balances, shares, and payment history.";
}

void FolderEditorState::deleteFolder(ScenarioStore& store) const {
    if (m_existing) {
        store.deleteFolder(m_existing->folderId);
    }
}

std::vector<Item> FolderEditorState::taxEligibleItems(const ScenarioStore& store) const {
    std::vector<Item> items;
    if (!m_existing) {
        return items;
    }
    for (const Item& item : store.itemsIn(m_existing->folderId)) {
        // Plan items are left out, by the same test that pins them above the folder's list. The
        // result holds copies, so a caller can change the store while going through it.
        if (!isPinnedSubtype(item.subtype)) {
            items.push_back(item);
        }
    }
    return items;
}

TaxStatusSummary FolderEditorState::taxStatusSummary(const ScenarioStore& store) const {
    const auto items = taxEligibleItems(store);
    if (items.empty()) {
        return {"No Items", false, {}};
    }
    const auto standard =
        static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const Item& item) {
            return item.taxStatus == AccountTaxStatus::standardDefault;
        }));
    // Any status other than the standard one counts as advantaged. With five items of which two
    // are standard this gives 3, and the summary becomes "Mixed" with the counts 2 and 3.
    const std::size_t advantaged = items.size() - standard;
    if (advantaged == 0) {
        return {std::string(displayName(AccountTaxStatus::standardDefault)),
                false,
                {{AccountTaxStatus::standardDefault, standard}}};
    }
    if (standard == 0) {
        return {std::string(displayName(AccountTaxStatus::taxAdvantaged)),
                false,
                {{AccountTaxStatus::taxAdvantaged, advantaged}}};
    }
    return {"Mixed",
            true,
            {{AccountTaxStatus::standardDefault, standard},
             {AccountTaxStatus::taxAdvantaged, advantaged}}};
}

std::vector<AccountTaxStatus>
FolderEditorState::offeredTaxStatuses(const ScenarioStore& store) const {
    const TaxStatusSummary summary = taxStatusSummary(store);
    std::vector<AccountTaxStatus> offered;
    for (const AccountTaxStatus status :
         {AccountTaxStatus::standardDefault, AccountTaxStatus::taxAdvantaged}) {
        const bool present =
            std::any_of(summary.counts.begin(), summary.counts.end(),
                        [status](const auto& count) { return count.first == status; });
        // When the items agree, only the status they do not have is worth offering: all standard
        // leaves just the advantaged one. In a mixed folder either choice changes something, so
        // both are offered.
        if (summary.mixed || !present) {
            offered.push_back(status);
        }
    }
    return offered;
}

std::string FolderEditorState::taxStatusFooter(const ScenarioStore& store) const {
    if (!m_existing) {
        return "";
    }
    const std::size_t all = store.itemCountIn(m_existing->folderId);
    const std::size_t eligible = taxEligibleItems(store).size();
    // With ten items of which seven are eligible, the text reports 3 as excluded.
    if (eligible < all) {
        return "Contribution items (" + std::to_string(all - eligible) +
               ") are excluded — their tax status is determined by their type.";
    }
    return "Tax status is set per item. This view shows a summary of all items in this folder.";
}

std::string FolderEditorState::bulkTaxMessage(AccountTaxStatus status,
                                              const ScenarioStore& store) const {
    return "This will change the tax status of " + itemCountText(taxEligibleItems(store).size()) +
           " in this folder to \"" + std::string(displayName(status)) + "\".";
}

void FolderEditorState::applyBulkTaxStatus(AccountTaxStatus status, ScenarioStore& store) const {
    const auto items = taxEligibleItems(store);
    store.performBatchUpdates([&] {
        // Each item is taken by value, changed and written back as a whole record. The list was
        // read before the batch began, so the updates do not disturb the loop.
        for (Item item : items) {
            item.taxStatus = status;
            store.updateItem(item);
        }
    });
}

} // namespace tallyfern
