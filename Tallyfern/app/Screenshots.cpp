#include "Tallyfern/app/Screenshots.h"

#include "Model/Records/Item.h"
#include "Model/Store/PackageDisk.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/DocumentAlerts.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/SearchOverlay.h"
#include "Tallyfern/app/WelcomeWindow.h"
#include "Tallyfern/app/screens/DashboardScreens.h"
#include "Tallyfern/app/screens/FolderScreens.h"
#include "Tallyfern/app/screens/HistoryScreens.h"
#include "Tallyfern/app/screens/ImportScreens.h"
#include "Tallyfern/app/screens/ItemScreens.h"
#include "Tallyfern/app/screens/NoticesScreens.h"
#include "Tallyfern/app/screens/ReportScreens.h"
#include "Tallyfern/app/screens/ReviewScreens.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/app/screens/SettingsScreens.h"
#include "Tallyfern/app/screens/TaxImportScreens.h"
#include "Tallyfern/app/screens/TaxScreens.h"
#include "Tallyfern/app/screens/WidgetScreens.h"
#include "Tallyfern/calculators/SplitCalculatorPanel.h"
#include "Tallyfern/calculators/SplitCalculatorView.h"
#include "Tallyfern/calculators/logic/SplitCalculator.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentGallery.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/SheetFrame.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/logic/FolderActions.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QTabBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <set>

namespace tallyfern::ui {
namespace {

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// A few items, so the search and the inspector have something to show.
void addItems(ScenarioStore& store) {
    const auto& folders = store.folders();
    if (folders.size() < 4) {
        return;
    }
    store.insertItem(Item::make(folders[1].folderId, "Checking Account", ItemSubtype::checking));
    store.insertItem(
        Item::make(folders[1].folderId, "Brokerage Account", ItemSubtype::brokerageCash));
    store.insertItem(Item::make(folders[3].folderId, "Apple", ItemSubtype::stock, std::nullopt,
                                std::string("aapl")));
    store.insertItem(Item::make(folders[0].folderId, "Salary", ItemSubtype::salary));
}

DocumentWindow* documentWithItems(ScreenshotEnvironment& environment) {
    DocumentWindow* window = environment.controller.newDocument();
    addItems(window->session().store());
    settle();
    return window;
}

// The window with the dialog it shows drawn over it; `focus` is where the dialog went. A sheet
// hangs below the window's menu bar and header; an alert over a sheet is centred on the sheet, as
// Qt places it, so that the sheet's tabs and the field the alert asks about stay in sight.
QPixmap grabWithDialog(QWidget* window, QWidget* dialog, QRect& focus) {
    QPixmap pixmap = window->grab();
    if (dialog && dialog->isVisible()) {
        QPainter painter(&pixmap);
        painter.fillRect(pixmap.rect(), QColor(0, 0, 0, 40));
        const QPixmap sheet = dialog->grab();
        const bool overSheet = qobject_cast<QDialog*>(window) != nullptr;
        const int top = overSheet ? std::max(0, (pixmap.height() - sheet.height()) / 2)
                                  : SheetFrame::kWindowTopMargin;
        focus = QRect(QPoint((pixmap.width() - sheet.width()) / 2, top), sheet.size());
        painter.drawPixmap(focus.topLeft(), sheet);
    }
    return pixmap;
}

// One "x y width height" a line beside the picture (NAME.kind); no file when there are none.
void writeRectangles(const QString& picture, const QString& kind, const QStringList& rects) {
    QFile file(QString(picture).replace(QStringLiteral(".png"), kind));
    if (rects.isEmpty()) {
        file.remove();
    } else if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(rects.join(QString()).toUtf8());
    }
}

// The part of a screen that is meant to be read when a sheet, an alert or the search stands
// over a dimmed window, written beside the picture ("x y width height") for scripts/contrast.
void writeFocus(const QString& picture, QWidget* widget, QRect focus) {
    if (focus.isNull()) {
        if (auto* panel = widget->findChild<QWidget*>(QStringLiteral("searchPanel"));
            panel && panel->isVisible()) {
            focus = QRect(panel->mapTo(widget, QPoint()), panel->size());
        }
    }
    QFile file(QString(picture).replace(QStringLiteral(".png"), QStringLiteral(".focus")));
    if (focus.isNull()) {
        file.remove();
        return;
    }
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QStringLiteral("%1 %2 %3 %4\n")
                       .arg(focus.x())
                       .arg(focus.y())
                       .arg(focus.width())
                       .arg(focus.height())
                       .toUtf8());
    }
}

