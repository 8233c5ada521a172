// A dashboard's widget pinned to the sidebar: a click that opens no popover selects the row the
// card stands on, and the popover a click does open shows all of its text.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/dashboard/SidebarDashboardCard.h"
#include "Tallyfern/dashboard/WidgetContentView.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/sidebar/SidebarView.h"
#include "Tallyfern/widgets/ProjectionWidgetViews.h"
#include "Tallyfern/widgets/WidgetViewKit.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace tallyfern;

namespace {

// Pins the dashboard's first widget of the type.
void pin(ScenarioStore& store, const char* type) {
    Dashboard dashboard = store.nonFolderDashboards().front();
    for (const DashboardWidget& widget : store.widgetsFor(dashboard.dashboardId)) {
        if (widget.type == type) {
            dashboard.pinnedWidgetId = widget.widgetId;
        }
    }
    QVERIFY(dashboard.pinnedWidgetId);
    store.updateDashboard(dashboard);
}

} // namespace

class PinnedCardTest : public QObject {
    Q_OBJECT

private slots:
    // A new document has no account: its pinned net worth or available cash shows a hint, and a
    // click on it opens nothing, so it selects the dashboard as a click on the row does.
    void aClickThatOpensNothingSelectsTheRow_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("net worth") << "netWorth";
        QTest::newRow("available cash") << "availableCash";
    }
    void aClickThatOpensNothingSelectsTheRow() {
        QFETCH(QString, type);
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ScenarioStore& store = document->store();
        const bool onDashboard = [&] {
            for (const DashboardWidget& widget :
                 store.widgetsFor(store.nonFolderDashboards().front().dashboardId)) {
                if (widget.type == type.toStdString()) {
                    return true;
                }
            }
            return false;
        }();
        if (!onDashboard) {
            QSKIP("the new document's dashboard has no such widget");
        }
        pin(store, type.toLatin1().constData());
        ui::DocumentWindow& window = document->window();
        window.resize(1000, 700);
        window.show();
        testing::AppFixture::settle();
        window.windowState().setSidebarSelection(
            SidebarSelection::folder(store.folders().front().folderId));
        testing::AppFixture::settle();

        auto* sidebar = window.findChild<ui::SidebarView*>();
        QVERIFY(sidebar);
        QCOMPARE(sidebar->pinnedCards().size(), 1);
        ui::SidebarDashboardCard* card = sidebar->pinnedCards().front();
        QWidget* kind = card->content()->kindView();
        QVERIFY(kind && kind->isVisible());
        QWidget* viewport = sidebar->list()->viewport();
        const QPoint onCard = kind->mapTo(viewport, kind->rect().center());
        QWidget* hit = viewport->childAt(onCard);
        QVERIFY(hit);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(viewport, onCard));
        testing::AppFixture::settle();
        QVERIFY(!QApplication::activePopupWidget());
        const auto& selection = window.windowState().sidebarSelection();
        QVERIFY(selection && selection->isDashboard());
        QCOMPARE(selection->id, store.nonFolderDashboards().front().dashboardId);
    }

    // The income buffer's breakdown shows every line of its text whole, at the popover's width.
    void theIncomeBufferPopoverShowsItsTextWhole() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        window.resize(1320, 820);
        window.show();
        testing::AppFixture::settle();
        app.runQueuedWork(3, true);
        testing::AppFixture::settle();
        ui::IncomeBufferWidgetView* buffer = nullptr;
        for (auto* view : window.findChildren<ui::IncomeBufferWidgetView*>()) {
            if (view->isVisible() && view->showing() == ui::KindViewBase::Showing::content) {
                buffer = view;
            }
        }
        QVERIFY(buffer);
        QWidget* popover = buffer->openPopover();
        QVERIFY(popover);
        testing::AppFixture::settle();
        if (!qEnvironmentVariableIsEmpty("TALLYFERN_GRAB")) {
            popover->grab().save(qEnvironmentVariable("TALLYFERN_GRAB"));
        }
        for (QLabel* label : popover->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->isVisible()) {
                continue;
            }
            const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : label->sizeHint().height();
            QVERIFY2(label->height() >= needed,
                     qPrintable(label->text() + QStringLiteral(": %1 of %2 high")
                                                    .arg(label->height())
                                                    .arg(needed)));
            if (!label->wordWrap()) {
                QVERIFY2(label->width() >= label->sizeHint().width(),
                         qPrintable(label->text() + QStringLiteral(": %1 of %2 wide")
                                                        .arg(label->width())
                                                        .arg(label->sizeHint().width())));
            }
            QVERIFY2(popover->rect().contains(
                         QRect(label->mapTo(popover, QPoint(0, 0)), label->size())),
                     qPrintable(label->text() + QStringLiteral(": outside the popover")));
        }
        popover->close();
    }
};

TALLYFERN_WIDGET_TEST(PinnedCardTest)
#include "PinnedCardTest.moc"
