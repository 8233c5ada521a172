/*
 * Drives the item detail pane, with its sheets, popovers and separate windows, over a store in
 * memory, a clock set to a known day, an undo stack and a lock that the test answers itself. Each
 * test fills a Document, builds a pane from its services, then types and clicks in the pane and
 * compares the store, the undo steps and the widgets. Writes reach the store at once while redraws
 * wait for the event loop, so widgets are looked up again by name after an edit, often with a
 * retrying check. The pane works through the document's lock, so the Document is declared first
 * and outlives it.
 */
#include "Tallyfern/item/ItemDetailView.h"
#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/Item.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/FileNode.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Quotes/OfflineQuoteProvider.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/app/StoreUndo.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/components/EditableTextField.h"
#include "Tallyfern/components/LinkPicker.h"
#include "Tallyfern/components/TagChipBadge.h"
#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/investments/InvestmentSections.h"
#include "Tallyfern/investments/SimpleHoldingsSection.h"
#include "Tallyfern/investments/logic/SimpleHoldings.h"
#include "Tallyfern/item/ItemTagEditorPopover.h"
#include "Tallyfern/item/ItemWindows.h"
#include "Tallyfern/item/NotesEditorPopover.h"
#include "Tallyfern/item/PaymentEditorSheet.h"
#include "Tallyfern/item/logic/ExpenseLogModel.h"
#include "Tallyfern/item/logic/TotalsOnlyHolding.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>

namespace tallyfern::ui {
namespace {

// The window's lock as the user answers it: a held write waits for the right PIN or Cancel.
class AnsweringLock final : public ItemEditLock {
public:
    // Read by the pane and by the undo guard at the moment of a write, so a test can open or close
    // the lock while a pane is on screen.
    bool unlocked = false;
    // Counts the times a write was held, not the answers given. Cancelling or unlocking does not
    // lower it, so the tests compare running totals.
    int prompts = 0;
    std::function<void()> pending;
    [[nodiscard]] bool isEditorUnlocked() const override { return unlocked; }
    // Keeps the write without running it. There is room for one, so a second held write replaces
    // the first.
    void holdForPin(std::function<void()> write) override {
        pending = std::move(write);
        ++prompts;
    }
    // Opens the lock only for as long as the held write runs. The exchange empties pending before
    // the call, so a write that is held anew from inside the action is not wiped afterwards. With
    // nothing pending, the lock just opens and closes.
    void enterRightPin() {
        unlocked = true;
        if (auto action = std::exchange(pending, nullptr))
            action();
        unlocked = false;
    }
    void cancel() { pending = nullptr; }
};

// Members are destroyed in reverse order, so undo goes before the stack, the lock and the store it
// works with. Its guard captures this, so a Document has to stay where it was built; the
// QUndoStack member already rules out copying it.
struct Document {
    // Today is April 7, 2025 in every test, with 43,200 seconds, or twelve hours, added to the
    // day's date. The expected dates below, such as a pause ending on April 6, rest on this.
    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(Day(2025, 4, 7).date().adding(43200));
    std::shared_ptr<DocumentPackage> package = std::make_shared<DocumentPackage>();
    std::shared_ptr<ScenarioStore> store;
    AnsweringLock lock;
    QUndoStack undoStack;
    std::unique_ptr<StoreUndo> undo;
    // Read when services() is called, so a test that wants another locale must set it before it
    // builds the pane.
    std::string localeId = "en_US";

    Document() {
        store = ScenarioStore::create(Scenario{}, clock);
        store->setDocumentPackage(package);
        // The guard decides how an undo or redo is carried out. It writes straight away unless the
        // step is guarded and the lock is shut; in that case the write goes to the lock and waits
        // for the PIN.
        undo = std::make_unique<StoreUndo>(store, undoStack,
                                           [this](bool guarded, std::function<void()> write) {
                                               if (!guarded || lock.isEditorUnlocked())
                                                   write();
                                               else
                                                   lock.holdForPin(std::move(write));
                                           });
    }
    // Empties the whole undo stack, so items have to be added before the first step that a test
    // means to count or undo.
    std::string add(Item item) {
        store->insertItem(item);
        undoStack.clear(); // the fixture's items are where the user starts, not a step
        return item.itemId;
    }
    // The two null services are left out for most tests. The test of reopened fields fills in
    // quotes, which the holdings sections need.
    ItemDetailServices services() {
        return ItemDetailServices{*store,  lock,   *clock, CurrencyFormatter::shared(localeId),
                                  nullptr, nullptr};
    }
    // Dereferences both the item and its summary, so it is only for ids that are in the store and
    // for items that have a summary, such as those from checking().
    Decimal balance(const std::string& id) const { return store->item(id)->summary->cost; }
};

// The amount is passed as text so that it becomes an exact decimal and never goes through a
// double. No folder with the id "folder" is added to the store here.
Item checking(const char* name, const char* amount) {
    Item item = Item::make("folder", name, ItemSubtype::checking, ShareHistory::simple);
    item.summary = ShareSummary{Day(2025, 4, 1), Day(2025, 4, 1), Decimal::precise(amount),
                                Decimal::precise(amount), 0};
    return item;
}

// Each call uses the same payment id, so an item should get only one of these. The payment has no
// end, and without a begin day it has no start either, which leaves its amount alone to decide the
// monthly figure.
Payment monthly(const char* amount, std::optional<Day> begin = std::nullopt) {
    return Payment("payment-000000000000001", PaymentPurpose::general, begin, std::nullopt,
                   PaymentOccurs::monthlyMidMonth(), std::nullopt, PaymentBasis::fixed,
                   Decimal::precise(amount), std::nullopt);
}

// Searches the whole tree and returns null when nothing matches. It takes hidden widgets too, so
// right after a rebuild it can find an old one; shown() below is for those cases.
template <class T> T* find(QWidget* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

// The one on screen: a rebuilt pane keeps its old widgets, hidden, until they are deleted.
template <class T> T* shown(QWidget* root, const char* name) {
    // isVisible also requires the parents to be on screen, so this finds nothing until the pane
    // has been shown.
    for (T* child : root->findChildren<T*>(QString::fromLatin1(name)))
        if (child->isVisible())
            return child;
    return nullptr;
}

// Replaces the whole text and presses Return, which commits it. Tests that must not commit send
// the keys themselves.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The field shows plain text until beginEditing opens its editor, so that call has to come before
// the typing. A null field is recorded as a failure here, but the calling test carries on.
void editAmount(EditableAmountField* field, const QString& text) {
    QVERIFY(field);
    field->beginEditing();
    typeInto(field->editor(), text);
}

} // namespace
} // namespace tallyfern::ui

using namespace tallyfern;
using namespace tallyfern::ui;

// Each slot builds its own Document, so none depends on what another stored. Slots ending in _data
// only supply the rows for the slot of the same name.
class ItemDetailViewTest : public QObject {
    Q_OBJECT
private slots:
    void aNewBalanceCanBeChangedUndoneAndRedone();
    void aBalanceThatDoesNotReadStaysAsTypedAndSaysWhy_data();
    void aBalanceThatDoesNotReadStaysAsTypedAndSaysWhy();
    void increaseOnlyHoldsALowerBalanceForThePin();
    void salaryCardShowsItsMonthlyAmount();
    void pausingAnExpenseOffersResumeAndDimsTheCard();
    void endingAPaymentThatBeginsTodayIsRefusedWithAnError();
    void newDebtPaymentUsesTheFixedBasis();
    void thePaymentPreviewShowsNoFigureWhileTheAmountDoesNotRead();
    void expenseLogAddsAnEntryAndShowsTheMonthTotal();
    void expenseLogShowsTheLargestAmountsWhole();
    void itemWindowsAreOnePerDocumentAndItem();
    void namesAndNotesAreShownAsPlainText();
    void aFieldLeftOnScreenAfterTheLockClosedWritesNothing();
    void aNameIsStoredTrimmed();
    void aLinkToADeletedItemIsShownAndCleared();
    void theTagEditorStaysOpenWhileTagsAreToggled();
    void anEntryAmountThatDoesNotReadIsNotSaved();
    void typedEntryAmountsAreStoredAsTheFieldReadsThem_data();
    void typedEntryAmountsAreStoredAsTheFieldReadsThem();
    void aFailedEntryWriteKeepsWhatWasTyped();
    void typedNotesAreKeptUnlessEscapeDropsThem_data();
    void typedNotesAreKeptUnlessEscapeDropsThem();
    void aReopenedFieldShowsWhatIsStored_data();
    void aReopenedFieldShowsWhatIsStored();
    void theDeductionLimitSaysWhyItRefusesItsText();
};

void ItemDetailViewTest::aNewBalanceCanBeChangedUndoneAndRedone() {
    Document doc;
    const auto id = doc.add(checking("Main", "1250"));
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    auto* field = find<EditableAmountField>(&pane, "balanceField");
    QVERIFY(field);
    QCOMPARE(field->displayText(), QStringLiteral("$1,250.00"));
    editAmount(field, QStringLiteral("1,300"));
    // The write and its undo step are there as soon as Return has been handled. Only the displayed
    // text needs the retrying check that follows.
    QCOMPARE(doc.balance(id), Decimal(1300));
    QTRY_COMPARE(find<EditableAmountField>(&pane, "balanceField")->displayText(),
                 QStringLiteral("$1,300.00"));
    QCOMPARE(doc.undoStack.undoText(), QStringLiteral("Change Balance"));
    QCoreApplication::processEvents(); // the pane takes in the edit before the user undoes it
    doc.undo->undo();
    QCOMPARE(doc.balance(id), Decimal(1250));
    // The field is looked up again instead of reusing the pointer from above, since the redraw
    // after the undo may have replaced it.
    QTRY_COMPARE(find<EditableAmountField>(&pane, "balanceField")->displayText(),
                 QStringLiteral("$1,250.00"));
    QCoreApplication::processEvents();
    doc.undo->redo();
    QCOMPARE(doc.balance(id), Decimal(1300));
    QTRY_COMPARE(find<EditableAmountField>(&pane, "balanceField")->displayText(),
                 QStringLiteral("$1,300.00"));
}

// The first four rows cannot be read as amounts: 1,25 has a last group of two digits instead of
// three, and 1.000,50 swaps the roles of point and comma. The last row is made of good digits but
// is too large to show, so it has a reason of its own.
void ItemDetailViewTest::aBalanceThatDoesNotReadStaysAsTypedAndSaysWhy_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    const QString unreadable = QStringLiteral("Not a number: type digits like 1250.50");
    QTest::newRow("short last group") << "1,25" << unreadable;
    QTest::newRow("exponent") << "1e400" << unreadable;
    QTest::newRow("letters") << "abc" << unreadable;
    QTest::newRow("grouped with points, comma for cents") << "1.000,50" << unreadable;
    QTest::newRow("23 digits, too large to show")
        << "12345678901234567890123" << QString::fromUtf8(kAmountTooLargeText);
}