// Where the application's logo shows (the labels named "appLogo"), one "x y width height" a line
// beside the picture (NAME.skip): scripts/contrast measures text, and a logo is a picture.
void writeLogos(const QString& picture, QWidget* widget) {
    QStringList rects;
    for (QWidget* logo : widget->findChildren<QWidget*>(QStringLiteral("appLogo"))) {
        if (logo->isVisible()) {
            const QRect rect(logo->mapTo(widget, QPoint()), logo->size());
            rects << QStringLiteral("%1 %2 %3 %4\n")
                         .arg(rect.x())
                         .arg(rect.y())
                         .arg(rect.width())
                         .arg(rect.height());
        }
    }
    writeRectangles(picture, QStringLiteral(".skip"), rects);
}

// Where the disabled controls of `root` show, as rectangles of the picture (`offset` is where
// `root` stands in it): a disabled widget whose parent is enabled, a menu's disabled entries, a
// tab bar's disabled tabs. Their text is drawn in the palette's disabled grey on purpose.
void addDisabled(QWidget* root, QPoint offset, QList<QRect>& rects) {
    const auto add = [&](QWidget* widget, QRect rect) {
        rect &= widget->visibleRegion().boundingRect();
        if (!rect.isEmpty()) {
            rects << rect.translated(widget->mapTo(root, QPoint()) + offset);
        }
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!widget->isVisible()) {
            continue;
        }
        if (!widget->isEnabled()) {
            if (widget != root && widget->parentWidget() && widget->parentWidget()->isEnabled()) {
                add(widget, widget->rect());
            }
            continue;
        }
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            for (QAction* action : menu->actions()) {
                if (action->isVisible() && !action->isSeparator() && !action->isEnabled()) {
                    add(menu, menu->actionGeometry(action));
                }
            }
        } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
            for (int tab = 0; tab < bar->count(); ++tab) {
                if (!bar->isTabEnabled(tab)) {
                    add(bar, bar->tabRect(tab));
                }
            }
        }
    }
}

// The disabled controls of the picture (NAME.disabled, one "x y width height" a line): the
// contrast check lets their grey text be, and only theirs.
void writeDisabled(const QString& picture, QWidget* widget, QWidget* dialog, QRect focus) {
    QList<QRect> found;
    addDisabled(widget, QPoint(), found);
    if (dialog && !focus.isNull()) {
        addDisabled(dialog, focus.topLeft(), found);
    }
    QStringList rects;
    for (const QRect& rect : found) {
        rects << QStringLiteral("%1 %2 %3 %4\n")
                     .arg(rect.x())
                     .arg(rect.y())
                     .arg(rect.width())
                     .arg(rect.height());
    }
    writeRectangles(picture, QStringLiteral(".disabled"), rects);
}

// Takes the animations still running to their end (a ring filling, a style's fade), so that a
// picture shows the screen at rest however long building it took; the views they drive then
// repaint.
void finishAnimations() {
    for (int round = 0; round < 3; ++round) {
        QList<QAbstractAnimation*> running;
        const auto collect = [&running](const QObject* root) {
            for (QAbstractAnimation* animation : root->findChildren<QAbstractAnimation*>()) {
                if (animation->state() == QAbstractAnimation::Running &&
                    animation->totalDuration() >= 0) {
                    running << animation;
                }
            }
        };
        collect(qApp);
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            collect(top);
        }
        if (running.isEmpty()) {
            return;
        }
        for (QAbstractAnimation* animation : running) {
            animation->setCurrentTime(animation->totalDuration());
        }
        settle();
    }
}

QWidget* welcomeScreen(ScreenshotEnvironment& environment) {
    environment.controller.showWelcome();
    return environment.controller.welcomeWindow();
}

QWidget* newDocumentScreen(ScreenshotEnvironment& environment) {
    return environment.controller.newDocument();
}

QWidget* searchScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = documentWithItems(environment);
    window->relay().toggle(DocumentActionRelay::Flag::search);
    window->searchOverlay()->field()->setText(QStringLiteral("acc"));
    emit window->searchOverlay()->field()->textEdited(QStringLiteral("acc"));
    return window;
}

