/*
 * Fills in the steps of the shared import frame for tax classifications. Reading a file creates a
 * model over the document's store, the confirmation list is built on that model, and confirming
 * applies it through the edit guard. Counts and the button text come from the model, while the
 * progress and closing texts come from the phase handed in. readFile() has to run before the
 * overrides that use the model, because they do not check it for null.
 */
#include "Tallyfern/imports/TaxClassificationImportSheet.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/imports/TaxClassificationConfirmationList.h"
#include "Tallyfern/imports/logic/TaxClassificationImportModel.h"

#include <QPointer>

namespace tallyfern::ui {
namespace {

// The wording tells the user the file's rules, so it has to change together with the parsing. By
// these rules 71.5, 0 and 0 leave 28.5% as ordinary dividends, while 60, 50 and 0 make 110% and
// are too much.
ImportSheetTexts classificationTexts() {
    ImportSheetTexts texts;
    texts.title = QObject::tr("Import Tax Classifications");
    texts.intro = QObject::tr(
        "Import dividend tax classifications from a CSV file. Each row sets the tax allocation "
        "for all items matching the given symbol.");
    texts.boxes = {
        {QObject::tr("Expected Columns"),
         {{"SYMBOL", QObject::tr("Ticker symbol (e.g. VTI, SCHD)")},
          {"QUALIFIED", QObject::tr("Qualified dividend % (0\u2013100)")},
          {"CAPITALGAINS", QObject::tr("Capital gains distribution % (0\u2013100)")},
          {"RETURNOFCAPITAL", QObject::tr("Return of capital % (0\u2013100)")}},
         true},
    };
    texts.footnote = QObject::tr(
        "Percent values can include or omit the % sign. Blank is treated as 0. The total of all "
        "three columns must not exceed 100%. The remainder is treated as ordinary dividends.");
    texts.columnNameWidth = 130;
    texts.importing = QObject::tr("Applying classifications\u2026");
    texts.singularNoun = "symbol";
    texts.pluralTitle = "Items";
    texts.minimumSize = QSize(550, 400);
    return texts;
}

} // namespace

TaxClassificationImportSheet::TaxClassificationImportSheet(DocumentContext& context,
                                                           QWidget* parent)
    : ImportSheetFrame(classificationTexts(), parent), m_context(context) {
    setObjectName(QStringLiteral("taxClassificationImportSheet"));
}

// Defined here, where the model's type is complete; the header only declares that type, and
// unique_ptr needs the full one to delete it.
TaxClassificationImportSheet::~TaxClassificationImportSheet() = default;

void TaxClassificationImportSheet::readFile(const std::string& path) {
    // Each file gets a new model, so neither rows nor an acknowledgement carry over from the file
    // before.
    m_model = std::make_unique<csv::TaxClassificationImportModel>(m_context.store());
    startRun(*m_model, m_list, path);
}

std::size_t TaxClassificationImportSheet::importCount() const {
    return m_model->itemsToApply();
}

bool TaxClassificationImportSheet::canImport() const {
    return m_model->canApply();
}

QWidget* TaxClassificationImportSheet::makeConfirmation() {
    // The list keeps a reference to this model, so the model may not be replaced while the list is
    // still in use.
    m_list = new TaxClassificationConfirmationList(*m_model, this);
    return m_list;
}

// Uses the same figure as importCount(), so the button and the frame speak of the same number.
std::string TaxClassificationImportSheet::confirmText() const {
    return csv::applyButtonText(m_model->itemsToApply());
}

std::string TaxClassificationImportSheet::progressLine(const csv::ImportPhase& phase) const {
    return csv::symbolProgressText(phase.progress, phase.total);
}

std::string TaxClassificationImportSheet::doneText(const csv::ImportPhase& phase) const {
    return csv::appliedSummaryText(phase.imported, phase.skipped);
}

// The rules change the items holding the symbols, so their locks guard the write.
void TaxClassificationImportSheet::runImport() {
    const bool guarded =
        m_context.editGuard().isLocked(m_model->itemIdsToApply(), m_context.store());
    // The guard may run the action after the sheet has closed. The QPointer turns null when the
    // sheet is deleted, and the action then does nothing.
    QPointer<TaxClassificationImportSheet> self(this);
    m_context.editGuard().performGuarded(guarded, [self] {
        if (self && self->m_model) {
            self->m_model->apply();
        }
    });
}

} // namespace tallyfern::ui
