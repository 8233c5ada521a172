// Edit ▸ Undo and Redo on the sample document, in a real window with its menu bar: a user
// deletes three expenses, renames an account, sets up a payment for another and buys shares, then
// walks back to the start and forward again, the store and the page checked at every step.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/item/DetailWindowDriver.h"

#include "Model/Records/EditRule.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/EditGuardPrompt.h"
#include "Tallyfern/components/EditableTextField.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/item/ItemDetailPane.h"
#include "Tallyfern/item/ItemWindows.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <functional>

using namespace tallyfern;

// Each test drives one window on the sample document through three channels: the Edit menu for
// undo and redo, the inspector or the store for edits, and the store and current page for checks.
// The helpers hold no state of their own. They read m_window and m_driver afresh on each call, so
// a result reflects whatever item and page the test has brought up by then. The order of steps
// inside a test matters, because each expected menu title names the step on top of the undo
// history at that point.
class UndoFlowTest : public testing::WindowFlowTest {
    Q_OBJECT

private:
    // Gives the id of the first folder with this name, or an empty string when the store has none.
    // Tests go through names because the sample's folder ids are not written down here.
    std::string folderNamed(const char* name) {
        for (const Folder& folder : store().folders())
            if (folder.name == name)
                return folder.folderId;
        return {};
    }

    // The Edit menu's entry that runs `command`, found by what it runs, not by its title.
    QAction* editEntry(const QString& verb) {
        // The menus are walked anew on each call, so the action found carries the title and state
        // of this moment.
        QMenuBar* bar = m_app->controller().menuBarOf(m_window);
        for (QAction* menu : bar->actions()) {
            if (menu->text() != QStringLiteral("Edit") || !menu->menu())
                continue;
            // An entry matches when its text is the bare verb or the verb followed by a space.
            // "Undo" therefore finds both "Undo" and "Undo Delete 3 Items", while a word that
            // merely begins with those letters is passed over. The first match in menu order wins,
            // and nullptr means there was none.
            for (QAction* action : menu->menu()->actions())
                if (action->text() == verb || action->text().startsWith(verb + QLatin1Char(' ')))
                    return action;
        }
        return nullptr;
    }

    // Checks both entries' titles and states, then chooses one, as a person would.
    void choose(const QString& title) {
        // Let pending work finish first, so that the title read below belongs to the last edit and
        // not to the one before it.
        testing::AppFixture::settle();
        // The first word picks the entry: "Undo Delete 3 Items" gives "Undo". The full title is
        // then compared, so a wrong step on top of the history fails here before anything is
        // triggered.
        QAction* action = editEntry(title.section(QLatin1Char(' '), 0, 0));
        QVERIFY(action);
        QCOMPARE(action->text(), title);
        QVERIFY(action->isEnabled());
        action->trigger();
        // Settling after the trigger lets callers check the store and the windows straight away.
        testing::AppFixture::settle();
    }

    // Takes the full titles expected of both entries. A bare "Undo" or "Redo" stands for an empty
    // side of the history and must be disabled, while a longer title names a step and must be
    // enabled. One string thus fixes both the text and the state.
    void expectEntries(const QString& undo, const QString& redo) {
        testing::AppFixture::settle();
        QAction* undoAction = editEntry(QStringLiteral("Undo"));
        QAction* redoAction = editEntry(QStringLiteral("Redo"));
        QVERIFY(undoAction && redoAction);
        QCOMPARE(undoAction->text(), undo);
        QCOMPARE(redoAction->text(), redo);
        QCOMPARE(undoAction->isEnabled(), undo != QStringLiteral("Undo"));
        QCOMPARE(redoAction->isEnabled(), redo != QStringLiteral("Redo"));
    }

    // Renames the item in the inspector through its name field.
    void rename(const QString& name) {
        // The field is looked up in the inspector, so the item must have been brought up with
        // showInInspector first. Otherwise the check below fails or another item's name is edited.
        auto* field = m_driver->inInspector<ui::EditableTextField>("itemNameField");
        QVERIFY(field);
        field->beginEditing();
        testing::typeInto(field->editor(), name);
    }

    // The texts of the item's row on the page shown; empty when the page has no such row.
    QStringList pageRow(const std::string& itemId) {
        // The cast gives null when the current page is of another kind, and that reads as an empty
        // row too. A test that expects a row must therefore have the item's own folder on show.
        auto* page = qobject_cast<ui::FolderPage*>(m_window->currentPage());
        return page ? testing::DetailWindowDriver::tableRow(*page, itemId) : QStringList();
    }
    bool pageShows(const std::string& itemId) { return !pageRow(itemId).isEmpty(); }

private slots:
    // Qt Test runs init and cleanup around every test slot, so each test starts with a new window
    // on the sample and an empty undo history.
    void init() { QVERIFY(openWindow(testing::TestDocument::sample)); }
    void cleanup() { closeWindow(); }

