/*
 * Takes a finished statement through a print dialog to its destination. The PDF bytes are checked
 * before anything opens, a Letter printer is set up, and accepting the dialog triggers the
 * delivery: an output file receives the bytes as they are, while any other target gets the
 * layout's pages painted. An error found before the dialog comes back as the return value, a later
 * one only through the callback, so a caller has to handle both.
 */
#include "Tallyfern/reports/ReportPrintService.h"

#include "Tallyfern/reports/StatementPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QSaveFile>

#include <memory>

namespace tallyfern::ui {

std::string_view description(ReportPrintError error) {
    switch (error) {
    case ReportPrintError::pdfCreationFailed:
        return "Failed to create PDF from report.";
    case ReportPrintError::printOperationFailed:
        return "Failed to create print operation.";
    }
    return "";
}

// An empty result means the bytes passed. An empty array fails at the header test, which is how a
// rendering that gave no bytes ends up as pdfCreationFailed.
std::optional<ReportPrintError> checkStatementPdf(const QByteArray& pdf) {
    // The trailer may be followed by line ends only.
    const QByteArray tail = pdf.right(32).trimmed();
    if (!pdf.startsWith("%PDF-") || !tail.endsWith("%%EOF") || pdf.size() < 64) {
        return ReportPrintError::pdfCreationFailed;
    }
    return std::nullopt;
}

void preparePrinter(QPrinter& printer) {
    // With full page on, painting starts at the paper's corner and not at the printable area's, as
    // the layout's absolute coordinates require.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    printer.setDocName(QStringLiteral("Financial Statement"));
}

std::optional<ReportPrintError> deliverStatement(QPrinter& printer, const QByteArray& pdf,
                                                 const StatementLayout& layout) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Some platforms' dialogs offer a folder as the output file: the statement goes into it.
        QString path = printer.outputFileName();
        if (path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir()) {
            path = QDir(path).filePath(QStringLiteral("Financial Statement.pdf"));
        }
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed or short write leaves an earlier statement of that name intact.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
            return ReportPrintError::printOperationFailed;
        }
        return std::nullopt;
    }
    // The dialog may have changed the paper or orientation: the pages are Letter and upright.
    preparePrinter(printer);
    if (!paintStatement(printer, layout)) {
        return ReportPrintError::printOperationFailed;
    }
    return std::nullopt;
}

std::optional<ReportPrintError>
ReportPrintService::print(const QByteArray& pdf, const StatementLayout& layout, QWidget* window,
                          std::function<void(std::optional<ReportPrintError>)> finished) {
    if (auto error = checkStatementPdf(pdf)) {
        return error;
    }
    // The connected lambda shares ownership: the dialog holds a bare pointer, and with open() this
    // function returns long before the user decides.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    preparePrinter(*printer);
    // Printing to a file proposes the statement's name in the user's documents folder, not the
    // folder the platform happens to offer.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    printer->setOutputFileName(
        QDir(documents.isEmpty() ? QDir::homePath() : documents)
            .filePath(QStringLiteral("Financial Statement.pdf")));
    auto* dialog = new QPrintDialog(printer.get(), window);
    dialog->setObjectName(QStringLiteral("statementPrintDialog"));
    dialog->setWindowTitle(QStringLiteral("Print Financial Statement"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Delivery always covers the whole statement, so a range chosen here would have no effect.
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [printer, pdf, layout, finished = std::move(finished)](int result) {
                         // Stays empty on cancel, so the callback can't tell a cancelled dialog
                         // from a delivered statement.
                         std::optional<ReportPrintError> error;
                         if (result == QDialog::Accepted) {
                             error = deliverStatement(*printer, pdf, layout);
                         }
                         if (finished) {
                             finished(error);
                         }
                     });
    // open() returns at once and the callback runs later; exec() blocks, so there the callback has
    // already run when this function returns.
    if (window != nullptr) {
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
    } else {
        dialog->exec();
    }
    // Says only that the bytes passed the check, not that anything was printed.
    return std::nullopt;
}

} // namespace tallyfern::ui