QWidget* pinPromptScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = documentWithItems(environment);
    ScenarioStore& store = window->session().store();
    ScenarioInfo info = store.scenario();
    info.pinHash = hashPin("1234");
    store.updateScenario(info);
    window->editGuard().toggleLock();
    return window;
}

QWidget* inspectorScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = documentWithItems(environment);
    const auto folders = window->session().store().folders();
    window->windowState().setSidebarSelection(SidebarSelection::folder(folders[1].folderId));
    window->windowState().setShowInspector(true);
    return window;
}

// The sample household with its expenses open: symbols in the sidebar and before the rows.
DocumentWindow* sampleScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    for (const Folder& folder : window->session().store().folders()) {
        if (folder.name == "Expenses") {
            window->windowState().setSidebarSelection(SidebarSelection::folder(folder.folderId));
        }
    }
    return window;
}

// The Edit menu of the sample household after three expenses were deleted: Undo names the step,
// Redo has nothing to redo.
QWidget* editMenuScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = sampleScreen(environment);
    if (!window) {
        return nullptr;
    }
    window->show();
    settle();
    ScenarioStore& store = window->session().store();
    std::set<std::string> expenses;
    for (const Folder& folder : store.folders()) {
        for (const Item& item : store.itemsIn(folder.folderId)) {
            if (folder.name == "Expenses" && expenses.size() < 3) {
                expenses.insert(item.itemId);
            }
        }
    }
    (void)deleteItems(store, expenses);
    settle();
    QMenuBar* bar = environment.controller.menuBarOf(window);
    for (QAction* action : bar ? bar->actions() : QList<QAction*>()) {
        if (action->text() == QStringLiteral("Edit") && action->menu()) {
            action->menu()->popup(window->mapToGlobal(QPoint(60, 30)));
            return action->menu();
        }
    }
    return nullptr;
}

// The sample at 800 × 600, its expenses open with the first row in the inspector: the smallest
// window a user is likely to work in, where long names and titles must elide, not clip.
QWidget* sampleSmallScreen(ScreenshotEnvironment& environment) {
    auto* window = qobject_cast<DocumentWindow*>(sampleScreen(environment));
    if (!window) {
        return nullptr;
    }
    window->resize(800, 600);
    const auto& selection = window->windowState().sidebarSelection();
    for (const Item& item : window->session().store().items()) {
        if (selection && selection->id && item.folderId == *selection->id) {
            window->windowState().setSelectedItemIds({item.itemId});
            break;
        }
    }
    window->windowState().setShowInspector(true);
    return window;
}

// The sample's dashboard at 800 × 600: the cards keep their least width and the grid scrolls,
// and no figure in them is cut.
QWidget* sampleDashboardSmallScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    window->resize(800, 600);
    return window;
}

// The split calculator's panel over the sample, with an amount split and a remainder row.
QWidget* splitPanelScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    window->relay().toggle(DocumentActionRelay::Flag::splitCalculator);
    settle();
    auto* panel = window->findChild<SplitCalculatorPanel*>();
    if (!panel) {
        return nullptr;
    }
    SplitCalculator& calculator = panel->calculatorView().calculator();
    calculator.newSplit();
    calculator.setTotal(Decimal(2450));
    calculator.removeRow(calculator.rows().back().id);
    calculator.addRow("Groceries", false);
    calculator.setRowPercent(calculator.rows().back().id, Decimal::precise("12.5"));
    calculator.addRow("The rest", true);
    return panel;
}

// The same panel with a row's percent that does not read, typed as a user types it.
QWidget* splitRefusedScreen(ScreenshotEnvironment& environment) {
    auto* panel = qobject_cast<SplitCalculatorPanel*>(splitPanelScreen(environment));
    if (!panel) {
        return nullptr;
    }
    settle();
    if (auto* percent = panel->findChild<QLineEdit*>(QStringLiteral("splitRowPercent"))) {
        typeInto(percent, QStringLiteral("3,0.5"));
    }
    return panel;
}

// The panel with a refused percent closed and shown again: as the user left it, the refused text
// with its reason.
QWidget* splitRefusedShownAgainScreen(ScreenshotEnvironment& environment) {
    auto* panel = qobject_cast<SplitCalculatorPanel*>(splitRefusedScreen(environment));
    if (!panel) {
        return nullptr;
    }
    panel->close();
    settle();
    panel->show();
    settle();
    return panel;
}

