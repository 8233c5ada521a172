/*
 * Each function here opens the sample document, selects a sidebar entry and raises an import
 * through the window's relay, so the pictures come from the real sheets. A CSV text is written to
 * the environment's folder, and `advance` then clicks the sheet through to the stage named by
 * `which`. The halfway snapshot import also swaps in an executor that runs only when told to. A
 * function gives back null when the window, or the sheet it has to drive, is not there.
 */
#include "Tallyfern/app/screens/ImportScreens.h"

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Executor.h"
#include "Tallyfern/app/AppServices.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/app/screens/UnwritableYear.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/imports/ExpenseImportSheet.h"
#include "Tallyfern/imports/SnapshotImportSheet.h"
#include "Tallyfern/imports/logic/ExpenseImportModel.h"
#include "Tallyfern/imports/logic/SnapshotImportModel.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>

#include <deque>
#include <memory>

namespace tallyfern::ui {
namespace {

// The header names seven columns, and the lines differ on purpose: the dog walker's stops after
// three fields and the last has an empty name. The "confirm" screen picks the model's row at index
// 3, so the file must yield at least four rows.
constexpr char kExpenseFile[] = "Name,Category,Frequency,Monthly,Quarterly,Yearly,Notes\n"
                                "Streaming bundle,Entertainment,Monthly,24.99,,,\n"
                                "Water & sewer,Utilities,Quarterly,,186.40,,\n"
                                "Car registration and inspection for the family wagon,Car,"
                                "Yearly,,,312,\n"
                                "Gym,Health,Monthly,52,,,Annual fee waived\n"
                                "Magazine,,Weekly,6,,,\n"
                                "Pet insurance,Pets,Monthly,n/a,,,\n"
                                "Boat,Leisure,Yearly,,,10000000000000000,\n"
                                "Dog walker,Pets,Monthly\n"
                                ",Kids,Monthly,40,,,\n";

// Several passes, because an event handled in one pass can post others that a later pass has to
// deliver.
void settleEvents() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// Holds a window's background work until the screen runs it, on the main thread, a task at a
// time: an import stands still halfway for its picture.
class SteppedExecutor final : public Executor {
public:
    // Both calls only queue the task; nothing runs before `runUntil`. The queues have no lock, so
    // they belong to the thread that calls it.
    void runInBackground(Task task) override { m_background.push_back(std::move(task)); }
    void postToMain(Task task) override { m_main.push_back(std::move(task)); }
    // Runs what waits in the background, then what it posted, until `enough` holds.
    void runUntil(const std::function<bool()>& enough) {
        // Background tasks run first and without asking `enough`, which is tested only before a
        // main task. When it holds, the remaining main tasks stay queued; when it never holds, the
        // loop ends with both queues empty.
        while (!m_background.empty() || (!m_main.empty() && !enough())) {
            std::deque<Task>& queue = m_background.empty() ? m_main : m_background;
            // Taken off the queue before it runs, since the task may queue more work. The next
            // turn looks at both queues afresh.
            const Task task = std::move(queue.front());
            queue.pop_front();
            task();
        }
    }

private:
    std::deque<Task> m_background;
    std::deque<Task> m_main;
};

// An earlier file of the same name is overwritten. The file is closed as this returns, so the
// bytes are written out before a sheet reads the path.
QString writeFile(const ScreenshotEnvironment& environment, const char* name,
                  const QByteArray& bytes) {
    const QString path = environment.folder + QLatin1Char('/') + QLatin1String(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

// Without a folder of that name the window keeps the selection it opened with.
DocumentWindow* sampleWithFolder(ScreenshotEnvironment& environment, const char* folderName) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    for (const Folder& folder : window->session().store().folders()) {
        if (folder.name == folderName) {
            window->windowState().setSidebarSelection(SidebarSelection::folder(folder.folderId));
        }
    }
    return window;
}

// The sheet is looked for only after the events have settled, as a child of the window; null means
// that none appeared.
template <class Sheet> Sheet* openSheet(DocumentWindow& window, DocumentActionRelay::Flag flag) {
    window.relay().toggle(flag);
    settleEvents();
    return window.findChild<Sheet*>();
}

// Runs the sheet up to the screen asked for.
template <class Sheet> void advance(Sheet& sheet, const QString& file, const std::string& which) {
    sheet.chooseFile(file);
    if (which == "file") {
        return;
    }
    // "confirm" and "error" end after this first click. "done", "unwritable" and "importing" go on
    // to the second one below, with the acknowledgements set first.
    sheet.confirmButton()->click();
    if (which != "done" && which != "unwritable" && which != "importing") {
        return;
    }
    sheet.model()->setErrorsAcknowledged(true);
    // The template serves both sheets, and the call is compiled only for a model that has this
    // setter.
    if constexpr (requires { sheet.model()->setCapturedReplacementAcknowledged(true); }) {
        sheet.model()->setCapturedReplacementAcknowledged(true);
    }
    sheet.confirmButton()->click();
}

} // namespace

// The function returned keeps the pointer and not a copy of the text, so `which` must outlive it,
// as a string literal does.
std::function<QWidget*(ScreenshotEnvironment&)> expenseImportScreen(const char* which) {
    return [which](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = sampleWithFolder(environment, "Expenses");
        if (!window) {
            return nullptr;
        }
        auto* sheet =
            openSheet<ExpenseImportSheet>(*window, DocumentActionRelay::Flag::importExpenses);
        if (!sheet) {
            return nullptr;
        }
        const QString file = writeFile(environment, "recurring-expenses.csv", kExpenseFile);
        advance(*sheet, file, which);
        if (std::string(which) == "confirm" && sheet->model()) {
            sheet->model()->toggleRow(sheet->model()->rows()[3].id);
        }
        return window;
    };
}

std::function<QWidget*(ScreenshotEnvironment&)> snapshotImportScreen(const char* which) {
    return [which](ScreenshotEnvironment& environment) -> QWidget* {
        // The window of the import caught halfway works on a queue the screen runs: the years
        // are prepared, and their counts told, only as far as the screen lets them. It serves
        // the window for as long as the program runs.
        static const auto stepped = std::make_shared<SteppedExecutor>();
        const bool halfway = std::string(which) == "importing";
        const std::shared_ptr<Executor> executor = environment.services.executor;
        if (halfway) {
            environment.services.executor = stepped;
        }
        DocumentWindow* window = sampleWithFolder(environment, "Accounts");
        // Put back before the null check, so that the environment has its own executor again on
        // every path.
        environment.services.executor = executor;
        if (!window) {
            return nullptr;
        }
        if (halfway) {
            stepped->runUntil([] { return false; }); // what the window started as it opened
        }
        // A snapshot the program captured at the end of last year, which the file replaces.
        const auto package = window->session().package();
        package->write(std::nullopt, Snapshot(Day(2025, 12, 31), ItemSnapshotRows{}, false, {}));
        const bool unwritable = std::string(which) == "unwritable";
        if (unwritable) {
            // The file for this case has one row in 2024, the year made unwritable here, and one
            // in 2023, outside it.
            putUnwritableYear(*package, 2024);
        }
        auto* sheet =
            openSheet<SnapshotImportSheet>(*window, DocumentActionRelay::Flag::importSnapshots);
        if (!sheet) {
            return nullptr;
        }
        // In the longest file, 2025-12-31 is the day of the snapshot written above, so that row
        // meets an existing one. The "error" file differs in its header, which has "When" in place
        // of "Date".
        const QByteArray text = unwritable ? QByteArray("Date,Cash,Debt\n2023,9800,12400\n"
                                                        "2024-05-05,26000,3000\n")
                                : std::string(which) == "error"
                                    ? QByteArray("When,Income,Expenses\n2023,1,2\n")
                                    : QByteArray("Date,Cash,Debt,Investment_Cost,"
                                                 "Investment_Value,Asset,Income,Expenses\n"
                                                 "2021,18250,4100,61000,74320.55,0,96000,71200\n"
                                                 "2022,21400.10,3650,68000,70110,0,99500,73900\n"
                                                 "2023,9800,12400,72000,86450,0,0,0\n"
                                                 "2024,26000,n/a,80000,102300,350000,104000,\n"
                                                 "2025-12-31,30100,2100,86000,118900,352000,"
                                                 "108000,80100\n"
                                                 "2019-12-31,900,15200,,,,(2000),\n"
                                                 "12/31,1,2\n"
                                                 "end of year,3,4\n");
        const QString file = writeFile(environment, "net-worth-history.csv", text);
        advance(*sheet, file, which);
        if (halfway && sheet->model()) {
            const csv::SnapshotImportModel& model = *sheet->model();
            // Tested between main tasks: with a total of 7 it goes on at 3, as 6 is less than 7,
            // and stops at 4. The tasks left over stay queued, which keeps the sheet still for its
            // picture.
            stepped->runUntil([&] { return model.phase().progress * 2 >= model.phase().total; });
        }
        return window;
    };
}

QWidget* noFolderSelectedScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    // The dashboard is selected before the import is raised, so that no folder is selected when
    // the window answers.
    window->windowState().setSidebarSelection(SidebarSelection::dashboard());
    window->relay().toggle(DocumentActionRelay::Flag::importExpenses);
    settleEvents();
    return window;
}

} // namespace tallyfern::ui