// Return and leaving the field keep text that does not read: it is neither saved as the last
// number that did nor swapped back for the stored balance.
void ItemDetailViewTest::aBalanceThatDoesNotReadStaysAsTypedAndSaysWhy() {
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    Document doc;
    const auto id = doc.add(checking("Main", "1250"));
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    // Leaving the field is tested further down with clearFocus, which depends on the pane really
    // being on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    auto* field = find<EditableAmountField>(&pane, "balanceField");
    editAmount(field, typed);
    QVERIFY(field->isEditing());
    QCOMPARE(field->editor()->text(), typed);
    QVERIFY(!field->editor()->isValid());
    // isVisibleTo asks whether the label would show whenever the pane does, so the answer does not
    // depend on the state of the window itself.
    QVERIFY(field->problemLabel()->isVisibleTo(&pane));
    QCOMPARE(field->problemLabel()->text(), reason);
    // Return was refused above; this is the second way out of the field. It must keep the editor
    // open with the same text and leave neither a write nor an undo step.
    field->editor()->clearFocus();
    QVERIFY(field->isEditing());
    QCOMPARE(field->editor()->text(), typed);
    QCOMPARE(doc.balance(id), Decimal(1250));
    QVERIFY(!doc.undoStack.canUndo());

    // A refusal must not leave the field stuck: a good amount typed over the bad one closes the
    // editor and is stored.
    typeInto(field->editor(), QStringLiteral("1,300"));
    QVERIFY(!field->isEditing());
    QCOMPARE(doc.balance(id), Decimal(1300));
}

// Like every field that refuses its text, the limit says why under itself until it reads.
void ItemDetailViewTest::theDeductionLimitSaysWhyItRefusesItsText() {
    Document doc;
    Item item = Item::make("folder", "401(k) Contribution", ItemSubtype::contribution,
                           ShareHistory::simple);
    item.annualDeduction = Decimal(23000);
    const auto id = doc.add(item);
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    auto* field = find<AmountField>(&pane, "deductionField");
    auto* reason = find<QLabel>(&pane, "deductionProblem");
    QVERIFY(field && reason);
    QVERIFY(!reason->isVisibleTo(&pane));
    field->setFocus();
    field->selectAll();
    // Two points in a row cannot be read. The keys are sent without Return, so the reason has to
    // appear while typing, not only on commit.
    QTest::keyClicks(field, QStringLiteral("7..5"));
    QVERIFY(!field->isValid());
    QVERIFY(reason->isVisibleTo(&pane));
    QCOMPARE(reason->text(), QStringLiteral("Not an amount above zero: type digits like 1250.50"));
    // Two steps back turn 7..5 into 7.. and then into 7. with one trailing point, which the field
    // accepts, so the reason goes away again.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(field->isValid());
    QVERIFY(!reason->isVisibleTo(&pane));
}

