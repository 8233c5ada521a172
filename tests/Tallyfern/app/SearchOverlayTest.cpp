#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/app/SearchOverlay.h"
#include "Tallyfern/document/logic/DocumentActionRelay.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>

using namespace tallyfern;

// The search overlay's drawn result list, on a window of its own.
class SearchOverlayTest : public QObject {
    Q_OBJECT

private slots:
    // A click on a drawn row chooses that row's item; the list is as tall as its rows until it
    // reaches its cap, and then scrolls to keep the selection in view.
    void clickingARowChoosesItsItemAndTheListScrollsPastItsCap() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ScenarioStore& store = document->store();
        const std::string accounts = store.folders()[1].folderId;
        for (int i = 0; i < 12; ++i) {
            store.insertItem(Item::make(accounts, "Account " + std::to_string(100 + i),
                                        ItemSubtype::checking));
        }
        ui::DocumentWindow& window = document->window();
        window.show();
        testing::AppFixture::settle();
        window.relay().toggle(DocumentActionRelay::Flag::search);
        ui::SearchOverlay* search = window.searchOverlay();
        QListView* list = search->list();

        QTest::keyClicks(search->field(), QStringLiteral("acc"));
        QCOMPARE(list->model()->rowCount(), 12);
        const int rowHeight = list->visualRect(list->model()->index(0, 0)).height();
        QVERIFY(rowHeight > 0);
        QVERIFY(list->height() < 12 * rowHeight); // capped
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        for (int i = 0; i < 11; ++i) {
            QTest::keyClick(search->field(), Qt::Key_Down);
        }
        QCOMPARE(list->currentIndex().row(), 11);
        // The selected row shows whole, its trailing side too, beside the scroll bar.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));

        const auto retype = [&](const QString& text) {
            QTest::keyClick(search->field(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(search->field(), text);
        };
        retype(QStringLiteral("105"));
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->height(), rowHeight + 4); // as tall as its one row
        retype(QStringLiteral("acc"));
        QCOMPARE(list->model()->rowCount(), 12);

        std::optional<std::string> chosen;
        search->setSelectHandler([&](const Item& item) { chosen = item.name; });
        const QModelIndex third = list->model()->index(2, 0);
        QCOMPARE(third.data().toString(), QStringLiteral("Account 102"));
        list->scrollTo(third);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(third).center());
        QCOMPARE(chosen, std::optional<std::string>("Account 102"));
        QVERIFY(!search->isVisible());
    }
};

TALLYFERN_WIDGET_TEST(SearchOverlayTest)
#include "SearchOverlayTest.moc"
