#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/app/MenuDriver.h"

#include "Tallyfern/components/logic/Toast.h"
#include "Tallyfern/document/logic/DocumentActionRelay.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/item/ItemDetailPane.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using namespace tallyfern;

namespace {

using SaveChoice = ui::DocumentController::SaveChoice;

// Every leaf of the bar with its path of shown titles, in menu order.
void collectLeaves(const QList<QAction*>& actions, const QString& prefix,
                   QList<QPair<QString, QPointer<QAction>>>& leaves) {
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QString path = prefix + testing::shownTitle(action->text());
        if (action->menu())
            collectLeaves(action->menu()->actions(), path + QLatin1Char('/'), leaves);
        else
            leaves.append({path, action});
    }
}

int objectCount(QMenuBar& bar, QWidget& window) {
    return static_cast<int>(bar.findChildren<QObject*>().size() +
                            window.findChildren<QAction*>().size());
}

// Closes any modal dialog that an action runs with exec(), noting its title.
class ModalCloser {
public:
    ModalCloser() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                m_titles << dialog->windowTitle();
                dialog->reject();
            }
        });
        m_timer.start(0);
    }
    [[nodiscard]] qsizetype closed() const { return m_titles.size(); }

private:
    QTimer m_timer;
    QStringList m_titles;
};

} // namespace

