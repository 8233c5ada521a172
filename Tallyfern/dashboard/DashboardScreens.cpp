/*
 * Brings a live document window to a requested dashboard state, ready to be captured as a
 * screenshot. A sample document is opened, a stored layout change is written before the dashboard
 * is selected, and edit mode or a sheet is entered afterwards through the page's own actions,
 * since these need the page to exist.
 */
#include "Tallyfern/dashboard/DashboardScreens.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/logic/DocumentSession.h"
#include "Tallyfern/app/logic/WindowState.h"
#include "Tallyfern/dashboard/DashboardPage.h"
#include "Tallyfern/dashboard/DashboardSheets.h"
#include "Tallyfern/dashboard/logic/DashboardEditorSheetModel.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>

namespace tallyfern::ui {
namespace {

// Handling one event can queue others, so several passes are made; each stops picking up events
// after 50 ms, which keeps the wait bounded.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

QWidget* showDashboard(ScreenshotEnvironment& environment, DashboardScreen screen) {
    DocumentWindow* window = environment.controller.newSampleDocument();
    if (!window) {
        return nullptr;
    }
    window->resize(1320, 820);
    ScenarioStore& store = window->session().store();
    const auto dashboards = store.nonFolderDashboards();
    // With nothing to select, the window is still returned as it opened; null is kept for a
    // document that could not be created.
    if (dashboards.empty()) {
        return window;
    }
    if (screen == DashboardScreen::comfortable) {
        DashboardEditorSheetModel editor(dashboards.front());
        editor.layout = DashboardLayout::comfortable;
        applyStoreWrites(store, *editor.saveWrites());
    }
    window->windowState().setSidebarSelection(
        SidebarSelection::dashboard(dashboards.front().dashboardId));
    settle();
    auto* page = window->findChild<DashboardPage*>();
    if (!page) {
        return window;
    }
    if (screen == DashboardScreen::editing) {
        page->setEditing(true);
    } else if (screen == DashboardScreen::addWidget) {
        page->setEditing(true);
        page->openAddWidgetSheet({4, 3});
    } else if (screen == DashboardScreen::editor) {
        page->openSettingsSheet();
    }
    settle();
    return window;
}

} // namespace

std::function<QWidget*(ScreenshotEnvironment&)> dashboardScreen(DashboardScreen screen) {
    // The screen is captured by value, so the returned function can run after this call has ended.
    return [screen](ScreenshotEnvironment& environment) {
        return showDashboard(environment, screen);
    };
}

} // namespace tallyfern::ui
