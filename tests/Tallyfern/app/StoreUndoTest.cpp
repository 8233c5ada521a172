// Edit ▸ Undo and Redo over the store's recorded steps, as the window's undo stack runs them.

#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/app/StoreUndo.h"

#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace tallyfern;

class StoreUndoTest : public QObject {
    Q_OBJECT

private slots:
    // The dividend check notes the rate it saw on its own; a rule that Undo or Redo takes away
    // and brings back keeps the rate noted last, not the one it had when the user's step was made.
    void aRuleBroughtBackKeepsTheRateTheCheckNotedLast() {
        const auto clock = std::make_shared<FakeClock>(Instant::fromUnixSeconds(1'736'000'000));
        const auto store = ScenarioStore::create(Scenario{}, clock);
        QUndoStack stack;
        ui::StoreUndo undo(store, stack, [](bool, const std::function<void()>& write) { write(); });
        const auto lastSeen = [&] {
            return store->noticeRules().empty()
                       ? std::optional<Decimal>()
                       : store->noticeRules().front().lastSeenDividendValue;
        };
        const auto checkNotes = [&](const char* rate) {
            store->performAutomaticUpdates([&] {
                NoticeRule checked = store->noticeRules().front();
                checked.lastSeenDividendValue = Decimal::precise(rate);
                store->updateNoticeRule(checked);
            });
        };
        NoticeRule rule("rule-1", "item-1", NoticeType::dividendChange, true);
        rule.lastSeenDividendValue = Decimal(3);

        // An addition undone, then redone.
        store->insertNoticeRule(rule);
        QCOMPARE(stack.count(), 1);
        checkNotes("3.5");
        undo.undo();
        QVERIFY(store->noticeRules().empty());
        undo.redo();
        QCOMPARE(lastSeen(), std::optional(Decimal::precise("3.5")));

        // A deletion undone, redone and undone again.
        store->deleteNoticeRule("rule-1");
        QCOMPARE(stack.count(), 2);
        undo.undo();
        QCOMPARE(lastSeen(), std::optional(Decimal::precise("3.5")));
        checkNotes("4");
        undo.redo();
        QVERIFY(store->noticeRules().empty());
        undo.undo();
        QCOMPARE(lastSeen(), std::optional(Decimal(4)));
        // The step's own fields come back as they were.
        QCOMPARE(store->noticeRules().front().itemId, std::string("item-1"));
        QVERIFY(store->noticeRules().front().enabled);
    }
};

TALLYFERN_WIDGET_TEST(StoreUndoTest)
#include "StoreUndoTest.moc"
