/*
 * Runs a document window inside an application fixture and checks that the sidebar, page,
 * inspector, search and toast agree with the window state and the store. Input goes in through
 * widgets, the relay or the state object, `settle` lets the window catch up, and the outcome is
 * read back from both sides. Delays are passed by advancing the fixture's timers. The two window
 * frame tests work through the controller instead, because they must save, close and reopen a
 * document.
 */
#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/app/SearchOverlay.h"
#include "Tallyfern/components/ToastOverlay.h"
#include "Tallyfern/document/logic/DocumentActionRelay.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderEditorSheet.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

using namespace tallyfern;

// Every test makes its own fixture before the document, so nothing carries over between tests and
// a document handle held by the test is released before the application behind it.
class DocumentWindowTest : public QObject {
    Q_OBJECT

private slots:
    void newDocumentShowsTheDefaultFoldersAndItsFirstDashboard() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        testing::AppFixture::settle();

        QCOMPARE(window.size(), QSize(1000, 700));
        // One dashboard, the "Folders" header, then four folders. Other tests lean on this order:
        // it puts "Accounts" at index 1 of the store's folders, and makes an added folder the
        // fifth.
        QCOMPARE(
            window.sidebar()->rowTitles(),
            QStringList({"Dashboard", "Folders", "Income", "Accounts", "Expenses", "Investments"}));
        const auto& selection = window.windowState().sidebarSelection();
        // The selection may be empty, so it is tested before it is dereferenced here and on the
        // next line.
        QVERIFY(selection && selection->isDashboard());
        QCOMPARE(selection->id, document->store().nonFolderDashboards().front().dashboardId);
        auto* title = window.currentPage()->findChild<QLabel*>(QStringLiteral("dashboardTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Dashboard"));
        QVERIFY(!window.inspector()->isVisible());
    }

    void clickingAFolderShowsItsPageAndTheInspectorFollowsTheCommand() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        testing::AppFixture::settle();

        QListWidget* list = window.sidebar()->list();
        // `front` needs a match, so this relies on the default folder being listed under exactly
        // this title.
        QListWidgetItem* accounts =
            list->findItems(QStringLiteral("Accounts"), Qt::MatchExactly).front();
        // Setting the current row stands in for the click; the page must follow from that change
        // alone.
        list->setCurrentItem(accounts);
        testing::AppFixture::settle();
        // The cast gives null if the dashboard page is still showing, so the check below also
        // proves that the page was replaced.
        auto* page = qobject_cast<ui::FolderPage*>(window.currentPage());
        QVERIFY(page);
        QCOMPARE(QString::fromStdString(document->store().folder(page->folderId())->name),
                 QStringLiteral("Accounts"));

        window.relay().toggle(DocumentActionRelay::Flag::inspector);
        testing::AppFixture::settle();
        QVERIFY(window.inspector()->isVisible());
        // With a folder open but no item selected, the inspector shows a placeholder rather than
        // staying blank.
        QVERIFY(window.inspector()->findChild<QLabel*>(QStringLiteral("unavailableTitle")));
        QCOMPARE(window.inspector()->findChild<QLabel*>(QStringLiteral("unavailableTitle"))->text(),
                 QStringLiteral("No Item Selected"));
        auto* symbol = window.inspector()->findChild<QLabel*>(QStringLiteral("unavailableSymbol"));
        QVERIFY(symbol && !symbol->pixmap().isNull());

        // A dashboard ignores the command and hides the inspector.
        window.windowState().setSidebarSelection(SidebarSelection::dashboard(
            document->store().nonFolderDashboards().front().dashboardId));
        // The first toggle left the flag on. Had the dashboard obeyed this second one,
        // `showInspector` would now be false; it must stay true while the widget is hidden, so the
        // flag and the actual visibility can differ.
        window.relay().toggle(DocumentActionRelay::Flag::inspector);
        testing::AppFixture::settle();
        QVERIFY(!window.inspector()->isVisible());
        QVERIFY(window.windowState().showInspector());
    }

    void searchFindsItemsAndChoosingOneOpensItsFolderThenSelectsIt() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ScenarioStore& store = document->store();
        // Index 1 is "Accounts" in the default order of Income, Accounts, Expenses, Investments.
        const std::string accounts = store.folders()[1].folderId;
        store.insertItem(Item::make(accounts, "Checking Account", ItemSubtype::checking));
        store.insertItem(Item::make(accounts, "Brokerage Account", ItemSubtype::brokerageCash));
        ui::DocumentWindow& window = document->window();
        window.show();
        testing::AppFixture::settle();

        window.relay().toggle(DocumentActionRelay::Flag::search);
        ui::SearchOverlay* search = window.searchOverlay();
        QVERIFY(search->isVisible());
        // A single letter must not open the result list, though it occurs in both item names. The
        // next two letters make the query "acc", which matches "Account" in each of them.
        QTest::keyClicks(search->field(), QStringLiteral("a"));
        QVERIFY(!search->list()->isVisible());
        QTest::keyClicks(search->field(), QStringLiteral("cc"));
        QAbstractItemModel* rows = search->list()->model();
        QCOMPARE(rows->rowCount(), 2);
        // The first result is current without any key press, so Return would work at once.
        QCOMPARE(search->list()->currentIndex().row(), 0);
        QTest::keyClick(search->field(), Qt::Key_Down);
        // One row is selected: the one the arrow moved to.
        const QModelIndexList selected = search->list()->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.front().row(), 1);
        QCOMPARE(search->list()->currentIndex().row(), 1);
        QTest::keyClick(search->field(), Qt::Key_Up);
        QCOMPARE(search->list()->currentIndex().row(), 0);
        // Down, Up and Down again leave row 1 current, which is the row Return takes below.
        QTest::keyClick(search->field(), Qt::Key_Down);
        // Confirms what is about to be chosen. The item inserted first stands in row 1, so a
        // result's row number is not its index in the store.
        QCOMPARE(rows->index(1, 0).data().toString(), QStringLiteral("Checking Account"));
        QTest::keyClick(search->field(), Qt::Key_Return);
        QVERIFY(!search->isVisible());
        QVERIFY(!window.windowState().showSearch());
        // Choosing works in two steps: the folder is selected at once, while the item selection is
        // still empty until the timer runs.
        QCOMPARE(window.windowState().sidebarSelection(), SidebarSelection::folder(accounts));
        QVERIFY(window.windowState().selectedItemIds().empty());
        // Passes the short delay after which the item itself is selected, giving the folder's page
        // time to take over first.
        app.timers().advance(0.15);
        const std::string checking = store.items()[0].itemId;
        QCOMPARE(window.windowState().selectedItemIds(), std::set<std::string>{checking});
        // The item is also left as the pending scroll target, so that a page can bring it into
        // view.
        QCOMPARE(window.windowState().pendingScrollItemId(), std::optional(checking));
        // The page takes the item and the keyboard, so the arrows go on from the item.
        QApplication::setActiveWindow(&window);
        testing::AppFixture::settle();
        auto* table = window.currentPage()->findChild<ui::FolderItemTable*>();
        QVERIFY(table);
        QVERIFY(table->hasFocus());
    }

    // The "Folders" header's add button opens the folder editor; the folder it creates is selected.
    void theFoldersHeaderAddsAFolderAndSelectsIt() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        testing::AppFixture::settle();

        QToolButton* add = window.sidebar()->addFolderButton();
        // A mouse click on a hidden or disabled button would do nothing, so that cause is ruled
        // out before the click.
        QVERIFY(add && add->isVisible() && add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        auto* sheet = window.findChild<ui::FolderEditorSheet*>(QStringLiteral("folderEditorSheet"));
        QVERIFY(sheet && sheet->isVisible());
        // With no object name given, this takes the first line edit found in the sheet, which has
        // to be the name field.
        QTest::keyClicks(sheet->findChild<QLineEdit*>(), QStringLiteral("Travel"));
        // Saves by direct call, so the sheet's own button is not covered here.
        sheet->save();
        testing::AppFixture::settle();

        const auto folders = document->store().folders();
        // The four default folders and the new one, which is expected at the end.
        QCOMPARE(folders.size(), 5u);
        QCOMPARE(folders.back().name, std::string("Travel"));
        QCOMPARE(window.windowState().sidebarSelection(),
                 SidebarSelection::folder(folders.back().folderId));
        QVERIFY(window.sidebar()->rowTitles().contains(QStringLiteral("Travel")));
    }

    // Dragging a folder row reorders the folders in the store; a drop above the header keeps it
    // among the folders.
    void draggingAFolderRowReordersTheFolders() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        testing::AppFixture::settle();
        QListWidget* list = window.sidebar()->list();
        // Looks the row up by title on each call, because every move shifts the row numbers. The
        // title must exist, as `front` is taken unchecked.
        const auto rowOf = [&](const char* title) {
            return list->row(list->findItems(QString::fromLatin1(title), Qt::MatchExactly).front());
        };
        // Reads the order from the store, so that it can be compared separately from what the
        // sidebar displays.
        const auto names = [&] {
            QStringList result;
            for (const Folder& folder : document->store().folders()) {
                result << QString::fromStdString(folder.name);
            }
            return result;
        };
        // Folder rows can be dragged but the header cannot, so it keeps its place as the divider.
        QVERIFY(list->item(rowOf("Expenses"))->flags().testFlag(Qt::ItemIsDragEnabled));
        QVERIFY(!list->item(rowOf("Folders"))->flags().testFlag(Qt::ItemIsDragEnabled));

        // "Expenses" dropped before "Income".
        QVERIFY(list->model()->moveRow(QModelIndex(), rowOf("Expenses"), QModelIndex(),
                                       rowOf("Income")));
        // The destination of moveRow is the row to insert before: "Expenses" went from row 4 to
        // row 2, just under the header in row 1.
        testing::AppFixture::settle();
        QCOMPARE(names(), QStringList({"Expenses", "Income", "Accounts", "Investments"}));
        QCOMPARE(window.sidebar()->rowTitles(), QStringList({"Dashboard", "Folders", "Expenses",
                                                             "Income", "Accounts", "Investments"}));

        // "Investments" dropped above the header becomes the first folder.
        QVERIFY(list->model()->moveRow(QModelIndex(), rowOf("Investments"), QModelIndex(), 0));
        testing::AppFixture::settle();
        QCOMPARE(names(), QStringList({"Investments", "Expenses", "Income", "Accounts"}));
        // Shows that the sidebar corrected the drop: had the row stayed at the top, the header
        // would be followed by "Expenses" instead.
        QCOMPARE(list->item(rowOf("Folders") + 1)->text(), QStringLiteral("Investments"));
    }

    // A saved document's window opens again where, and as large as, the user left it.
    void aDocumentsWindowFrameIsKeptForItsNextOpening() {
        testing::AppFixture app;
        ui::DocumentController& controller = app.controller();
        ui::DocumentWindow* window = controller.newDocument();
        QVERIFY(window);
        const QString path = app.path(QStringLiteral("Household.tallyfern"));
        // Saving gives the document a path, which is what the later opening goes by.
        QVERIFY(controller.saveAs(*window, path));
        window->show();
        testing::AppFixture::settle();
        // Differs from the 1000 × 700 of a new window in both directions, so a window that merely
        // opened at its default size would fail.
        const QRect left(40, 30, 720, 520);
        window->setGeometry(left);
        testing::AppFixture::settle();
        // The window pointer is not used again after the close; it is replaced by the one that
        // openDocument returns.
        QVERIFY(controller.closeDocument(*window));
        app.runQueuedWork(3); // the close finishes today's snapshot first

        window = controller.openDocument(path, true);
        QVERIFY(window);
        window->show();
        testing::AppFixture::settle();
        QCOMPARE(window->geometry(), left);
    }

    // A window left maximized opens maximized again, and un-maximizing it gives back the frame
    // it had before, not one the size of the screen.
    void aMaximizedWindowOpensMaximizedWithItsNormalFrameKept() {
        testing::AppFixture app;
        ui::DocumentController& controller = app.controller();
        ui::DocumentWindow* window = controller.newDocument();
        QVERIFY(window);
        const QString path = app.path(QStringLiteral("Household.tallyfern"));
        QVERIFY(controller.saveAs(*window, path));
        window->show();
        testing::AppFixture::settle();
        const QRect normal(40, 30, 720, 520);
        // The normal frame has to be in place before the window is maximized, since that is the
        // frame to be remembered.
        window->setGeometry(normal);
        testing::AppFixture::settle();
        window->showMaximized();
        testing::AppFixture::settle();
        QVERIFY(window->isMaximized());
        // Makes sure that maximizing really changed the geometry; otherwise the comparison at the
        // end would prove nothing.
        QVERIFY(window->geometry() != normal);
        QVERIFY(controller.closeDocument(*window));
        app.runQueuedWork(3); // the close finishes today's snapshot first

        window = controller.openDocument(path, true);
        QVERIFY(window);
        window->show();
        testing::AppFixture::settle();
        QVERIFY(window->isMaximized());
        // The normal frame can be seen only once the window leaves the maximized state, so it is
        // restored before comparing.
        window->showNormal();
        testing::AppFixture::settle();
        QCOMPARE(window->geometry(), normal);
    }

    // On a screen of 800 × 600 the open inspector yields below its own minimum so the window
    // fits; the page keeps its least width, and a wide window gives the inspector its minimum.
    void theInspectorGivesWayOnASmallScreen() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        window.resize(800, 600);
        window.show();
        testing::AppFixture::settle();
        // The inspector is hidden on a dashboard, so a folder has to be selected first. If none
        // were called "Expenses" the selection would stay as it was.
        for (const Folder& folder : document->store().folders()) {
            if (folder.name == "Expenses") {
                window.windowState().setSidebarSelection(SidebarSelection::folder(folder.folderId));
            }
        }
        window.relay().toggle(DocumentActionRelay::Flag::inspector);
        testing::AppFixture::settle();
        QVERIFY(window.inspector()->isVisible());
        // If the minimum widths of the parts added up to more than 800, the window would be forced
        // wider, so an unchanged width shows that they fit.
        QCOMPARE(window.width(), 800);
        QVERIFY(window.currentPage()->width() >= 300);
        // Only some width is asked of the inspector here, because the sidebar and the page's 300
        // come out of the same 800. At 1400 there is room for all, and the full 350 is required
        // below.
        QVERIFY(window.inspector()->width() > 0);

        window.resize(1400, 700);
        testing::AppFixture::settle();
        QVERIFY(window.inspector()->width() >= 350);
    }

    void aToastShowsForThreeSeconds() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        document->context().showConfirmation("Quotes refreshed");
        QVERIFY(window.toastOverlay()->isShowingToast());
        QCOMPARE(window.toastOverlay()->shownText(), QStringLiteral("Quotes refreshed"));
        // Checks both sides of the limit: still showing at 2.9 seconds, gone once another 0.1
        // makes it 3.
        app.timers().advance(2.9);
        QVERIFY(window.toastOverlay()->isShowingToast());
        app.timers().advance(0.1);
        QVERIFY(!window.toastOverlay()->isShowingToast());
    }
};

TALLYFERN_WIDGET_TEST(DocumentWindowTest)
#include "DocumentWindowTest.moc"
