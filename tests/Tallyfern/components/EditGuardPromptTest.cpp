/*
 * Checks how a PIN-protected scenario holds back writes until the right PIN is entered. Both
 * window tests store a PIN hash in the scenario first, then hand a counting write to the window's
 * EditGuard, which shows the prompt and keeps the write waiting. From there the prompt's outcome
 * decides: a right PIN runs the write, a wrong one starts a wait, and cancelling drops it. Time
 * passes only through the fixture's timers, so the wait needs no real delay.
 */
#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/EditGuardPrompt.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tallyfern;

class EditGuardPromptTest : public QObject {
    Q_OBJECT

private slots:
    void pinsAreStoredAsLowerCaseHexSha256() {
        // Known digests pin down the stored form; a change of algorithm or letter case would stop
        // hashes already saved in scenarios from matching.
        QCOMPARE(QString::fromStdString(ui::hashPin("1234")),
                 QStringLiteral("03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4"));
        QCOMPARE(QString::fromStdString(ui::hashPin("")),
                 QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    }

    void theRightPinAfterAWrongOneRunsTheWaitingWriteOnce() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ScenarioInfo info = document->store().scenario();
        info.pinHash = ui::hashPin("1234");
        document->store().updateScenario(info);
        ui::DocumentWindow& window = document->window();
        window.show();
        EditGuard& guard = window.editGuard();
        ui::EditGuardPrompt* prompt = window.pinPrompt();

        int writes = 0;
        guard.performGuarded(true, [&] { ++writes; });
        QVERIFY(prompt->isVisible());
        QCOMPARE(prompt->field()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(prompt->field(), QStringLiteral("0000"));
        QTest::mouseClick(prompt->unlockButton(), Qt::LeftButton);
        // The field is emptied after a wrong PIN; otherwise the next attempt would be typed on to
        // the end of "0000".
        QVERIFY(prompt->field()->text().isEmpty());
        QCOMPARE(writes, 0);
        // Running only what is already due must not end the wait. The button comes back after the
        // clock advances by the full second.
        app.timers().runDue();
        QVERIFY(prompt->isVisible());
        QVERIFY(!prompt->unlockButton()->isEnabled());
        QCOMPARE(prompt->waitLabel()->text(), QStringLiteral("Wrong PIN. Try again in 1 second."));
        app.timers().advance(1);
        QVERIFY(prompt->unlockButton()->isEnabled());
        QTest::keyClicks(prompt->field(), QStringLiteral("1234"));
        QTest::keyClick(prompt->field(), Qt::Key_Return);
        QCOMPARE(writes, 1);
        QVERIFY(!prompt->isVisible());
        // Entering the PIN for a waiting write lets that one write through and leaves the editor
        // locked, unlike the sidebar's lock button in the next test.
        QVERIFY(!guard.isEditorUnlocked());
    }

    void cancelDropsTheWriteAndTheLockButtonUnlocksTheSidebar() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ScenarioInfo info = document->store().scenario();
        info.pinHash = ui::hashPin("42");
        document->store().updateScenario(info);
        ui::DocumentWindow& window = document->window();
        window.show();
        testing::AppFixture::settle();
        ui::EditGuardPrompt* prompt = window.pinPrompt();

        int writes = 0;
        window.editGuard().performGuarded(true, [&] { ++writes; });
        QTest::keyClick(prompt->field(), Qt::Key_Escape);
        QVERIFY(!prompt->isVisible());
        // Hiding the prompt is not enough: a write still pending could run at a later unlock that
        // the user meant for something else.
        QVERIFY(!window.editGuard().hasPendingAction());
        QCOMPARE(writes, 0);

        QToolButton* lock = window.sidebar()->lockButton();
        QVERIFY(lock->isVisible());
        // The lock button takes the place of the count label while the scenario has a PIN.
        QVERIFY(!window.sidebar()->countLabel()->isVisible());
        QTest::mouseClick(lock, Qt::LeftButton);
        QVERIFY(prompt->isVisible());
        QTest::keyClicks(prompt->field(), QStringLiteral("42"));
        QTest::mouseClick(prompt->unlockButton(), Qt::LeftButton);
        // No write is waiting this time, so the right PIN unlocks the editor itself.
        QVERIFY(window.editGuard().isEditorUnlocked());
        testing::AppFixture::settle();
        QCOMPARE(lock->text(), QStringLiteral("Unlocked"));
    }
};

TALLYFERN_WIDGET_TEST(EditGuardPromptTest)
#include "EditGuardPromptTest.moc"