// The panel with its total typed over, a character at a time as a user types it, until the text
// is refused, then closed and shown again: as the user left it, the refused text with its reason.
QWidget* splitRefusedTotalShownAgainScreen(ScreenshotEnvironment& environment) {
    auto* panel = qobject_cast<SplitCalculatorPanel*>(splitPanelScreen(environment));
    if (!panel) {
        return nullptr;
    }
    settle();
    QLineEdit* total = panel->calculatorView().totalField();
    total->setFocus();
    total->selectAll();
    for (const QChar typed : QStringLiteral("1200..5")) {
        total->insert(typed);
    }
    panel->close();
    settle();
    panel->show();
    settle();
    return panel;
}

// The same panel with a row's percent refused, as typed in a German interface, and then the total
// typed over: the refused text stays, red, with its reason, and no amount is shown.
QWidget* splitRefusedThenTotalScreen(ScreenshotEnvironment& environment) {
    auto* panel = qobject_cast<SplitCalculatorPanel*>(splitPanelScreen(environment));
    if (!panel) {
        return nullptr;
    }
    settle();
    auto* percent = panel->findChild<QLineEdit*>(QStringLiteral("splitRowPercent"));
    QLineEdit* total = panel->calculatorView().totalField();
    if (percent && total) {
        typeInto(percent, QStringLiteral("25.5"));
        typeInto(total, QStringLiteral("3000"));
    }
    return panel;
}

// The same panel with a row's percent emptied: 0, used and shown in the row's amount and the
// status, with no prompt in the field.
QWidget* splitEmptiedRowScreen(ScreenshotEnvironment& environment) {
    auto* panel = qobject_cast<SplitCalculatorPanel*>(splitPanelScreen(environment));
    if (!panel) {
        return nullptr;
    }
    settle();
    if (auto* percent = panel->findChild<QLineEdit*>(QStringLiteral("splitRowPercent"))) {
        percent->setFocus();
        percent->end(false);
        while (!percent->text().isEmpty()) {
            percent->backspace();
        }
    }
    return panel;
}

// The same panel with its "Save As" prompt open and a name typed.
QWidget* splitSaveAsScreen(ScreenshotEnvironment& environment) {
    auto* panel = qobject_cast<SplitCalculatorPanel*>(splitPanelScreen(environment));
    if (!panel) {
        return nullptr;
    }
    panel->calculatorView().promptSaveAs();
    if (auto* name = panel->calculatorView().saveAsPrompt()->findChild<QLineEdit*>()) {
        name->setText(QStringLiteral("Monthly budget"));
    }
    return panel;
}

QWidget* componentsScreen(ScreenshotEnvironment&) {
    auto* gallery = new ComponentGallery;
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    gallery->resize(gallery->sizeHint());
    gallery->show();
    return gallery;
}

// A document window with one of the document boxes over it.
std::function<QWidget*(ScreenshotEnvironment&)> documentAlertScreen(const char* which) {
    return [which](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = documentWithItems(environment);
        const QString kind = QString::fromLatin1(which);
        std::unique_ptr<QMessageBox> box;
        if (kind == QLatin1String("failed-save")) {
            box = DocumentAlerts::failedSave(
                window,
                {"Error", "The document “Household” could not be saved.",
                 "Tallyfern could not write “/home/ann/Documents/Household.tallyfern”: "
                 "Permission denied.",
                 "The document could not be saved.\n/home/ann/Documents/.Household.tallyfern."
                 "saving/scenario.plist"},
                true);
        } else if (kind == QLatin1String("place-taken")) {
            // Another program took the name while the document was aside: the longest of the
            // save failures, naming where the document is now.
            const std::filesystem::path path = "/home/ann/Documents/Household.tallyfern";
            box = DocumentAlerts::failedSave(
                window,
                DocumentMessages::saveFailure(
                    "Household", path,
                    std::make_exception_ptr(
                        PackageIOError(PackageIOError::Kind::placeTaken, path,
                                       std::make_error_code(std::errc::file_exists),
                                       {{PackageIOError::Misplaced::What::document,
                                         "/home/ann/Documents/.Household.tallyfern.replaced"}}))),
                false);
        } else if (kind == QLatin1String("replace")) {
            box = DocumentAlerts::replace(
                window, DocumentMessages::replaceQuestion("/home/ann/Documents/Household.tallyfern"));
        } else if (kind == QLatin1String("replace-refused")) {
            box = DocumentAlerts::failedSave(
                window, DocumentMessages::replaceRefused("/home/ann/Documents/Household.tallyfern"),
                false);
        } else if (kind == QLatin1String("open-elsewhere")) {
            box = DocumentAlerts::openElsewhere(window, QStringLiteral("Household"));
        } else if (kind == QLatin1String("recovered")) {
            box = DocumentAlerts::recovered(window, 2);
        } else if (kind == QLatin1String("revert")) {
            box = DocumentAlerts::revert(window, QStringLiteral("Household"));
        } else if (kind == QLatin1String("conflict-copy-stays")) {
            const auto text = DocumentMessages::conflictCopyStays(
                "/media/ann/USB/Household (conflicted copy 2026-12-13).tallyfern", {});
            box = DocumentAlerts::alert(window, QString::fromStdString(text.title),
                                        QString::fromStdString(text.text),
                                        QString::fromStdString(text.informative),
                                        QString::fromStdString(text.details));
        } else {
            box = DocumentAlerts::alert(
                window, QStringLiteral("Error"),
                QStringLiteral("The document “Household” could not be opened."),
                QStringLiteral("It is damaged, and cannot be read."),
                QStringLiteral("missing bplist00 header\n/home/ann/Documents/Household.tallyfern"));
        }
        QMessageBox* shown = box.release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->open();
        return window;
    };
}

} // namespace

