/*
 * Checks how the scenario store reacts to edits, batches, loads and deletions, both in what it
 * returns and in what it announces. A typical test builds a Scenario from the small record
 * builders, hands it to open, makes its edits, then compares the store's reads with the two things
 * the fixture records. Those two are separate: deliveries collects the field sets sent to
 * observers, handlerCalls counts the document change handler, and loading a scenario or setting
 * the package is expected to move only the first. The table of everyItemEdit feeds two tests, one
 * reading inside a batch and one holding items across an edit, so a row added there runs in both.
 */
#include "ScenarioStoreTestSupport.h"

#include "Model/Store/DocumentPackage.h"

#include <functional>
#include <stdexcept>

namespace tallyfern::test {
namespace {

// Keeps the order of the tags, so a comparison with the result checks the sorting as well as the
// membership.
std::vector<std::string> tagIdsOf(const std::vector<Tag>& tags) {
    std::vector<std::string> ids;
    for (const Tag& tag : tags) {
        ids.push_back(tag.tagId);
    }
    return ids;
}

TEST_F(ScenarioStoreTest, ItemTagsAreIndexedBySortOrderSkippingUnknownIds) {
    Scenario scenario = emptyScenario();
    // The list order (two, zero, one) and the order on the item (two, zero, one around an unknown
    // id) both differ from the sort order, so only sorting by sortOrder can give zero, one, two.
    scenario.tags = {storeTag("two", 2), storeTag("zero", 0), storeTag("one", 1)};
    Item tagged = storeItem("tagged", "f");
    tagged.tagIds = {"two", "missing", "zero", "one"};
    Item unresolved = storeItem("unresolved", "f");
    unresolved.tagIds = {"missing"};
    scenario.items = {tagged, unresolved, storeItem("plain", "f")};
    scenario.folders = {storeFolder("f"), storeFolder("empty")};
    open(scenario);

    EXPECT_EQ(tagIdsOf(store->tagsFor("tagged")), (std::vector<std::string>{"zero", "one", "two"}));
    // Only "tagged" has an entry: "unresolved" resolves to no tag at all and "plain" names none,
    // and neither may leave an empty list in the index.
    EXPECT_EQ(store->tagsByItemIdIndex().size(), 1U);
    EXPECT_FALSE(store->itemsByFolderIdIndex().contains("empty"));
    EXPECT_EQ(store->itemsIn("f").size(), 3U);
}

TEST_F(ScenarioStoreTest, DuplicateIdsKeepTheFirstRecordInIndexesAndEdits) {
    Scenario scenario = emptyScenario();
    Item first = storeItem("same", "f", ItemSubtype::checking, "First");
    Item second = storeItem("same", "f", ItemSubtype::crypto, "Second");
    scenario.items = {first, second};
    scenario.folders = {storeFolder("f", 1), storeFolder("f", 2)};
    open(scenario);

    EXPECT_EQ(store->item("same")->name, "First");
    EXPECT_EQ(store->folder("f")->sortOrder, 1);
    // The list holds two records with this id, but the folder index and the count must see one.
    EXPECT_EQ(store->itemsIn("f").size(), 1U);
    EXPECT_EQ(store->itemCountIn("f"), 1U);
    EXPECT_TRUE(store->mqyCache().contains("same")); // the checking item, not the crypto one

    Item renamed = first;
    renamed.name = "Renamed";
    // An update touches only the first record with the id, which is why position 1 keeps its name
    // below.
    store->updateItem(renamed);
    EXPECT_EQ(store->items()[0].name, "Renamed");
    EXPECT_EQ(store->items()[1].name, "Second");

    // Deletion differs from an update here: it takes out both records, since removing just the
    // first would bring the hidden second one into view.
    store->deleteItem("same");
    EXPECT_TRUE(store->items().empty());
}

TEST_F(ScenarioStoreTest, DeletingAnUnknownNoticeRuleStillRecordsTheDeletion) {
    // The store still holds the empty scenario from SetUp, so no rule can match this id.
    store->deleteNoticeRule("nobody");
    ASSERT_EQ(store->tombstones().size(), 1U);
    // The clock has not moved since the fixture was built, so the stamp must be exactly kStart.
    EXPECT_EQ(store->tombstones()[0], (Tombstone{"nobody", kStart}));
    EXPECT_EQ(handlerCalls, 1);
}

TEST_F(ScenarioStoreTest, AppendedRecordsCarryTheTimeOfTheEdit) {
    // Moving the clock first makes the expected stamp differ from the time at which the store was
    // opened.
    const Instant now = tick();
    Folder folder = storeFolder("f");
    // Guards the test itself: the builder leaves the stamp at the distant past, so a match further
    // down can only come from insertFolder.
    ASSERT_EQ(folder.modified, Instant::distantPast());
    store->insertFolder(folder);
    EXPECT_EQ(store->folders().at(0).modified, now);
}

TEST_F(ScenarioStoreTest, NestedBatchesCallTheHandlerOnceWhenTheOuterOneEnds) {
    open([] {
        Scenario scenario = emptyScenario();
        scenario.items = {storeItem("a", "f"), storeItem("b", "f")};
        scenario.folders = {storeFolder("f")};
        return scenario;
    }());
    std::optional<Item> seenInside;
    store->performBatchUpdates([&] {
        store->performBatchUpdates([&] {
            store->insertItem(storeItem("new", "f"));
            store->setShareHistory(ShareHistory::simple, "a");
        });
        store->moveItem("b", "elsewhere");
        Folder renamed = storeFolder("f");
        renamed.name = "Renamed";
        store->updateFolder(renamed);
        // This read goes through the index, which still shows the state from before the outer
        // batch, so the new item is not found although the inner batch has already ended.
        seenInside = store->item("new");
        // The inner batch has closed and taken its level off again; only the outer one is open.
        EXPECT_EQ(store->batchDepth(), 1);
    });
    EXPECT_FALSE(seenInside.has_value());
    EXPECT_TRUE(store->item("new").has_value());
    EXPECT_EQ(store->itemsIn("elsewhere").size(), 1U);
    EXPECT_EQ(handlerCalls, 1);
    // The edits of both levels are merged into a single field set, sent when the depth returns to
    // zero.
    ASSERT_EQ(deliveries.size(), 1U);
    const StoreFields& changed = deliveries[0];
    for (const StoreField field :
         {StoreField::items, StoreField::folders, StoreField::batchDepth, StoreField::itemById,
          StoreField::itemsByFolderId, StoreField::folderById, StoreField::mqyCache}) {
        EXPECT_TRUE(changed.contains(field)) << static_cast<int>(field);
    }
    // No tag was edited, so the merged set must not simply name everything.
    EXPECT_FALSE(changed.contains(StoreField::tags));
}

// Each kind of edit to the item list, on the scenario of storeWithEveryItemEdit, with what the
// store shows once it is done.
struct ItemEdit {
    // Shown in the trace of a failure, to tell which row it came from.
    const char* name;
    std::function<void(ScenarioStore&)> edit;
    std::function<void(ScenarioStore&)> expectAfter;
};

// Lists a folder's items as "id:name" in the order the index gives them, so that one comparison
// covers membership, order and current content.
std::vector<std::string> namesIn(const ScenarioStore& store, std::string_view folderId) {
    std::vector<std::string> result;
    for (const Item& item : store.itemsIn(folderId)) {
        result.push_back(item.itemId + ":" + item.name);
    }
    return result;
}

// The rows rely on the scenario below: a and b in folder f, c in g, tag t on c only, and an edit
// rule on a. The callers run each edit inside a batch, while expectAfter runs once the batch is
// closed.
std::vector<ItemEdit> everyItemEdit() {
    using Ids = std::vector<std::string>;
    return {
        {"an item deleted before others", [](ScenarioStore& s) { s.deleteItem("a"); },
         [](ScenarioStore& s) {
             // Taking out a moves b and c one place forward in the list, so an index that kept its
             // old places would lead from b to c.
             EXPECT_FALSE(s.item("a"));
             EXPECT_EQ(namesIn(s, "f"), (Ids{"b:Second"}));
         }},
        {"an item renamed",
         [](ScenarioStore& s) {
             // The item is copied out, changed and handed back. Inside the batch the read gives
             // the state from before it, which is right here because the row has made no earlier
             // edit to b.
             Item renamed = *s.item("b");
             renamed.name = "Renamed";
             s.updateItem(renamed);
         },
         [](ScenarioStore& s) {
             EXPECT_EQ(namesIn(s, "f"), (Ids{"a:First", "b:Renamed"}));
         }},
        {"an item moved", [](ScenarioStore& s) { s.moveItem("a", "g"); },
         [](ScenarioStore& s) {
             // The moved item comes before c, following the item list and not the order in which
             // the two joined the folder.
             EXPECT_EQ(namesIn(s, "g"), (Ids{"a:First", "c:Last"}));
         }},
        {"a tag deleted", [](ScenarioStore& s) { s.deleteTag("t"); },
         [](ScenarioStore& s) { EXPECT_TRUE(s.item("c")->tagIds.empty()); }},
        {"a tag toggled", [](ScenarioStore& s) { s.toggleTag("t", {"c"}); },
         [](ScenarioStore& s) { EXPECT_TRUE(s.item("c")->tagIds.empty()); }},
        {"tags set", [](ScenarioStore& s) { s.setTags("c", {}); },
         [](ScenarioStore& s) { EXPECT_TRUE(s.item("c")->tagIds.empty()); }},
        {"edit rules removed with the PIN", [](ScenarioStore& s) { s.removePin(); },
         [](ScenarioStore& s) { EXPECT_FALSE(s.item("a")->editRule); }},
        {"items added",
         [](ScenarioStore& s) {
             // Fifty insertions make a list of three outgrow its storage, so places or pointers
             // taken earlier are put to the test. Afterwards g holds c and n0 to n49, which makes
             // 51.
             for (int i = 0; i < 50; ++i) {
                 s.insertItem(storeItem("n" + std::to_string(i), "g"));
             }
         },
         [](ScenarioStore& s) {
             EXPECT_EQ(s.itemsIn("g").size(), 51U);
             EXPECT_EQ(s.item("n49")->folderId, "g");
         }},
        {"room reserved, then an item added",
         [](ScenarioStore& s) {
             // The counterpart of the row above: with room set aside beforehand, the insertion
             // need not move the list. Folder f then goes from a and b to three items.
             s.reserveItems(1000);
             s.insertItem(storeItem("n0", "f"));
         },
         [](ScenarioStore& s) { EXPECT_EQ(s.itemsIn("f").size(), 3U); }},
    };
}

// Change this only together with the rows and the two tests that use it: they spell out its ids,
// names, folders and order. The rule on a gives removePin something to clear, and the tag on c
// gives the three tag rows something to remove.
Scenario scenarioForEveryItemEdit() {
    Scenario scenario = emptyScenario();
    scenario.tags = {storeTag("t", 0)};
    Item first = storeItem("a", "f", ItemSubtype::checking, "First");
    first.editRule = EditRule::readOnly;
    Item last = storeItem("c", "g", ItemSubtype::checking, "Last");
    last.tagIds = {"t"};
    scenario.items = {first, storeItem("b", "f", ItemSubtype::checking, "Second"), last};
    scenario.folders = {storeFolder("f"), storeFolder("g")};
    return scenario;
}

// The indexes lead to places in the item list. Each edit that changes the list, made first in a
// batch, must not show through the indexes before the batch ends; after it the indexes lead to
// the changed items.
TEST_F(ScenarioStoreTest, ReadsInsideABatchShowTheItemsAsTheyWereBeforeIt) {
    using Ids = std::vector<std::string>;
    for (const ItemEdit& c : everyItemEdit()) {
        SCOPED_TRACE(c.name);
        // A fresh store for each row, as the edit of one row would spoil the starting point of the
        // next.
        open(scenarioForEveryItemEdit());
        store->performBatchUpdates([&] {
            c.edit(*store);
            // These expectations are the same for all rows, whatever the edit did, because they
            // describe the scenario as opened.
            EXPECT_EQ(namesIn(*store, "f"), (Ids{"a:First", "b:Second"}));
            EXPECT_EQ(namesIn(*store, "g"), (Ids{"c:Last"}));
            EXPECT_EQ(store->itemCountIn("g"), 1U);
            // Matters for the row that removes the PIN: the rule must still be seen here and be
            // gone only in expectAfter.
            EXPECT_EQ(store->item("a")->editRule, EditRule::readOnly);
            EXPECT_EQ(store->item("c")->tagIds, (Ids{"t"}));
            EXPECT_FALSE(store->item("n0"));
        });
        // The batch has ended by now, so the same kind of read must lead to the edited items.
        c.expectAfter(*store);
    }
}

// A page holds a folder's items without copying them; whatever the store does next goes to a
// copy of its list, and the held items stay where and as they were. Taken inside a batch, they
// are the items from before it, as every read in a batch.
TEST_F(ScenarioStoreTest, HeldItemsStayAsTheyWereThroughEveryEdit) {
    // The items are taken either before the edit or after it within the same batch. Both must give
    // the same items, since reads in a batch do not see its edits.
    for (const bool insideBatch : {false, true}) {
        for (const ItemEdit& c : everyItemEdit()) {
            SCOPED_TRACE(std::string(c.name) + (insideBatch ? ", held inside a batch" : ""));
            open(scenarioForEveryItemEdit());
            // A real copy of the list, to compare the held one with after the store has moved on.
            const std::vector<Item> before = store->items();
            std::vector<ScenarioStore::SharedItems> held;
            store->performBatchUpdates([&] {
                if (!insideBatch) {
                    held = {store->sharedItemsIn("f"), store->sharedItemsIn("g")};
                }
                c.edit(*store);
                if (insideBatch) {
                    held = {store->sharedItemsIn("f"), store->sharedItemsIn("g")};
                }
            });
            c.expectAfter(*store);
            // The held list is compared as a whole, so an edit made in place would show up even in
            // an item outside the two folders.
            EXPECT_EQ(*held[0].list, before);
            std::vector<Item> heldItems;
            for (const auto& folder : held) {
                // Follows the held pointers only after the batch has closed and the store has
                // changed, when a list that was not kept alive would leave them dangling.
                for (const Item* item : folder.items) {
                    heldItems.push_back(*item);
                }
            }
            // Folder f gives a and b and folder g gives c, which together repeat the order of the
            // original list.
            EXPECT_EQ(heldItems, (std::vector<Item>{before[0], before[1], before[2]}));
        }
    }
}

TEST_F(ScenarioStoreTest, AnEmptyBatchStillCallsTheHandlerOnce) {
    store->performBatchUpdates([] {});
    EXPECT_EQ(handlerCalls, 1);
    // The batch depth is itself an announced field, and it is the only one here because nothing
    // else was touched.
    EXPECT_EQ(deliveries, (std::vector<StoreFields>{{StoreField::batchDepth}}));
}

TEST_F(ScenarioStoreTest, AFailingBatchIsClosedAndItsErrorPassedOn) {
    EXPECT_THROW(store->performBatchUpdates([&] {
        // Comes before the throw on purpose: a failing batch is closed but not rolled back, so
        // this item must be found afterwards and the handler be told once.
        store->insertItem(storeItem("a", "f"));
        throw std::runtime_error("body failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(store->batchDepth(), 0);
    EXPECT_TRUE(store->item("a").has_value());
    EXPECT_EQ(handlerCalls, 1);
}

TEST_F(ScenarioStoreTest, SavingLeavesOutDeletionRecordsOlderThanNinetyDays) {
    constexpr double kDay = 86400;
    const Instant now = clock->now();
    Scenario scenario = emptyScenario();
    // The limit is inclusive: a record of exactly 90 days is kept, and one second more drops it.
    // Of these four, "recent" and "edge" are saved, in their original order.
    scenario.tombstones = {
        {"recent", now.adding(-10 * kDay)},
        {"old", now.adding(-120 * kDay)},
        {"edge", now.adding(-90 * kDay)},
        {"just-too-old", now.adding(-90 * kDay - 1)},
    };
    scenario.version = 5;
    open(scenario);

    const Scenario saved = store->toScenario();
    EXPECT_EQ(saved.version, 7);
    ASSERT_EQ(saved.tombstones.size(), 2U);
    EXPECT_EQ(saved.tombstones[0].id, "recent");
    EXPECT_EQ(saved.tombstones[1].id, "edge");
    // The old records are left out of the saved copy only; the store itself keeps all four.
    EXPECT_EQ(store->tombstones().size(), 4U);
}

TEST_F(ScenarioStoreTest, LoadingAnEqualScenarioAnnouncesNothing) {
    Scenario scenario = emptyScenario();
    scenario.items = {storeItem("a", "f")};
    scenario.folders = {storeFolder("f")};
    open(scenario);
    // The store compares by value, so loading an equal scenario reaches neither the observers nor
    // the handler.
    store->loadScenario(scenario);
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(handlerCalls, 0);

    // A later modification time alone is a change.
    scenario.items[0].modified = tick();
    store->loadScenario(scenario);
    ASSERT_EQ(deliveries.size(), 1U);
    EXPECT_TRUE(deliveries[0].contains(StoreField::items));
    // The index by id is announced along with the list because the item it leads to has changed as
    // well.
    EXPECT_TRUE(deliveries[0].contains(StoreField::itemById));
    EXPECT_FALSE(deliveries[0].contains(StoreField::folders));
    // A new modification time does not alter any amount, so the cache is left out of the
    // announcement.
    EXPECT_FALSE(deliveries[0].contains(StoreField::mqyCache));
    // Loading tells the observers but not the change handler, unlike an edit made through the
    // store.
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(ScenarioStoreTest, OnlyPaymentSubtypesHaveCachedAmounts) {
    Scenario scenario = emptyScenario();
    scenario.items = {storeItem("crypto", "f", ItemSubtype::crypto),
                      storeItem("house", "f", ItemSubtype::property),
                      storeItem("stock", "f", ItemSubtype::stock),
                      storeItem("salary", "f", ItemSubtype::salary)};
    open(scenario);
    EXPECT_FALSE(store->mqyCache().contains("crypto"));
    EXPECT_FALSE(store->mqyCache().contains("house"));
    // An item of a payment subtype without payments has an entry of zero amounts, as opposed to
    // having no entry.
    EXPECT_EQ(store->mqyCache().at("salary"), MonthQuarterYear::zero(Currency::USD));

    Item converted = *store->item("stock");
    converted.subtype = ItemSubtype::crypto;
    // Changing the subtype must also drop the entry, not just skip refreshing it, or amounts of
    // the old subtype would linger.
    store->updateItem(converted);
    EXPECT_FALSE(store->mqyCache().contains("stock"));
}

TEST_F(ScenarioStoreTest, AnItemEditRefreshesOnlyThatItemsAmounts) {
    Scenario scenario = emptyScenario();
    scenario.items = {storeItem("pay", "f", ItemSubtype::salary),
                      storeItem("other", "f", ItemSubtype::salary)};
    open(scenario);
    store->insertPayment(monthlyPayment("p1", Decimal(10)), "pay");
    // The payment of 10 falls once a month, so the year comes to 12 times 10, which is 120.
    EXPECT_EQ(store->mqy(*store->item("pay")).yearly(), Decimal(120));

    // The plain step of a move leaves the cache alone.
    deliveries.clear();
    // The insertion above has already made a delivery. With the list cleared, the single delivery
    // expected next belongs to the move.
    store->moveItem("pay", "g");
    ASSERT_EQ(deliveries.size(), 1U);
    EXPECT_FALSE(deliveries[0].contains(StoreField::mqyCache));
}

TEST_F(ScenarioStoreTest, AttachmentsAnnounceAsTheirKindOfWriteSays) {
    auto package = std::make_shared<DocumentPackage>();
    store->setDocumentPackage(package);
    // Setting the same package again is announced again: this write does not compare with the
    // current value. It does not count as a document change either, hence no handler call.
    store->setDocumentPackage(package);
    const std::vector<StoreFields> expected = {{StoreField::documentPackage},
                                               {StoreField::documentPackage}};
    EXPECT_EQ(deliveries, expected);
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(ScenarioStoreTest, ThePackageIsHeldWithoutOwningIt) {
    auto package = std::make_shared<DocumentPackage>();
    store->setDocumentPackage(package);
    // The local pointer is the only owner, so resetting it next destroys the package, and the
    // store must then report null and no shares.
    EXPECT_EQ(store->documentPackage(), package);
    package.reset();
    EXPECT_EQ(store->documentPackage(), nullptr);
    EXPECT_TRUE(store->shares("anything").empty());
    store->deleteItem("anything"); // the cascade copes with the package gone
}

// Which fields each kind of edit announces, delivered once per edit.
TEST_F(ScenarioStoreTest, EditsAnnounceTheFieldsTheyChange) {
    // An empty expected set means that no delivery happens at all, not that an empty one arrives.
    struct Case {
        const char* name;
        std::function<void(ScenarioStore&)> edit;
        StoreFields expected;
        int handlerCalls;
    };
    // Some rows are best read in pairs. An unknown rule is deleted with an announcement, an
    // unknown widget without one. Refreshing the whole cache to equal amounts is silent, while
    // refreshing a single entry announces the cache even so, and neither calls the handler.
    const std::vector<Case> cases = {
        {"new folder",
         [](ScenarioStore& s) { s.insertFolder(storeFolder("g")); },
         {StoreField::folders, StoreField::folderById},
         1},
        {"new notice rule",
         [](ScenarioStore& s) {
             s.insertNoticeRule(NoticeRule("r", "a", NoticeType::billDue, true));
         },
         {StoreField::noticeRules, StoreField::noticeRulesByItemId},
         1},
        {"payment of an item",
         [](ScenarioStore& s) { s.insertPayment(monthlyPayment("p", Decimal(5)), "a"); },
         {StoreField::items, StoreField::itemById, StoreField::itemsByFolderId,
          StoreField::mqyCache},
         1},
        {"item moved",
         [](ScenarioStore& s) { s.moveItem("a", "g"); },
         {StoreField::items, StoreField::itemById, StoreField::itemsByFolderId},
         1},
        {"unknown rule deleted",
         [](ScenarioStore& s) { s.deleteNoticeRule("none"); },
         {StoreField::tombstones, StoreField::noticeRules},
         1},
        {"unknown item updated",
         [](ScenarioStore& s) { s.updateItem(storeItem("none", "f")); },
         {},
         0},
        {"unknown widget deleted", [](ScenarioStore& s) { s.deleteWidget("none"); }, {}, 0},
        {"header replaced by an equal one",
         [](ScenarioStore& s) { s.updateScenario(s.scenario()); },
         {StoreField::scenario},
         1},
        {"tag added",
         [](ScenarioStore& s) { s.insertTag(storeTag("t", 0)); },
         {StoreField::tags},
         1},
        {"whole cache refreshed to the same amounts",
         [](ScenarioStore& s) { s.refreshAmountsCache(); },
         {},
         0},
        {"one entry refreshed",
         [](ScenarioStore& s) { s.refreshAmounts("a"); },
         {StoreField::mqyCache},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario scenario = emptyScenario();
        // A salary item has cached amounts, which the payment row and the two refresh rows depend
        // on.
        scenario.items = {storeItem("a", "f", ItemSubtype::salary)};
        scenario.folders = {storeFolder("f")};
        open(scenario);
        c.edit(*store);
        if (c.expected.empty()) {
            EXPECT_TRUE(deliveries.empty());
        } else {
            ASSERT_EQ(deliveries.size(), 1U);
            EXPECT_EQ(deliveries[0], c.expected);
        }
        EXPECT_EQ(handlerCalls, c.handlerCalls);
    }
}

TEST_F(ScenarioStoreTest, ObserversMayBeRemovedAndMayEditFromTheirCallback) {
    std::vector<StoreFields> second;
    const auto id = store->addObserver([&](const StoreFields& fields) {
        second.push_back(fields);
        // The observer is called again for its own edit, so without this condition it would insert
        // folders endlessly.
        if (second.size() == 1) {
            store->insertFolder(storeFolder("from-observer"));
        }
    });
    store->insertFolder(storeFolder("f"));
    EXPECT_EQ(store->folders().size(), 2U);
    // One delivery for "f" and one for the folder inserted from within the callback; the handler
    // is likewise called twice.
    EXPECT_EQ(second.size(), 2U);
    EXPECT_EQ(handlerCalls, 2);
    store->removeObserver(id);
    store->insertFolder(storeFolder("g"));
    // The third insertion must no longer reach the removed observer, so the count stays at two.
    EXPECT_EQ(second.size(), 2U);
}

} // namespace
} // namespace tallyfern::test
