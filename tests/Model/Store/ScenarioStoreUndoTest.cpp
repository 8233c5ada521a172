#include "ScenarioStoreTestSupport.h"

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ShareStore.h"

#include <functional>
#include <stdexcept>

namespace tallyfern::test {
namespace {

using Direction = ScenarioStore::EditDirection;

// The store's scenario with every modification time wiped, so that a state put back by an undo
// (stamped when it is put back) compares equal to the state it restores.
Scenario unstamped(const ScenarioStore& store) {
    Scenario scenario = store.toScenario();
    const auto wipe = [](auto& records) {
        for (auto& record : records) {
            record.modified = Instant::distantPast();
        }
    };
    scenario.scenario.modified = Instant::distantPast();
    wipe(scenario.folders);
    wipe(scenario.items);
    wipe(scenario.tags);
    wipe(scenario.dashboards);
    wipe(scenario.noticeRules);
    wipe(scenario.merchants);
    wipe(scenario.projections);
    return scenario;
}

Scenario fixture() {
    Scenario scenario = emptyScenario();
    scenario.folders = {storeFolder("f1", 1), storeFolder("f2", 2), storeFolder("f3", 3)};
    for (const char* id : {"a", "b", "c", "d", "e"}) {
        scenario.items.push_back(storeItem(id, "f1"));
    }
    scenario.items.push_back(storeItem("x", "f2", ItemSubtype::expense));
    scenario.tags = {storeTag("t1", 0), storeTag("t2", 1), storeTag("t3", 2)};
    scenario.dashboards = {storeDashboard("main"), storeDashboard("d1", "f1")};
    scenario.dashboards[0].widgets = {storeWidget("w1", "main", "b")};
    return scenario;
}

class ScenarioStoreUndoTest : public ScenarioStoreTest {
protected:
    void SetUp() override {
        open(fixture());
        store->setDocumentPackage(package);
        record();
    }
    void record() {
        store->startRecordingEdits([this](StoreEdit edit) { edits.push_back(std::move(edit)); },
                                   [this] { ++reloads; });
    }

