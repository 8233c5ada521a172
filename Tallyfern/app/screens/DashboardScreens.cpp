/*
 * Prepares the dashboard pictures by opening a priced sample document and bringing its window into
 * the state a screen asks for. The public function only wraps the screen's name in a callable; the
 * work happens when the renderer calls it with an environment. Data changes go through store
 * writes, while sheets and popovers are opened through the dashboard page and their fields are
 * edited as if by keyboard. Between such steps pending events are delivered, since pages and
 * editors are looked up as child widgets and must exist by then. The result is the document
 * window, except for the two popover screens, which return the popover alone.
 */
#include "Tallyfern/app/screens/DashboardScreens.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/AmountStepper.h"
#include "Tallyfern/dashboard/AssumptionPopover.h"
#include "Tallyfern/dashboard/DashboardPage.h"
#include "Tallyfern/dashboard/DashboardSheets.h"
#include "Tallyfern/dashboard/logic/DashboardEditorSheetModel.h"
#include "Tallyfern/dashboard/logic/DashboardEdits.h"
#include "Tallyfern/widgets/WidgetConfigEditors.h"
#include "Tallyfern/widgets/logic/WidgetDefinition.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/WindowState.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace tallyfern::ui {
namespace {

// One pass may post further events, such as layout and paint requests, so several are made. A pass
// ends when nothing is pending or after about 50 ms, so the whole takes about a quarter of a
// second at most and often far less.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// Returns null only when the sample window cannot be opened. When there is no dashboard or no
// dashboard page, the window is returned as it stands.
QWidget* showDashboard(ScreenshotEnvironment& environment, DashboardScreen screen) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    // The first-window screen keeps the size the window opened at, which is what it is meant to
    // show; the others get one fixed size so that their pictures are comparable.
    if (screen != DashboardScreen::firstWindow) {
        window->resize(1320, 820);
    }
    ScenarioStore& store = window->session().store();
    // This list is a copy taken before any write below, so it does not show a dashboard inserted
    // later or a changed layout; its ids stay usable.
    const auto dashboards = store.nonFolderDashboards();
    if (dashboards.empty()) {
        return window;
    }
    if (screen == DashboardScreen::empty) {
        applyStoreWrites(store, {DashboardWrite::InsertDashboard{Dashboard::make(
                                    std::nullopt, "Travel", SymbolSetting::airplane,
                                    ColorSetting::teal, DashboardLayout::standard, 6, 1,
                                    std::nullopt, {})}});
        // The store is asked again because the list above was copied before the insert. The new
        // dashboard is taken to be the last one.
        window->windowState().setSidebarSelection(
            SidebarSelection::dashboard(store.nonFolderDashboards().back().dashboardId));
        settle();
        return window;
    }
    // The layout is changed through the settings sheet's own model, which turns the edit into
    // store writes. This happens before the dashboard is selected, so it is shown in the new
    // layout from the start.
    if (screen == DashboardScreen::comfortable) {
        DashboardEditorSheetModel editor(dashboards.front());
        editor.layout = DashboardLayout::comfortable;
        applyStoreWrites(store, *editor.saveWrites());
    }
    window->windowState().setSidebarSelection(
        SidebarSelection::dashboard(dashboards.front().dashboardId));
    settle();
    // Looked up only after the selection has settled.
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
    } else if (screen == DashboardScreen::whatIf || screen == DashboardScreen::whatIfRefused) {
        // The popover alone, as it opens under the what-if button with an amount entered.
        AssumptionPopover* popover = page->openWhatIf(page->whatIfButton());
        // The same amounts go to the page and to the separate popover built below, so both agree:
        // 1500 of income and -5000 of debt.
        Assumptions amounts;
        amounts.income = 1500;
        amounts.debt = -5000;
        page->updateAssumptions(amounts);
        popover->deleteLater();
        auto* shown = new AssumptionPopover(amounts, store.currency());
        // Without a parent and with plain widget flags, this copy is an ordinary window rather
        // than a popup that closes when focus moves, so it can be returned and captured by itself.
        shown->setWindowFlags(Qt::Widget);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->show();
        if (screen == DashboardScreen::whatIfRefused) {
            // As typed, so that the field reads it and refuses it.
            QLineEdit* field = shown->stepper(QStringLiteral("Income"))->findChild<QLineEdit*>();
            field->setFocus();
            // Selecting everything first makes the insert replace the amount already in the field
            // instead of adding digits to it.
            field->selectAll();
            // A one followed by sixteen zeros, which is the amount too large for the field.
            field->insert(QStringLiteral("10000000000000000"));
        }
        settle();
        return shown;
    } else if (screen == DashboardScreen::whatIfBadge) {
        // An amount entered in the popover, which is then closed: the amounts reach the cards at
        // once, not after the pause that follows typing.
        AssumptionPopover* popover = page->openWhatIf(page->whatIfButton());
        Assumptions amounts;
        amounts.income = 1500;
        page->updateAssumptions(amounts);
        // The amounts were given to the page beforehand, so closing the popover leaves them in
        // effect, and only the badge and the cards show them.
        if (popover) {
            popover->close();
            popover->deleteLater();
        }
    } else if (screen == DashboardScreen::liveOnly) {
        // A note in the first free cell: a live-only card, dog-eared and dashed today as well.
        if (const WidgetDefinition* notes = WidgetRegistry::definition("notes")) {
            // The plan picks the cell and yields the writes that add the card. The card is then
            // found again by its type, because its text is set by a second write on the stored
            // widget.
            const auto plan = DashboardEdits::addWidget(store, dashboards.front().dashboardId, *notes);
            applyStoreWrites(store, plan.writes);
            for (const DashboardWidget& widget : store.widgetsFor(dashboards.front().dashboardId)) {
                if (widget.type == "notes") {
                    // The listed widget is const, so a copy is changed and written back whole; its
                    // other fields keep their values.
                    DashboardWidget written = widget;
                    written.notes = "Call the bank about the **mortgage** rate.";
                    applyStoreWrites(store, {DashboardWrite::UpdateWidget{written}});
                }
            }
        }
    } else if (screen == DashboardScreen::editWidget) {
        page->setEditing(true);
        for (const DashboardWidget& widget : store.widgetsFor(dashboards.front().dashboardId)) {
            if (widget.type == "netWorth") {
                page->openEditWidgetSheet(widget);
            }
        }
    } else if (screen == DashboardScreen::editWidgetRefused ||
               screen == DashboardScreen::editWidgetCorrected) {
        page->setEditing(true);
        for (const DashboardWidget& widget : store.widgetsFor(dashboards.front().dashboardId)) {
            if (widget.type == "cash") {
                page->openEditWidgetSheet(widget);
            }
        }
        // Lets the sheet opened above finish building before its editor is looked up inside the
        // page.
        settle();
        if (auto* editor = page->findChild<AvailableCashConfigEditor*>()) {
            // As typed, so that the field reads it and refuses it.
            editor->minimumField()->setFocus();
            editor->minimumField()->selectAll();
            editor->minimumField()->insert(QStringLiteral("1.250,50"));
            // The corrected screen goes through the refused text first, then replaces 1.250,50
            // with 1250.50, so the picture shows the editor recovering from a refusal and not
            // merely holding a good value.
            if (screen == DashboardScreen::editWidgetCorrected) {
                editor->minimumField()->selectAll();
                editor->minimumField()->insert(QStringLiteral("1250.50"));
            }
        }
    } else if (screen == DashboardScreen::editSavingsGoalEmptied) {
        page->setEditing(true);
        // Unlike the other widget screens, this one searches all dashboards. The check for an open
        // sheet stops it after the first savings goal, so a second one does not open another sheet
        // on top.
        for (const auto& dashboard : dashboards) {
            for (const DashboardWidget& widget : store.widgetsFor(dashboard.dashboardId)) {
                if (widget.type == "savingsGoal" && !page->findChild<EditWidgetSheet*>())
                    page->openEditWidgetSheet(widget);
            }
        }
        settle();
        if (auto* editor = page->findChild<SavingsGoalConfigEditor*>()) {
            // Emptied key by key, as a user does.
            AmountField* amount = editor->amountField();
            amount->setFocus();
            // The cursor has to stand at the end, with nothing selected. Backspace removes only
            // what is left of the cursor, so from any other place some text would remain and the
            // loop below would not end.
            amount->end(false);
            while (!amount->text().isEmpty())
                amount->backspace();
        }
    }
    // Delivers the layout and paint events of the last step before the window is captured.
    settle();
    return window;
}

} // namespace

// The screen is captured by value, so the callable can be kept and run long after this call.
std::function<QWidget*(ScreenshotEnvironment&)> dashboardScreen(DashboardScreen screen) {
    return [screen](ScreenshotEnvironment& environment) {
        return showDashboard(environment, screen);
    };
}

} // namespace tallyfern::ui
