#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Defaults.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/SearchOverlay.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/DocumentActionRelay.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderCard.h"
#include "Tallyfern/folder/FolderCardGrid.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/logic/FolderCustomization.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

using namespace tallyfern;

// The item the inspector shows is drawn selected in its folder's table or cards, however it was
// chosen, and stays so when the list gives up the keyboard focus.
class SelectionHighlightTest : public QObject {
    Q_OBJECT

private:
    static bool near(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <
               24;
    }

    // Whether the item's row or card shows the selection colour where the list draws it: the
    // row's leading edge, the card's border.
    static bool drawnSelected(ui::FolderPage& page, const std::string& itemId) {
        if (ui::FolderItemTable* table = page.table(); table && table->isVisible()) {
            if (table->selectedItemIds() != std::set<std::string>{itemId}) {
                return false;
            }
            const QModelIndexList rows = table->selectionModel()->selectedRows();
            const QRect row = table->visualRect(rows.front());
            const QImage image = table->viewport()->grab().toImage();
            const QColor shown = image.pixelColor(row.left() + 2, row.center().y());
            // The style may shade the selection; it is the selection's hue, not the row's base.
            const QColor highlight = table->palette().color(QPalette::Highlight);
            return !near(shown, table->palette().color(QPalette::Base)) &&
                   std::abs(shown.hslHue() - highlight.hslHue()) < 12 &&
                   shown.hslSaturation() > 60;
        }
        ui::FolderCard* card = page.cardGrid()->card(itemId);
        if (!card || !card->isSelected()) {
            return false;
        }
        const QImage image = card->grab().toImage();
        return near(image.pixelColor(card->width() / 2, 1),
                    card->palette().color(QPalette::Highlight)) ||
               near(image.pixelColor(card->width() / 2, 2),
                    card->palette().color(QPalette::Highlight));
    }

private slots:
    void theShownItemIsDrawnSelected_data() {
        QTest::addColumn<bool>("cards");
        QTest::addColumn<QString>("route");
        for (const bool cards : {false, true}) {
            const char* layout = cards ? "cards" : "table";
            for (const char* route : {"sidebar", "search", "jump"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(layout, route)))
                    << cards << QString::fromLatin1(route);
            }
        }
    }

    void theShownItemIsDrawnSelected() {
        QFETCH(bool, cards);
        QFETCH(QString, route);
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ScenarioStore& store = document->store();
        const Folder accounts = store.folders()[1];
        std::string wanted;
        for (const char* name : {"Brokerage", "Checking", "Savings"}) {
            Item item = Item::make(accounts.folderId, name, ItemSubtype::checking);
            if (std::string(name) == "Checking") {
                wanted = item.itemId;
            }
            store.insertItem(item);
        }
        ui::DocumentWindow& window = document->window();
        FolderCustomization settings =
            FolderCustomization::load(app.defaults(), accounts.folderId, {}, std::nullopt);
        settings.displayMode = cards ? FolderDisplayMode::card : FolderDisplayMode::table;
        settings.save(app.defaults(), accounts.folderId);
        window.resize(1200, 800);
        window.show();
        testing::AppFixture::settle();

        if (route == QLatin1String("sidebar")) {
            // The folder chosen in the sidebar, then the item the inspector is given.
            QListWidget* list = window.sidebar()->list();
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->text().startsWith(QString::fromStdString(accounts.name))) {
                    list->setCurrentRow(row);
                }
            }
            testing::AppFixture::settle();
            window.windowState().setSelectedItemIds({wanted});
        } else if (route == QLatin1String("search")) {
            window.relay().toggle(DocumentActionRelay::Flag::search);
            QTest::keyClicks(window.searchOverlay()->field(), QStringLiteral("Checking"));
            QTest::keyClick(window.searchOverlay()->field(), Qt::Key_Return);
        } else {
            window.context().navigateToItem(wanted);
        }
        testing::AppFixture::settle();
        app.timers().advance(1);
        testing::AppFixture::settle();

        QCOMPARE(window.windowState().selectedItemIds(), std::set<std::string>{wanted});
        auto* page = qobject_cast<ui::FolderPage*>(window.currentPage());
        QVERIFY(page);
        QCOMPARE(page->selectedItemIds(), std::set<std::string>{wanted});
        QVERIFY(drawnSelected(*page, wanted));
        // The list gives up the focus; the row keeps its look.
        window.sidebar()->list()->setFocus();
        testing::AppFixture::settle();
        QVERIFY(drawnSelected(*page, wanted));
    }

    // History has no row in the sidebar's list: while it is shown no row is selected or current,
    // also after the rows are rebuilt and the list takes the keyboard focus, so no row is drawn
    // as the page shown. A click on a row then shows that row's page.
    void aPageWithoutARowMarksNoRow() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        testing::AppFixture::settle();
        QListWidget* list = window.sidebar()->list();
        list->setFocus(Qt::OtherFocusReason);
        auto* history = window.sidebar()->findChild<QToolButton*>(QStringLiteral("historyToggle"));
        QVERIFY(history);
        QTest::mouseClick(history, Qt::LeftButton);
        testing::AppFixture::settle();
        QVERIFY(window.windowState().sidebarSelection()->isHistory());

        // A new folder rebuilds the rows; the focus leaves the list and comes back.
        Folder folder = Folder::make("Savings", SymbolSetting::folder, std::nullopt, std::nullopt);
        folder.sortOrder = 9;
        document->store().insertFolder(folder);
        testing::AppFixture::settle();
        history->setFocus(Qt::OtherFocusReason);
        list->setFocus(Qt::TabFocusReason);
        testing::AppFixture::settle();
        QVERIFY(list->hasFocus());
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(list->currentRow(), -1);

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        testing::AppFixture::settle();
        QVERIFY(window.windowState().sidebarSelection()->isDashboard());
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->selectedItems().size(), 1);
    }
};

TALLYFERN_WIDGET_TEST(SelectionHighlightTest)
#include "SelectionHighlightTest.moc"
