#include "Tallyfern/app/screens/ReportScreens.h"

#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/reports/StatementPrintCommand.h"

#include <QFile>

namespace tallyfern::ui {

QWidget* statementPrintScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    window->resize(1200, 800);
    window->show();
    QFile file(environment.folder + QStringLiteral("/statement.pdf"));
    const QByteArray pdf = statementPdf(window->context());
    if (pdf.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return nullptr;
    }
    printStatement(window->context());
    return window;
}

} // namespace tallyfern::ui
