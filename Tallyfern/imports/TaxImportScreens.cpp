/*
 * Prepares the tax classification import for a screenshot: it writes a small CSV file, opens the
 * sheet over a new sample document and steps it forward through its own file choice and confirm
 * button.
 */
#include "Tallyfern/imports/TaxImportScreens.h"

#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/imports/TaxClassificationImportSheet.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>

namespace tallyfern::ui {
namespace {

// Replaces a file of the same name. The QFile closes when the function returns, so the bytes are
// written out before the sheet reads them.
QString writeScreenFile(const ScreenshotEnvironment& environment, const QString& name,
                        const QByteArray& bytes) {
    const QString path = environment.folder + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

// Does nothing without a sheet. After the click, the pending events are handled so that the sheet
// can update before the picture is taken.
template <class Sheet> void readInto(Sheet* sheet, const QString& path) {
    if (!sheet) {
        return;
    }
    sheet->chooseFile(path);
    sheet->confirmButton()->click();
    QApplication::processEvents();
}

} // namespace

QWidget* taxClassificationImportScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = environment.controller.newSampleDocument();
    if (!window) {
        return nullptr;
    }
    window->resize(1100, 720);
    window->show();
    // VTI adds up to exactly 100 (85.4 + 0.2 + 14.4) and JNJ to 110. AAPL has blanks, AGG has text
    // and a negative number, one line is empty but for commas, and VOO lacks its other columns.
    const QString path = writeScreenFile(environment, QStringLiteral("tax-classifications.csv"),
                                         "Ticker,Qualified %,LT Capital Gains,ROC\n"
                                         "VTI,85.4%,0.2,14.4\n"
                                         "VXUS,71.5,0,0\n"
                                         "AAPL,100,,\n"
                                         "JNJ,60,50,0\n"
                                         "SCHD,98,0,0\n"
                                         "AGG,n/a,0,-2\n"
                                         ",,,\n"
                                         "VOO\n");
    openTaxClassificationImportSheet(window->context());
    // The sheet is looked up among the window's children, so it must have been opened first.
    readInto(window->findChild<TaxClassificationImportSheet*>(), path);
    return window;
}

} // namespace tallyfern::ui