void ItemDetailViewTest::increaseOnlyHoldsALowerBalanceForThePin() {
    Document doc;
    ScenarioInfo info = doc.store->scenario();
    // It is enough that a hash is present. AnsweringLock never compares a PIN, so no PIN has to
    // match this text.
    info.pinHash = "0123abcd";
    doc.store->updateScenario(info);
    Item item = checking("Main", "1250");
    item.editRule = EditRule::increaseOnly;
    const auto id = doc.add(item);
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    QVERIFY(pane.isLocked());
    // 1000 is below 1250, so the rule holds the write: one prompt, and the balance unchanged both
    // before and after Cancel.
    editAmount(find<EditableAmountField>(&pane, "balanceField"), QStringLiteral("1000"));
    QCOMPARE(doc.lock.prompts, 1);
    QCOMPARE(doc.balance(id), Decimal(1250));
    doc.lock.cancel();
    QCOMPARE(doc.balance(id), Decimal(1250));

    // The refused edit may have had the pane redrawn, so the field is waited for and fetched again
    // before the second attempt.
    QTRY_VERIFY(find<EditableAmountField>(&pane, "balanceField"));
    editAmount(find<EditableAmountField>(&pane, "balanceField"), QStringLiteral("900"));
    QCOMPARE(doc.lock.prompts, 2);
    doc.lock.enterRightPin();
    QCOMPARE(doc.balance(id), Decimal(900));
    QVERIFY(!doc.lock.unlocked);
    // The item carries a rule, so its undo waits for the PIN too.
    doc.undo->undo();
    // The undo has been asked for but is held, so the balance is still 900 and the prompt count
    // has gone from 2 to 3. The PIN then runs the held undo and brings back 1250.
    QCOMPARE(doc.balance(id), Decimal(900));
    QCOMPARE(doc.lock.prompts, 3);
    doc.lock.enterRightPin();
    QCOMPARE(doc.balance(id), Decimal(1250));
}

void ItemDetailViewTest::salaryCardShowsItsMonthlyAmount() {
    Document doc;
    Item salary = Item::make("folder", "Salary", ItemSubtype::salary);
    salary.payments.push_back(monthly("3000"));
    const auto id = doc.add(salary);
    ItemDetailView pane(id, false, doc.services(), nullptr);
    QCOMPARE(find<QLabel>(&pane, "cardAmount")->text(), QStringLiteral("$3,000.00"));
    // Checks the figures beneath the card, worked out by the store: one payment of 3,000 a month
    // gives 3,000 monthly and 12 × 3,000 = 36,000 yearly.
    const auto amounts = doc.store->mqy(*doc.store->item(id));
    QCOMPARE(QString::fromStdString(
                 CurrencyFormatter::shared("en_US").format(Currency::USD, amounts.monthly(), true)),
             QStringLiteral("$3,000.00"));
    QCOMPARE(QString::fromStdString(
                 CurrencyFormatter::shared("en_US").format(Currency::USD, amounts.yearly(), true)),
             QStringLiteral("$36,000.00"));
}

void ItemDetailViewTest::pausingAnExpenseOffersResumeAndDimsTheCard() {
    Document doc;
    Item expense = Item::make("folder", "Gym", ItemSubtype::expense);
    expense.payments.push_back(monthly("40", Day(2025, 1, 1)));
    const auto id = doc.add(expense);
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    QTest::mouseClick(find<QToolButton>(&pane, "pauseButton"), Qt::LeftButton);
    // Pausing sets the end to the day before today, so with the clock on April 7 the payment ends
    // on April 6. It began on January 1, so that end is a valid one.
    QCOMPARE(doc.store->item(id)->payments.front().end(), Day(2025, 4, 6));
    QTRY_VERIFY(find<QToolButton>(&pane, "resumeButton"));
    QVERIFY(!find<QLabel>(&pane, "cardAmount")->isEnabled());
    QTest::mouseClick(find<QToolButton>(&pane, "resumeButton"), Qt::LeftButton);
    // Resuming takes the end away again instead of adding a second payment, and the pane then goes
    // back to offering Pause.
    QVERIFY(!doc.store->item(id)->payments.front().end().has_value());
    QTRY_VERIFY(find<QToolButton>(&pane, "pauseButton"));
}

void ItemDetailViewTest::endingAPaymentThatBeginsTodayIsRefusedWithAnError() {
    Document doc;
    Item expense = Item::make("folder", "Gym", ItemSubtype::expense);
    // The payment begins today, so ending it yesterday, on April 6, would put its end before its
    // beginning. The pause must be refused.
    expense.payments.push_back(monthly("40", Day(2025, 4, 7)));
    const auto id = doc.add(expense);
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    QTest::mouseClick(find<QToolButton>(&pane, "pauseButton"), Qt::LeftButton);
    // The alert can be found as soon as the click returns, so it is opened without blocking. A
    // dialog with a loop of its own would stop the test at the click above.
    auto* alert = pane.findChild<QMessageBox*>(QStringLiteral("errorAlert"));
    QVERIFY(alert);
    QCOMPARE(alert->windowTitle(), QStringLiteral("Error"));
    QVERIFY(!doc.store->item(id)->payments.front().end().has_value());
    alert->close();
}

void ItemDetailViewTest::newDebtPaymentUsesTheFixedBasis() {
    Document doc;
    Item loan = Item::make("folder", "Car Loan", ItemSubtype::loan, ShareHistory::simple);
    const auto id = doc.add(loan);
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    // The loan has no payment yet, so the pane offers to set one up. The sheet is a child of the
    // pane and is found there by its type.
    QTest::mouseClick(find<QPushButton>(&pane, "setUpButton"), Qt::LeftButton);
    auto* sheet = pane.findChild<PaymentEditorSheet*>();
    QVERIFY(sheet);
    auto* confirm = find<QPushButton>(sheet, "confirmButton");
    // With no amount typed there is nothing to confirm. The button becomes enabled as the digits
    // arrive, with no need for Return.
    QVERIFY(!confirm->isEnabled());
    QTest::keyClicks(find<QLineEdit>(sheet, "amountField"), QStringLiteral("1500"));
    QVERIFY(confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    const auto stored = doc.store->item(id);
    QCOMPARE(stored->payments.size(), std::size_t{1});
    QCOMPARE(stored->payments.front().basis(), PaymentBasis::fixed);
    QCOMPARE(stored->payments.front().amount(), Decimal(1500));
}

void ItemDetailViewTest::thePaymentPreviewShowsNoFigureWhileTheAmountDoesNotRead() {
    Document doc;
    const auto id = doc.add(Item::make("folder", "Gym", ItemSubtype::expense));
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    QTest::mouseClick(find<QPushButton>(&pane, "setUpButton"), Qt::LeftButton);
    auto* sheet = pane.findChild<PaymentEditorSheet*>();
    QVERIFY(sheet);
    auto* amount = find<QLineEdit>(sheet, "amountField");
    auto* preview = find<QLabel>(sheet, "previewText");
    auto* message = find<QLabel>(sheet, "amountMessage");
    // Good and bad texts take turns, so the preview is seen both going away and coming back. While
    // 12abc is typed it passes through a readable 12, and that figure must not stay on show.
    const struct {
        const char* typed;
        bool reads;
    } steps[] = {{"12", true}, {"12abc", false}, {"1", true}, {"1e400", false}};
    for (const auto& step : steps) {
        // Typed over, without Return, which would press Add.
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QString::fromLatin1(step.typed));
        QCOMPARE(message->isVisibleTo(sheet), !step.reads);
        QCOMPARE(preview->isVisibleTo(sheet), step.reads);
        QCOMPARE(find<QPushButton>(sheet, "confirmButton")->isEnabled(), step.reads);
        if (step.reads) {
            // The figure has to come from the text now in the field: $12 for the first step and $1
            // for the third, not one left over from before.
            QVERIFY2(preview->text().startsWith(QStringLiteral("$") + step.typed),
                     qPrintable(preview->text()));
        }
    }
    // Closes the sheet without adding the payment, the last typed amount being one that is refused
    // anyway.
    sheet->reject();
}

