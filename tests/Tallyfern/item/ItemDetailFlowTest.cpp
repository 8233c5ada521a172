// A new user's flows through the item detail of a real document window: items made from the
// menu, edited in the inspector, undone from the Edit menu and guarded by the PIN.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/item/DetailWindowDriver.h"

#include "Model/Records/EditRule.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/EditGuardPrompt.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderCard.h"
#include "Tallyfern/folder/FolderCardGrid.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/FolderTableModel.h"
#include "Tallyfern/item/ItemWindows.h"
#include "Tallyfern/item/NotesEditorPopover.h"
#include "Tallyfern/newitem/NewItemSheet.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

using namespace tallyfern;

// Qt Test runs init before and cleanup after each flow, so each one starts in a newly opened
// untitled window. The flows drive the window through m_driver and then read store() directly,
// which tells a write that went wrong from a widget that has not been redrawn yet.
class ItemDetailFlowTest : public testing::WindowFlowTest {
    Q_OBJECT

private:
    // QVERIFY2 returns only from this helper. A path that fails is recorded with its text, but the
    // calling flow goes on to its next line.
    void runMenu(const QString& path) { QVERIFY2(m_driver->runMenu(path), qPrintable(path)); }
    std::string createFromMenu(const QString& path, const QString& name, const QString& amountField,
                               const QString& amount) {
        // Hands back the new item's id. The flows check it for being empty before they dereference
        // store().item(id).
        return m_driver->createFromMenu(path, name, amountField, amount);
    }
    ui::FolderPage* showInInspector(const std::string& itemId) {
        return m_driver->showInInspector(itemId);
    }
    // Finds a pane widget by type and object name at the moment of the call. The flows call it
    // again after an edit instead of holding on to a pointer, because a refresh may have put
    // another widget in its place.
    template <class T> T* inInspector(const char* name) { return m_driver->inInspector<T>(name); }
    static QStringList tableRow(ui::FolderPage& page, const std::string& itemId) {
        return testing::DetailWindowDriver::tableRow(page, itemId);
    }

private slots:
    void init() { QVERIFY(openWindow(testing::TestDocument::untitled)); }
    void cleanup() { closeWindow(); }

    void aBalanceEditFollowsInTheFolderAndUndoesFromTheEditMenu() {
        const std::string id =
            createFromMenu(QStringLiteral("Folder/New Account/Checking"), QStringLiteral("Main"),
                           QStringLiteral("Amount"), QStringLiteral("1,250"));
        QVERIFY(!id.empty());
        ui::FolderPage* page = showInInspector(id);
        QVERIFY(page);
        auto* field = inInspector<ui::EditableAmountField>("balanceField");
        QVERIFY(field);
        // The typed text 1,250 is stored as the number 1250 and shown again as currency with two
        // decimals.
        QCOMPARE(field->displayText(), QStringLiteral("$1,250.00"));

        testing::editAmount(field, QStringLiteral("1,300"));
        // The store is compared at once because the edit writes before editAmount returns. The
        // table row is polled with QTRY_VERIFY because it follows later, through the event loop.
        QCOMPARE(store().item(id)->summary->cost, Decimal(1300));
        QTRY_VERIFY(tableRow(*page, id).contains(QStringLiteral("$1,300.00")));
        // The same edit has to reach the card layout as well. The page is settled after the switch
        // so that the grid and its card exist before they are asked for.
        page->setDisplayMode(FolderDisplayMode::card);
        testing::AppFixture::settle();
        QVERIFY(page->cardGrid() && page->cardGrid()->card(id));
        QCOMPARE(page->cardGrid()->card(id)->card().valueText, std::string("$1,300.00"));
        page->setDisplayMode(FolderDisplayMode::table);
        testing::AppFixture::settle();
        QTRY_COMPARE(inInspector<ui::EditableAmountField>("balanceField")->displayText(),
                     QStringLiteral("$1,300.00"));

        // The menu path carries the name of the step, so this line also depends on the balance
        // edit having been recorded as "Change Balance".
        runMenu(QStringLiteral("Edit/Undo Change Balance"));
        QCOMPARE(store().item(id)->summary->cost, Decimal(1250));
        QTRY_COMPARE(inInspector<ui::EditableAmountField>("balanceField")->displayText(),
                     QStringLiteral("$1,250.00"));
        QTRY_VERIFY(tableRow(*page, id).contains(QStringLiteral("$1,250.00")));
        runMenu(QStringLiteral("Edit/Redo Change Balance"));
        QCOMPARE(store().item(id)->summary->cost, Decimal(1300));
        QTRY_VERIFY(tableRow(*page, id).contains(QStringLiteral("$1,300.00")));
    }

