/*
 * Supplies the expense-specific parts of the import sheet: its texts, the model that reads the
 * file, the confirmation list and the guarded write. readFile creates the model, and the counts,
 * the confirmation and the import all work on that same object, so they depend on readFile having
 * run. The list refers to the model without owning it, which is why a completed import drops the
 * list.
 */
#include "Tallyfern/imports/ExpenseImportSheet.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/imports/ExpenseConfirmationList.h"
#include "Tallyfern/imports/logic/ExpenseImportModel.h"

#include <QPointer>

namespace tallyfern::ui {
namespace {

// Built by a free function because the result is passed to the base class constructor, before any
// member of the sheet exists.
ImportSheetTexts expenseTexts() {
    ImportSheetTexts texts;
    texts.title = QObject::tr("Import Expenses");
    texts.intro = QObject::tr(
        "Import recurring expenses from a CSV file into the current folder. Each row becomes an "
        "expense item with a scheduled payment. Rows with a category will be tagged for easy "
        "grouping.");
    texts.boxes = {
        {QObject::tr("Required Columns"),
         {{"NAME", QObject::tr("Expense name (e.g. Car Gas, Rent)")},
          {"FREQUENCY", QObject::tr("Monthly, Quarterly, or Yearly")},
          {"AMOUNT", QObject::tr("Dollar amount per occurrence, or use:")}},
         false},
        {QObject::tr("Amount Columns"),
         {{"MONTHLY", QObject::tr("Amount if frequency is Monthly")},
          {"QUARTERLY", QObject::tr("Amount if frequency is Quarterly")},
          {"YEARLY", QObject::tr("Amount if frequency is Yearly")}},
         false},
        {QObject::tr("Optional Columns"),
         {{"CATEGORY", QObject::tr("Groups expenses into sub-folders")},
          {"NOTES", QObject::tr("Notes for the expense item")}},
         true},
    };
    texts.footnote =
        QObject::tr("Columns are detected from the header row and can be in any order.");
    texts.columnNameWidth = 90;
    texts.importing = QObject::tr("Importing expenses\u2026");
    texts.singularNoun = "expense";
    texts.pluralTitle = "Expenses";
    texts.minimumSize = QSize(650, 450);
    return texts;
}

} // namespace

ExpenseImportSheet::ExpenseImportSheet(DocumentContext& context, std::string folderId,
                                       QWidget* parent)
    : ImportSheetFrame(expenseTexts(), parent), m_context(context),
      m_folderId(std::move(folderId)) {
    setObjectName(QStringLiteral("expenseImportSheet"));
}

// Defined here, where ExpenseImportModel is a complete type. The header only declares that class,
// and the unique_ptr needs the full definition to delete it.
ExpenseImportSheet::~ExpenseImportSheet() = default;

void ExpenseImportSheet::readFile(const std::string& path) {
    // Every reading starts with a fresh model for the same folder, and assigning it destroys the
    // one of an earlier run.
    m_model = std::make_unique<csv::ExpenseImportModel>(m_context.store(), m_folderId);
    startRun(*m_model, m_list, path);
}

std::size_t ExpenseImportSheet::importCount() const {
    // Dereferences the model without a test, as canImport and makeConfirmation do, so it must not
    // be called before readFile.
    return m_model->rowCounts().ready;
}

bool ExpenseImportSheet::canImport() const {
    return m_model->canImport();
}

QWidget* ExpenseImportSheet::makeConfirmation() {
    // The sheet becomes the parent of the list, and m_list is a plain pointer beside it that has
    // to be cleared by hand when the list goes.
    m_list = new ExpenseConfirmationList(*m_model, m_context.store().currency(), this);
    return m_list;
}

// The new items go into the folder, so the folder's lock guards them. Once they are written the
// model has let go of its rows, and the list of them goes too, before the folder page redraws
// with the new items.
void ExpenseImportSheet::runImport() {
    const bool guarded = guardsFolderImport(m_context, m_folderId);
    // The callback holds a QPointer instead of this. Should the sheet be destroyed before the
    // guard runs the callback, the pointer is null and nothing is imported.
    QPointer<ExpenseImportSheet> self(this);
    m_context.editGuard().performGuarded(guarded, [self] {
        if (self && self->m_model) {
            self->m_model->importRows();
            // In any other phase the list stays, so the rows remain on screen when the import did
            // not complete.
            if (self->m_model->phase().kind == csv::ImportPhase::Kind::done) {
                self->dropConfirmation();
                self->m_list = nullptr;
            }
        }
    });
}

} // namespace tallyfern::ui
