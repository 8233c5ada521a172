#include "Tallyfern/item/logic/BalanceEditor.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/item/logic/ItemEditGate.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace tallyfern {
namespace {

class HoldingLock final : public ItemEditLock {
public:
    bool unlocked = false;
    std::function<void()> pending;
    [[nodiscard]] bool isEditorUnlocked() const override { return unlocked; }
    void holdForPin(std::function<void()> write) override { pending = std::move(write); }
    void enterRightPin() {
        unlocked = true;
        if (auto action = std::exchange(pending, nullptr))
            action();
        unlocked = false;
    }
};

class BalanceEditorTest : public ::testing::Test {
protected:
    void add(ItemSubtype subtype, std::optional<Decimal> value) {
        Scenario scenario;
        Item item = Item::make("folder", "Main", subtype, ShareHistory::simple);
        if (value)
            item.summary = ShareSummary{Day(2025, 4, 1), Day(2025, 4, 1), *value, *value, 0};
        itemId = item.itemId;
        scenario.items.push_back(item);
        store = ScenarioStore::create(scenario, clock);
        editor = std::make_shared<BalanceEditor>(
            *store, ItemEditGate(*store, lock), *clock, [this](std::function<void()> undo) { undos.push_back(undo); },
            nullptr);
    }
    void setRule(std::optional<EditRule> rule) {
        Item item = *store->item(itemId);
        item.editRule = rule;
        store->updateItem(item);
    }
    Item item() const { return *store->item(itemId); }
    Decimal stored() const { return balanceFigures(item()).stored; }
    void undoLast() {
        auto undo = undos.back();
        undos.pop_back();
        undo();
    }

    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(Day(2025, 4, 5).date().adding(43200));
    HoldingLock lock;
    std::shared_ptr<ScenarioStore> store;
    std::shared_ptr<BalanceEditor> editor;
    std::vector<std::function<void()>> undos;
    std::string itemId;
};

TEST_F(BalanceEditorTest, LabelsAndShownValuesBySubtype) {
    struct Case {
        ItemSubtype subtype;
        const char* stored;
        const char* label;
        const char* shown;
    };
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
    add(ItemSubtype::cash, std::nullopt);
    EXPECT_EQ(balanceFigures(item()).shown, Decimal(0));
}

TEST_F(BalanceEditorTest, ACommitRecordsTodayAndUndoRestoresTheReplacedValue) {
    add(ItemSubtype::checking, Decimal(1250));
    editor->commit(item(), Decimal(1300));
    EXPECT_EQ(stored(), Decimal(1300));
    EXPECT_EQ(item().summary->end, Day(2025, 4, 5));
    ASSERT_EQ(undos.size(), 1u);
    undoLast();
    EXPECT_EQ(stored(), Decimal(1250));
    EXPECT_TRUE(undos.empty()); // an undone change registers nothing to redo
}

TEST_F(BalanceEditorTest, AnAllocatedBucketStoresTheTypedValueNegated) {
    add(ItemSubtype::allocated, Decimal(-250));
    editor->commit(item(), Decimal(300));
    EXPECT_EQ(stored(), Decimal(-300));
    undoLast();
    EXPECT_EQ(stored(), Decimal(-250));
    editor->commit(item(), Decimal(-100));
    EXPECT_EQ(stored(), Decimal(100));
    EXPECT_EQ(balanceFigures(item()).shown, Decimal(100));
}

TEST_F(BalanceEditorTest, IncreaseOnlyHoldsALowerValueUntilThePinAndItsUndoPassesTheGateToo) {
    add(ItemSubtype::checking, Decimal(1250));
    setRule(EditRule::increaseOnly);
    editor->commit(item(), Decimal(1300));
    EXPECT_EQ(stored(), Decimal(1300));
    editor->commit(item(), Decimal(1000));
    EXPECT_EQ(stored(), Decimal(1300));
    lock.enterRightPin();
    EXPECT_EQ(stored(), Decimal(1000));
    // Undoing a lowering is a rise and passes; undoing the rise to 1300 is a lowering and is
    // held, so the relocked document is not changed by Undo.
    undoLast();
    EXPECT_EQ(stored(), Decimal(1300));
    undoLast();
    EXPECT_EQ(stored(), Decimal(1300));
    ASSERT_TRUE(lock.pending);
    lock.enterRightPin();
    EXPECT_EQ(stored(), Decimal(1250));
}

TEST_F(BalanceEditorTest, AHeldWriteIsRecordedOnTheDayThePinIsEntered) {
    add(ItemSubtype::checking, Decimal(1250));
    setRule(EditRule::readOnly);
    editor->commit(item(), Decimal(900));
    clock->set(Day(2025, 4, 6).date().adding(60));
    lock.enterRightPin();
    EXPECT_EQ(stored(), Decimal(900));
    EXPECT_EQ(item().summary->end, Day(2025, 4, 6));
}

TEST_F(BalanceEditorTest, UndoAfterTheItemWasDeletedDoesNothing) {
    add(ItemSubtype::checking, Decimal(1250));
    editor->commit(item(), Decimal(1300));
    store->deleteItem(itemId);
    undoLast();
    EXPECT_FALSE(store->item(itemId).has_value());
}

} // namespace
} // namespace tallyfern