class MainMenuBarTest : public QObject {
    Q_OBJECT

private slots:
    // A store edit, a settings change or a lock change refreshes the menus in place: after 200
    // of them the bar holds the same menus and actions, and the texts follow the data.
    void theMenusKeepTheirObjectsOverTwoHundredEdits() {
        testing::AppFixture app;
        app.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return SaveChoice::discard;
        };
        ui::DocumentWindow* window = app.controller().newSampleDocument();
        QVERIFY(window);
        testing::AppFixture::settle();
        QMenuBar* bar = app.controller().menuBarOf(window);
        const int before = objectCount(*bar, *window);
        QPointer<QMenu> folderMenu = bar->actions().at(3)->menu();
        ScenarioStore& store = window->session().store();
        Item item = store.items().front();
        for (int i = 0; i < 200; ++i) {
            item.name = "Renamed " + std::to_string(i);
            store.updateItem(item);
            if (i % 20 == 0)
                app.defaults().setString("mqyColumn", i % 40 == 0 ? "yearly" : "monthly");
            testing::AppFixture::settle();
        }
        QCOMPARE(objectCount(*bar, *window), before);
        QVERIFY(folderMenu);
        QCOMPARE(bar->actions().at(3)->menu(), folderMenu.data());
        QVERIFY(testing::menuActionAt(bar, QStringLiteral("View/Recurring Values/Monthly"))
                    ->isChecked());
    }

    // The sidebar takes a new folder name and a new count into the rows it has: the same list
    // items, the selection kept.
    void theSidebarUpdatesItsRowsInPlace() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ScenarioStore& store = document->store();
        ui::SidebarView* sidebar = document->window().sidebar();
        Folder folder = store.folders().front();
        document->window().windowState().setSidebarSelection(SidebarSelection::folder(folder.folderId));
        testing::AppFixture::settle();
        QList<QListWidgetItem*> before;
        for (int i = 0; i < sidebar->list()->count(); ++i)
            before << sidebar->list()->item(i);
        const int row = static_cast<int>(sidebar->rowTitles().indexOf(QString::fromStdString(folder.name)));
        QVERIFY(row >= 0);
        const int count = sidebar->rowBadges().at(row).toInt();

        folder.name = "Money & More";
        store.updateFolder(folder);
        for (const Item& item : store.items()) {
            if (item.folderId == folder.folderId) {
                store.deleteItem(item.itemId);
                break;
            }
        }
        testing::AppFixture::settle();
        QList<QListWidgetItem*> after;
        for (int i = 0; i < sidebar->list()->count(); ++i)
            after << sidebar->list()->item(i);
        QCOMPARE(after, before);
        QCOMPARE(sidebar->list()->item(row)->text(), QStringLiteral("Money & More"));
        QCOMPARE(sidebar->rowBadges().at(row), QString::number(count - 1));
        QCOMPARE(sidebar->list()->currentItem(), before.at(row));
    }

    // The Window menu lists the open document windows, follows their titles, and brings the
    // chosen one forward; a name with "&" shows the ampersand.
    void theWindowMenuListsTheOpenWindows() {
        testing::AppFixture app;
        app.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return SaveChoice::discard;
        };
        ui::DocumentWindow* first = app.controller().newDocument();
        ui::DocumentWindow* second = app.controller().newDocument();
        testing::AppFixture::settle();
        QMenuBar* bar = app.controller().menuBarOf(first);
        QStringList listed;
        for (QAction* action : testing::menuActionAt(bar, QStringLiteral("Window"))->menu()->actions())
            if (action->objectName() == QLatin1String("activateWindow"))
                listed << testing::shownTitle(action->text());
        QCOMPARE(listed.size(), 2);
        QCOMPARE(testing::shownTitle(
                     testing::menuActionAt(bar, QStringLiteral("Folder/New Savings & Planning"))
                         ->text()),
                 QStringLiteral("New Savings & Planning"));
        QVERIFY(!testing::menuActionAt(bar, QStringLiteral("Folder/New Debt"))->icon().isNull());

        second->activateWindow();
        testing::AppFixture::settle();
        QCOMPARE(testing::runMenuPath(bar, QStringLiteral("Window/") + listed.front()), QString());
        testing::AppFixture::settle();
        QCOMPARE(QApplication::activeWindow(), first);
    }

    // Each entry of every menu of the sample window opens something, changes something, or is
    // disabled. What it opened is closed again before the next entry runs.
    void everyEntryOfEveryMenuRunsOrIsDisabled() {
        testing::AppFixture app;
        ui::DocumentController& controller = app.controller();
        int asked = 0;
        QStringList urls;
        bool discard = false;
        controller.dialogs().chooseOpenPath = [&](QWidget*) { ++asked; return QString(); };
        controller.dialogs().chooseSavePath = [&](QWidget*, const QString&) {
            ++asked;
            return QString();
        };
        controller.dialogs().askSaveChanges = [&](QWidget*, const QString&) {
            ++asked;
            return discard ? SaveChoice::discard : SaveChoice::cancel;
        };
        controller.dialogs().alert = [&](QWidget*, const QString&, const QString&, const QString&,
                                         const QString&) { ++asked; };
        controller.dialogs().confirmRevert = [&](QWidget*, const QString&) {
            ++asked;
            return false;
        };
        controller.dialogs().openURL = [&](const QString& url) { urls << url; };

        ui::DocumentWindow* window = controller.newSampleDocument();
        QVERIFY(window);
        // An edit, so that closing and quitting ask first.
        Folder renamed = window->session().store().folders().front();
        renamed.name = "Earnings";
        window->session().store().updateFolder(renamed);
        QVERIFY(window->session().isEdited());
        WindowState& state = window->windowState();
        state.setSidebarSelection(
            SidebarSelection::folder(window->session().store().folders().front().folderId));
        // One step to undo and redo.
        window->undoStack().push(new QUndoCommand(QStringLiteral("Step")));
        testing::AppFixture::settle();

        QMenuBar* bar = controller.menuBarOf(window);
        QList<QPair<QString, QPointer<QAction>>> leaves;
        collectLeaves(bar->actions(), {}, leaves);
        // Closing and quitting go last: answered "Cancel", they leave the window open.
        std::stable_partition(leaves.begin(), leaves.end(), [](const auto& leaf) {
            return leaf.second->objectName() != QLatin1String("close") &&
                   leaf.second->objectName() != QLatin1String("quit");
        });

        ModalCloser modals;
        auto fingerprint = [&] {
            QStringList parts;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible())
                    parts << widget->objectName() + widget->windowTitle() +
                                 QString::number(int(widget->windowState()));
            parts.sort();
            parts << QString::number(state.showSearch()) << QString::number(state.showInspector())
                  << QString::number(window->undoStack().index())
                  << QString::fromStdString(app.defaults().string("mqyColumn").value_or(""))
                  << QString::fromStdString(window->toast().message().value_or(""))
                  << QString::number(asked) << QString::number(urls.size())
                  << QString::number(modals.closed())
                  << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                   : QString());
            return parts.join(QLatin1Char('|'));
        };

        int ran = 0;
        int disabled = 0;
        for (const auto& [path, action] : leaves) {
            QVERIFY2(action, qPrintable(path + QStringLiteral(" was deleted by a refresh")));
            if (!action->isEnabled()) {
                ++disabled;
                continue;
            }
            const QString command = action->objectName();
            if (command == QLatin1String("activateWindow")) {
                // Another window in front first, so that choosing this one shows.
                controller.showWelcome();
                controller.welcomeWindow()->activateWindow();
                testing::AppFixture::settle();
            }
            const QList<QWidget*> windowsBefore = QApplication::topLevelWidgets();
            const QString before = fingerprint();
            const bool wasChecked = action->isChecked();
            // Undo and Redo name their step, which changes as steps are undone and redone.
            const QString shownPath = path.left(path.lastIndexOf(QLatin1Char('/')) + 1) +
                                      testing::shownTitle(action->text());
            QCOMPARE(testing::runMenuPath(bar, shownPath), QString());
            testing::AppFixture::settle();
            app.runQueuedWork(4, true);
            const bool changed = fingerprint() != before;
            // A period already chosen stays chosen; the offscreen platform keeps no stacking
            // order, so raising windows leaves nothing to see.
            const bool allowedUnchanged =
                (command == QLatin1String("recurringColumn") && wasChecked &&
                 action->isChecked()) ||
                command == QLatin1String("bringAllToFront");
            QVERIFY2(changed || allowedUnchanged, qPrintable(path + QStringLiteral(" did nothing")));
            ++ran;

            // Put back what the entry opened or changed.
            discard = true;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (!widget->isVisible() || windowsBefore.contains(widget) || widget == window)
                    continue;
                if (auto* dialog = qobject_cast<QDialog*>(widget))
                    dialog->reject();
                else
                    widget->close();
            }
            if (controller.welcomeWindow())
                controller.welcomeWindow()->close();
            testing::AppFixture::settle();
            discard = false;
            state.setShowSearch(false);
            window->showNormal();
            window->activateWindow();
            testing::AppFixture::settle();
        }
        QVERIFY(ran > 40);
        // The commands whose sheets do not exist yet, Revert (never saved), Delete (nothing
        // chosen), Clear Menu (no recent documents) and the edit commands without a field.
        QVERIFY(disabled > 0);
        discard = true;
    }

    // Cut, Copy, Paste and Select All reach the focused field of the window, and are disabled
    // when the focus is on no field.
    void theEditCommandsReachTheFocusedField() {
        testing::AppFixture app;
        app.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return SaveChoice::discard;
        };
        ui::DocumentWindow* window = app.controller().newDocument();
        testing::AppFixture::settle();
        QMenuBar* bar = app.controller().menuBarOf(window);
        auto* field = new QLineEdit(QStringLiteral("Rent and more"), window->centralWidget());
        field->show();
        window->activateWindow();
        field->setFocus();
        field->setSelection(0, 4);
        testing::AppFixture::settle();

        QCOMPARE(testing::runMenuPath(bar, QStringLiteral("Edit/Copy")), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Rent"));
        QCOMPARE(testing::runMenuPath(bar, QStringLiteral("Edit/Cut")), QString());
        QCOMPARE(field->text(), QStringLiteral(" and more"));
        testing::AppFixture::settle();
        field->setCursorPosition(field->text().size());
        QCOMPARE(testing::runMenuPath(bar, QStringLiteral("Edit/Paste")), QString());
        QCOMPARE(field->text(), QStringLiteral(" and moreRent"));
        testing::AppFixture::settle();
        QCOMPARE(testing::runMenuPath(bar, QStringLiteral("Edit/Select All")), QString());
        QCOMPARE(field->selectedText(), field->text());

        field->deselect();
        window->sidebar()->setFocus();
        testing::AppFixture::settle();
        for (const char* path : {"Edit/Cut", "Edit/Copy"})
            QVERIFY2(!testing::menuActionAt(bar, QString::fromLatin1(path))->isEnabled(), path);
    }

    // An item window closes on Ctrl+W.
    void anItemWindowClosesOnControlW() {
        testing::AppFixture app;
        int asked = 0;
        app.controller().dialogs().askSaveChanges = [&](QWidget*, const QString&) {
            ++asked;
            return SaveChoice::discard;
        };
        ui::DocumentWindow* window = app.controller().newSampleDocument();
        testing::AppFixture::settle();
        const Item item = window->session().store().items().front();
        QPointer<QWidget> itemWindow = ui::openItemWindow(window->context(), item);
        QVERIFY(itemWindow);
        QApplication::setActiveWindow(itemWindow);
        QTest::keyClick(itemWindow, Qt::Key_W, Qt::ControlModifier);
        testing::AppFixture::settle();
        QVERIFY(!itemWindow || !itemWindow->isVisible());
        // The document's window stays: the key closed the item's window only.
        QCOMPARE(asked, 0);
        QCOMPARE(app.controller().windows().size(), 1u);
    }

    // An item's window has the Edit menu: it acts on that window's focused field, and its Undo
    // takes back the document's last step, as the document window's does. The page commands of
    // the document window (Delete, Find…) are not offered there.
    void anItemWindowHasAnEditMenuForItsFieldsAndTheDocumentsSteps() {
        testing::AppFixture app;
        app.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return SaveChoice::discard;
        };
        ui::DocumentWindow* window = app.controller().newSampleDocument();
        testing::AppFixture::settle();
        ScenarioStore& store = window->session().store();
        const Item item = store.items().front();
        QPointer<QWidget> itemWindow = ui::openItemWindow(window->context(), item);
        QVERIFY(itemWindow);
        testing::AppFixture::settle();
        QMenuBar* bar = app.controller().menuBarOf(itemWindow);
        QVERIFY(bar);
        QList<QPair<QString, QPointer<QAction>>> found;
        collectLeaves(bar->actions(), QString(), found);
        QStringList leaves;
        for (const auto& [path, action] : found) {
            // Undo and Redo carry the name of their step when there is one.
            leaves << (path.startsWith(QLatin1String("Edit/Undo"))   ? QStringLiteral("Edit/Undo")
                       : path.startsWith(QLatin1String("Edit/Redo")) ? QStringLiteral("Edit/Redo")
                                                                     : path);
        }
        QCOMPARE(leaves, QStringList({QStringLiteral("Edit/Undo"), QStringLiteral("Edit/Redo"),
                                      QStringLiteral("Edit/Cut"), QStringLiteral("Edit/Copy"),
                                      QStringLiteral("Edit/Paste"),
                                      QStringLiteral("Edit/Select All")}));

        auto* field = new QLineEdit(QStringLiteral("Rent and more"), itemWindow);
        itemWindow->layout()->addWidget(field);
        field->show();
        QApplication::setActiveWindow(itemWindow);
        field->setFocus();
        field->setSelection(0, 4);
        testing::AppFixture::settle();
        QCOMPARE(testing::runMenuPath(bar, QStringLiteral("Edit/Copy")), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Rent"));
        QCOMPARE(testing::runMenuPath(bar, QStringLiteral("Edit/Cut")), QString());
        QCOMPARE(field->text(), QStringLiteral(" and more"));
        testing::AppFixture::settle();
        QCOMPARE(testing::runMenuPath(bar, QStringLiteral("Edit/Select All")), QString());
        QCOMPARE(field->selectedText(), field->text());

        // A change to the item is a step of the document, which the item window's Undo takes back.
        Item renamed = item;
        renamed.name = "Renamed in its window";
        store.updateItem(renamed);
        testing::AppFixture::settle();
        QAction* undo = bar->actions().front()->menu()->actions().front();
        QVERIFY(undo->text().startsWith(QStringLiteral("Undo")));
        QVERIFY(testing::triggerEnabled(undo));
        testing::AppFixture::settle();
        QCOMPARE(store.item(item.itemId)->name, item.name);
        itemWindow->close();
    }

    // Refresh Quotes says why it could not fetch anything.
    void refreshQuotesSaysWhyItCouldNot() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        document->window().relay().toggle(DocumentActionRelay::Flag::refreshQuotes);
        app.runQueuedWork(4, true);
        const std::string message = document->window().toast().message().value_or("");
        QVERIFY2(message.find("could not be refreshed") != std::string::npos, message.c_str());
    }
};

TALLYFERN_WIDGET_TEST(MainMenuBarTest)
#include "MainMenuBarTest.moc"