// One line per screen, so that screens added side by side merge cleanly.
const std::vector<NamedScreen>& screenshotTable() {
    // clang-format off
    static const std::vector<NamedScreen> table = {
        {"welcome", welcomeScreen},
        {"alert-failed-save", documentAlertScreen("failed-save")},
        {"alert-open-elsewhere", documentAlertScreen("open-elsewhere")},
        {"alert-place-taken", documentAlertScreen("place-taken")},
        {"alert-replace", documentAlertScreen("replace")},
        {"alert-replace-refused", documentAlertScreen("replace-refused")},
        {"alert-recovered", documentAlertScreen("recovered")},
        {"alert-revert", documentAlertScreen("revert")},
        {"alert-damaged", documentAlertScreen("damaged")},
        {"alert-conflict-copy-stays", documentAlertScreen("conflict-copy-stays")},
        {"new-document", newDocumentScreen},
        {"search", searchScreen},
        {"pin-prompt", pinPromptScreen},
        {"inspector", inspectorScreen},
        {"sample", sampleScreen},
        {"sample-800x600", sampleSmallScreen},
        {"dashboard-800x600", sampleDashboardSmallScreen},
        {"components", componentsScreen},
        {"edit-menu", editMenuScreen},
        {"split-panel", splitPanelScreen},
        {"split-panel-save-as", splitSaveAsScreen},
        {"split-panel-refused", splitRefusedScreen},
        {"split-panel-refused-shown-again", splitRefusedShownAgainScreen},
        {"split-panel-refused-total-shown-again", splitRefusedTotalShownAgainScreen},
        {"split-panel-emptied-row", splitEmptiedRowScreen},
        {"folder-income-table", sampleFolderScreen("Income", FolderDisplayMode::table)},
        {"folder-income-cards", sampleFolderScreen("Income", FolderDisplayMode::card)},
        {"folder-expenses-table", sampleFolderScreen("Expenses", FolderDisplayMode::table)},
        {"folder-expenses-cards", sampleFolderScreen("Expenses", FolderDisplayMode::card)},
        {"folder-accounts-table", sampleFolderScreen("Accounts", FolderDisplayMode::table)},
        {"folder-accounts-cards", sampleFolderScreen("Accounts", FolderDisplayMode::card)},
        {"folder-investments-table", sampleFolderScreen("Investments", FolderDisplayMode::table)},
        {"folder-investments-cards", sampleFolderScreen("Investments", FolderDisplayMode::card)},
        {"folder-retirement-table", sampleFolderScreen("Retirement", FolderDisplayMode::table)},
        {"folder-retirement-cards", sampleFolderScreen("Retirement", FolderDisplayMode::card)},
        {"folder-empty", emptyFolderScreen},
        {"folder-nav-sheet", sampleHoldingSheetScreen("nav")},
        {"folder-reallocation-sheet", sampleHoldingSheetScreen("reallocate")},
        {"folder-reallocation-priced", sampleHoldingSheetScreen("reallocate-priced")},
        {"folder-expenses-badges", sampleTaggedExpensesScreen()},
        {"folder-expenses-log", sampleExpenseLogScreen},
        {"folder-editor", sampleFolderEditorScreen("settings")},
        {"folder-editor-symbols", sampleFolderEditorScreen("symbols")},
        {"folder-editor-colors", sampleFolderEditorScreen("colors")},
        {"folder-editor-tax", sampleFolderEditorScreen("tax")},
        {"item-account", itemDetailScreen(ItemSubtype::checking)},
        {"item-expense-log", itemDetailScreen(ItemSubtype::expenseLog)},
        {"item-expense-log-refused", expenseLogRefusedScreen({1400, 900})},
        {"item-expense-log-refused-1024x768", expenseLogRefusedScreen({1024, 768}), {1024, 768}},
        {"item-holdings-refused", holdingsRefusedScreen},
        {"item-holdings-reopened", holdingsReopenedScreen},
        {"item-contribution-refused", contributionRefusedScreen},
        {"item-interest-rate-refused", interestRateRefusedScreen},
        {"item-salary", itemDetailScreen(ItemSubtype::salary)},
        {"item-stock-overview", itemDetailScreen(ItemSubtype::stock, InvestmentTab::overview)},
        {"item-stock-tax", itemDetailScreen(ItemSubtype::stock, InvestmentTab::tax)},
        {"item-stock-shares", itemDetailScreen(ItemSubtype::stock, InvestmentTab::shares)},
        {"item-stock-buy", shareSheetScreen("buy")},
        {"item-stock-split", shareSheetScreen("split")},
        {"item-payment-editor", paymentEditorScreen},
        {"item-window", itemWindowScreen},
        {"item-payment-editor-yearly", paymentEditorYearlyScreen},
        {"item-payment-editor-switched-refused", paymentEditorSwitchedRefusedScreen},
        {"new-item-categories", newItemSheetScreen(0)},
        {"new-item-investments", newItemSheetScreen(1)},
        {"new-item-stock", newItemSheetScreen(2)},
        {"new-item-checking", newItemSheetScreen(3)},
        {"new-item-expense", newItemSheetScreen(4)},
        {"new-item-ticker-found", newItemTickerFoundScreen},
        {"new-item-expense-quantity-price", newItemQuantityPriceScreen},
        {"dashboard-widgets", sampleWidgetsScreen},
        {"dashboard-widgets-empty", emptyWidgetsScreen},
        {"dashboard-standard", dashboardScreen(DashboardScreen::standard)},
        {"dashboard-comfortable", dashboardScreen(DashboardScreen::comfortable)},
        {"dashboard-edit", dashboardScreen(DashboardScreen::editing)},
        {"dashboard-add-widget", dashboardScreen(DashboardScreen::addWidget)},
        {"dashboard-editor", dashboardScreen(DashboardScreen::editor)},
        {"dashboard-empty", dashboardScreen(DashboardScreen::empty)},
        {"dashboard-edit-widget", dashboardScreen(DashboardScreen::editWidget)},
        {"dashboard-edit-widget-refused", dashboardScreen(DashboardScreen::editWidgetRefused)},
        {"dashboard-edit-widget-corrected", dashboardScreen(DashboardScreen::editWidgetCorrected)},
        {"dashboard-edit-savings-goal-emptied", dashboardScreen(DashboardScreen::editSavingsGoalEmptied)},
        {"dashboard-what-if", dashboardScreen(DashboardScreen::whatIf)},
        {"dashboard-what-if-refused", dashboardScreen(DashboardScreen::whatIfRefused)},
        {"dashboard-what-if-badge", dashboardScreen(DashboardScreen::whatIfBadge)},
        {"dashboard-live-only", dashboardScreen(DashboardScreen::liveOnly)},
        {"dashboard-first-window", dashboardScreen(DashboardScreen::firstWindow)},
        {"dashboard-first-window-1024x768", dashboardScreen(DashboardScreen::firstWindow), {1024, 768}},
        {"settings-currency", settingsSheetScreen("currency")},
        {"settings-currency-alert", settingsSheetScreen("currency-alert")},
        {"settings-display", settingsSheetScreen("display")},
        {"settings-edit-rules", settingsSheetScreen("edit-rules")},
        {"settings-edit-rules-pin", settingsSheetScreen("edit-rules-pin")},
        {"tags-categories", tagSheetScreen("categories")},
        {"tags-owners", tagSheetScreen("owners")},
        {"tags-subtype", tagSheetScreen("subtype")},
        {"tags-editor", tagSheetScreen("editor")},
        {"tags-editor-clash", tagSheetScreen("editor-clash")},
        {"tax-us", taxSheetScreen("us")},
        {"tax-us-rates", taxSheetScreen("us-rates")},
        {"tax-custom", taxSheetScreen("custom")},
        {"tax-custom-lower", taxSheetScreen("custom-lower")},
        {"tax-custom-empty", taxSheetScreen("custom-empty")},
        {"tax-custom-refused", taxSheetScreen("custom-refused")},
        {"tax-custom-bracket-refused", taxSheetScreen("custom-bracket-refused")},
        {"tax-validation", taxSheetScreen("validation")},
        {"statement-print", statementPrintScreen},
        {"history-year", historyScreen(HistoryScreen::year)},
        {"history-day", historyScreen(HistoryScreen::day)},
        {"history-first-day", historyScreen(HistoryScreen::firstDay)},
        {"history-today", historyScreen(HistoryScreen::today)},
        {"history-empty", historyScreen(HistoryScreen::empty)},
        {"history-first-window", historyScreen(HistoryScreen::firstWindow)},
        {"history-first-window-1024x768", historyScreen(HistoryScreen::firstWindow), {1024, 768}},
        {"history-day-first-window", historyScreen(HistoryScreen::firstWindowDay)},
        {"history-day-first-window-1024x768", historyScreen(HistoryScreen::firstWindowDay), {1024, 768}},
        {"history-delete-failed", historyScreen(HistoryScreen::deleteFailed)},
        {"notices-dividends", noticesScreen(NoticeType::dividendChange)},
        {"notices-bills", noticesScreen(NoticeType::billDue)},
        {"notices-transfers", noticesScreen(NoticeType::transferDue)},
        {"notices-balances", noticesScreen(NoticeType::balanceUpdate)},
        {"notices-approve-dividend", noticeApprovalScreen(NoticeType::dividendChange)},
        {"notices-approve-transfer", noticeApprovalScreen(NoticeType::transferDue)},
        {"review-staging", statementReviewScreen("staging")},
        {"review-staged", statementReviewScreen("staged")},
        {"review-mapping", statementReviewScreen("mapping")},
        {"review-mapping-summary", statementReviewScreen("mapping-summary")},
        {"review-mapped", statementReviewScreen("mapped")},
        {"review-error", statementReviewScreen("error")},
        {"review-results", statementReviewScreen("results")},
        {"review-left-out", statementReviewScreen("left-out")},
        {"review-add-new", statementReviewScreen("add-new")},
        {"review-add-existing", statementReviewScreen("add-existing")},
        {"import-expenses-file", expenseImportScreen("file")},
        {"import-expenses-confirm", expenseImportScreen("confirm")},
        {"import-expenses-done", expenseImportScreen("done")},
        {"import-expenses-no-folder", noFolderSelectedScreen},
        {"import-snapshots-file", snapshotImportScreen("file")},
        {"import-snapshots-confirm", snapshotImportScreen("confirm")},
        {"import-snapshots-importing", snapshotImportScreen("importing")},
        {"import-snapshots-done", snapshotImportScreen("done")},
        {"import-snapshots-error", snapshotImportScreen("error")},
        {"import-snapshots-unwritable", snapshotImportScreen("unwritable")},
        {"import-tax-classifications-file", taxClassificationImportScreen("file")},
        {"import-tax-classifications", taxClassificationImportScreen("")},
        {"import-tax-lots-file", taxLotImportScreen("file")},
        {"import-tax-lots", taxLotImportScreen("")},
        {"import-tax-lots-open", taxLotImportScreen("open")},
        // Figures and days in a German interface, on a desktop and on a small laptop.
        {"folder-expenses-table-de", sampleFolderScreen("Expenses", FolderDisplayMode::table), {1920, 1200}, "de_DE"},
        {"folder-investments-table-de", sampleFolderScreen("Investments", FolderDisplayMode::table), {1920, 1200}, "de_DE"},
        {"folder-investments-table-de-1024x768", sampleFolderScreen("Investments", FolderDisplayMode::table), {1024, 768}, "de_DE"},
        {"folder-investments-cards-de", sampleFolderScreen("Investments", FolderDisplayMode::card), {1920, 1200}, "de_DE"},
        {"item-salary-de", itemDetailScreen(ItemSubtype::salary), {1920, 1200}, "de_DE"},
        {"item-stock-shares-de", itemDetailScreen(ItemSubtype::stock, InvestmentTab::shares), {1920, 1200}, "de_DE"},
        {"item-stock-buy-de", shareSheetScreen("buy"), {1920, 1200}, "de_DE"},
        {"new-item-expense-switched-refused-de", newItemSwitchedRefusedScreen, {1920, 1200}, "de_DE"},
        {"item-payment-editor-switched-refused-de", paymentEditorSwitchedRefusedScreen, {1920, 1200}, "de_DE"},
        {"split-panel-refused-then-total-de", splitRefusedThenTotalScreen, {1920, 1200}, "de_DE"},
        {"history-day-de", historyScreen(HistoryScreen::day), {1920, 1200}, "de_DE"},
        {"history-day-first-window-de-1024x768", historyScreen(HistoryScreen::firstWindowDay), {1024, 768}, "de_DE"},
        {"dashboard-standard-de", dashboardScreen(DashboardScreen::standard), {1920, 1200}, "de_DE"},
    };
    // clang-format on
    return table;
}

