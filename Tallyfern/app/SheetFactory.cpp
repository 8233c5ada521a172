#include "Tallyfern/app/SheetFactory.h"

#include "Tallyfern/app/DocumentContext.h"

namespace tallyfern::ui {

void openNewItemSheet(DocumentContext&, const MenuNewItemRequest&) {}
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