void ItemDetailViewTest::expenseLogAddsAnEntryAndShowsTheMonthTotal() {
    Document doc;
    const auto id =
        doc.add(Item::make("folder", "Groceries", ItemSubtype::expenseLog, ShareHistory::log));
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    QCOMPARE(find<QLabel>(&pane, "monthTotal")->text(), QStringLiteral("$0.00"));
    auto* add = find<QPushButton>(&pane, "addEntryButton");
    // Add stays disabled until the row has both its label and its amount.
    QVERIFY(!add->isEnabled());
    QTest::keyClicks(find<QLineEdit>(&pane, "newLabelField"), QStringLiteral("Market"));
    QTest::keyClicks(find<QLineEdit>(&pane, "newAmountField"), QStringLiteral("42.50"));
    QVERIFY(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_COMPARE(find<QLabel>(&pane, "monthTotal")->text(), QStringLiteral("$42.50"));
    QCOMPARE(pane.findChildren<QWidget*>(QStringLiteral("entryRow")).size(), 1);
    // A successful add empties the row, ready for the next entry. After a failed one the typed
    // text stays, as aFailedEntryWriteKeepsWhatWasTyped shows.
    QCOMPARE(find<QLineEdit>(&pane, "newLabelField")->text(), QString());

    // Adding and deleting an entry are one Undo step each, like every other edit.
    QCOMPARE(doc.undoStack.count(), 1);
    QCOMPARE(doc.undoStack.undoText(), QStringLiteral("Add Entry"));
    // The first call lets the pane redraw, and the second deletes the widgets that the redraw had
    // marked for deletion. The search for the delete button then does not meet a row that is
    // already gone from the screen.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QToolButton* remove = nullptr;
    for (QToolButton* button : pane.findChildren<QToolButton*>(QStringLiteral("deleteEntryButton")))
        if (button->isVisible())
            remove = button;
    QVERIFY(remove);
    remove->click();
    // Entries are read back through the share store, where the log keeps them. The undo below has
    // to bring the deleted entry back there, not only in the pane.
    QCOMPARE(doc.store->shareStore(*doc.store->item(id)).read().size(), std::size_t{0});
    QCOMPARE(doc.undoStack.count(), 2);
    QCOMPARE(doc.undoStack.undoText(), QStringLiteral("Delete Entry"));
    doc.undo->undo();
    QCOMPARE(doc.store->shareStore(*doc.store->item(id)).read().size(), std::size_t{1});
}

void ItemDetailViewTest::itemWindowsAreOnePerDocumentAndItem() {
    Document doc;
    const auto id = doc.add(checking("Main", "10"));
    // A plain QObject can serve as the document here, since the registry takes any QObject as the
    // owner. With the item id it decides which window is meant, so the same item under another
    // owner gets a second window.
    auto document = std::make_unique<QObject>();
    auto& windows = ItemWindows::shared();
    QWidget* first = windows.open(document.get(), *doc.store->item(id), doc.services());
    QCOMPARE(first->windowTitle(), QStringLiteral("Main"));
    first->showMinimized();
    QWidget* again = windows.open(document.get(), *doc.store->item(id), doc.services());
    QCOMPARE(again, first);
    QVERIFY(!again->isMinimized());
    QObject other;
    QWidget* second = windows.open(&other, *doc.store->item(id), doc.services());
    QVERIFY(second != first);
    QPointer<QWidget> watched(first);
    // Destroying the owner must take its item windows along. The QPointer turns null once the
    // window is really deleted.
    document.reset(); // the document closes
    QTRY_VERIFY(!watched);
    QVERIFY(!windows.window(document.get(), id));
    second->close();
    // The registry is shared by the whole process, so the test ends with it empty and leaves no
    // window behind for later ones.
    QTRY_COMPARE(windows.count(), std::size_t{0});
}

void ItemDetailViewTest::namesAndNotesAreShownAsPlainText() {
    Document doc;
    Item item = checking("<b>Main</b>", "10");
    // The read-only rule has the pane show its values as labels and not as fields, although no PIN
    // is set. That is why the name is looked for as a QLabel and the balance as balanceValue.
    item.editRule = EditRule::readOnly;
    item.notes = "<i>note</i>";
    const auto id = doc.add(item);
    ItemDetailView pane(id, false, doc.services(), nullptr);
    auto* name = find<QLabel>(&pane, "itemName");
    QVERIFY(name);
    // QLabel guesses the format by default and would render this name as a bold "Main". Only an
    // explicit plain-text format shows the tags as they were typed.
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(name->text(), QStringLiteral("<b>Main</b>"));
    QCOMPARE(find<QPushButton>(&pane, "notesButton")->text(), QStringLiteral("<i>note</i>"));
    QVERIFY(!find<EditableAmountField>(&pane, "balanceField"));
    QCOMPARE(find<QLabel>(&pane, "balanceValue")->text(), QStringLiteral("$10.00"));
}

void ItemDetailViewTest::aFieldLeftOnScreenAfterTheLockClosedWritesNothing() {
    Document doc;
    Item item = checking("Main", "1250");
    item.editRule = EditRule::readOnly;
    const auto id = doc.add(item);
    // The lock is opened before the pane is built, because only an unlocked pane offers a name
    // field for a read-only item.
    doc.lock.unlocked = true;
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    auto* name = find<EditableTextField>(&pane, "itemNameField");
    QVERIFY(name);
    // The lock closes; the pane has not redrawn yet.
    doc.lock.unlocked = false;
    name->beginEditing();
    typeInto(name->editor(), QStringLiteral("Renamed"));
    // The lock has to be asked again when the text is committed. That the field was offered under
    // an open lock does not entitle it to write.
    QCOMPARE(doc.store->item(id)->name, std::string("Main"));
}

void ItemDetailViewTest::aNameIsStoredTrimmed() {
    Document doc;
    const auto id = doc.add(checking("Main", "1250"));
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    auto* name = find<EditableTextField>(&pane, "itemNameField");
    QVERIFY(name);
    name->beginEditing();
    // The blanks at both ends are dropped on saving, while the one between the words stays.
    typeInto(name->editor(), QStringLiteral("  Joint Checking \t"));
    QCOMPARE(doc.store->item(id)->name, std::string("Joint Checking"));
    QTRY_COMPARE(find<QLabel>(&pane, "itemName")->text(), QStringLiteral("Joint Checking"));

    name = find<EditableTextField>(&pane, "itemNameField");
    name->beginEditing();
    name->editor()->selectAll();
    // Three blanks trim down to an empty name, so Done has to be disabled although the field is
    // not empty.
    QTest::keyClicks(name->editor(), QStringLiteral("   "));
    QVERIFY2(!name->doneButton()->isEnabled(), "a name is required");
}

void ItemDetailViewTest::aLinkToADeletedItemIsShownAndCleared() {
    // The store drops links to the items it deletes; a document written elsewhere may still
    // hold one.
    Document doc;
    Item plan = Item::make("folder", "Monthly Investment", ItemSubtype::savingsPlan);
    // No item with this id is in the store, so the pane has a link to show but no name for it.
    plan.linkedItemId = "an-item-no-longer-here";
    const auto id = doc.add(plan);
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    auto* link = find<LinkPicker>(&pane, "linkPicker");
    QVERIFY2(link, "a stored link shows even with no item left to link to");
    QCOMPARE(link->text(), QStringLiteral("Linked to: Unavailable item"));
    // value(0) gives null for an empty menu instead of failing, and the next line tests for that.
    // "None" must be present but not checked, because a link, even a dead one, is still stored.
    QAction* none = link->linkMenu()->actions().value(0);
    QVERIFY(none && none->text() == QStringLiteral("None") && !none->isChecked());
    none->trigger();
    QCOMPARE(doc.store->item(id)->linkedItemId, std::nullopt);
}

void ItemDetailViewTest::theTagEditorStaysOpenWhileTagsAreToggled() {
    Document doc;
    Item item = Item::make("folder", "Market", ItemSubtype::expense);
    const auto id = doc.add(item);
    // One category and one label, both for expenses, so the editor has to draw two groups. Both
    // are headed "Expense", which is why the expected list below names it twice.
    const Tag groceries = Tag::make("Groceries", ColorSetting::green, std::nullopt, 0,
                                    TagKind::category(ItemSubtype::expense));
    const Tag travel = Tag::make("Travel", ColorSetting::blue, std::nullopt, 0,
                                 TagKind::label(ItemSubtype::expense));
    doc.store->insertTag(groceries);
    doc.store->insertTag(travel);
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    auto* add = find<QToolButton>(&pane, "tagEditorButton");
    QVERIFY(add);
    QCOMPARE(add->text(), QStringLiteral("Add Tags"));
    // "Add Tags" starts at the edge "Add Notes" starts at.
    const auto inkStart = [&pane](QWidget* widget) {
        // Draws the widget into an image and goes through it column by column from the left until
        // it meets a dark pixel, one with a lightness below 110. That column, mapped to the pane,
        // is where the text is seen to start; -1 means no dark pixel was found.
        const QImage image = widget->grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y).lightness() < 110)
                    return widget->mapTo(&pane, QPoint(x, 0)).x();
        return -1;
    };
    auto* notes = find<QPushButton>(&pane, "notesButton");
    QVERIFY(notes);
    // The two buttons may have different margins, so the drawn text is compared and not the widget
    // edges. Two pixels are allowed for the shapes of the letters.
    QVERIFY2(std::abs(inkStart(add) - inkStart(notes)) <= 2,
             qPrintable(QStringLiteral("tags at %1, notes at %2")
                            .arg(inkStart(add))
                            .arg(inkStart(notes))));
    add->click();
    auto* editor = pane.findChild<ItemTagEditorPopover*>();
    QVERIFY(editor && editor->isVisible());
    QStringList headings;
    for (auto* heading : editor->findChildren<QLabel*>(QStringLiteral("tagGroupHeading")))
        headings << heading->text();
    QCOMPARE(headings, (QStringList{"Expense", "Expense"}));

    // Looks the row up anew on each call, so that a list rebuilt after a toggle is not read
    // through an old pointer. The tag's name is matched through the accessible name.
    const auto rowNamed = [&](const QString& name) -> QPushButton* {
        for (auto* row : editor->findChildren<QPushButton*>(QStringLiteral("tagEditorRow")))
            if (row->accessibleName() == name && row->isVisibleTo(editor))
                return row;
        return nullptr;
    };
    rowNamed(QStringLiteral("Travel"))->click();
    QApplication::processEvents();
    QVERIFY2(editor->isVisible(), "the editor stays open while tags are toggled");
    QVERIFY(rowNamed(QStringLiteral("Travel"))->isChecked());
    rowNamed(QStringLiteral("Groceries"))->click();
    QApplication::processEvents();
    // Both toggles are in the store without the editor having been closed or confirmed. The chips
    // in the pane behind it follow on a later redraw.
    QCOMPARE(doc.store->tagsFor(id).size(), std::size_t{2});
    QTRY_COMPARE(pane.findChildren<TagChipBadge*>(QStringLiteral("tagChip")).size(), 2);
    QVERIFY(editor->isVisible());
    QVERIFY(rowNamed(QStringLiteral("Groceries"))->isChecked());
}