namespace {

// The interface's locale of one screen, set while it is built and taken.
class ScreenLocale {
public:
    explicit ScreenLocale(const QString& name) {
        if (!name.isEmpty()) {
            QLocale::setDefault(QLocale(name));
        }
    }
    ~ScreenLocale() { QLocale::setDefault(m_before); }
    ScreenLocale(const ScreenLocale&) = delete;
    ScreenLocale& operator=(const ScreenLocale&) = delete;

private:
    QLocale m_before;
};

} // namespace

void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    field->insert(text);
}

bool settleScreenUntil(ScreenshotEnvironment& environment, const std::function<bool()>& done) {
    constexpr int kLongestWaitMs = 10000;
    QElapsedTimer waited;
    waited.start();
    bool held = done();
    while (!held && waited.elapsed() < kLongestWaitMs) {
        if (environment.runQueuedWork) {
            environment.runQueuedWork();
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        held = done();
        if (!held && !environment.runQueuedWork) {
            QThread::msleep(5); // the work runs on its own threads
        }
    }
    settle();
    return held;
}

void holdScreensStill() {
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    // Menus and tooltips appear at once rather than fading or rolling in on a timer.
    QApplication::setEffectEnabled(Qt::UI_General, false);
}

bool captureScreen(QWidget* widget, const QString& file) {
    finishAnimations();
    QWidget* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != widget && top->isVisible() && top->isWindow() &&
            top->windowModality() != Qt::NonModal) {
            dialog = top;
        }
    }
    QRect focus;
    if (!grabWithDialog(widget, dialog, focus).save(file)) {
        return false;
    }
    writeFocus(file, widget, focus);
    writeLogos(file, widget);
    writeDisabled(file, widget, dialog, focus);
    return true;
}

