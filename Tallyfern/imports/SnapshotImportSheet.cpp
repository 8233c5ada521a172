/*
 * Fits the shared import sheet to balance-history files: it supplies the texts, makes the model
 * and answers the frame's hooks from it. Reading a file creates the model and starts its run; the
 * confirmation list is then built on that same model, and the import goes through the document's
 * edit guard before the model writes. The counting and confirming hooks use the model unchecked,
 * so they may be called only after readFile().
 */
#include "Tallyfern/imports/SnapshotImportSheet.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/imports/SnapshotConfirmationList.h"
#include "Tallyfern/imports/logic/ImportPhase.h"
#include "Tallyfern/imports/logic/SnapshotImportModel.h"

#include <QPointer>

namespace tallyfern::ui {
namespace {

ImportSheetTexts snapshotTexts() {
    ImportSheetTexts texts;
    texts.title = QObject::tr("Import Snapshots");
    texts.intro = QObject::tr(
        "Import historical financial snapshots from a CSV file. Each row becomes a point-in-time "
        "snapshot with synthetic items for holdings, investments, and cash flows.");
    // The column names stay outside tr(), so they read the same in every language, while their
    // descriptions are translated.
    texts.boxes = {
        {QObject::tr("Required Column"),
         {{"DATE", QObject::tr("YYYY-MM-DD, MM/DD/YYYY, or YYYY (\u2192 Dec 31)")}},
         false},
        {QObject::tr("Value Columns (all optional)"),
         {{"CASH", QObject::tr("Cash / savings balance")},
          {"DEBT", QObject::tr("Total debt (positive number)")},
          {"INVESTMENT_COST", QObject::tr("Investment cost basis")},
          {"INVESTMENT_VALUE", QObject::tr("Investment market value")},
          {"ASSET", QObject::tr("Real assets (property, etc.)")},
          {"INCOME", QObject::tr("Gross yearly income")},
          {"EXPENSES", QObject::tr("Yearly expenses")}},
         false},
    };
    texts.footnote = QObject::tr(
        "Columns are detected from the header row and can be in any order. Aliases like "
        "\u201csavings\u201d, \u201cportfolio\u201d, or \u201cearnings\u201d are also recognized.");
    texts.columnNameWidth = 130;
    texts.importing = QObject::tr("Importing snapshots\u2026");
    texts.singularNoun = "snapshot";
    texts.pluralTitle = "Snapshots";
    texts.minimumSize = QSize(700, 450);
    return texts;
}

} // namespace

SnapshotImportSheet::SnapshotImportSheet(DocumentContext& context, QWidget* parent)
    : ImportSheetFrame(snapshotTexts(), parent), m_context(context) {
    setObjectName(QStringLiteral("snapshotImportSheet"));
}

SnapshotImportSheet::~SnapshotImportSheet() = default;

void SnapshotImportSheet::readFile(const std::string& path) {
    m_model = std::make_unique<csv::SnapshotImportModel>(m_context.store(), &m_context.executor());
    // The handler captures the context and not the sheet, so telling the document which years
    // changed does not depend on the sheet.
    DocumentContext* context = &m_context;
    // Set before startRun(), which already hands the file's text to the model.
    m_model->setWrittenHandler(
        [context](const std::set<std::int64_t>& years) { context->storedSnapshotsEdited(years); });
    // m_list is still null here. startRun() keeps a reference to the member itself, so its change
    // handler sees the list as soon as makeConfirmation() stores it.
    startRun(*m_model, m_list, path);
}

// The years are being read and written: the sheet stays until they are in place, so the run ends
// on a screen that says what became of them.
void SnapshotImportSheet::reject() {
    // Before a file is read there is no model, and the sheet closes as usual.
    if (m_model && m_model->phase().kind == csv::ImportPhase::Kind::importing) {
        return;
    }
    ImportSheetFrame::reject();
}

std::size_t SnapshotImportSheet::importCount() const {
    return m_model->rowsToImport().size();
}

bool SnapshotImportSheet::canImport() const {
    return m_model->canImport();
}

QWidget* SnapshotImportSheet::makeConfirmation() {
    // From this assignment on, model changes during confirming refresh the list. It holds a
    // reference to the model, which therefore has to outlive its use.
    m_list = new SnapshotConfirmationList(*m_model, m_context.store().currency(), this);
    return m_list;
}

// The history belongs to the whole document, so the document's own rule guards it.
void SnapshotImportSheet::runImport() {
    // Guarded as soon as the document has a default edit rule, whatever that rule is.
    const bool guarded = m_context.store().scenario().defaultEditRule.has_value();
    // The guard may wait for a PIN, and the sheet could be gone by the time the action runs; the
    // import is then dropped.
    QPointer<SnapshotImportSheet> self(this);
    m_context.editGuard().performGuarded(guarded, [self] {
        if (self && self->m_model) {
            self->m_model->importRows();
        }
    });
}

} // namespace tallyfern::ui
