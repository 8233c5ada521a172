/*
 * Checks the name and the PIN guard of an undo step, both derived from a StoreEdit. For the names,
 * a recorder is attached to a store, a real edit is made, and the last recorded edit is passed to
 * undoStepName. For the guard, edits are put together by hand and judged against documents with
 * different PIN and rule settings. The helpers build one small scenario with fixed ids, so the
 * edits can address records directly.
 */
#include "Tallyfern/app/logic/StoreUndoStep.h"

#include "Model/Records/ShareData.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace tallyfern {
namespace {

// The given id serves as the name too and replaces the one from Item::make, so tests can look the
// item up by a known text.
Item makeItem(const char* id, const char* folderId, ItemSubtype subtype) {
    Item item = Item::make(folderId, id, subtype);
    item.itemId = id;
    return item;
}

Folder makeFolder(const char* id) {
    Folder folder;
    folder.folderId = id;
    folder.name = id;
    return folder;
}

// Folder f1 holds a, b and c; f2 holds d, s and m. The stock s keeps a cumulative share history
// for trades, and m a simple one for changes of balance.
Scenario fixture() {
    Scenario scenario(ScenarioInfo("scenario-id", "Plan", Currency::USD), {}, {}, {}, {});
    scenario.folders = {makeFolder("f1"), makeFolder("f2")};
    scenario.items = {
        makeItem("a", "f1", ItemSubtype::checking), makeItem("b", "f1", ItemSubtype::expense),
        makeItem("c", "f1", ItemSubtype::expense), makeItem("d", "f2", ItemSubtype::expense)};
    Item stock = makeItem("s", "f2", ItemSubtype::stock);
    stock.shareHistory = ShareHistory::cumulative;
    scenario.items.push_back(stock);
    Item balance = makeItem("m", "f2", ItemSubtype::savings);
    balance.shareHistory = ShareHistory::simple;
    scenario.items.push_back(balance);
    return scenario;
}

Payment payment(const char* id) {
    return Payment(id, PaymentPurpose::general, std::nullopt, std::nullopt,
                   PaymentOccurs::monthlyMidMonth(), std::nullopt, PaymentBasis::fixed, Decimal(40),
                   std::nullopt);
}

// A negative count is a sale, which the flag passed to ShareData also says. The item s must exist
// in the store. Tests rely on one call being recorded as one edit.
void trade(ScenarioStore& store, int count) {
    const ShareData data(Day(2024, 1, 2), count < 0, Decimal(count), Decimal(10), std::nullopt);
    store.performBatchUpdates(
        [&] { store.shareStore(*store.item("s")).insertShare(Share::from(data)); });
}

// What Edit ▸ Undo is called after each kind of edit a user makes.
TEST(StoreUndoStep, TheStepIsNamedForWhatTheEditDid) {
    struct Case {
        const char* expected;
        std::function<void(ScenarioStore&)> edit;
    };
    // Changes a copy and hands it back; the store records the edit in updateItem, not when the
    // copy changes.
    const auto renamed = [](ScenarioStore& s, const char* id, const char* name) {
        Item item = *s.item(id);
        item.name = name;
        s.updateItem(item);
    };
    // The names follow the content of the edit. Several records of one kind give a count, as in
    // "Delete 3 Items"; deleting f1 is named for the folder although it holds three items; a
    // change of name alone is a rename.
    const Case cases[] = {
        {"Delete Item", [](ScenarioStore& s) { s.deleteItem("a"); }},
        {"Delete 3 Items",
         [](ScenarioStore& s) {
             // The batch turns three deletions into one edit. Made singly, the last would be just
             // the deletion of c, named "Delete Item".
             s.performBatchUpdates([&] {
                 for (const char* id : {"a", "b", "c"}) {
                     s.deleteItem(id);
                 }
             });
         }},
        {"Delete Folder", [](ScenarioStore& s) { s.deleteFolder("f1"); }},
        {"New Folder", [](ScenarioStore& s) { s.insertFolder(makeFolder("f3")); }},
        {"New Item",
         [](ScenarioStore& s) { s.insertItem(makeItem("n", "f1", ItemSubtype::cash)); }},
        {"Rename Item", [&](ScenarioStore& s) { renamed(s, "b", "Rent"); }},
        {"Move Item", [](ScenarioStore& s) { s.moveItem("b", "f2"); }},
        {"Move 2 Items",
         [](ScenarioStore& s) {
             s.performBatchUpdates([&] {
                 s.moveItem("b", "f2");
                 s.moveItem("c", "f2");
             });
         }},
        {"Change Tags",
         [](ScenarioStore& s) {
             // Creating the tag and setting it are separate calls outside a batch; the name
             // checked is that of the last edit, made by setTags.
             const std::string tag = s.createTag(TagKind::category(ItemSubtype::expense));
             s.setTags("b", {tag});
         }},
        {"New Payment", [](ScenarioStore& s) { s.insertPayment(payment("p1"), "b"); }},
        {"Buy Shares", [](ScenarioStore& s) { trade(s, 5); }},
        {"Change Balance",
         [](ScenarioStore& s) {
             s.shareStore(*s.item("m")).updateSimpleAmount(Day(2024, 1, 2), Decimal(90));
         }},
        {"Edit Item",
         [](ScenarioStore& s) {
             Item item = *s.item("b");
             item.name = "Rent";
             // With the notes changed as well, the edit is no longer a plain rename and gets the
             // general name.
             item.notes = "monthly";
             s.updateItem(item);
         }},
        {"Rename Folder",
         [](ScenarioStore& s) {
             Folder folder = *s.folder("f1");
             folder.name = "Bills";
             s.updateFolder(folder);
         }},
        {"Change Settings",
         [](ScenarioStore& s) {
             ScenarioInfo info = s.scenario();
             info.name = "Retirement";
             s.updateScenario(info);
         }},
        {"Import Holdings",
         [](ScenarioStore& s) {
             // A name given to the batch wins over the derived one, which for a single inserted
             // item would be "New Item".
             s.performBatchUpdates("Import Holdings",
                                   [&] { s.insertItem(makeItem("n", "f2", ItemSubtype::stock)); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Every case gets a new store, so the deletions of one cannot affect the next.
        const auto store = ScenarioStore::create(fixture(), std::make_shared<FakeClock>());
        const auto package = std::make_shared<DocumentPackage>();
        store->setDocumentPackage(package);
        std::vector<StoreEdit> edits;
        // Recording starts after the setup, so the list holds nothing but the case's own edits.
        // The callback writes to edits by reference, so the list has to outlive them.
        store->startRecordingEdits([&](StoreEdit edit) { edits.push_back(std::move(edit)); },
                                   nullptr);
        c.edit(*store);
        ASSERT_FALSE(edits.empty());
        EXPECT_EQ(undoStepName(edits.back()), c.expected);
    }
}

TEST(StoreUndoStep, ASaleIsNamedApartFromAPurchase) {
    const auto store = ScenarioStore::create(fixture(), std::make_shared<FakeClock>());
    store->setDocumentPackage(std::make_shared<DocumentPackage>());
    std::vector<StoreEdit> edits;
    store->startRecordingEdits([&](StoreEdit edit) { edits.push_back(std::move(edit)); }, nullptr);
    trade(*store, 5);
    // Sells two of the five shares just bought, so the holding stays positive.
    trade(*store, -2);
    ASSERT_EQ(edits.size(), 2U);
    EXPECT_EQ(undoStepName(edits[0]), "Buy Shares");
    EXPECT_EQ(undoStepName(edits[1]), "Sell Shares");
}

// Whether Undo and Redo of the step must wait for the PIN.
TEST(StoreUndoStep, AStepIsGuardedWhereTheLockWouldGuardTheEdit) {
    StoreEdit plain;
    // The item before and after the edit: a move from f1 to f2 with no rule on either side.
    plain.items.records.push_back({makeItem("a", "f1", ItemSubtype::checking),
                                   makeItem("a", "f2", ItemSubtype::checking), 0, 0, 0});
    StoreEdit ruled = plain;
    // Only the state before the edit has the rule, so a rule that the edit took away still counts.
    ruled.items.records[0].before->editRule = EditRule::readOnly;
    // An edit that removed the PIN: undoing it would put the PIN back.
    StoreEdit pinRemoved;
    pinRemoved.scenarioBefore = ScenarioInfo("s", "Plan", Currency::USD);
    pinRemoved.scenarioBefore->pinHash = "abc";
    pinRemoved.scenarioAfter = ScenarioInfo("s", "Plan", Currency::USD);

    ScenarioInfo noPin("s", "Plan", Currency::USD);
    ScenarioInfo withPin = noPin;
    withPin.pinHash = "abc";
    ScenarioInfo locked = withPin;
    locked.defaultEditRule = EditRule::readOnly;

    // The edit and the document are held by reference, so the objects above must live as long as
    // the table.
    struct Case {
        const char* name;
        const StoreEdit& edit;
        const ScenarioInfo& document;
        bool guarded;
    };
    // None of the steps is guarded in a document without a PIN, as there would be nothing to
    // unlock it with. With a PIN, a default rule, a rule on the item or a change to the PIN itself
    // is enough; the plain edit under withPin has none of these and stays free.
    const Case cases[] = {
        {"a plain edit of a document with a PIN", plain, withPin, false},
        {"any edit under a default rule", plain, locked, true},
        {"an item that had a rule", ruled, withPin, true},
        {"an item with a rule but no PIN to unlock it", ruled, noPin, false},
        {"setting the PIN again once it is set", pinRemoved, withPin, true},
        {"putting back a removed PIN", pinRemoved, noPin, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(undoStepIsGuarded(c.edit, c.document), c.guarded);
    }
}

} // namespace
} // namespace tallyfern
