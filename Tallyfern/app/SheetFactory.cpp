#include "Tallyfern/app/SheetFactory.h"

#include "Tallyfern/app/DocumentContext.h"
#include "Tallyfern/newitem/NewItemSheet.h"

namespace tallyfern::ui {

// From the menu the sheet has no folder: the subtype picks its default one.
void openNewItemSheet(DocumentContext& context, const MenuNewItemRequest& request) {
    NewItemSheetState presets;
    if (request.category) {
        const auto& tile = NewItemCatalog::tile(*request.category);
        presets.autoSelectCategory = tile.itemType;
        presets.autoSelectIsBucket = tile.isBucket;
    }
    presets.autoSelectSubtype = request.subtype;
    NewItemSheet::Hooks hooks;
    DocumentContext* window = &context;
    hooks.toast = [window](const QString& text) { window->showConfirmation(text.toStdString()); };
    hooks.reviewStatements = [window] { openStatementReview(*window); };
    auto* sheet = new NewItemSheet(context.store(), context.quotes(), context.clock(),
                                   std::move(presets), std::move(hooks), context.window());
    sheet->setObjectName(QStringLiteral("newItemSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}
void openSettingsSheet(DocumentContext&) {}
void openTagsSheet(DocumentContext&) {}
void openTaxSetupSheet(DocumentContext&) {}
void openSnapshotImport(DocumentContext&) {}
void openStatementReview(DocumentContext&) {}
void openTaxLotImport(DocumentContext&, const std::string&) {}
void openExpenseImport(DocumentContext&, const std::string&) {}
void openTaxClassificationImport(DocumentContext&) {}
void toggleSplitCalculator(DocumentContext&) {}
void printFinancialStatement(DocumentContext&) {}

} // namespace tallyfern::ui
