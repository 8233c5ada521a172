#pragma once

// The working state and rules of the folder editor sheet: creating a folder (optionally moving
// chosen items into it), renaming and restyling one, the emphasis of its table columns, the bulk
// change of its items' tax status, and the texts of its confirmations.
//
// Policies:
// - Names are trimmed of spaces and tabs (never line breaks); an empty trimmed name cannot be
//   saved. Notes are stored as typed, empty notes as none.
// - Column choices are view settings: they are stored as they are made, also when the sheet is
//   cancelled afterwards.
// - The bulk tax change and deleting the folder write the document, so both are offered only
//   while the folder is not locked by the edit lock; the change is one store batch.

#include "Model/Records/ColorSetting.h"
#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Records/SymbolSetting.h"
#include "Model/Records/AccountTaxStatus.h"
#include "Platform/Defaults.h"
#include "Tallyfern/folder/logic/FolderCustomization.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

class ScenarioStore;

enum class FolderEditorTab : std::uint8_t { settings, columns, taxStatus };
[[nodiscard]] std::string_view label(FolderEditorTab tab);

struct TaxStatusSummary {
    std::string label;
    bool mixed = false;
    std::vector<std::pair<AccountTaxStatus, std::size_t>> counts;
    friend bool operator==(const TaxStatusSummary&, const TaxStatusSummary&) = default;
};

class FolderEditorState {
public:
    // A new folder; the chosen items move into it when it is created.
    [[nodiscard]] static FolderEditorState forNewFolder(std::set<std::string> moveItemIds);
    // An existing folder, with its column set (none: no Columns tab) and its view settings.
    [[nodiscard]] static FolderEditorState forFolder(const Folder& folder,
                                                     std::optional<FolderColumns> columns,
                                                     FolderCustomization customization);

    [[nodiscard]] bool isEditing() const { return m_existing.has_value(); }
    [[nodiscard]] const std::optional<Folder>& existingFolder() const { return m_existing; }
    [[nodiscard]] const std::optional<FolderColumns>& columns() const { return m_columns; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] std::vector<FolderEditorTab> availableTabs() const;

    std::string name;
    SymbolSetting symbol = SymbolSetting::folder;
    ColorSetting color = ColorSetting::primary;
    std::string notes;
    FolderCustomization columnCustomization;

    // A new folder named like a template takes the template's symbol and colour where the user
    // left them at their defaults; an existing folder never changes them.
    void applyTemplateDefaults();

    // Creates or updates the folder; returns its id. View settings are stored for an existing
    // folder only.
    std::string save(ScenarioStore& store, Defaults& defaults) const;

    // The columns offered in the Columns tab, in order.
    [[nodiscard]] std::vector<FolderColumn> columnRows() const;
    [[nodiscard]] std::vector<ColumnEmphasis> emphasisOptions(FolderColumn column) const;
    [[nodiscard]] ColumnEmphasis emphasis(FolderColumn column) const;
    // Applies the choice and, for an existing folder, stores the settings at once.
    void setEmphasis(ColumnEmphasis emphasis, FolderColumn column, Defaults& defaults);

    [[nodiscard]] std::string deleteMessage(const ScenarioStore& store) const;
    void deleteFolder(ScenarioStore& store) const;

    [[nodiscard]] std::vector<Item> taxEligibleItems(const ScenarioStore& store) const;
    [[nodiscard]] TaxStatusSummary taxStatusSummary(const ScenarioStore& store) const;
    [[nodiscard]] std::vector<AccountTaxStatus>
    offeredTaxStatuses(const ScenarioStore& store) const;
    [[nodiscard]] std::string taxStatusFooter(const ScenarioStore& store) const;
    [[nodiscard]] std::string bulkTaxMessage(AccountTaxStatus status,
                                             const ScenarioStore& store) const;
    // Sets the status on every eligible item in one store batch.
    void applyBulkTaxStatus(AccountTaxStatus status, ScenarioStore& store) const;

private:
    std::optional<Folder> m_existing;
    std::set<std::string> m_moveItemIds;
    std::optional<FolderColumns> m_columns;
};

// "3 items", "1 item".
[[nodiscard]] std::string itemCountText(std::size_t count);
// "Change All to Standard".
[[nodiscard]] std::string bulkTaxButtonTitle(AccountTaxStatus status);

} // namespace tallyfern
