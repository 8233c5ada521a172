// A new user's flows through the settings sheet of a real window on the sample household: a PIN
// set from Settings… makes the edit lock guard the document, the PIN unlocks it and can be removed
// again; the currency change asks first; the Display tab writes the shared preferences.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/item/DetailWindowDriver.h"

#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/EditGuardPrompt.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/settings/DisplaySettingsTab.h"
#include "Tallyfern/settings/EditRulesSettingsTab.h"
#include "Tallyfern/settings/SettingsSheet.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tallyfern;

// Sends clicks, keys and menu commands to a real window, then compares the widgets with what
// reached the document store, the edit lock or the app's preferences. Qt Test calls init() and
// cleanup() around each test slot, so a test starts from a newly opened sample window. The long
// PIN test is one ordered story: the PIN set in its first part is the one that later parts unlock
// with, mistype and remove, so its steps can't be reordered. QTRY_ checks poll for states that
// arrive through the event loop.
class SettingsSheetTest : public testing::WindowFlowTest {
    Q_OBJECT

private:
    EditGuard& guard() { return m_window->editGuard(); }

    // Null means that the menu entry could not be run or that no sheet has this object name.
    // QVERIFY leaves a function with a bare return, which a function with a result can't use, so
    // the callers check the pointer before they use it.
    ui::SettingsSheet* openSettings() {
        if (!m_driver->runMenu(QStringLiteral("Tallyfern/Settings…"))) {
            return nullptr;
        }
        return m_window->findChild<ui::SettingsSheet*>(QStringLiteral("settingsSheet"));
    }

