/*
 * Opens the dialogs behind a document window's commands. The functions that open a sheet create it
 * with the context's window as parent, have it deleted on closing, and return without waiting for
 * it. Some first check that there is something to work on, such as a selected folder, an editable
 * dashboard or an item with widgets, and otherwise open no sheet. Callbacks given to the sheets
 * run later and use the context or its store by pointer, so the context must outlive them.
 * WindowSheets leads page requests to the same functions.
 */
#include "Tallyfern/app/SheetFactory.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/PageFactory.h"
#include "Tallyfern/calculators/SplitCalculatorPanel.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/dashboard/DashboardSheets.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderEditorSheet.h"
#include "Tallyfern/imports/ExpenseImportSheet.h"
#include "Tallyfern/imports/SnapshotImportSheet.h"
#include "Tallyfern/imports/TaxClassificationImportSheet.h"
#include "Tallyfern/imports/TaxLotImportSheet.h"
#include "Tallyfern/newitem/NewItemSheet.h"
#include "Tallyfern/reports/StatementPrintCommand.h"
#include "Tallyfern/review/StatementReviewSheet.h"
#include "Tallyfern/settings/SettingsForm.h"
#include "Tallyfern/settings/SettingsSheet.h"
#include "Tallyfern/settings/TagSheet.h"
#include "Tallyfern/taxsettings/TaxSheet.h"

#include <QMessageBox>

