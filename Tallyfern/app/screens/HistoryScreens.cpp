/*
 * Prepares pictures of the history page, a year's table of days with a pane for the selected day.
 * Any change to the stored captures is made first, then the page is opened, and last a row is
 * selected, so that the first read already sees the changed data. The page and its pane load in
 * the background, so each step waits until the loading state is over before the next one relies on
 * rows or contents. Row numbers count from the newest day, so row 0 is the most recent and the
 * last row the oldest.
 */
#include "Tallyfern/app/screens/HistoryScreens.h"

#include "Model/Records/Item.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/app/screens/UnwritableYear.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/logic/FolderActions.h"
#include "Tallyfern/history/HistoryDayPane.h"
#include "Tallyfern/history/HistoryPage.h"
#include "Tallyfern/history/HistoryYearTableModel.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include <set>
#include <string>

namespace tallyfern::ui {
namespace {

// The history page once its background reads and summaries are done.
HistoryPage* showHistory(ScreenshotEnvironment& environment, DocumentWindow& window,
                         bool oldestYear, bool firstWindow) {
    if (!firstWindow) {
        window.resize(1320, 820);
    }
    // The page is looked up right after this selection and then waited for until it leaves its
    // loading state, whichever state follows.
    window.windowState().setSidebarSelection(SidebarSelection::history());
    auto* page = window.findChild<HistoryPage*>();
    if (!page) {
        return nullptr;
    }
    settleScreenUntil(environment,
                      [page] { return page->content() != HistoryYearContent::loading; });
    // With a single year there is nothing to switch to, and the page stays as it was loaded.
    if (oldestYear && page->yearMenu()->count() > 1) {
        const int last = page->yearMenu()->count() - 1;
        page->yearMenu()->setCurrentIndex(last);
        // Setting the index from code does not send this signal, which a combo box sends only for
        // a choice made by the user, so it is sent by hand. The page then loads the other year,
        // hence the second wait.
        emit page->yearMenu()->activated(last);
        settleScreenUntil(environment,
                          [page] { return page->content() != HistoryYearContent::loading; });
    }
    return page;
}

void showDay(ScreenshotEnvironment& environment, DocumentWindow& window, HistoryPage& page,
             int row) {
    // An empty table makes the caller's "last row" -1, which ends here without selecting anything.
    if (row < 0 || row >= page.table()->model()->rowCount()) {
        return;
    }
    page.table()->selectRow(row);
    settleScreenUntil(environment, [&window] {
        // The pane is looked up on every check, because it may not exist yet when the waiting
        // starts; until then the answer is no.
        const auto* pane = window.findChild<HistoryDayPane*>();
        return pane && pane->showing() != HistoryDayPane::Showing::loading;
    });
}

} // namespace

// Deletes a few expenses, a holding and a loan of the sample and captures today again, as a save
// does, so today's capture differs from last week's.
void changeToday(DocumentWindow& window) {
    ScenarioStore& store = window.session().store();
    std::set<std::string> gone;
    int expenses = 0;
    int holdings = 0;
    int loans = 0;
    // The ids are only collected here and deleted in one call afterwards, so the items are not
    // removed while they are being walked. The counters allow at most one stock, one loan and two
    // expenses; other kinds stay.
    for (const Item& item : store.items()) {
        if (item.subtype == ItemSubtype::stock && holdings < 1) {
            gone.insert(item.itemId);
            ++holdings;
        } else if (item.subtype == ItemSubtype::loan && loans < 1) {
            gone.insert(item.itemId);
            ++loans;
        } else if (item.subtype == ItemSubtype::expense && expenses < 2) {
            gone.insert(item.itemId);
            ++expenses;
        }
    }
    (void)deleteItems(store, gone);
    // A document without a package has nowhere to keep captures, so in that case only the deletion
    // takes effect.
    const auto package = window.session().package();
    if (!package) {
        return;
    }
    const Day today = Day::today(window.context().clock());
    // A document in use has one capture of today; the history's Today row shows the document
    // itself beside it.
    package->removeSnapshot(today);
    (void)package->write(std::nullopt,
                         Snapshot::capture(store.toScenario().items,
                                           window.session().currentMarketPrices().prices, today,
                                           store.scenario().taxProfile));
    // Sent after the new capture is written, so whoever reads this year again finds it in place.
    window.context().storedSnapshotsEdited({today.year()});
}

std::function<QWidget*(ScreenshotEnvironment&)> historyScreen(HistoryScreen screen) {
    // The return type is spelled out because the branches return a null pointer and window
    // pointers, from which no common type could be deduced.
    return [screen](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = screen == HistoryScreen::empty
                                     ? environment.controller.newDocument()
                                     : openPricedSample(environment);
        if (!window) {
            return nullptr;
        }
        if (screen == HistoryScreen::today) {
            changeToday(*window);
        }
        if (screen == HistoryScreen::deleteFailed) {
            // This year comes before the sample's own, so it is the last entry of the year menu,
            // the one chosen when the oldest year is asked for. Announcing the change before the
            // page opens lets the year be listed.
            putUnwritableYear(*window->session().package(), 2024); // before the sample's years
            window->session().snapshots().storedSnapshotsChanged({2024});
        }
        HistoryPage* page = showHistory(
            environment, *window,
            screen == HistoryScreen::firstDay || screen == HistoryScreen::deleteFailed,
            screen == HistoryScreen::firstWindow || screen == HistoryScreen::firstWindowDay);
        if (!page) {
            return window;
        }
        // Counted after the page has loaded, and after any switch of year, so it is the number of
        // rows now on show.
        const int rows = page->table()->model()->rowCount();
        if (screen == HistoryScreen::day || screen == HistoryScreen::firstWindowDay) {
            showDay(environment, *window, *page, 1); // the week before today, newest first
        } else if (screen == HistoryScreen::today || screen == HistoryScreen::empty) {
            showDay(environment, *window, *page, 0);
        } else if (screen == HistoryScreen::firstDay) {
            // With 5 rows this selects row 4, the earliest day of the oldest year.
            showDay(environment, *window, *page, rows - 1);
        } else if (screen == HistoryScreen::deleteFailed) {
            showDay(environment, *window, *page, 0);
            page->confirmDeleteSelected();
            if (QMessageBox* confirmation = page->deleteConfirmation()) {
                // The button is found by its object name and clicked from code, so the deletion
                // runs as if the user had confirmed it and the page shows what follows from the
                // refusal.
                confirmation->findChild<QPushButton*>(QStringLiteral("delete"))->click();
            }
        }
        return window;
    };
}

} // namespace tallyfern::ui