// The entry's old amount is never saved in place of text that does not read.
void ItemDetailViewTest::anEntryAmountThatDoesNotReadIsNotSaved() {
    Document doc;
    const auto id =
        doc.add(Item::make("folder", "Groceries", ItemSubtype::expenseLog, ShareHistory::log));
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    QTest::keyClicks(find<QLineEdit>(&pane, "newLabelField"), QStringLiteral("Market"));
    QTest::keyClicks(find<QLineEdit>(&pane, "newAmountField"), QStringLiteral("42.50"));
    QTest::mouseClick(find<QPushButton>(&pane, "addEntryButton"), Qt::LeftButton);
    QTRY_VERIFY(find<QPushButton>(&pane, "entryAmount"));
    // An entry's amount is a button at first; clicking it turns the row into one with a text
    // field, which appears with the next redraw.
    find<QPushButton>(&pane, "entryAmount")->click();
    QTRY_VERIFY(find<QLineEdit>(&pane, "entryAmountField"));
    auto* amount = find<QLineEdit>(&pane, "entryAmountField");
    typeInto(amount, QStringLiteral("12abc"));
    QApplication::processEvents();
    const auto entries = doc.store->shares(id);
    QCOMPARE(entries.size(), std::size_t{1});
    // The stored amount is still 42.5, so Return on 12abc neither saved the readable 12 at its
    // start nor wrote the old amount again as a new entry.
    QCOMPARE(entries.front().count(), Decimal::precise("42.5"));
    QVERIFY2(find<QLineEdit>(&pane, "entryAmountField"), "the row stays open to correct");
    QCOMPARE(find<QLineEdit>(&pane, "entryAmountField")->text(), QStringLiteral("12abc"));
}

// With a comma as the decimal mark, a point can only group thousands: 1.250 is 1250, while 1.25 is
// refused because its last group has two digits. The stored column holds the plain decimal text,
// so 12,50 is expected as 12.5.
void ItemDetailViewTest::typedEntryAmountsAreStoredAsTheFieldReadsThem_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("cents after the comma") << "1,25" << "1.25" << false;
    QTest::newRow("twelve fifty") << "12,50" << "12.5" << false;
    QTest::newRow("a point groups thousands") << "1.250" << "1250" << false;
    QTest::newRow("grouped, with cents") << "1.250,5" << "1250.5" << false;
    QTest::newRow("a point before cents is a short group") << "1.25" << "" << false;
    QTest::newRow("10^15, too large to show") << "1000000000000000" << "" << true;
    QTest::newRow("23 digits") << "12345678901234567890123" << "" << true;
}

