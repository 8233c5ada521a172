#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/ItemSubtypeBadge.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/logic/FolderData.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tallyfern;

class PinnedRowMenuTest : public QObject {
    Q_OBJECT

private slots:
    // A pinned plan item reads as a row of its parts, not one run of text: the subtype's badge,
    // the name, the amount with its period. An edit elsewhere leaves the row as it is; an edit of
    // the item shows at once.
    void aPinnedRowShowsItsBadgeNameAndAmount() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ScenarioStore& store = document->store();
        std::optional<Item> pinned;
        std::optional<Item> other;
        for (const Item& item : store.items()) {
            if (isPinnedSubtype(item.subtype))
                pinned = item;
            else
                other = item;
        }
        QVERIFY(pinned && other);
        document->window().windowState().setSidebarSelection(
            SidebarSelection::folder(pinned->folderId));
        testing::AppFixture::settle();
        auto* page = qobject_cast<ui::FolderPage*>(document->window().currentPage());
        QVERIFY(page);
        QPushButton* button = nullptr;
        for (auto* candidate : page->findChildren<QPushButton*>(QStringLiteral("pinnedItem")))
            if (candidate->property("itemId").toString().toStdString() == pinned->itemId)
                button = candidate;
        QVERIFY(button);
        QVERIFY(button->text().isEmpty());
        QVERIFY(button->findChild<ui::ItemSubtypeBadge*>());
        auto* name = button->findChild<QLabel*>(QStringLiteral("pinnedName"));
        QVERIFY(name);
        QCOMPARE(name->text(), QString::fromStdString(pinned->name));
        auto* amount = button->findChild<QLabel*>(QStringLiteral("pinnedAmount"));
        QVERIFY(amount);
        QVERIFY(amount->text().startsWith(QLatin1Char('$')));
        QVERIFY(button->accessibleName().contains(QString::fromStdString(pinned->name)));

        const QPointer<QWidget> content =
            button->findChild<QWidget*>(QStringLiteral("pinnedContent"));
        Item renamedOther = *other;
        renamedOther.name += " (old)";
        store.updateItem(renamedOther);
        testing::AppFixture::settle();
        QCOMPARE(button->findChild<QWidget*>(QStringLiteral("pinnedContent")), content.data());

        Item renamed = *pinned;
        renamed.name = "Roth Contribution";
        store.updateItem(renamed);
        testing::AppFixture::settle();
        name = button->findChild<QLabel*>(QStringLiteral("pinnedName"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Roth Contribution"));
    }

    // A pinned item's context menu runs a nested event loop. The item is deleted while the menu
    // is open: the page refreshes then, yet the button whose handler is running stays alive, and
    // the strip shows one button fewer.
    void aRefreshUnderTheMenuDeletesNoRunningButton() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ScenarioStore& store = document->store();
        std::optional<Item> pinned;
        for (const Item& item : store.items())
            if (isPinnedSubtype(item.subtype))
                pinned = item;
        QVERIFY(pinned);
        document->window().windowState().setSidebarSelection(
            SidebarSelection::folder(pinned->folderId));
        testing::AppFixture::settle();
        auto* page = qobject_cast<ui::FolderPage*>(document->window().currentPage());
        QVERIFY(page);

        QPushButton* target = nullptr;
        for (auto* button : page->findChildren<QPushButton*>(QStringLiteral("pinnedItem")))
            if (button->property("itemId").toString().toStdString() == pinned->itemId)
                target = button;
        QVERIFY(target);
        auto shownButtons = [page] {
            int shown = 0;
            for (auto* button : page->findChildren<QPushButton*>(QStringLiteral("pinnedItem")))
                shown += button->isHidden() ? 0 : 1;
            return shown;
        };
        const int buttonsBefore = shownButtons();

        QPointer<QPushButton> running = target;
        bool aliveAfterRefresh = false;
        connect(page, &ui::FolderPage::pinnedMenuShown, this, [&](QMenu* menu) {
            QTimer::singleShot(0, menu, [&, menu] {
                store.deleteItem(pinned->itemId);
                // The page refreshes inside the menu's loop, as the real event loop would run it
                // (the fixture's settle() forces deferred deletions, which no real loop does).
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                aliveAfterRefresh = !running.isNull();
                menu->close();
            });
        });
        emit target->customContextMenuRequested(QPoint(4, 4));
        QVERIFY(aliveAfterRefresh);
        testing::AppFixture::settle();
        QCOMPARE(shownButtons(), buttonsBefore - 1);
    }
};

TALLYFERN_WIDGET_TEST(PinnedRowMenuTest)
#include "PinnedRowMenuTest.moc"