    void increaseOnlyAsksForThePinAndRelocksAfterOneWrite() {
        const std::string id =
            createFromMenu(QStringLiteral("Folder/New Account/Checking"), QStringLiteral("Main"),
                           QStringLiteral("Amount"), QStringLiteral("1,250"));
        QVERIFY(!id.empty());
        // The PIN and the rule are put straight into the store, past the window's guard, so
        // setting them up raises no prompt. Item and ScenarioInfo are edited as copies and take
        // effect only through updateItem and updateScenario.
        ScenarioInfo info = store().scenario();
        info.pinHash = ui::hashPin("2468");
        store().updateScenario(info);
        Item item = *store().item(id);
        item.editRule = EditRule::increaseOnly;
        store().updateItem(item);
        showInInspector(id);
        ui::EditGuardPrompt* prompt = m_window->pinPrompt();

        // Cancel writes nothing.
        testing::editAmount(inInspector<ui::EditableAmountField>("balanceField"),
                            QStringLiteral("1,000"));
        // 1,000 is below the stored 1,250, so under increaseOnly the write is held and the prompt
        // opens. Until it is answered the store still has 1250.
        QTRY_VERIFY(prompt->isVisible());
        QCOMPARE(store().item(id)->summary->cost, Decimal(1250));
        prompt->answerCancel();
        testing::AppFixture::settle();
        QCOMPARE(store().item(id)->summary->cost, Decimal(1250));
        // The held write must be dropped by Cancel and not just left waiting, or the next right
        // PIN would carry out the abandoned change to 1,000.
        QVERIFY(!m_window->editGuard().hasPendingAction());

        // The right PIN writes once and the lock closes again.
        QTRY_VERIFY(inInspector<ui::EditableAmountField>("balanceField"));
        testing::editAmount(inInspector<ui::EditableAmountField>("balanceField"),
                            QStringLiteral("900"));
        QTRY_VERIFY(prompt->isVisible());
        prompt->field()->setText(QStringLiteral("2468"));
        prompt->answerUnlock();
        testing::AppFixture::settle();
        // One PIN lets through one write: 1,250 becomes 900, and afterwards the guard is neither
        // unlocked nor holding anything.
        QCOMPARE(store().item(id)->summary->cost, Decimal(900));
        QVERIFY(!m_window->editGuard().isEditorUnlocked());
        QVERIFY(!m_window->editGuard().hasPendingAction());
        QTRY_COMPARE(inInspector<ui::EditableAmountField>("balanceField")->displayText(),
                     QStringLiteral("$900.00"));

        // A raise needs no PIN under this rule.
        testing::editAmount(inInspector<ui::EditableAmountField>("balanceField"),
                            QStringLiteral("950"));
        // 950 is above the 900 stored by the last step, so the write goes through inside
        // editAmount and the store can be compared with no wait.
        QCOMPARE(store().item(id)->summary->cost, Decimal(950));
        QVERIFY(!prompt->isVisible());
    }