// An amount just under the largest a log takes, in the French form, the widest, shows whole in
// its row and in the row being edited, never cut at the column's edge to read as a smaller one.
void ItemDetailViewTest::expenseLogShowsTheLargestAmountsWhole() {
    Document doc;
    // Must be set before services() is called below, since that is where the formatter for the
    // locale is fetched.
    doc.localeId = "fr_FR";
    const Item log = Item::make("folder", "Groceries", ItemSubtype::expenseLog, ShareHistory::log);
    const auto id = doc.add(log);
    doc.store->shareStore(log).insertShare(
        newExpenseEntry("Windfall", Decimal::precise("999999999999999.99"), Day(2025, 4, 2)));
    doc.store->shareStore(log).insertShare(
        newExpenseEntry("Bakery", Decimal::precise("1.25"), Day(2025, 4, 3)));
    ItemDetailView pane(id, false, doc.services(), nullptr);
    // A width of 480 is given explicitly, so the check does not depend on whatever size the pane
    // would choose for itself.
    pane.resize(480, 700);
    pane.show();
    // Compares the width the text needs in the cell's own font with the room inside its contents
    // rectangle. A cell that passes has no need to cut its text.
    const auto whole = [](const QWidget* cell, const QString& text) {
        return cell->fontMetrics().horizontalAdvance(text) <= cell->contentsRect().width();
    };
    QTRY_COMPARE(pane.findChildren<QPushButton*>(QStringLiteral("entryAmount")).size(), 2);
    QPushButton* largest = nullptr;
    for (QPushButton* amount : pane.findChildren<QPushButton*>(QStringLiteral("entryAmount"))) {
        QVERIFY2(whole(amount, amount->text()), qPrintable(amount->text()));
        if (amount->text().startsWith(QStringLiteral("999")))
            largest = amount;
    }
    QVERIFY(largest);
    largest->click();
    // shown() is needed here because the rebuilt pane can still hold its old, hidden widgets;
    // their widths would say nothing about the row on screen.
    QTRY_VERIFY(shown<QLineEdit>(&pane, "entryAmountField"));
    auto* editor = shown<QLineEdit>(&pane, "entryAmountField");
    QVERIFY2(whole(editor, editor->text()), qPrintable(editor->text()));
}

// Under a locale whose decimal mark is a comma, the add row and an entry being edited store
// exactly what their amount field shows as good, and refuse, saying why, what it shows in red:
// Add stays disabled and Return writes nothing.
void ItemDetailViewTest::typedEntryAmountsAreStoredAsTheFieldReadsThem() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, tooLarge);
    // The locale is switched before the pane is built, so that its amount fields read and show
    // numbers the German way. The object is a local, so the change lasts no longer than this test.
    const testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    const bool accepted = !stored.isEmpty();
    Document doc;
    const Item log = Item::make("folder", "Groceries", ItemSubtype::expenseLog, ShareHistory::log);
    const auto id = doc.add(log);
    doc.store->shareStore(log).insertShare(
        newExpenseEntry("Bakery", Decimal::precise("1.25"), Day(2025, 4, 2)));
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    // The stored amounts, as exact decimal texts in order.
    const auto amounts = [&] {
        // Sorted as text, and so are the expected lists, so the comparison does not depend on the
        // order in which the store returns its entries.
        QStringList counts;
        for (const Share& entry : doc.store->shares(id))
            counts << QString::fromStdString(entry.count().toString());
        counts.sort();
        return counts;
    };

    QTest::keyClicks(find<QLineEdit>(&pane, "newLabelField"), QStringLiteral("Market"));
    auto* newAmount = find<QLineEdit>(&pane, "newAmountField");
    QTest::keyClicks(newAmount, typed);
    // The label is already filled in, so at this point the amount alone decides whether Add is
    // enabled.
    QCOMPARE(find<QPushButton>(&pane, "addEntryButton")->isEnabled(), accepted);
    auto* addProblem = find<QLabel>(&pane, "newAmountProblem");
    QVERIFY(addProblem);
    QCOMPARE(addProblem->isVisibleTo(&pane), !accepted);
    if (tooLarge)
        QCOMPARE(addProblem->text(), QString::fromUtf8(kAmountTooLargeText));
    else if (!accepted)
        QVERIFY2(addProblem->text().endsWith(QStringLiteral("like 1250,50")),
                 qPrintable(addProblem->text()));
    QTest::keyClick(newAmount, Qt::Key_Return);
    QApplication::processEvents();
    // What the log must hold after Return: the 1.25 it started with, plus the new amount if that
    // was accepted. Typing 12,50 gives 1.25 and 12.5; a refused text leaves 1.25 by itself.
    QStringList afterAdd{QStringLiteral("1.25")};
    if (accepted)
        afterAdd << stored;
    afterAdd.sort();
    QCOMPARE(amounts(), afterAdd);

    // The entry with cents shows its amount as the field reads it, and takes it back unchanged.
    const auto bakeryAmount = [&]() -> QPushButton* {
        // The row is found by its label, since an added entry can have the same amount. A row
        // being edited has no label button, so the result is null until that edit is over.
        for (auto* row : pane.findChildren<QWidget*>(QStringLiteral("entryRow")))
            if (row->isVisible() && find<QPushButton>(row, "entryLabel") &&
                find<QPushButton>(row, "entryLabel")->text() == "Bakery")
                return find<QPushButton>(row, "entryAmount");
        return nullptr;
    };
    QTRY_VERIFY(bakeryAmount());
    bakeryAmount()->click();
    QTRY_VERIFY(shown<QLineEdit>(&pane, "entryAmountField"));
    auto* editor = shown<QLineEdit>(&pane, "entryAmountField");
    QCOMPARE(editor->text(), QStringLiteral("1,25"));
    // Return on the untouched text must read 1,25 back as the same 1.25. Taking the comma for a
    // grouping mark here would change the amount without the user having typed anything.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!shown<QLineEdit>(&pane, "entryAmountField"), "its own 1,25 is saved");
    QCOMPARE(amounts(), afterAdd);

    QTRY_VERIFY(bakeryAmount());
    bakeryAmount()->click();
    QTRY_VERIFY(shown<QLineEdit>(&pane, "entryAmountField"));
    editor = shown<QLineEdit>(&pane, "entryAmountField");
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    // Searched from the editor's parent, so that the message of this row is found and not one
    // belonging to another part of the pane.
    auto* editProblem = find<QLabel>(editor->parentWidget(), "entryAmountProblem");
    QVERIFY(editProblem);
    QCOMPARE(editProblem->isVisibleTo(&pane), !accepted);
    if (tooLarge)
        QCOMPARE(editProblem->text(), QString::fromUtf8(kAmountTooLargeText));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList afterEdit = afterAdd;
    if (accepted) {
        // removeOne takes out a single 1.25, because the added entry may be 1.25 as well. For
        // 12,50 the list goes from 1.25 and 12.5 to 12.5 twice.
        afterEdit.removeOne(QStringLiteral("1.25"));
        afterEdit << stored;
        afterEdit.sort();
    }
    QCOMPARE(amounts(), afterEdit);
    // The editor closes only when its text was taken. A refused text keeps it on screen to be
    // corrected.
    QCOMPARE(shown<QLineEdit>(&pane, "entryAmountField") != nullptr, !accepted);
}

