/*
 * Opens a sample document and steers its window to the history page for a screenshot: the history
 * entry in the sidebar, perhaps another year, perhaps a selected row. After a step that starts
 * loading, events are handled until the page or pane has left its loading state or the time limit
 * is up. A step that cannot be done is left out and the window returned as it stands; null means
 * that no document opened.
 */
#include "Tallyfern/history/HistoryScreens.h"

#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/logic/WindowState.h"
#include "Tallyfern/history/HistoryDayPane.h"
#include "Tallyfern/history/HistoryPage.h"
#include "Tallyfern/history/HistoryYearTableModel.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTableView>

namespace tallyfern::ui {
namespace {

// Lets the background reads and summaries finish, for at most a few seconds.
template <class Done> void settleUntil(Done done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Further passes handle events that the last change queued, such as layout and painting.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

HistoryPage* showHistory(DocumentWindow& window, bool oldestYear) {
    window.resize(1320, 820);
    window.windowState().setSidebarSelection(SidebarSelection::history());
    auto* page = window.findChild<HistoryPage*>();
    if (!page) {
        return nullptr;
    }
    settleUntil([page] { return page->content() != HistoryYearContent::loading; });
    if (oldestYear && page->yearMenu()->count() > 1) {
        const int last = page->yearMenu()->count() - 1;
        page->yearMenu()->setCurrentIndex(last);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted here by hand.
        emit page->yearMenu()->activated(last);
        settleUntil([page] { return page->content() != HistoryYearContent::loading; });
    }
    return page;
}

void showDay(DocumentWindow& window, HistoryPage& page, int row) {
    if (row < 0 || row >= page.table()->model()->rowCount()) {
        return;
    }
    page.table()->selectRow(row);
    settleUntil([&window] {
        // Looked up on each pass, so a pane created during the wait is found too.
        const auto* pane = window.findChild<HistoryDayPane*>();
        return pane && pane->showing() != HistoryDayPane::Showing::loading;
    });
}

} // namespace

std::function<QWidget*(ScreenshotEnvironment&)> historyScreen(HistoryScreen screen) {
    return [screen](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = environment.controller.newSampleDocument();
        if (!window) {
            return nullptr;
        }
        HistoryPage* page = showHistory(*window, screen == HistoryScreen::firstDay);
        if (!page) {
            return window;
        }
        const int rows = page->table()->model()->rowCount();
        if (screen == HistoryScreen::day) {
            showDay(*window, *page, 1); // the week before today, newest first
        } else if (screen == HistoryScreen::firstDay) {
            // With no rows this passes -1, which showDay turns away.
            showDay(*window, *page, rows - 1);
        }
        return window;
    };
}

} // namespace tallyfern::ui