int renderScreenshots(const QString& name, const QString& folder,
                      ScreenshotEnvironment& environment) {
    QDir().mkpath(folder);
    environment.folder = folder;
    environment.awaitBackgroundWork = true;
    holdScreensStill();
    int rendered = 0;
    bool named = false;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize here = primary ? primary->size() : QSize();
    for (const NamedScreen& screen : screenshotTable()) {
        if (name != QLatin1String("all") && screen.name != name) {
            continue;
        }
        named = true;
        if (screen.screen != here) {
            continue; // taken in the run on its own screen
        }
        const ScreenLocale locale(screen.locale);
        QWidget* widget = screen.render(environment);
        settleQuotes(environment);
        if (!widget) {
            std::fprintf(stderr, "screenshot %s: nothing to capture\n", qPrintable(screen.name));
            return 1;
        }
        const QString file = folder + QLatin1Char('/') + screen.name + QStringLiteral(".png");
        if (!captureScreen(widget, file)) {
            std::fprintf(stderr, "screenshot %s: cannot write %s\n", qPrintable(screen.name),
                         qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
        ++rendered;
        // Each screen starts from a clean slate.
        for (DocumentWindow* window : environment.controller.windows()) {
            window->session().setAutosaveHandler(nullptr);
            window->setCloseGuard(nullptr);
            window->hide();
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            top->hide();
        }
        settle();
    }
    if (!named) {
        std::fprintf(stderr, "No screen named %s\n", qPrintable(name));
        return 2;
    }
    return 0;
}

} // namespace tallyfern::ui