// A log whose share file cannot be read refuses the new entry and says so; the label and amount
// stay in their fields to try again.
void ItemDetailViewTest::aFailedEntryWriteKeepsWhatWasTyped() {
    Document doc;
    const Item log = Item::make("folder", "Groceries", ItemSubtype::expenseLog, ShareHistory::log);
    auto tree = FileNode::makeDirectory();
    auto shares = FileNode::makeDirectory();
    // The file has the name under which the log's entries are looked up, the item id with .plist.
    // Its text begins like a binary property list but does not go on as one, so reading it fails.
    shares->setChild(log.itemId + ".plist", FileNode::makeFile("bplist00 but not really"));
    tree->setChild("shares", shares);
    doc.package = std::make_shared<DocumentPackage>(tree);
    // The store was given the empty package when the Document was built, so the new one has to be
    // handed over as well. Changing doc.package alone would not reach it.
    doc.store->setDocumentPackage(doc.package);
    const auto id = doc.add(log);
    ItemDetailView pane(id, false, doc.services(), nullptr);
    pane.show();
    QTest::keyClicks(find<QLineEdit>(&pane, "newLabelField"), QStringLiteral("Market"));
    QTest::keyClicks(find<QLineEdit>(&pane, "newAmountField"), QStringLiteral("42.50"));
    QTest::mouseClick(find<QPushButton>(&pane, "addEntryButton"), Qt::LeftButton);
    QMessageBox* error = pane.window()->findChild<QMessageBox*>(QStringLiteral("errorAlert"));
    QVERIFY(error);
    error->close();
    QCOMPARE(find<QLineEdit>(&pane, "newLabelField")->text(), QStringLiteral("Market"));
    QCOMPARE(find<QLineEdit>(&pane, "newAmountField")->text(), QStringLiteral("42.50"));
    // doc.add cleared the stack, so a count of zero means that the failed entry left no step
    // behind for the user to undo.
    QCOMPARE(doc.undoStack.count(), 0);
}

void ItemDetailViewTest::typedNotesAreKeptUnlessEscapeDropsThem_data() {
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Done") << "done"
                          << "Call the bank";
    QTest::newRow("a click outside") << "outside"
                                     << "Call the bank";
    QTest::newRow("the window closing") << "window"
                                        << "Call the bank";
    QTest::newRow("Escape") << "escape"
                            << "Old note";
}

// Whatever closes the notes popover keeps the typed text, "Done" or not, and before the window
// that closes with it asks whether to save; only Escape drops the text.
void ItemDetailViewTest::typedNotesAreKeptUnlessEscapeDropsThem() {
    QFETCH(QString, closing);
    QFETCH(QString, stored);
    Document doc;
    Item item = checking("Main", "10");
    item.notes = "Old note";
    const auto id = doc.add(item);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new ItemDetailView(id, false, doc.services(), nullptr, &window);
    layout->addWidget(pane);
    // Stays empty unless the window receives a close event, so the last check fails too if the
    // close was never seen.
    std::optional<std::string> notesWhenTheWindowClosed;
    struct CloseWatch final : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* event) override {
            // Only looks on: it returns false for every event, so the window still handles its
            // close in the usual way.
            if (event->type() == QEvent::Close)
                seen();
            return false;
        }
    } watch;
    // Watches the window as its own close would, after any filter installed later (the
    // popover's), as the document window asks whether to save.
    watch.seen = [&] { notesWhenTheWindowClosed = doc.store->item(id)->notes; };
    // Qt calls the filter installed last before the earlier ones. Installed this early, the watch
    // runs after the popover's own filter and sees the notes as that filter has left them.
    window.installEventFilter(&watch);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    find<QPushButton>(pane, "notesButton")->click();
    auto* popover = pane->findChild<NotesEditorPopover*>();
    QVERIFY(popover);
    QTRY_VERIFY(popover->isVisible());
    // The blanks in front and the line break at the end are not expected in the stored text, so
    // saving has to trim the notes as well.
    popover->editor()->setPlainText(QStringLiteral("  Call the bank\n"));
    if (closing == QStringLiteral("done"))
        popover->findChild<QPushButton*>(QStringLiteral("notesDoneButton"))->click();
    else if (closing == QStringLiteral("outside"))
        popover->close();
    else if (closing == QStringLiteral("window"))
        window.close();
    else
        QTest::keyClick(popover->editor(), Qt::Key_Escape);
    // A closed popover may be deleted or merely hidden, and either counts as gone.
    QTRY_VERIFY(!pane->findChild<NotesEditorPopover*>() ||
                !pane->findChild<NotesEditorPopover*>()->isVisible());
    QCOMPARE(QString::fromStdString(doc.store->item(id)->notes.value_or("")), stored);
    if (closing == QStringLiteral("window"))
        QCOMPARE(notesWhenTheWindowClosed, std::optional<std::string>("Call the bank"));
}

TALLYFERN_WIDGET_TEST(ItemDetailViewTest)

void ItemDetailViewTest::aReopenedFieldShowsWhatIsStored_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("ending");
    // Fields with no Cancel of their own take their text when left, or on Add.
    const QStringList cancels = {"holdings count", "holdings cost", "entry amount", "entry label"};
    // Seven fields with three endings would make 21 rows. The three fields that have no Cancel
    // skip that ending, which leaves 18.
    for (const QString field : {"holdings count", "holdings cost", "simple holdings count",
                                "deduction limit", "new entry", "entry amount", "entry label"}) {
        for (const QString ending : {"Cancel", "Save", "Save, Undo"}) {
            if (ending == "Cancel" && !cancels.contains(field))
                continue;
            QTest::newRow(qPrintable(field + ", " + ending)) << field << ending;
        }
    }
}

