// Edit ▸ Undo and Redo over the store's recorded steps, as the window's undo stack runs them.

#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/app/StoreUndo.h"

#include <QTest>
#include <QUndoStack>

#include <memory>
#include <set>
#include <vector>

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

    // Undoing the addition of items closes their windows, and redoing it brings the items back
    // whole and opens the windows again; the lock is asked for when one of them has an edit
    // rule, though the step keeps the other added items only in the store.
    void undoingAnAdditionClosesTheAddedItemsWindowsAndRedoReopensThem() {
        const auto clock = std::make_shared<FakeClock>(Instant::fromUnixSeconds(1'736'000'000));
        const auto store = ScenarioStore::create(Scenario{}, clock);
        ScenarioInfo locked = store->scenario();
        locked.pinHash = "hash";
        store->updateScenario(locked);
        QUndoStack stack;
        std::set<std::string> open;
        std::vector<std::string> reopened;
        std::vector<bool> gatesAsked;
        ui::ItemWindowHooks windows{
            [&](const std::string& id) { return open.contains(id); },
            [&](const std::string& id) { reopened.push_back(id); },
        };
        ui::StoreUndo undo(
            store, stack,
            [&](bool guarded, const std::function<void()>& write) {
                gatesAsked.push_back(guarded);
                write();
            },
            windows);

        Item plain = Item::make("f", "Plain", ItemSubtype::expense);
        store->insertItem(plain);
        open.insert(plain.itemId);
        undo.undo();
        QVERIFY(!store->item(plain.itemId));
        open.erase(plain.itemId); // the window watches its item and closes
        undo.redo();
        QCOMPARE(store->item(plain.itemId)->name, std::string("Plain"));
        QCOMPARE(reopened, std::vector<std::string>{plain.itemId});

        Item ruled = Item::make("f", "Ruled", ItemSubtype::expense);
        ruled.editRule = EditRule::readOnly;
        store->performBatchUpdates([&] {
            store->insertItem(Item::make("f", "Other", ItemSubtype::expense));
            store->insertItem(ruled);
        });
        undo.undo();
        QVERIFY(!store->item(ruled.itemId));
        QCOMPARE(gatesAsked, (std::vector<bool>{false, false, true}));
        undo.redo();
        QCOMPARE(store->item(ruled.itemId)->editRule, std::optional(EditRule::readOnly));
        QCOMPARE(store->items().size(), std::size_t(3));
    }
};

TALLYFERN_WIDGET_TEST(StoreUndoTest)
#include "StoreUndoTest.moc"