    std::shared_ptr<DocumentPackage> package = std::make_shared<DocumentPackage>();
    std::vector<StoreEdit> edits;
    int reloads = 0;
};

struct EditCase {
    const char* name;
    std::function<void(ScenarioStore&)> edit;
};

// Each user edit is recorded as one edit; applying it backwards gives back the state before it,
// and forwards the state after it, records in their places.
TEST_F(ScenarioStoreUndoTest, EveryKindOfEditGoesBackAndForthAsOneStep) {
    const EditCase cases[] = {
        {"create an item", [](ScenarioStore& s) { s.insertItem(storeItem("n", "f2")); }},
        {"rename an item",
         [](ScenarioStore& s) {
             Item item = *s.item("c");
             item.name = "Renamed";
             s.updateItem(item);
         }},
        {"delete an item from the middle with its widget",
         [](ScenarioStore& s) { s.deleteItem("b"); }},
        {"delete three items in one batch",
         [](ScenarioStore& s) {
             s.performBatchUpdates([&] {
                 for (const char* id : {"b", "d", "e"}) {
                     s.deleteItem(id);
                 }
             });
         }},
        {"move an item", [](ScenarioStore& s) { s.moveItem("a", "f3"); }},
        {"add a payment",
         [](ScenarioStore& s) { s.insertPayment(monthlyPayment("p", Decimal(12)), "x"); }},
        {"tag an item",
         [](ScenarioStore& s) {
             s.setTags("a", {"t2", "t1"});
         }},
        {"reorder folders",
         [](ScenarioStore& s) {
             s.updateFolderSortOrders({{"f3", 0.5}, {"f1", 9}});
         }},
        {"delete a folder with its items and dashboard",
         [](ScenarioStore& s) { s.deleteFolder("f1"); }},
        {"reorder tags",
         [](ScenarioStore& s) {
             s.reorderTagsInCategory(TagKind::category(ItemSubtype::expense), {2}, 0);
         }},
        {"change the settings",
         [](ScenarioStore& s) {
             ScenarioInfo info = s.scenario();
             info.name = "Renamed plan";
             s.updateScenario(info);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(fixture());
        edits.clear();
        record();
        const Scenario before = unstamped(*store);
        tick();
        c.edit(*store);
        const Scenario after = unstamped(*store);
        ASSERT_NE(before, after);
        ASSERT_EQ(edits.size(), 1U);

        tick();
        store->applyEdit(edits[0], Direction::backward);
        EXPECT_EQ(unstamped(*store), before);
        store->applyEdit(edits[0], Direction::forward);
        EXPECT_EQ(unstamped(*store), after);
        store->applyEdit(edits[0], Direction::backward);
        EXPECT_EQ(unstamped(*store), before);
        // Putting an edit back is no new edit.
        EXPECT_EQ(edits.size(), 1U);
    }
}

TEST_F(ScenarioStoreUndoTest, AnUndoneDeleteTakesBackItsDeletionRecordsAndRestampsTheItem) {
    tick();
    store->deleteItem("b");
    ASSERT_EQ(edits.size(), 1U);
    EXPECT_FALSE(store->tombstones().empty());
    const Instant undoneAt = tick();
    store->applyEdit(edits[0], Direction::backward);
    // A merge with an older copy must not delete the item again, and the restored item counts
    // as changed now.
    EXPECT_TRUE(store->tombstones().empty());
    ASSERT_TRUE(store->item("b").has_value());
    EXPECT_EQ(store->item("b")->modified, undoneAt);
    EXPECT_EQ(handlerCalls, 2);
}

TEST_F(ScenarioStoreUndoTest, AnUndoLeavesLaterEditsOfOtherRecordsAlone) {
    store->deleteItem("b");
    Item other = *store->item("d");
    other.name = "Kept";
    store->updateItem(other);
    ASSERT_EQ(edits.size(), 2U);
    store->applyEdit(edits[0], Direction::backward);
    EXPECT_EQ(store->item("d")->name, "Kept");
    ASSERT_EQ(store->items().size(), 6U);
    EXPECT_EQ(store->items()[1].itemId, "b");
}

TEST_F(ScenarioStoreUndoTest, UndoingAChangeToARecordRemovedSinceLeavesItRemoved) {
    Item renamed = *store->item("c");
    renamed.name = "Renamed";
    store->updateItem(renamed);
    store->stopRecordingEdits(); // removed by something that is no step, as a merge
    store->deleteItem("c");
    store->applyEdit(edits[0], Direction::backward);
    EXPECT_FALSE(store->item("c").has_value());
}

TEST_F(ScenarioStoreUndoTest, EditsThatChangeNothingVisibleAreNotRecorded) {
    store->updateItem(*store->item("a")); // stamped again, nothing else
    store->performBatchUpdates([] {});
    store->deleteItem("no-such-item"); // writes a deletion record only
    EXPECT_TRUE(edits.empty());
}

// A write the program makes on its own (the dividend check noting the rate it saw) is no step a
// user could undo, whatever it changes; the user's own change of the same rule still is. Undoing
// and redoing that change later keeps the rate the check noted meanwhile.
TEST_F(ScenarioStoreUndoTest, AutomaticWritesAreNoStepAndSurviveTheUsersSteps) {
    NoticeRule rule("r1", "a", NoticeType::dividendChange, true);
    rule.lastSeenDividendValue = Decimal(3);
    store->insertNoticeRule(rule);
    edits.clear();

    rule.snoozedUntil = storeDay("2024-04-01");
    store->updateNoticeRule(rule);
    ASSERT_EQ(edits.size(), 1U);

    store->performAutomaticUpdates([&] {
        NoticeRule checked = store->noticeRules()[0];
        checked.lastSeenDividendValue = Decimal(4);
        checked.enabled = false; // anything it writes
        store->updateNoticeRule(checked);
    });
    EXPECT_EQ(edits.size(), 1U);

    store->applyEdit(edits[0], Direction::backward);
    EXPECT_EQ(store->noticeRules()[0].snoozedUntil, std::nullopt);
    EXPECT_EQ(store->noticeRules()[0].lastSeenDividendValue, Decimal(4));
    store->applyEdit(edits[0], Direction::forward);
    EXPECT_EQ(store->noticeRules()[0].snoozedUntil, storeDay("2024-04-01"));
    EXPECT_EQ(store->noticeRules()[0].lastSeenDividendValue, Decimal(4));

    // A step that changed the rate itself puts its own rate back.
    rule = store->noticeRules()[0];
    rule.lastSeenDividendValue = Decimal(5);
    store->updateNoticeRule(rule);
    ASSERT_EQ(edits.size(), 2U);
    store->applyEdit(edits[1], Direction::backward);
    EXPECT_EQ(store->noticeRules()[0].lastSeenDividendValue, Decimal(4));
}

// An automatic write inside a user's batch is part of that batch.
TEST_F(ScenarioStoreUndoTest, AnAutomaticWriteInsideABatchJoinsIt) {
    store->performBatchUpdates("Delete Item", [&] {
        store->deleteItem("a");
        store->performAutomaticUpdates([&] { store->deleteItem("b"); });
    });
    ASSERT_EQ(edits.size(), 1U);
    EXPECT_EQ(edits[0].items.records.size(), 2U);
    store->deleteItem("c");
    EXPECT_EQ(edits.size(), 2U);
}

// Inside an operation that is no batch, as from the change handler a user's edit calls, an
// automatic write would take the user's edit off the record: it is refused, writes nothing, and
// the user's edit stays one step.
TEST_F(ScenarioStoreUndoTest, AnAutomaticWriteInsideAPlainOperationIsRefused) {
    bool refused = false;
    bool ran = false;
    store->setDocumentChangeHandler([&] {
        if (store->item("b")) {
            return;
        }
        try {
            store->performAutomaticUpdates([&] {
                ran = true;
                store->deleteItem("c");
            });
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    store->deleteItem("b");
    store->setDocumentChangeHandler(nullptr);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(store->item("c").has_value());
    ASSERT_EQ(edits.size(), 1U);
    ASSERT_EQ(edits[0].items.records.size(), 1U);
    EXPECT_EQ(edits[0].items.records[0].before->itemId, "b");

    // Outside any operation it is still no step.
    store->performAutomaticUpdates([&] { store->deleteItem("c"); });
    EXPECT_FALSE(store->item("c").has_value());
    EXPECT_EQ(edits.size(), 1U);
}

TEST_F(ScenarioStoreUndoTest, TheOutermostBatchNamesTheEdit) {
    store->performBatchUpdates("Delete 2 Items", [&] {
        store->performBatchUpdates("Delete Item", [&] { store->deleteItem("a"); });
        store->deleteItem("b");
    });
    store->deleteItem("c");
    ASSERT_EQ(edits.size(), 2U);
    EXPECT_EQ(edits[0].name, "Delete 2 Items");
    EXPECT_EQ(edits[0].items.records.size(), 2U);
    EXPECT_EQ(edits[1].name, "");
}

// An import adds thousands of items in one batch: one step that leaves each added item to the
// store's list alone until it is undone (an item with an edit rule excepted, which is copied),
// comes back exactly, again and again, and copies deeply once it holds the items.
TEST_F(ScenarioStoreUndoTest, ABulkInsertIsOneStepThatCopiesNoAddedItemUntilUndone) {
    EXPECT_LT(sizeof(RecordChange<Item>), sizeof(Item));
    const Scenario before = unstamped(*store);
    store->performBatchUpdates("Import Expenses", [&] {
        store->reserveItems(300);
        for (int i = 0; i < 300; ++i) {
            Item item = storeItem("n" + std::to_string(i), "f2", ItemSubtype::expense);
            if (i == 7) {
                item.editRule = EditRule::readOnly;
            }
            store->insertItem(item);
        }
    });
    const Scenario after = unstamped(*store);
    ASSERT_EQ(edits.size(), 1U);
    ASSERT_EQ(edits[0].items.records.size(), 300U);
    for (std::size_t i = 0; i < edits[0].items.records.size(); ++i) {
        const RecordChange<Item>& change = edits[0].items.records[i];
        EXPECT_FALSE(change.before);
        ASSERT_TRUE(change.after);
        EXPECT_EQ(change.after.isHeld(), i != 7) << i;
    }
    EXPECT_EQ(edits[0].items.records[7].after->editRule, EditRule::readOnly);
    EXPECT_EQ(store->itemsIn("f2").size(), 301U);

    for (int round = 0; round < 2; ++round) {
        store->applyEdit(edits[0], Direction::backward);
        EXPECT_EQ(unstamped(*store), before);
        EXPECT_EQ(store->itemsIn("f2").size(), 1U);
        store->applyEdit(edits[0], Direction::forward);
        EXPECT_EQ(unstamped(*store), after);
        EXPECT_EQ(store->itemsIn("f2").size(), 301U);
    }
    EXPECT_EQ(edits.size(), 1U); // applying an edit records none

    StoreEdit copy = edits[0];
    ASSERT_FALSE(copy.items.records[0].after.isHeld());
    copy.items.records[0].after->name = "changed";
    EXPECT_NE(edits[0].items.records[0].after->name, "changed");
}

TEST_F(ScenarioStoreUndoTest, LoadingAWholeScenarioIsNoEditButResetsTheRecord) {
    Scenario changed = fixture();
    changed.items.pop_back();
    store->loadScenario(changed);
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(reloads, 1);
    // Later edits compare with the loaded lists.
    store->deleteItem("a");
    ASSERT_EQ(edits.size(), 1U);
    EXPECT_EQ(edits[0].items.records.size(), 1U);
}

TEST_F(ScenarioStoreUndoTest, NothingIsRecordedOnceRecordingStops) {
    store->stopRecordingEdits();
    store->deleteItem("a");
    EXPECT_FALSE(store->isRecordingEdits());
    EXPECT_TRUE(edits.empty());
}

TEST_F(ScenarioStoreUndoTest, ATradeIsUndoneWithItsShareFile) {
    Item holding = storeItem("s", "f2", ItemSubtype::stock);
    holding.shareHistory = ShareHistory::cumulative;
    store->insertItem(holding);
    const ShareData first(storeDay("2024-01-02"), false, Decimal(3), Decimal(10), std::nullopt);
    store->performBatchUpdates(
        [&] { store->shareStore(*store->item("s")).insertShare(Share::from(first)); });
    const auto fileAfterFirst = package->shareFileBytes("s");
    ASSERT_NE(fileAfterFirst, nullptr);
    const ShareData second(storeDay("2024-02-02"), false, Decimal(2), Decimal(11), std::nullopt);
    store->performBatchUpdates(
        [&] { store->shareStore(*store->item("s")).insertShare(Share::from(second)); });
    ASSERT_EQ(edits.size(), 3U);
    ASSERT_EQ(edits[2].shareFiles.size(), 1U);

    store->applyEdit(edits[2], Direction::backward);
    EXPECT_EQ(*package->shareFileBytes("s"), *fileAfterFirst);
    EXPECT_EQ(store->item("s")->summary->count, Decimal(3));
    store->applyEdit(edits[1], Direction::backward);
    EXPECT_EQ(package->shareFileBytes("s"), nullptr);
    EXPECT_FALSE(store->item("s")->summary.has_value());
    store->applyEdit(edits[1], Direction::forward);
    store->applyEdit(edits[2], Direction::forward);
    EXPECT_EQ(store->item("s")->summary->count, Decimal(5));
    EXPECT_EQ(package->shares("s").size(), 2U);
}

// An expense log's entries live in its share file alone: a batch around an entry's change is one
// step, and putting it back tells the observers, so that the log's views show the entry again.
TEST_F(ScenarioStoreUndoTest, AnExpenseLogEntryIsOneStepThatComesBackVisibly) {
    Item log = storeItem("log", "f2", ItemSubtype::expenseLog);
    log.shareHistory = ShareHistory::log;
    store->insertItem(log);
    const Share coffee = Share::from(
        ShareData(storeDay("2024-01-02"), false, Decimal(4), Decimal(1), std::string("Coffee")));
    store->performBatchUpdates("Add Entry",
                               [&] { store->shareStore(*store->item("log")).insertShare(coffee); });
    edits.clear();
    store->performBatchUpdates("Delete Entry",
                               [&] { store->shareStore(*store->item("log")).deleteShare(coffee); });
    ASSERT_EQ(edits.size(), 1U);
    EXPECT_EQ(edits[0].name, "Delete Entry");
    EXPECT_TRUE(package->shares("log").empty());

    deliveries.clear();
    store->applyEdit(edits[0], Direction::backward);
    EXPECT_EQ(package->shares("log").size(), 1U);
    ASSERT_EQ(deliveries.size(), 1U);
    EXPECT_TRUE(deliveries[0].contains(StoreField::items));
}

TEST_F(ScenarioStoreUndoTest, DeletingAHoldingAndUndoingBringsBackItsShareFile) {
    Item holding = storeItem("s", "f2", ItemSubtype::stock);
    holding.shareHistory = ShareHistory::cumulative;
    store->batchImportStockItems(
        {{holding,
          {ShareData(storeDay("2024-01-02"), false, Decimal(4), Decimal(10), std::nullopt)}}});
    edits.clear();
    store->deleteItem("s");
    EXPECT_EQ(package->shareFileBytes("s"), nullptr);
    ASSERT_EQ(edits.size(), 1U);
    store->applyEdit(edits[0], Direction::backward);
    EXPECT_EQ(package->shares("s").size(), 1U);
    EXPECT_EQ(store->item("s")->summary->count, Decimal(4));
}

TEST_F(ScenarioStoreUndoTest, TwoRecordsWithOneIdComeBackInTheirPlaces) {
    Scenario doubled = fixture();
    Item second = storeItem("a", "f2", ItemSubtype::checking, "Second a");
    doubled.items.insert(doubled.items.begin() + 3, second);
    open(doubled);
    record();
    const Scenario before = unstamped(*store);
    store->deleteItem("a"); // removes both
    ASSERT_EQ(edits.size(), 1U);
    store->applyEdit(edits[0], Direction::backward);
    EXPECT_EQ(unstamped(*store), before);
}

} // namespace
} // namespace tallyfern::test