    // Sends key events one by one, so the field's own input rules see each character as they would
    // from a user.
    static void typePin(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    // Takes the first checking item in store order. An empty id means there is none, and the
    // caller checks for that before using it.
    std::string checkingId() {
        for (const Item& item : store().items()) {
            if (item.subtype == ItemSubtype::checking) {
                return item.itemId;
            }
        }
        return {};
    }

private slots:
    void init() { QVERIFY(openWindow(testing::TestDocument::sample)); }
    void cleanup() { closeWindow(); }

    void pinsAreStoredAsTheEditLocksSha256() {
        // The digests are written out because the other tests compare a stored hash with hashPin()
        // itself. They would still pass if the hash changed, while PINs already saved in documents
        // would stop matching.
        const struct {
            const char* pin;
            const char* digest;
        } cases[] = {
            {"1234", "03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4"},
            {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        };
        for (const auto& c : cases) {
            QCOMPARE(ui::hashPin(c.pin), std::string(c.digest));
        }
    }

    void aPinAndTheViewOnlyRuleLockTheDocumentUntilThePinUnlocksIt() {
        ui::SettingsSheet* sheet = openSettings();
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(sheet->showsSegments());
        QCOMPARE(sheet->segments()->count(), 3);
        QCOMPARE(sheet->segments()->caption(2), QStringLiteral("Edit Rules"));
        sheet->segments()->setCurrentIndex(2);
        QCOMPARE(sheet->shownTab(), SettingsTab::pinLock);

        ui::EditRulesSettingsTab* tab = sheet->editRulesTab();
        QVERIFY(tab->showsSetUpForm());
        // The result is what is left of the first four characters, "12a3", without the letter:
        // "123". The final 4 does not move up to fill the gap, so the PIN is one digit short and
        // the button stays disabled.
        tab->newPinField()->insert(QStringLiteral("12a34")); // pasted
        QCOMPARE(tab->newPinField()->text(), QStringLiteral("123"));
        QVERIFY(!tab->setPinButton()->isEnabled());
        // Continues from "123": the 4 completes "1234", the x is dropped, and 5 and 6 find the
        // field full.
        typePin(tab->newPinField(), QStringLiteral("4x56"));
        QCOMPARE(tab->newPinField()->text(), QStringLiteral("1234"));
        QVERIFY(tab->setPinButton()->isEnabled());
        // The same digits in another order, so a comparison that ignored order would fail here.
        typePin(tab->confirmPinField(), QStringLiteral("1243"));
        QTest::mouseClick(tab->setPinButton(), Qt::LeftButton);
        QCOMPARE(tab->errorLine()->text(), QStringLiteral("PINs don't match"));
        QVERIFY(!store().scenario().pinHash);

        // Just the confirmation is typed again; the new PIN field still holds "1234" after the
        // mismatch.
        tab->confirmPinField()->clear();
        typePin(tab->confirmPinField(), QStringLiteral("1234"));
        QTest::mouseClick(tab->setPinButton(), Qt::LeftButton);
        QCOMPARE(store().scenario().pinHash, ui::hashPin("1234"));
        QVERIFY(tab->newPinField()->text().isEmpty());
        QVERIFY(tab->confirmPinField()->text().isEmpty());
        QVERIFY(!tab->showsSetUpForm());
        // Setting a PIN does not lock out the user who has just set it. The rule picker therefore
        // stays usable for the next step.
        QVERIFY(guard().isEditorUnlocked());
        QCOMPARE(tab->lockStateLabel()->text(), QStringLiteral("Unlocked"));
        QVERIFY(tab->defaultRulePicker()->isEnabled());

        // "Read Only" guards every item; closing the sheet locks the editor.
        tab->defaultRulePicker()->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
        // test emits it to have the choice handled. The other combo box steps do the same.
        emit tab->defaultRulePicker()->activated(1);
        QCOMPARE(store().scenario().defaultEditRule, EditRule::readOnly);
        QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
        testing::AppFixture::settle();
        QVERIFY(!guard().isEditorUnlocked());
        QToolButton* lock = m_window->sidebar()->lockButton();
        QTRY_VERIFY(lock->isVisible());
        QCOMPARE(lock->text(), QStringLiteral("Locked"));

        // The locked document offers no editing; the sidebar's lock takes the PIN and opens it.
        const std::string id = checkingId();
        QVERIFY(!id.empty());
        QVERIFY(guard().isLocked({id}, store()));
        m_driver->showInInspector(id);
        // A locked item has no balance field in the inspector at all, rather than a disabled one.
        // The same lookup has to succeed after the unlock below.
        QVERIFY(!m_driver->inInspector<ui::EditableAmountField>("balanceField"));
        QTest::mouseClick(lock, Qt::LeftButton);
        ui::EditGuardPrompt* prompt = m_window->pinPrompt();
        QTRY_VERIFY(prompt->isVisible());
        prompt->field()->setText(QStringLiteral("1234"));
        prompt->answerUnlock();
        testing::AppFixture::settle();
        // The prompt must not keep the PIN in its field once it has been answered.
        QVERIFY(prompt->field()->text().isEmpty());
        QVERIFY(guard().isEditorUnlocked());
        QTRY_COMPARE(lock->text(), QStringLiteral("Unlocked"));
        QTRY_VERIFY(m_driver->inInspector<ui::EditableAmountField>("balanceField"));
        testing::editAmount(m_driver->inInspector<ui::EditableAmountField>("balanceField"),
                            QStringLiteral("4,321"));
        // The typed thousands separator is dropped on the way: "4,321" is stored as the number
        // 4321.
        QCOMPARE(store().item(id)->summary->cost, Decimal(4321));
        // Clicking the sidebar button while unlocked locks at once, with no prompt. The rest of
        // the test relies on this locked state.
        QTest::mouseClick(lock, Qt::LeftButton);
        QVERIFY(!guard().isEditorUnlocked());

        // Back in the settings the locked document shows only the edit rules.
        sheet = openSettings();
        QVERIFY(sheet);
        QVERIFY(!sheet->showsSegments());
        QCOMPARE(sheet->shownTab(), SettingsTab::pinLock);
        tab = sheet->editRulesTab();
        QCOMPARE(tab->lockStateLabel()->text(), QStringLiteral("Locked"));
        QVERIFY(!tab->defaultRulePicker()->isEnabled());

        // Removing asks for the current PIN first; a wrong one says so and opens nothing.
        QTest::mouseClick(tab->removePinButton(), Qt::LeftButton);
        QDialog* alert = tab->alert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->windowTitle(), QStringLiteral("Enter Current PIN"));
        auto* current = alert->findChild<QLineEdit*>();
        current->setText(QStringLiteral("9999"));
        QTest::mouseClick(testing::buttonTitled(alert, QStringLiteral("Continue")), Qt::LeftButton);
        testing::AppFixture::settle();
        QVERIFY(!tab->alert());
        QCOMPARE(tab->errorLine()->text(), QStringLiteral("Incorrect PIN"));

        // The app's timers are moved on by hand, so the test does not sleep. Without this step the
        // correct PIN below would be tried during the wait.
        m_app->timers().advance(1); // the lock's wait after a wrong PIN
        QTest::mouseClick(tab->removePinButton(), Qt::LeftButton);
        alert = tab->alert();
        current = alert->findChild<QLineEdit*>();
        current->setText(QStringLiteral("1234"));
        QTest::mouseClick(testing::buttonTitled(alert, QStringLiteral("Continue")), Qt::LeftButton);
        testing::AppFixture::settle();
        // The correct PIN leads to a second alert that asks for confirmation. It proves the right
        // to remove the PIN but does not unlock the editor, which the guard check below holds to.
        QVERIFY(tab->alert());
        QCOMPARE(tab->alert()->objectName(), QStringLiteral("removePinAlert"));
        QVERIFY(!guard().isEditorUnlocked());
        QTest::mouseClick(testing::buttonTitled(tab->alert(), QStringLiteral("Remove")),
                          Qt::LeftButton);
        testing::AppFixture::settle();
        QVERIFY(!store().scenario().pinHash);
        // The default rule goes together with the PIN; left behind, "Read Only" would remain in a
        // document that has no PIN.
        QVERIFY(!store().scenario().defaultEditRule);
        QTRY_VERIFY(sheet->showsSegments());
        QVERIFY(!lock->isVisible());

        // A currency change afterwards must not bring the PIN back from the working copy.
        sheet->selectTab(SettingsTab::currency);
        sheet->currencyPicker()->setCurrentIndex(1);
        emit sheet->currencyPicker()->activated(1);
        QVERIFY(sheet->currencyAlert());
        QTest::mouseClick(testing::buttonTitled(sheet->currencyAlert(), QStringLiteral("Change")),
                          Qt::LeftButton);
        testing::AppFixture::settle();
        QCOMPARE(store().scenario().currency, Currency::EUR);
        // Confirming a currency writes settings back to the document. If the sheet still held
        // values from before the removal, the old hash and rule would return here.
        QVERIFY(!store().scenario().pinHash);
        QVERIFY(!store().scenario().defaultEditRule);
    }

    void aCurrencyChoiceAsksFirstAndCancelKeepsTheDocument() {
        ui::SettingsSheet* sheet = openSettings();
        QVERIFY(sheet);
        QCOMPARE(sheet->currencyPicker()->count(), 10);
        QCOMPARE(sheet->currencyPicker()->currentIndex(), 0);
        sheet->currencyPicker()->setCurrentIndex(2);
        emit sheet->currencyPicker()->activated(2);
        QMessageBox* alert = sheet->currencyAlert();
        QVERIFY(alert && alert->isVisible());
        QVERIFY(alert->informativeText().startsWith(
            QStringLiteral("Change the document currency from US Dollar to British Pound")));
        // While the alert is open the picker shows the stored currency again, and the choice waits
        // in the model as pending. Cancel has to clear that pending value too, as the last check
        // shows.
        QCOMPARE(sheet->currencyPicker()->currentIndex(), 0); // until confirmed
        QTest::mouseClick(testing::buttonTitled(alert, QStringLiteral("Cancel")), Qt::LeftButton);
        testing::AppFixture::settle();
        QCOMPARE(store().scenario().currency, Currency::USD);
        QVERIFY(!sheet->model().pendingCurrency());
    }

    void theDisplayTabWritesTheSharedPreferences() {
        ui::SettingsSheet* sheet = openSettings();
        QVERIFY(sheet);
        sheet->segments()->setCurrentIndex(1);
        ui::DisplaySettingsTab* tab = sheet->displayTab();
        QVERIFY(tab->isVisible());
        // The checks on the starting state need preferences that still hold monthly columns and
        // visible badges.
        QVERIFY(tab->columnButton(MonthQuarterYear::Column::monthly)->isChecked());
        QVERIFY(tab->folderBadgesToggle()->isChecked());
        QTest::mouseClick(tab->columnButton(MonthQuarterYear::Column::quarterly), Qt::LeftButton);
        // The preference is written by the click itself, without Done. Comparing with an optional
        // also tells a stored value from a missing one: an unset key would give nullopt, which
        // equals neither "quarterly" nor false.
        QCOMPARE(m_app->defaults().string("mqyColumn"), std::optional<std::string>("quarterly"));
        tab->folderBadgesToggle()->click();
        QCOMPARE(m_app->defaults().boolean("showFolderBadges"), std::optional(false));

        // A period chosen in the View menu is the one the tab shows.
        QVERIFY(m_driver->runMenu(QStringLiteral("View/Recurring Values/Yearly")));
        QTRY_VERIFY(tab->columnButton(MonthQuarterYear::Column::yearly)->isChecked());
    }
};

TALLYFERN_WIDGET_TEST(SettingsSheetTest)
#include "SettingsSheetTest.moc"