    void undoOfABalanceIsGuardedOnceTheDocumentIsLocked() {
        const std::string id =
            createFromMenu(QStringLiteral("Folder/New Account/Checking"), QStringLiteral("Main"),
                           QStringLiteral("Amount"), QStringLiteral("1,250"));
        QVERIFY(!id.empty());
        showInInspector(id);
        // This edit is made while the item has no rule, so it needs no PIN. It leaves a balance
        // step on the undo stack beneath the rule change that follows.
        testing::editAmount(inInspector<ui::EditableAmountField>("balanceField"),
                            QStringLiteral("1,300"));
        QCOMPARE(store().item(id)->summary->cost, Decimal(1300));

        // A read-only rule and a PIN arrive after the edit: every step back waits for the PIN.
        ScenarioInfo info = store().scenario();
        info.pinHash = ui::hashPin("2468");
        store().updateScenario(info);
        Item item = *store().item(id);
        item.editRule = EditRule::readOnly;
        store().updateItem(item);
        testing::AppFixture::settle();
        // The rule change is the latest step, so the menu offers "Edit Item" and not the balance.
        // Undoing it would lift the read-only rule, which is why it has to wait for the PIN.
        runMenu(QStringLiteral("Edit/Undo Edit Item"));
        QTRY_VERIFY(m_window->pinPrompt()->isVisible());
        m_window->pinPrompt()->answerCancel();
        testing::AppFixture::settle();
        // A cancelled undo leaves both sides as they were: the rule is still on the item and the
        // step is still on the stack, ready to be tried again.
        QCOMPARE(store().item(id)->editRule, std::optional(EditRule::readOnly));
        QCOMPARE(m_window->undoStack().undoText(), QStringLiteral("Edit Item"));

        // The right PIN takes the rule back, and the balance is then one more step away.
        runMenu(QStringLiteral("Edit/Undo Edit Item"));
        QTRY_VERIFY(m_window->pinPrompt()->isVisible());
        m_window->pinPrompt()->field()->setText(QStringLiteral("2468"));
        m_window->pinPrompt()->answerUnlock();
        testing::AppFixture::settle();
        QCOMPARE(store().item(id)->editRule, std::nullopt);
        // Only one step was taken back. The balance stays at 1300, and the PIN given for the rule
        // does not leave the guard open for the next undo.
        QCOMPARE(store().item(id)->summary->cost, Decimal(1300));
        QVERIFY(!m_window->editGuard().isEditorUnlocked());
    }

    void aMonthlySalaryShowsItsMonthlyAndYearlyAmounts() {
        const std::string id =
            createFromMenu(QStringLiteral("Folder/New Income/Salary"), QStringLiteral("Pay"),
                           QStringLiteral("Amount Each Time"), QStringLiteral("3,000"));
        QVERIFY(!id.empty());
        ui::FolderPage* page = showInInspector(id);
        QVERIFY(page);
        QCOMPARE(inInspector<QLabel>("cardAmount")->text(), QStringLiteral("$3,000.00"));
        QTRY_VERIFY(tableRow(*page, id).contains(QStringLiteral("$3,000.00")));
        // The pay is monthly, so switching the recurring values to yearly turns 3,000 into 12 ×
        // 3,000 = 36,000 in the table row.
        runMenu(QStringLiteral("View/Recurring Values/Yearly"));
        QTRY_VERIFY(tableRow(*page, id).contains(QStringLiteral("$36,000.00")));
    }