// Every field whose typed text the pane keeps across its redraws: typed into, then its edit
// cancelled, saved, or saved and undone. The editor opened again shows what is stored, never the
// text typed before, and its Save stores what it shows.
void ItemDetailViewTest::aReopenedFieldShowsWhatIsStored() {
    QFETCH(QString, field);
    QFETCH(QString, ending);
    Document doc;
    const Day today = Day::today(*doc.clock);
    std::string id;
    std::string entryId, otherEntryId;
    // Matches "holdings count" and "holdings cost" but not "simple holdings count", which begins
    // with another word and has its own branch.
    if (field.startsWith("holdings")) {
        id = doc.add(
            Item::make("folder", "Apple Inc.", ItemSubtype::stock, ShareHistory::discrete, "AAPL"));
        doc.store->shareStore(*doc.store->item(id))
            .insertShare(*totalsOnlyEntry(Decimal(50), Decimal(8125), Day(2025, 1, 2)));
    } else if (field == "simple holdings count") {
        id = doc.add(Item::make("folder", "Fund", ItemSubtype::stock, ShareHistory::simple, "FND"));
    } else if (field == "deduction limit") {
        Item item = Item::make("folder", "IRA", ItemSubtype::contribution, ShareHistory::simple);
        item.annualDeduction = Decimal(7000);
        id = doc.add(item);
    } else {
        id = doc.add(Item::make("folder", "Groceries", ItemSubtype::expenseLog, ShareHistory::log));
        const Share coffee = newExpenseEntry("Coffee", Decimal::precise("4.5"), today);
        const Share bread = newExpenseEntry("Bread", Decimal(3), today);
        // In a batch, as the log writes its entries, so that the undo of a later edit knows them.
        doc.store->performBatchUpdates("Add Entries", [&] {
            ShareStore shares = doc.store->shareStore(*doc.store->item(id));
            shares.insertShare(coffee);
            shares.insertShare(bread);
        });
        entryId = coffee.shareId();
        otherEntryId = bread.shareId();
    }
    // doc.add had cleared the stack, but the entries inserted since then may have left steps on
    // it. Clearing again makes the edit under test the one that undo takes back.
    doc.undoStack.clear();
    // The holdings' sections are drawn only with quotes to value them by.
    installInvestmentSections(); // as the application does at launch
    QTemporaryDir caches;
    QuoteService quotes(std::make_shared<OfflineQuoteProvider>(), caches.path().toStdString(),
                        doc.clock, std::make_shared<ManualExecutor>());
    ItemDetailServices services = doc.services();
    // quotes is declared before the pane and so is destroyed after it, which keeps this pointer
    // good for as long as the pane lives.
    services.quotes = &quotes;
    ItemDetailView pane(id, false, services, nullptr);
    pane.show();
    // A redraw runs on the next turn of the loop and shows its new widgets on the one after.
    const auto settle = [] {
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
    };

    // The row of an expense-log entry on screen, opened for editing by a click on it.
    const auto openEntry = [&](const std::string& shareId) -> QFrame* {
        // Two passes, because the click replaces the row. The first pass finds the closed row,
        // clicks it and leaves the loop, as the list it was walking is now out of date; the second
        // finds the row without its amount button, which means it is open, and returns it.
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (auto* row : pane.findChildren<QFrame*>(QStringLiteral("entryRow"))) {
                if (!row->isVisible() ||
                    row->property("shareId").toString().toStdString() != shareId)
                    continue;
                auto* cell = row->findChild<QPushButton*>(QStringLiteral("entryAmount"));
                if (!cell)
                    return row; // open already
                cell->click();
                settle();
                break;
            }
        }
        return nullptr;
    };
    const auto entry = [&] {
        // Returns a copy of the entry under test, so the id must still be in the log. Only the
        // entry fields call this, and none of their endings deletes the entry.
        std::optional<Share> found;
        for (const Share& share : doc.store->shares(id))
            if (share.shareId() == entryId)
                found = share;
        return *found;
    };
    // Opens the editor where the field has one, and finds the field shown.
    const auto open = [&]() -> QLineEdit* {
        // The pencil is there only while the totals are closed. If they are already open nothing
        // is clicked, so open() can be called in either state.
        if (field.startsWith("holdings")) {
            if (auto* pencil = shown<QPushButton>(&pane, "editTotalsButton"))
                pencil->click();
            settle();
            return shown<AmountField>(&pane, field == "holdings count" ? "totalsCountField"
                                                                       : "totalsCostField");
        }
        if (field == "simple holdings count") {
            for (auto* section : pane.findChildren<SimpleHoldingsSection*>())
                if (section->isVisible())
                    return section->countField();
            return nullptr;
        }
        if (field == "deduction limit")
            return shown<AmountField>(&pane, "deductionField");
        if (field == "new entry")
            return shown<QLineEdit>(&pane, "newAmountField");
        QFrame* row = openEntry(entryId);
        // The field is searched for inside the opened row, so the widgets of another entry cannot
        // be taken for it.
        return row ? find<QLineEdit>(row, field == "entry label" ? "entryLabelField"
                                                                 : "entryAmountField")
                   : nullptr;
    };
    // What the store holds, as the field reads it.
    const auto stored = [&]() -> QString {
        // Amounts are given as plain decimal text, the same form shownText uses, so the two can be
        // compared without regard to currency signs or grouping.
        const Item item = *doc.store->item(id);
        if (field == "holdings count")
            return QString::fromStdString(item.summary->count.toString());
        if (field == "holdings cost")
            return QString::fromStdString(item.summary->cost.toString());
        if (field == "simple holdings count")
            return QString::fromStdString(SimpleHoldings::currentCount(item).toString());
        if (field == "deduction limit")
            return item.annualDeduction ? QString::fromStdString(item.annualDeduction->toString())
                                        : QString();
        if (field == "new entry")
            return QString(); // an entry added leaves nothing typed
        if (field == "entry label")
            return QString::fromStdString(entry().notes().value_or(""));
        return QString::fromStdString(entry().count().toString());
    };
    const auto shownText = [](QLineEdit* edit) {
        // An amount is read back as a number, so 75 and 75.00 count as equal. A refused text is
        // marked as such, which makes the comparison fail and print the reason instead of looking
        // like an empty field.
        if (auto* amount = qobject_cast<AmountField*>(edit)) {
            if (!amount->isValid())
                return QStringLiteral("refused: ") + amount->text();
            const auto read = amount->enteredAmount();
            return read ? QString::fromStdString(read->toString()) : QString();
        }
        return edit->text();
    };
    const auto save = [&] {
        // Each field is committed the way the user would do it: the totals and the entries by
        // their button, the single fields by Return and the new entry by Add. The settle at the
        // end lets the redraw finish before anything is looked up.
        if (field.startsWith("holdings")) {
            shown<QPushButton>(&pane, "saveTotalsButton")->click();
        } else if (field == "simple holdings count" || field == "deduction limit") {
            QTest::keyClick(open(), Qt::Key_Return);
        } else if (field == "new entry") {
            shown<QPushButton>(&pane, "addEntryButton")->click();
        } else {
            shown<QToolButton>(&pane, "saveEntryButton")->click();
        }
        settle();
    };

    QLineEdit* edit = open();
    QVERIFY(edit);
    const QString before = stored();
    QCOMPARE(shownText(edit), before);
    // 75 differs from every amount set up above, so a figure left over from typing can be told
    // from a stored one. As a decimal it is written 75 again, which lets the store be compared
    // with the typed text itself.
    const QString typed = field == "entry label" ? QStringLiteral("Tea") : QStringLiteral("75");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    if (field == "new entry")
        QTest::keyClicks(shown<QLineEdit>(&pane, "newLabelField"), QStringLiteral("Market"));
    if (ending == "Cancel") {
        if (field.startsWith("holdings"))
            shown<QPushButton>(&pane, "cancelTotalsButton")->click();
        else
            openEntry(otherEntryId); // another entry opened gives this one's edit up
        settle();
        // Giving the edit up must leave the store as it was. That the typed text is forgotten too
        // shows only when the field is opened again below.
        QCOMPARE(stored(), before);
    } else {
        save();
        QCOMPARE(stored(), field == "new entry" ? QString() : typed);
        if (ending == "Save, Undo") {
            settle(); // the pane takes in the edit before the user undoes it
            doc.undo->undo();
            settle();
            QCOMPARE(stored(), field == "new entry" ? QString() : before);
        }
    }
    settle();

    // Opened again: the stored figure, and Save stores what is shown.
    edit = open();
    QVERIFY(edit);
    const QString shownNow = shownText(edit);
    QCOMPARE(shownNow, stored());
    if (field == "new entry") {
        // A new entry has no stored value to return to, so the check is that both its fields are
        // empty and Add is disabled. There is nothing to save, and the test ends here.
        QCOMPARE(shown<QLineEdit>(&pane, "newLabelField")->text(), QString());
        QVERIFY(!shown<QPushButton>(&pane, "addEntryButton")->isEnabled());
        return;
    }
    // Saving without typing must not change anything. If the pane still kept the earlier text
    // behind the field, this is where it would be written.
    save();
    QCOMPARE(stored(), shownNow);
}

#include "ItemDetailViewTest.moc"
