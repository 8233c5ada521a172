#pragma once

// Hands the financial statement's PDF to printing: the print dialog (window-modal on the given
// window, application-modal without one) on US-Letter paper without margins, pages unscaled and
// unrotated. Choosing the dialog's PDF file output saves the statement's own PDF bytes; a printer
// gets the same pages painted at their own size.
//
// Policies:
// - Bytes that are not a complete PDF ("%PDF-" header, "%%EOF" trailer) are refused before any
//   dialog opens.
// - A failure is reported to the user, never dropped: the caller shows the error's description.
// Threads: the GUI thread.

#include "Tallyfern/reports/logic/StatementLayout.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <string_view>

class QPrinter;
class QWidget;

namespace tallyfern::ui {

enum class ReportPrintError { pdfCreationFailed, printOperationFailed };

[[nodiscard]] std::string_view description(ReportPrintError error);

// Whether the bytes hold a whole PDF document.
[[nodiscard]] std::optional<ReportPrintError> checkStatementPdf(const QByteArray& pdf);

// Sets a printer to US Letter, portrait, no margins, full page.
void preparePrinter(QPrinter& printer);

// Sends the statement to a printer the dialog has set up: the PDF bytes to its output file when it
// prints to a PDF file ("Financial Statement.pdf" inside it when that names a folder), otherwise
// the layout's pages painted onto it.
[[nodiscard]] std::optional<ReportPrintError>
deliverStatement(QPrinter& printer, const QByteArray& pdf, const StatementLayout& layout);

class ReportPrintService {
public:
    // Checks the bytes, then opens the print dialog; `finished` runs once the statement has been
    // delivered or the dialog cancelled, with the error if delivering failed. The check's error is
    // returned at once, with no dialog.
    [[nodiscard]] std::optional<ReportPrintError>
    print(const QByteArray& pdf, const StatementLayout& layout, QWidget* window,
          std::function<void(std::optional<ReportPrintError>)> finished);
};

} // namespace tallyfern::ui