    void pausingAnExpenseOffersResumeAndDimsItsRow() {
        const std::string id =
            createFromMenu(QStringLiteral("Folder/New Expense/Expense"), QStringLiteral("Gym"),
                           QStringLiteral("Amount Each Time"), QStringLiteral("40"));
        QVERIFY(!id.empty());
        ui::FolderPage* page = showInInspector(id);
        QVERIFY(page);
        // A month later the payment has begun, so it can end today.
        m_app->clock().advance(31 * 86400);
        // Dropping the selection and making it again has the inspector show the item afresh under
        // the moved clock, 31 days of 86,400 seconds later.
        m_window->windowState().setSelectedItemIds({});
        testing::AppFixture::settle();
        m_window->windowState().setSelectedItemIds({id});
        testing::AppFixture::settle();
        QTest::mouseClick(inInspector<QToolButton>("pauseButton"), Qt::LeftButton);
        testing::AppFixture::settle();
        QVERIFY(store().item(id)->payments.front().end().has_value());
        QTRY_VERIFY(inInspector<QToolButton>("resumeButton"));
        QCOMPARE(inInspector<QToolButton>("resumeButton")->text(), QStringLiteral("Resume"));
        QVERIFY(!inInspector<QLabel>("cardAmount")->isEnabled());
        const QModelIndex name = page->table()->tableModel().indexOfItem(id, 0);
        QVERIFY(name.isValid());
        // A model that gives no foreground yields an invalid QColor, which would also differ from
        // the palette's text colour. The validity check comes first so that only a real dimmed
        // colour passes.
        const QColor shown = name.data(Qt::ForegroundRole).value<QColor>();
        QVERIFY(shown.isValid());
        QVERIFY(shown != m_window->palette().color(QPalette::Text));
    }

    void theFolderOpensOneWindowPerItem() {
        const std::string id =
            createFromMenu(QStringLiteral("Folder/New Account/Checking"), QStringLiteral("Main"),
                           QStringLiteral("Amount"), QStringLiteral("1,250"));
        QVERIFY(!id.empty());
        ui::FolderPage* page = showInInspector(id);
        page->openItems({id});
        // Item windows are looked up by the document's bridge together with the item id. Opening
        // the item a second time must return the same window and bring it back from being
        // minimized.
        QWidget* first = ui::ItemWindows::shared().window(&m_window->context().bridge(), id);
        QVERIFY(first);
        first->showMinimized();
        page->openItems({id});
        QCOMPARE(ui::ItemWindows::shared().window(&m_window->context().bridge(), id), first);
        QVERIFY(!first->isMinimized());
        // QPointer turns null when its widget is destroyed, so this proves that closing the
        // document window deletes the item window too and does not merely hide it.
        QPointer<QWidget> guard(first);
        m_window->close();
        testing::AppFixture::settle();
        QVERIFY(!guard);
    }

    // Notes typed in the popover and left without "Done" are the document's when Quit asks
    // whether to save it.
    void quitWithTheNotesPopoverOpenKeepsTheNotesAndAsks() {
        const std::string id =
            createFromMenu(QStringLiteral("Folder/New Account/Checking"), QStringLiteral("Main"),
                           QStringLiteral("Amount"), QStringLiteral("1,250"));
        QVERIFY(!id.empty());
        QVERIFY(showInInspector(id));
        auto* add = inInspector<QPushButton>("notesButton");
        QVERIFY(add);
        add->click();
        auto* popover = m_driver->inInspector<ui::NotesEditorPopover>();
        QVERIFY(popover);
        popover->editor()->setPlainText(QStringLiteral("Joint with Sam"));
        int asked = 0;
        std::optional<std::string> notesWhenAsked;
        // Records the stored notes at the moment of the question, which shows that the popover's
        // text was written before it and not after. Answering cancel keeps the application and its
        // window open for the checks below.
        m_app->controller().dialogs().askSaveChanges = [&](QWidget*, const QString&) {
            ++asked;
            notesWhenAsked = store().item(id)->notes;
            return ui::DocumentController::SaveChoice::cancel;
        };
        runMenu(QStringLiteral("Tallyfern/Quit Tallyfern"));
        QCOMPARE(asked, 1);
        QCOMPARE(notesWhenAsked, std::optional<std::string>("Joint with Sam"));
        QCOMPARE(m_app->controller().windows().size(), 1u);
        // The first handler holds references to locals of this function, so it must not outlast
        // it. Its replacement answers discard, which lets cleanup close the changed document
        // without being held up.
        m_app->controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return ui::DocumentController::SaveChoice::discard;
        };
    }
};

TALLYFERN_WIDGET_TEST(ItemDetailFlowTest)
#include "ItemDetailFlowTest.moc"
