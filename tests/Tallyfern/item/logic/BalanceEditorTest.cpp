/*
 * Checks how a balance is read and written in both directions: balanceFigures turns the stored
 * amount into a label and a shown value, and BalanceEditor::commit turns a typed value into a
 * stored one dated today. Between commit and the store stands the edit gate, which lets a write
 * through or hands it to the lock, depending on the item's rule. A test calls add() first, because
 * it creates the store, the editor and the item id; setRule() comes next where a rule is wanted,
 * and commit() then gets a freshly read item.
 */
#include "Tallyfern/item/logic/BalanceEditor.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/document/logic/ItemEditGate.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace tallyfern {
namespace {

// Keeps the held write instead of running it, so a test can look at the store before and after the
// PIN. There is room for one write; a second one replaces the first.
class HoldingLock final : public ItemEditLock {
public:
    bool unlocked = false;
    std::function<void()> pending;
    [[nodiscard]] bool isEditorUnlocked() const override { return unlocked; }
    void holdForPin(std::function<void()> write) override { pending = std::move(write); }
    // The lock is open only while the held write runs, so a write that asks again whether it may
    // proceed gets a yes, and later commits are held as before. The exchange empties pending
    // before the call, so the same write cannot run twice.
    void enterRightPin() {
        unlocked = true;
        if (auto action = std::exchange(pending, nullptr))
            action();
        unlocked = false;
    }
};

class BalanceEditorTest : public ::testing::Test {
protected:
    // Starts over with a new store and editor on each call, which lets one test go through several
    // subtypes. The value is dated 1 April, four days before the clock, so a commit shows in the
    // end date; without a value the item has no summary at all.
    void add(ItemSubtype subtype, std::optional<Decimal> value) {
        Scenario scenario;
        Item item = Item::make("folder", "Main", subtype, ShareHistory::simple);
        if (value)
            item.summary = ShareSummary{Day(2025, 4, 1), Day(2025, 4, 1), *value, *value, 0};
        itemId = item.itemId;
        scenario.items.push_back(item);
        store = ScenarioStore::create(scenario, clock);
        editor =
            std::make_shared<BalanceEditor>(*store, ItemEditGate(*store, lock), *clock, nullptr);
    }
    void setRule(std::optional<EditRule> rule) {
        Item item = *store->item(itemId);
        item.editRule = rule;
        store->updateItem(item);
    }
    Item item() const { return *store->item(itemId); }
    Decimal stored() const { return balanceFigures(item()).stored; }

    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(Day(2025, 4, 5).date().adding(43200));
    // Members are destroyed in reverse order, so the editor goes before the store and the lock
    // that it was built on.
    HoldingLock lock;
    std::shared_ptr<ScenarioStore> store;
    std::shared_ptr<BalanceEditor> editor;
    std::string itemId;
};

TEST_F(BalanceEditorTest, LabelsAndShownValuesBySubtype) {
    struct Case {
        ItemSubtype subtype;
        const char* stored;
        const char* label;
        const char* shown;
    };
    // The mortgage is shown with its minus sign, while the allocated bucket stored as -250 is
    // shown as 250.
    const Case cases[] = {
        {ItemSubtype::checking, "1250", "Balance", "1250"},
        {ItemSubtype::mortgage, "-200000", "Balance", "-200000"},
        {ItemSubtype::allocated, "-250", "Allocated", "250"},
        {ItemSubtype::expected, "40", "Expected", "40"},
        {ItemSubtype::vehicle, "9000", "Value", "9000"},
    };
    for (const auto& c : cases) {
        add(c.subtype, Decimal::precise(c.stored));
        const auto figures = balanceFigures(item());
        EXPECT_EQ(figures.label, c.label);
        EXPECT_EQ(figures.shown, Decimal::precise(c.shown));
    }
    // An item that has no summary yet reads as zero.
    add(ItemSubtype::cash, std::nullopt);
    EXPECT_EQ(balanceFigures(item()).shown, Decimal(0));
}

TEST_F(BalanceEditorTest, ACommitRecordsToday) {
    add(ItemSubtype::checking, Decimal(1250));
    editor->commit(item(), Decimal(1300));
    EXPECT_EQ(stored(), Decimal(1300));
    EXPECT_EQ(item().summary->end, Day(2025, 4, 5));
}

TEST_F(BalanceEditorTest, AnAllocatedBucketStoresTheTypedValueNegated) {
    add(ItemSubtype::allocated, Decimal(-250));
    editor->commit(item(), Decimal(300));
    EXPECT_EQ(stored(), Decimal(-300));
    // A typed -100 is negated to 100 in the store and is still shown as 100, so for this subtype
    // the shown value drops the sign rather than flipping it.
    editor->commit(item(), Decimal(-100));
    EXPECT_EQ(stored(), Decimal(100));
    EXPECT_EQ(balanceFigures(item()).shown, Decimal(100));
}

TEST_F(BalanceEditorTest, IncreaseOnlyHoldsALowerValueUntilThePin) {
    add(ItemSubtype::checking, Decimal(1250));
    setRule(EditRule::increaseOnly);
    // 1,300 is above 1,250 and is written at once although the lock is closed; 1,000 is then
    // measured against the new 1,300 and held.
    editor->commit(item(), Decimal(1300));
    EXPECT_EQ(stored(), Decimal(1300));
    editor->commit(item(), Decimal(1000));
    EXPECT_EQ(stored(), Decimal(1300));
    lock.enterRightPin();
    EXPECT_EQ(stored(), Decimal(1000));
}

TEST_F(BalanceEditorTest, AHeldWriteIsRecordedOnTheDayThePinIsEntered) {
    add(ItemSubtype::checking, Decimal(1250));
    setRule(EditRule::readOnly);
    editor->commit(item(), Decimal(900));
    // Moves the clock to one minute into the next day while the write is waiting. The expected 6
    // April shows that the date is taken when the write runs, not when commit() was called.
    clock->set(Day(2025, 4, 6).date().adding(60));
    lock.enterRightPin();
    EXPECT_EQ(stored(), Decimal(900));
    EXPECT_EQ(item().summary->end, Day(2025, 4, 6));
}

} // namespace
} // namespace tallyfern
