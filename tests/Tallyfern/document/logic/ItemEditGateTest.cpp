/*
 * Checks when an edit of an item is written at once, held for a PIN or refused, given its edit
 * rule, the lock and the old and new values. The first two tests feed tables of cases to free
 * functions and need no store. The fixture tests run a gate over a ScenarioStore with one item,
 * and a scripted lock plays the PIN prompt. A held write sits in that lock until enterRightPin
 * runs it, cancel drops it or a newer one replaces it.
 */
#include "Tallyfern/document/logic/ItemEditGate.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallyfern {
namespace {

// The window lock's answer to a held write, as the user gives it: one pending action that a newer
// one replaces, run once after the right PIN, then the lock closes unless it was opened by hand.
class ScriptedLock final : public ItemEditLock {
public:
    bool unlocked = false;
    bool manualUnlock = false;
    int prompts = 0;
    std::function<void()> pending;

    [[nodiscard]] bool isEditorUnlocked() const override { return unlocked; }
    void holdForPin(std::function<void()> write) override {
        pending = std::move(write);
        ++prompts;
    }
    // The write is moved out of pending before it runs, so entering the PIN twice can't run it
    // twice. The lock is open while the action runs and closes after it unless manualUnlock is
    // set.
    void enterRightPin() {
        unlocked = true;
        auto action = std::exchange(pending, nullptr);
        if (action)
            action();
        if (!manualUnlock)
            unlocked = false;
    }
    // Also clears manualUnlock, so the next right PIN closes the lock again after its action.
    void cancel() {
        pending = nullptr;
        manualUnlock = false;
    }
};

std::optional<EditRule> none() {
    return std::nullopt;
}

// A rise must be strict: 100 to 100 is held just like 100 to 99.99, while 0 to 5 passes. With no
// rule or an open lock the values don't matter, and behind a closed lock readOnly holds even 100
// to 150.
TEST(ItemEditGateRules, DecideByRuleLockAndValues) {
    struct Case {
        std::optional<EditRule> rule;
        bool unlocked;
        const char* oldValue;
        const char* newValue;
        GateDecision expected;
    };
    const Case cases[] = {
        {none(), false, "100", "50", GateDecision::writeNow},
        {none(), false, "100", "100", GateDecision::writeNow},
        {EditRule::increaseOnly, false, "100", "150", GateDecision::writeNow},
        {EditRule::increaseOnly, false, "100", "100", GateDecision::holdForPin},
        {EditRule::increaseOnly, false, "100", "99.99", GateDecision::holdForPin},
        {EditRule::increaseOnly, false, "0", "5", GateDecision::writeNow},
        {EditRule::increaseOnly, false, "0", "-5", GateDecision::holdForPin},
        // An allocated bucket compares stored (negated) values: shown 500 -> 400 is a rise.
        {EditRule::increaseOnly, false, "-500", "-400", GateDecision::writeNow},
        {EditRule::increaseOnly, false, "-500", "-600", GateDecision::holdForPin},
        {EditRule::readOnly, false, "100", "150", GateDecision::holdForPin},
        {EditRule::readOnly, true, "100", "50", GateDecision::writeNow},
        {EditRule::increaseOnly, true, "100", "50", GateDecision::writeNow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gateDecision(c.rule, c.unlocked, Decimal::precise(c.oldValue),
                               Decimal::precise(c.newValue)),
                  c.expected)
            << c.oldValue << " -> " << c.newValue << " unlocked " << c.unlocked;
    }
}

// Both functions answer without knowing a new value. Under increaseOnly with a closed lock a write
// may or may not be a rise, so the lenient test says yes and the strict one no. In the other rows
// they agree.
TEST(ItemEditGateRules, OfferTestsTellIncreaseOnlyApartOnlyWhenLenient) {
    struct Case {
        std::optional<EditRule> rule;
        bool unlocked;
        bool lenient;
        bool strict;
    };
    const Case cases[] = {
        {none(), false, true, true},
        {EditRule::increaseOnly, false, true, false},
        {EditRule::readOnly, false, false, false},
        {EditRule::increaseOnly, true, true, true},
        {EditRule::readOnly, true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lenientOfferTest(c.rule, c.unlocked), c.lenient);
        EXPECT_EQ(strictOfferTest(c.rule, c.unlocked), c.strict);
    }
}

class ItemEditGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scenario scenario;
        Item item = Item::make("folder", "Main", ItemSubtype::checking);
        itemId = item.itemId;
        scenario.items.push_back(item);
        store = ScenarioStore::create(scenario, clock);
    }
    // Passing nullopt clears a rule. Copies of the item taken earlier keep the old rule, so call
    // item() again afterwards.
    void setRules(std::optional<EditRule> own, std::optional<EditRule> byDefault) {
        Item item = *store->item(itemId);
        item.editRule = own;
        store->updateItem(item);
        ScenarioInfo info = store->scenario();
        info.defaultEditRule = byDefault;
        store->updateScenario(info);
    }
    Item item() const { return *store->item(itemId); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Instant{700000000});
    std::shared_ptr<ScenarioStore> store;
    std::string itemId;
    ScriptedLock lock;
};

