#pragma once

// The sheets and panels a document window opens from its commands. Each role fills in its own
// function in SheetFactory.cpp; a sheet not built yet does nothing, and hasSheet says so. Sheets are window-modal
// dialogs opened with open(); they report nothing back: their effects reach the window through
// the store.

#include "Tallyfern/document/WindowRequests.h"
#include "Tallyfern/document/logic/DocumentActionRelay.h"

#include <functional>
#include <optional>
#include <string>

namespace tallyfern::ui {

class DocumentContext;

// Whether the sheet or panel behind a window command exists. A command without one is offered
// disabled wherever it shows (menus, buttons, texts that point to it); each role answers true
// for its command once its function below opens something.
[[nodiscard]] bool hasSheet(DocumentActionRelay::Flag flag);

void openNewItemSheet(DocumentContext& context, const MenuNewItemRequest& request);
// The statement review: staging, analysis, review and "Save".
void openStatementReview(DocumentContext& context);
// What the new item sheet's "Look at my bank transactions" runs: the window's review command.
[[nodiscard]] std::function<void()> statementReviewCommand(DocumentContext& context);
void openSettingsSheet(DocumentContext& context);
// The folder editor on an existing folder, or for a new folder (none), which the window then
// selects.
void openFolderEditor(DocumentContext& context, const std::optional<std::string>& folderId);
void openTagsSheet(DocumentContext& context);
// Tax Setup…: the scenario's tax system and its settings.
void openTaxSheet(DocumentContext& context);
// The dashboard editor on a dashboard: nothing for an id no dashboard has, nor while the edit
// lock keeps the dashboards from being changed.
void openDashboardEditor(DocumentContext& context, const std::string& dashboardId);
// "Add to Dashboard" for one item: the chosen widget goes to the first free cell of the chosen
// dashboard, confirmed with "Added to Dashboard".
void openAddItemWidgetSheet(DocumentContext& context, const std::string& itemId);
// The folder selected in the sidebar; with none, shows the "No Folder Selected" alert (without
// waiting for it) and answers none. For the imports that need a folder.
std::optional<std::string> selectedFolderOrAlert(DocumentContext& context);
// "Import Expenses" into the selected folder, or the alert when no folder is selected.
void openExpenseImportSheet(DocumentContext& context);
void openSnapshotImportSheet(DocumentContext& context);
void openTaxClassificationImportSheet(DocumentContext& context);
// "Import Tax Lots" into the selected folder, or the alert when no folder is selected.
void openTaxLotImportSheet(DocumentContext& context);
void toggleSplitCalculator(DocumentContext& context);
// Prints the financial statement of today.
void printFinancialStatement(DocumentContext& context);

// The window's answers to its pages' requests, through the functions above.
class WindowSheets final : public WindowRequests {
public:
    // The context the requests go to, once the window has made it.
    void attach(DocumentContext& context) { m_context = &context; }

    void openDashboardEditor(const std::string& dashboardId) override;
    [[nodiscard]] std::function<void()> statementReviewCommand() override;

private:
    DocumentContext* m_context = nullptr;
};

} // namespace tallyfern::ui
