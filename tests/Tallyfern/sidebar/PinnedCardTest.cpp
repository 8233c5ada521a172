// A dashboard's widget pinned to the sidebar: a click that opens no popover selects the row the
// card stands on.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/dashboard/SidebarDashboardCard.h"
#include "Tallyfern/dashboard/WidgetContentView.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QApplication>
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
};

TALLYFERN_WIDGET_TEST(PinnedCardTest)
#include "PinnedCardTest.moc"