TEST_F(ItemEditGateTest, TheItemsOwnRuleWinsOverTheDocumentDefault) {
    ItemEditGate gate(*store, lock);
    struct Case {
        std::optional<EditRule> own;
        std::optional<EditRule> byDefault;
        std::optional<EditRule> effective;
    };
    const Case cases[] = {
        {none(), none(), none()},
        {EditRule::readOnly, none(), EditRule::readOnly},
        {none(), EditRule::increaseOnly, EditRule::increaseOnly},
        {EditRule::increaseOnly, EditRule::readOnly, EditRule::increaseOnly},
    };
    for (const auto& c : cases) {
        // The gate was built before these rules were set, so it has to look up the document
        // default at each call.
        setRules(c.own, c.byDefault);
        EXPECT_EQ(gate.effectiveRule(item()), c.effective);
        EXPECT_EQ(gate.isLocked(item()), c.effective.has_value());
    }
}

TEST_F(ItemEditGateTest, ANewerHeldWriteReplacesTheOlderAndRunsOnceThenRelocks) {
    setRules(EditRule::readOnly, none());
    ItemEditGate gate(*store, lock);
    std::vector<int> written;
    EXPECT_EQ(gate.guardedWrite(item(), Decimal(1), Decimal(2), [&] { written.push_back(2); }),
              GateDecision::holdForPin);
    EXPECT_EQ(gate.guardedWrite(item(), Decimal(1), Decimal(3), [&] { written.push_back(3); }),
              GateDecision::holdForPin);
    EXPECT_TRUE(written.empty());
    // The first PIN runs the write of 3, which replaced the write of 2. The second finds nothing
    // pending.
    lock.enterRightPin();
    lock.enterRightPin();
    EXPECT_EQ(written, std::vector<int>{3});
    EXPECT_FALSE(lock.unlocked);
}

TEST_F(ItemEditGateTest, CancelWritesNothingAndAHandOpenedLockStaysOpen) {
    setRules(EditRule::readOnly, none());
    ItemEditGate gate(*store, lock);
    int writes = 0;
    gate.guardedWrite(item(), Decimal(1), Decimal(2), [&] { ++writes; });
    lock.cancel();
    lock.enterRightPin();
    EXPECT_EQ(writes, 0);

    // With manualUnlock set the PIN leaves the lock open, so the fall from 1 to 0 is written at
    // once despite readOnly.
    lock.manualUnlock = true;
    lock.enterRightPin();
    EXPECT_TRUE(lock.unlocked);
    EXPECT_EQ(gate.guardedWrite(item(), Decimal(1), Decimal(0), [&] { ++writes; }),
              GateDecision::writeNow);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(lock.unlocked);
}

// The strict write is given no values to compare, so a closed lock with increaseOnly refuses it:
// the callback doesn't run, false comes back and no PIN is asked for. The first call runs because
// no rule is set yet.
TEST_F(ItemEditGateTest, StrictWritesRecheckWhenTheyRun) {
    ItemEditGate gate(*store, lock);
    int writes = 0;
    EXPECT_TRUE(gate.writeIfStrictlyAllowed(item(), [&] { ++writes; }));
    setRules(EditRule::increaseOnly, none());
    EXPECT_FALSE(gate.writeIfStrictlyAllowed(item(), [&] { ++writes; }));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(lock.prompts, 0);
}

} // namespace
} // namespace tallyfern