    void undoAndRedoWalkOverEveryKindOfEdit() {
        expectEntries(QStringLiteral("Undo"), QStringLiteral("Redo"));

        // Three expenses deleted from their page.
        std::vector<std::string> expenses;
        // Takes the first three items in the folder's order. The size check after the loop stops
        // the test if the sample holds fewer, since the titles below speak of exactly three.
        for (const Item& item : store().itemsIn(folderNamed("Expenses")))
            if (expenses.size() < 3)
                expenses.push_back(item.itemId);
        QCOMPARE(expenses.size(), std::size_t(3));
        // Taken before the deletion: the count must fall to this less three, and come back to it
        // once everything is undone.
        const std::size_t itemCount = store().itemCount();
        ui::FolderPage* page = m_driver->showInInspector(expenses[0]);
        QVERIFY(page);
        // All three rows are selected before the one key press, so the deletion must arrive as a
        // single step, "Delete 3 Items", and not as three.
        page->table()->selectItems({expenses.begin(), expenses.end()});
        QTest::keyClick(page->table(), Qt::Key_Delete);
        // The box is looked up as a child of the page right after the key press, with no settling
        // between. It must therefore be open without blocking, or the lines that click its button
        // would not be reached.
        auto* confirmation = page->findChild<QMessageBox*>(QStringLiteral("deleteConfirmation"));
        QVERIFY(confirmation);
        confirmation->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
        testing::AppFixture::settle();
        QCOMPARE(store().itemCount(), itemCount - 3);
        QVERIFY(!pageShows(expenses[1]));
        expectEntries(QStringLiteral("Undo Delete 3 Items"), QStringLiteral("Redo"));

        // An account renamed in the inspector.
        std::string savings;
        // There is no break, so a later item of the same name would replace an earlier one. If no
        // item has the name, the id stays empty.
        for (const Item& item : store().items())
            if (item.name == "Ally Savings")
                savings = item.itemId;
        QVERIFY(m_driver->showInInspector(savings));
        rename(QStringLiteral("Rainy Day Savings"));
        QCOMPARE(store().item(savings)->name, std::string("Rainy Day Savings"));
        // The store is read at once, but the page may follow a little later, so its row is polled
        // until the new name appears.
        QTRY_VERIFY(pageRow(savings).contains(QStringLiteral("Rainy Day Savings")));
        expectEntries(QStringLiteral("Undo Rename Item"), QStringLiteral("Redo"));

        // A payment set up for the savings account.
        std::string account;
        for (const Item& item : store().items())
            if (item.name == "Chase Checking")
                account = item.itemId;
        // The account must start without payments. Only then does a size of one after the dialog,
        // and an empty list after the undo, prove what this step did.
        QVERIFY(store().item(account)->payments.empty());
        QVERIFY(m_driver->showInInspector(account));
        // The inspector may still be filling in after the change of item, so wait for the button
        // before clicking it.
        QTRY_VERIFY(m_driver->inInspector<QPushButton>("setRateButton"));
        QTest::mouseClick(m_driver->inInspector<QPushButton>("setRateButton"), Qt::LeftButton);
        auto* editor = m_window->findChild<QDialog*>(QStringLiteral("interestRateEditor"));
        QVERIFY(editor);
        QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("rateField")),
                         QStringLiteral("0.5"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("confirmButton")),
                          Qt::LeftButton);
        testing::AppFixture::settle();
        QCOMPARE(store().item(account)->payments.size(), std::size_t(1));
        expectEntries(QStringLiteral("Undo New Payment"), QStringLiteral("Redo"));

        // Shares bought: the holding's totals raised by ten shares.
        const auto holdings = store().itemsIn(folderNamed("Investments"));
        // Picks the first stock that has a summary. The second half of the condition is what
        // allows the summary to be dereferenced below.
        const auto stock = std::find_if(holdings.begin(), holdings.end(), [](const Item& item) {
            return item.subtype == ItemSubtype::stock && item.summary;
        });
        QVERIFY(stock != holdings.end());
        // The id, the summary and the shares are copied now, before the purchase. They are the
        // values that the undo must restore, so they must not follow the store as it changes.
        const std::string holding = stock->itemId;
        const ShareSummary held = *stock->summary;
        const auto sharesBefore = store().shares(holding);
        QVERIFY(m_driver->showInInspector(holding));
        QTRY_VERIFY(m_driver->inInspector<QPushButton>("editTotalsButton"));
        QTest::mouseClick(m_driver->inInspector<QPushButton>("editTotalsButton"), Qt::LeftButton);
        // The amount fields are waited for because they belong to the editing state that the click
        // has just asked for.
        QTRY_VERIFY(m_driver->inInspector<ui::AmountField>("totalsCountField"));
        const auto enter = [&](const char* name, const Decimal& value) {
            auto* field = m_driver->inInspector<ui::AmountField>(name);
            // Selecting everything makes the typed digits replace the old total. Without it they
            // would be added to the text already there: 10 typed into a field holding 25 would not
            // give 10.
            field->selectAll();
            QTest::keyClicks(field, QString::fromStdString(value.toString()));
        };
        // Both totals go up together, by 10 shares and 1500 in cost, which is 150 a share. Saving
        // them must give one step called "Buy Shares", not one step for each field.
        enter("totalsCountField", held.count + Decimal(10));
        enter("totalsCostField", held.cost + Decimal(1500));
        QTest::mouseClick(m_driver->inInspector<QPushButton>("saveTotalsButton"), Qt::LeftButton);
        testing::AppFixture::settle();
        QCOMPARE(store().item(holding)->summary->count, held.count + Decimal(10));
        expectEntries(QStringLiteral("Undo Buy Shares"), QStringLiteral("Redo"));

        // Back to the start, one step at a time.
        choose(QStringLiteral("Undo Buy Shares"));
        // Undo must bring back the count, the cost and the list of shares, so all three are
        // compared with the copies taken before the edit.
        QCOMPARE(store().item(holding)->summary->count, held.count);
        QCOMPARE(store().item(holding)->summary->cost, held.cost);
        QCOMPARE(store().shares(holding), sharesBefore);
        expectEntries(QStringLiteral("Undo New Payment"), QStringLiteral("Redo Buy Shares"));

        choose(QStringLiteral("Undo New Payment"));
        QVERIFY(store().item(account)->payments.empty());
        expectEntries(QStringLiteral("Undo Rename Item"), QStringLiteral("Redo New Payment"));

        // pageRow reads only the current page, so the Accounts folder is selected before the
        // rename is undone. The row's return to the old name can then be seen there.
        m_window->windowState().setSidebarSelection(
            SidebarSelection::folder(folderNamed("Accounts")));
        testing::AppFixture::settle();
        choose(QStringLiteral("Undo Rename Item"));
        QCOMPARE(store().item(savings)->name, std::string("Ally Savings"));
        QTRY_VERIFY(pageRow(savings).contains(QStringLiteral("Ally Savings")));

        // The same for the deleted expenses: their page must be on show for their rows to be seen
        // coming back.
        m_window->windowState().setSidebarSelection(
            SidebarSelection::folder(folderNamed("Expenses")));
        testing::AppFixture::settle();
        choose(QStringLiteral("Undo Delete 3 Items"));
        QCOMPARE(store().itemCount(), itemCount);
        for (const std::string& id : expenses) {
            QVERIFY(store().item(id).has_value());
            QTRY_VERIFY(pageShows(id));
        }
        // Four steps were made and four undone, so Undo is bare and disabled, and Redo offers the
        // oldest step first.
        expectEntries(QStringLiteral("Undo"), QStringLiteral("Redo Delete 3 Items"));

        // And forward again.
        choose(QStringLiteral("Redo Delete 3 Items"));
        QCOMPARE(store().itemCount(), itemCount - 3);
        // Expenses is still the page on show, so the rows can be watched going away again. The
        // later redo steps concern other folders and are checked in the store.
        QTRY_VERIFY(!pageShows(expenses[0]));
        choose(QStringLiteral("Redo Rename Item"));
        QCOMPARE(store().item(savings)->name, std::string("Rainy Day Savings"));
        choose(QStringLiteral("Redo New Payment"));
        QCOMPARE(store().item(account)->payments.size(), std::size_t(1));
        choose(QStringLiteral("Redo Buy Shares"));
        QCOMPARE(store().item(holding)->summary->count, held.count + Decimal(10));
        // Redo must add exactly one share record to the earlier list, as well as raising the
        // totals.
        QCOMPARE(store().shares(holding).size(), sharesBefore.size() + 1);
        expectEntries(QStringLiteral("Undo Buy Shares"), QStringLiteral("Redo"));

        // A new edit after an undo drops the steps that were undone.
        choose(QStringLiteral("Undo Buy Shares"));
        // This edit goes straight to the store, without the inspector, and must still become an
        // undo step. The purchase has just been undone, so "Redo Buy Shares" was on offer until
        // now, and the bare "Redo" below shows that it is gone.
        Item renamed = *store().item(savings);
        renamed.name = "Savings";
        store().updateItem(renamed);
        expectEntries(QStringLiteral("Undo Rename Item"), QStringLiteral("Redo"));
    }

    // Undoing "New Item" takes the item away: its window closes rather than stay blank, and Redo
    // brings the item back with its window.
    void undoingANewItemClosesItsWindowAndRedoOpensItAgain() {
        // The item is made here, so its id is known before the insertion and stays valid for
        // lookups after the item has been undone and redone.
        const Item boat = Item::make(folderNamed("Accounts"), "Boat Fund", ItemSubtype::savings);
        store().insertItem(boat);
        // The item windows are shared by the whole application, so a window is looked up by its
        // document and the item's id together.
        const QObject* document = &m_window->context().bridge();
        auto& windows = ui::ItemWindows::shared();
        windows.open(&m_window->context().bridge(), *store().item(boat.itemId),
                     ui::itemDetailServices(m_window->context()));
        testing::AppFixture::settle();
        QVERIFY(windows.window(document, boat.itemId));

        choose(QStringLiteral("Undo New Item"));
        QVERIFY(!store().item(boat.itemId));
        // The item leaves the store at once, but its window may close a little later, hence the
        // polling.
        QTRY_VERIFY(!windows.window(document, boat.itemId));
        // Inserting the item was the only step in the history. The bare "Undo" also shows that
        // opening its window added none.
        expectEntries(QStringLiteral("Undo"), QStringLiteral("Redo New Item"));

        choose(QStringLiteral("Redo New Item"));
        QVERIFY(store().item(boat.itemId));
        QWidget* reopened = windows.window(document, boat.itemId);
        QVERIFY(reopened);
        QVERIFY(reopened->isVisible());
        QCOMPARE(reopened->windowTitle(), QStringLiteral("Boat Fund"));
        // Settling once more gives any late closing left over from the undo its chance to run
        // before the window is looked up again.
        testing::AppFixture::settle();
        QVERIFY(windows.window(document, boat.itemId)); // the item is there: it stays open

        // Undone again, with the window closed by hand meanwhile, Redo opens nothing.
        reopened->close();
        testing::AppFixture::settle();
        choose(QStringLiteral("Undo New Item"));
        choose(QStringLiteral("Redo New Item"));
        QVERIFY(!windows.window(document, boat.itemId));
    }

    // A rename comes first, so that an older step lies beneath the settings change. The end of the
    // test can then tell whether the PIN let one step through or more.
    void aLockedDocumentRefusesUndoUntilThePin() {
        std::string checking;
        for (const Item& item : store().items())
            if (item.name == "Chase Checking")
                checking = item.itemId;
        QVERIFY(m_driver->showInInspector(checking));
        rename(QStringLiteral("Everyday Checking"));
        // The PIN and the read-only rule are set on one copy and stored with one call, which makes
        // a single "Change Settings" step. Undoing it must take both away together.
        ScenarioInfo info = store().scenario();
        info.pinHash = ui::hashPin("1357");
        info.defaultEditRule = EditRule::readOnly;
        store().updateScenario(info);
        m_window->editGuard().lock();
        // The lock leaves the entry enabled. The refusal comes only after it is chosen, through
        // the PIN prompt.
        expectEntries(QStringLiteral("Undo Change Settings"), QStringLiteral("Redo"));

        // Cancel at the PIN prompt: nothing is undone, the step stays.
        choose(QStringLiteral("Undo Change Settings"));
        QTRY_VERIFY(m_window->pinPrompt()->isVisible());
        m_window->pinPrompt()->answerCancel();
        testing::AppFixture::settle();
        QCOMPARE(store().scenario().defaultEditRule, std::optional(EditRule::readOnly));
        expectEntries(QStringLiteral("Undo Change Settings"), QStringLiteral("Redo"));

        // The right PIN lets the one step through, and the lock closes again behind it.
        choose(QStringLiteral("Undo Change Settings"));
        QTRY_VERIFY(m_window->pinPrompt()->isVisible());
        m_window->pinPrompt()->field()->setText(QStringLiteral("1357"));
        m_window->pinPrompt()->answerUnlock();
        testing::AppFixture::settle();
        QVERIFY(!store().scenario().pinHash.has_value());
        // Both must hold after the undo: the editor is locked again, and the rename beneath is
        // untouched. The PIN was good for the one step that asked for it, not for those that
        // follow.
        QVERIFY(!m_window->editGuard().isEditorUnlocked());
        QCOMPARE(store().item(checking)->name, std::string("Everyday Checking"));
        expectEntries(QStringLiteral("Undo Rename Item"), QStringLiteral("Redo Change Settings"));
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the output of moc has to be
// included here, after the class.
TALLYFERN_WIDGET_TEST(UndoFlowTest)
#include "UndoFlowTest.moc"