namespace tallyfern::ui {

// The switch has no default on purpose of checking: with switch warnings on, a compiler can point
// out an enumerator missing here. A value not listed falls through to false, so its command counts
// as having no sheet.
bool hasSheet(DocumentActionRelay::Flag flag) {
    using Flag = DocumentActionRelay::Flag;
    switch (flag) {
    case Flag::inspector:
    case Flag::search:
    case Flag::refreshQuotes:
    case Flag::settings:
    case Flag::splitCalculator:
    case Flag::printReport:
    case Flag::importSnapshots:
    case Flag::importExpenses:
    case Flag::importTaxClassifications:
    case Flag::reviewStatements:
    case Flag::tags:
    case Flag::taxSetup:
    case Flag::importTaxLots: return true;
    }
    return false;
}

// From the menu the sheet has no folder: the subtype picks its default one.
void openNewItemSheet(DocumentContext& context, const MenuNewItemRequest& request) {
    NewItemSheetState presets;
    // A category stands for two presets, the item type and whether it is a bucket, and both come
    // from its catalog tile. Without a category they keep their defaults, while the subtype is
    // passed on either way.
    if (request.category) {
        const auto& tile = NewItemCatalog::tile(*request.category);
        presets.autoSelectCategory = tile.itemType;
        presets.autoSelectIsBucket = tile.isBucket;
    }
    presets.autoSelectSubtype = request.subtype;
    NewItemSheet::Hooks hooks;
    DocumentContext* window = &context;
    // The hook runs after this function has returned, so it carries a pointer to the context and
    // nothing local.
    hooks.toast = [window](const QString& text) { window->showConfirmation(text.toStdString()); };
    hooks.reviewStatements = statementReviewCommand(context);
    auto* sheet =
        new NewItemSheet(context.store(), context.quotes(), context.clock(), context.timers(),
                         std::move(presets), std::move(hooks), context.window());
    sheet->setObjectName(QStringLiteral("newItemSheet"));
    // Nothing here keeps the pointer. Without this attribute each closed sheet would stay in
    // memory, hidden, until its parent window is destroyed.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}
void openStatementReview(DocumentContext& context) {
    auto* sheet = new StatementReviewSheet(context, context.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Goes through the window's relay instead of calling openStatementReview, so the hook runs the
// same command as the window. The relay is looked up each time the function runs; the context has
// to be alive then.
std::function<void()> statementReviewCommand(DocumentContext& context) {
    DocumentContext* window = &context;
    return [window] { window->relay().toggle(DocumentActionRelay::Flag::reviewStatements); };
}

void openSettingsSheet(DocumentContext& context) {
    auto* sheet = new SettingsSheet(context, context.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// The sidebar's folder editor: the window's store, settings and lock answers, no column set (so
// no Columns tab) and the folder's stored view settings, which Save writes back unchanged.
void openFolderEditor(DocumentContext& context, const std::optional<std::string>& folderId) {
    DocumentContext* window = &context;
    FolderPageServices services = folderServicesOf(context);
    // Optional because the state is built in one of two ways, and a third case has none: an id the
    // store no longer knows ends the function before a sheet is made.
    std::optional<FolderEditorState> state;
    if (!folderId) {
        state = FolderEditorState::forNewFolder({});
    } else if (const auto folder = context.store().folder(*folderId)) {
        state = FolderEditorState::forFolder(
            *folder, std::nullopt,
            FolderCustomization::load(context.defaults(), *folderId, {}, std::nullopt));
    } else {
        return;
    }
    auto* sheet = new FolderEditorSheet(std::move(services), std::move(*state), context.window());
    sheet->setObjectName(QStringLiteral("folderEditorSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // With the sheet as the receiver, the connection ends when the sheet is deleted.
    QObject::connect(
        sheet, &FolderEditorSheet::folderCreated, sheet, [window](const std::string& created) {
            // Moves the sidebar to the folder just created, using the id the sheet reports.
            window->windowState().setSidebarSelection(SidebarSelection::folder(created));
        });
    sheet->open();
}
void openTagsSheet(DocumentContext& context) {
    auto* sheet = new TagSheet(context, context.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void openDashboardEditor(DocumentContext& context, const std::string& dashboardId) {
    // Looked up when the command runs, since an id kept by a menu may name a dashboard deleted in
    // the meantime. The null test comes first, so the lock is asked only for a dashboard that
    // exists.
    const auto dashboard = DashboardEdits::dashboard(context.store(), dashboardId);
    // The lock the dashboard page's own gear obeys: the menu may outlive an unlocked editor.
    if (!dashboard || !DashboardEdits::canEditDashboard(context.store(),
                                                        context.editGuard().isEditorUnlocked())) {
        return;
    }
    ScenarioStore* store = &context.store();
    auto* sheet = new DashboardEditorSheet(
        DashboardEditorSheetModel(*dashboard),
        [store](const std::string&, const StoreWrites& writes) { applyStoreWrites(*store, writes); },
        context.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void openAddItemWidgetSheet(DocumentContext& context, const std::string& itemId) {
    const auto item = context.store().item(itemId);
    // An unknown item, or a subtype with no widget to offer, opens nothing, so the sheet starts
    // with at least one option.
    if (!item || dashboardWidgetOptions(item->subtype).empty()) {
        return;
    }
    DocumentContext* window = &context;
    // A copy of its own, because the callback runs when the parameter and the local item are gone.
    const std::string id = item->itemId;
    auto* sheet = new AddItemWidgetSheet(
        *item, DashboardEdits::globalDashboards(context.store()),
        [window, id](const std::string& type, WidgetSize size, const std::string& dashboardId) {
            // Planned against the store as it is at the moment of choosing, not as it was when the
            // sheet opened, so a cell filled in between is taken into account. The confirmation
            // follows once the writes are applied.
            const auto plan =
                DashboardEdits::addItemWidget(window->store(), dashboardId, type, size, id);
            applyStoreWrites(window->store(), plan.writes);
            window->showConfirmation("Added to Dashboard");
        },
        context.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}
void openTaxSheet(DocumentContext& context) {
    auto* sheet = new TaxSheet(context, context.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}
std::optional<std::string> selectedFolderOrAlert(DocumentContext& context) {
    const auto& selection = context.windowState().sidebarSelection();
    // All three conditions are needed: there may be no selection, the selection may be something
    // other than a folder, and its id is optional.
    if (selection && selection->isFolder() && selection->id) {
        return *selection->id;
    }
    auto* alert = new QMessageBox(QMessageBox::Information, QStringLiteral("No Folder Selected"),
                                  QStringLiteral("No Folder Selected"), QMessageBox::Ok,
                                  context.window());
    alert->setObjectName(QStringLiteral("noFolderSelectedAlert"));
    alert->setInformativeText(QStringLiteral("Please select a folder before importing."));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    widenAlert(*alert);
    // An alert of its own, not a sheet of the window: open() would make it window-modal.
    alert->setWindowModality(Qt::ApplicationModal);
    // show() returns at once, so the caller gets its empty answer while the alert is still up.
    // Closing the alert does not resume the import; the command has to be given again.
    alert->show();
    return std::nullopt;
}

// The folder is settled when the command runs: the answer is a string of its own, so a later
// change of the sidebar selection does not alter it.
void openExpenseImportSheet(DocumentContext& context) {
    const auto folderId = selectedFolderOrAlert(context);
    if (!folderId) {
        return;
    }
    auto* sheet = new ExpenseImportSheet(context, *folderId, context.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Asks for no selected folder, so it opens whatever the sidebar shows.
void openSnapshotImportSheet(DocumentContext& context) {
    auto* sheet = new SnapshotImportSheet(context, context.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// The classifications apply to every item holding a symbol, wherever it is; the import is still
// offered from a folder, like the other imports.
void openTaxClassificationImportSheet(DocumentContext& context) {
    // Called for its check and its alert; the folder's id is dropped and the sheet gets the
    // context alone.
    if (!selectedFolderOrAlert(context)) {
        return;
    }
    auto* sheet = new TaxClassificationImportSheet(context, context.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Follows the same steps as the expense import: the alert and no sheet without a folder, otherwise
// a sheet bound to that folder's id.
void openTaxLotImportSheet(DocumentContext& context) {
    const auto folderId = selectedFolderOrAlert(context);
    if (!folderId) {
        return;
    }
    auto* sheet = new TaxLotImportSheet(context, *folderId, context.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void toggleSplitCalculator(DocumentContext& context) {
    SplitCalculatorPanel::toggle(context);
}
void printFinancialStatement(DocumentContext& context) {
    printStatement(context);
}

// The ui:: is needed: inside the class the plain name finds this member, which hides the free
// function. m_context is null until attach() has run, so no request may arrive before that.
void WindowSheets::openDashboardEditor(const std::string& dashboardId) {
    ui::openDashboardEditor(*m_context, dashboardId);
}

// The function returned holds the context and not this object, so it depends on the context's
// lifetime alone.
std::function<void()> WindowSheets::statementReviewCommand() {
    return ui::statementReviewCommand(*m_context);
}

} // namespace tallyfern::ui
