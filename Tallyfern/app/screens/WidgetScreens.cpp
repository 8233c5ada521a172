/*
 * Lays out the dashboard's widget kinds on one preview board, either for the priced sample with a
 * small expense log added or for a new, empty document. The log goes into the store first, then
 * the code waits for it to reach the live rows, and only then is the board built from the
 * dashboard's scope. Events are processed in between because rows and stored years arrive in the
 * background, and the board is refreshed with a new scope before it is returned.
 */
#include "Tallyfern/app/screens/WidgetScreens.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Clock.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/item/logic/ExpenseLogModel.h"
#include "Tallyfern/widgets/DashboardScope.h"
#include "Tallyfern/widgets/WidgetPreview.h"

#include <QApplication>
#include <QEventLoop>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace tallyfern::ui {

namespace {

// A coffee log with two entries this month, so the expense log card has figures.
std::optional<std::string> addExpenseLog(ScenarioStore& store, const Day& today) {
    // The log needs a folder to live in; without one nothing is added, and the caller skips its
    // wait.
    const auto& folders = store.folders();
    if (folders.empty())
        return std::nullopt;
    Item log = Item::make(folders.front().folderId, "Coffee", ItemSubtype::expenseLog);
    log.currency = store.currency();
    log.shareHistory = ShareHistory::log;
    // The item is inserted before its share store is asked for, so the entries go to an item that
    // the document holds.
    store.insertItem(log);
    ShareStore shares = store.shareStore(log);
    // Both entries carry today's date and so fall in the same month: 4.5 + 18 = 22.5.
    shares.insertShare(newExpenseEntry("Latte", Decimal::precise("4.5"), today));
    shares.insertShare(newExpenseEntry("Beans", Decimal(18), today));
    return log.itemId;
}

// The window rebuilds its live rows a moment after an edit; waits until they hold the item.
void waitForLiveRow(ScreenshotEnvironment& environment, DocumentWindow& window,
                    const std::string& itemId) {
    // The row list and single rows may still be null while the rebuild runs; either counts as not
    // there yet.
    settleScreenUntil(environment, [&] {
        const auto rows = window.session().snapshots().snapshots();
        return rows && std::any_of(rows->begin(), rows->end(), [&](const ItemSnapshotRef& row) {
                   return row && row->itemId() == itemId;
               });
    });
}

QWidget* boardFor(ScreenshotEnvironment& environment, DocumentWindow* window, bool addLog) {
    DocumentContext& context = window->context();
    const Day today = Day::today(context.clock());
    if (addLog) {
        const auto logId = addExpenseLog(context.store(), today);
        // The wait is entered only when the environment offers one of these two ways to get
        // background work done.
        if (logId && (environment.awaitBackgroundWork || environment.runQueuedWork))
            waitForLiveRow(environment, *window, *logId);
    }
    // Each turn handles pending events for at most 50 ms and ends sooner when none are left.
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Static, so the flag outlives the boards built here, and nothing in this function sets it to
    // false.
    static auto alive = std::make_shared<bool>(true);
    const WidgetScopeData scope = dashboardScope(context, std::nullopt, alive);
    auto* board = new WidgetPreviewBoard(everyWidgetKind(scope), scope, documentServices(context));
    // Stored years load in the background; the cards then show what they read, as a dashboard
    // redraws when a year arrives.
    for (int turn = 0; turn < 10; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // The scope is built anew, since the first was taken before the stored years had a chance to
    // load.
    board->refresh(dashboardScope(context, std::nullopt, alive));
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->setAutoFillBackground(true);
    board->show();
    return board;
}

} // namespace

// Null when the sample does not open.
QWidget* sampleWidgetsScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window)
        return nullptr;
    return boardFor(environment, window, true);
}

// No expense log is added here, as it would fill a card that is meant to show its empty state.
QWidget* emptyWidgetsScreen(ScreenshotEnvironment& environment) {
    return boardFor(environment, environment.controller.newDocument(), false);
}

} // namespace tallyfern::ui
