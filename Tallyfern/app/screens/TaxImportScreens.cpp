/*
 * Builds the two tax import screens for screenshots by driving the real sheets over the sample
 * document. A screen function only captures its variant. When the returned function runs, it opens
 * the priced sample on its Investments folder, writes a small CSV into the environment's folder,
 * opens the sheet on the window and hands it the file's path. Unless the variant is "file", the
 * sheet's confirm button is then pressed so the file is read. A window that fails to open ends the
 * screen with null.
 */
#include "Tallyfern/app/screens/TaxImportScreens.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/imports/TaxClassificationImportSheet.h"
#include "Tallyfern/imports/TaxLotConfirmationList.h"
#include "Tallyfern/imports/TaxLotImportSheet.h"
#include "Tallyfern/imports/logic/TaxLotImportModel.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

namespace tallyfern::ui {
namespace {

// Writes the bytes as they are and returns the path. The QFile is a local, so its destructor
// closes and flushes it before the caller passes the path to a sheet.
QString writeScreenFile(const ScreenshotEnvironment& environment, const QString& name,
                        const QByteArray& bytes) {
    const QString path = environment.folder + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

// The sheet with the file chosen and, unless only the file screen is asked for ("file"), read.
template <class Sheet>
Sheet* chooseOrRead(DocumentWindow& window, const QString& path, const std::string& which) {
    // The sheet is looked up among the window's descendants by its type, so it must have been
    // opened on this window first; null means there is none.
    auto* sheet = window.findChild<Sheet*>();
    if (!sheet) {
        return nullptr;
    }
    sheet->chooseFile(path);
    if (which != "file") {
        sheet->confirmButton()->click();
        // Gives the events queued by the click a turn before the caller looks at the sheet.
        QApplication::processEvents();
    }
    return sheet;
}

// The sample's window, shown, with its sidebar on its Investments folder: the imports are
// offered from a folder.
DocumentWindow* investmentsWindow(ScreenshotEnvironment& environment) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    window->resize(1100, 720);
    window->show();
    // The folder is matched by its exact name. Without a match the sidebar keeps its selection,
    // and with several the last one wins.
    for (const Folder& folder : window->session().store().folders()) {
        if (folder.name == "Investments") {
            window->windowState().setSidebarSelection(SidebarSelection::folder(folder.folderId));
        }
    }
    return window;
}

} // namespace

std::function<QWidget*(ScreenshotEnvironment&)> taxClassificationImportScreen(const char* variant) {
    // The lambda runs after this function has returned, so it keeps its own copy of the text
    // instead of the pointer. The pointer must not be null.
    const std::string which = variant;
    return [which](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = investmentsWindow(environment);
        if (!window) {
            return nullptr;
        }
        // The rows vary on purpose: a percent sign, empty cells, text for a number, a negative, a
        // blank row and a row of one field. VTI adds up to 85.4 + 0.2 + 14.4 = 100, while JNJ's 60
        // + 50 goes over it.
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
        chooseOrRead<TaxClassificationImportSheet>(*window, path, which);
        return window;
    };
}

std::function<QWidget*(ScreenshotEnvironment&)> taxLotImportScreen(const char* variant) {
    const std::string which = variant;
    return [which](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = investmentsWindow(environment);
        if (!window) {
            return nullptr;
        }
        // Each kind of trouble has its row: a bare year, a lower-case ticker, two more date forms,
        // quoted amounts with a thousands comma, 30 February, a quantity in letters, no ticker and
        // a row cut short. TSLA's 10 and -10 cancel out.
        const QString path = writeScreenFile(environment, QStringLiteral("tax-lots.csv"),
                                             "Date Acquired,Ticker,Qty,Cost Basis,Memo\n"
                                             "2021,VTI,4,800,first buy\n"
                                             "2022-03-10,vti,6,\"1,290.00\",\n"
                                             "03/15/2023,COST,2,\"$1,046.80\"\n"
                                             "2023-05-01,TSLA,10,\"2,400\",\n"
                                             "2023-11-20,TSLA,-10,\"2,600\",sold all\n"
                                             "2024-02-30,NVDA,5,2500,\n"
                                             "2024-06-01,NVDA,abc,900,\n"
                                             "2024-06-01,,1,1,\n"
                                             "2024-07-01,SCHD\n");
        openTaxLotImportSheet(window->context());
        auto* sheet = chooseOrRead<TaxLotImportSheet>(*window, path, which);
        // Here the confirm button was not pressed, so there is no confirming phase to wait for.
        if (which == "file") {
            return window;
        }
        // A missing sheet or model counts as settled, so the wait ends instead of hoping for a
        // phase that nothing can reach.
        settleScreenUntil(environment, [sheet] {
            return !sheet || !sheet->model() ||
                   sheet->model()->phase().kind == csv::ImportPhase::Kind::confirming;
        });
        // Expanding comes after the wait, once the model has reached its confirming phase and the
        // list has rows to open.
        if (which == "open" && sheet && sheet->list()) {
            sheet->list()->tree()->expandAll();
        }
        return window;
    };
}

} // namespace tallyfern::ui
