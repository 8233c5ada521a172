#include "Tallyfern/imports/TaxLotImportSheet.h"

#include "Model/Store/ScenarioStore.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/NoticeOrchestrator.h"
#include "Tallyfern/imports/TaxLotConfirmationList.h"
#include "Tallyfern/imports/logic/TaxClassificationImportModel.h"
#include "Tallyfern/imports/logic/TaxLotImportModel.h"

#include <QPointer>

namespace tallyfern::ui {
namespace {

ImportSheetTexts taxLotTexts() {
    ImportSheetTexts texts;
    texts.title = QObject::tr("Import Tax Lots");
    texts.intro = QObject::tr(
        "Import tax lots from a CSV file into the current folder. Each unique symbol in the file "
        "will become a new stock item with its associated tax lots.");
    texts.boxes = {
        {QObject::tr("Required Columns"),
         {{"DATE", QObject::tr("Date or year \u2014 YYYY-MM-DD, MM/DD/YYYY, or YYYY")},
          {"SYMBOL", QObject::tr("Ticker symbol (e.g. AAPL, MSFT)")},
          {"SHARES", QObject::tr("Number of shares (negative for sells)")},
          {"PRICE", QObject::tr("Price per share, or COST BASIS (total cost)")},
          {"NOTES", QObject::tr("Optional note for this lot")}},
         true},
    };
    texts.footnote = QObject::tr(
        "Columns are detected from the header row and can be in any order. Common header names "
        "like \"Date Acquired\", \"Ticker\", \"Qty\", \"Cost Basis\", etc. are recognized "
        "automatically.");
    texts.columnNameWidth = 70;
    texts.singularNoun = "symbol";
    texts.pluralTitle = "Symbols";
    texts.minimumSize = QSize(650, 450);
    return texts;
}

} // namespace

TaxLotImportSheet::TaxLotImportSheet(DocumentContext& context, std::string folderId,
                                     QWidget* parent)
    : ImportSheetFrame(taxLotTexts(), parent), m_context(context), m_folderId(std::move(folderId)) {
    setObjectName(QStringLiteral("taxLotImportSheet"));
}

TaxLotImportSheet::~TaxLotImportSheet() = default;

void TaxLotImportSheet::readFile(const std::string& path) {
    m_model =
        std::make_unique<csv::TaxLotImportModel>(m_context.store(), m_context.quotes(), m_folderId);
    startRun(*m_model, m_list, path);
}

std::size_t TaxLotImportSheet::importCount() const {
    return m_model->groupsToImport().size();
}

bool TaxLotImportSheet::canImport() const {
    return m_model->canImport();
}

QWidget* TaxLotImportSheet::makeConfirmation() {
    m_list = new TaxLotConfirmationList(*m_model, m_context.store().currency(), this);
    return m_list;
}

QString TaxLotImportSheet::progressTitle(const csv::ImportPhase& phase) const {
    if (phase.kind == csv::ImportPhase::Kind::resolving) {
        return {};
    }
    return QString::fromStdString(csv::importingSymbolText(phase.current));
}

std::string TaxLotImportSheet::progressLine(const csv::ImportPhase& phase) const {
    if (phase.kind == csv::ImportPhase::Kind::resolving) {
        return csv::resolvingText(phase.progress, phase.total);
    }
    return csv::symbolProgressText(phase.progress, phase.total);
}

// The new items go into the folder, so the folder's lock guards them. Once they are in, the
// notices learn the dividends the quote service already holds for them.
void TaxLotImportSheet::runImport() {
    const bool guarded = guardsFolderImport(m_context, m_folderId);
    QPointer<TaxLotImportSheet> self(this);
    DocumentContext* context = &m_context;
    m_context.editGuard().performGuarded(guarded, [self, context] {
        if (!self || !self->m_model) {
            return;
        }
        const bool watch = self->m_model->watchDividends();
        if (!self->m_model->importGroups().empty() && watch) {
            context->notices().checkDividends(context->quotes().snapshotDividendRates());
        }
    });
}

} // namespace tallyfern::ui
