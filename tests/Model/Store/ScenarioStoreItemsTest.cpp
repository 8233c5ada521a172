/*
 * Exercises the store's edits to items, their payments and shares, and folders. The tests apply an
 * edit by id, then compare the stored records, the modified stamps, the handler count and the
 * tombstones. Deleting an item or folder cascades to what refers to it, and the tests fix the
 * order of the resulting tombstones and that one call notifies once. Merging and package tests
 * check that a deletion also holds against an older copy and reaches the share data.
 */
#include "ScenarioStoreTestSupport.h"

#include "Model/Store/DocumentMerge.h"
#include "Model/Store/DocumentPackage.h"

#include <cmath>
#include <limits>

namespace tallyfern::test {
namespace {

class ScenarioStoreItemsTest : public ScenarioStoreTest {};

// Keeps the stored order and any duplicates, so comparing the result checks the sequence of a
// cascade as well as its members.
std::vector<std::string> tombstoneIds(const ScenarioStore& store) {
    std::vector<std::string> ids;
    for (const Tombstone& tombstone : store.tombstones()) {
        ids.push_back(tombstone.id);
    }
    return ids;
}

TEST_F(ScenarioStoreItemsTest, UpdatingAnUnknownItemChangesNothing) {
    // An update does not insert when the id is missing. The same holds for the move, the payment
    // and the share summary that follow: no item appears and nothing is announced.
    store->updateItem(storeItem("none", "f"));
    store->moveItem("none", "g");
    store->insertPayment(monthlyPayment("p", Decimal(1)), "none");
    store->setShareSummary(std::nullopt, "none");
    EXPECT_TRUE(store->items().empty());
    EXPECT_EQ(handlerCalls, 0);
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(ScenarioStoreItemsTest, UpdatesSetTheTaxStatusOfTransfers) {
    struct Case {
        ItemSubtype subtype;
        AccountTaxStatus given;
        AccountTaxStatus stored;
    };
    // An update forces the status for three subtypes: contributions become tax-advantaged, savings
    // plans and withdrawals go back to the default. The checking row shows that another subtype
    // keeps what it was given.
    const Case cases[] = {
        {ItemSubtype::contribution, AccountTaxStatus::standardDefault,
         AccountTaxStatus::taxAdvantaged},
        {ItemSubtype::savingsPlan, AccountTaxStatus::taxAdvantaged,
         AccountTaxStatus::standardDefault},
        {ItemSubtype::withdrawal, AccountTaxStatus::taxAdvantaged,
         AccountTaxStatus::standardDefault},
        {ItemSubtype::checking, AccountTaxStatus::taxAdvantaged, AccountTaxStatus::taxAdvantaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.subtype));
        // Starts each case from an empty store, so items()[0] is this case's item and not the one
        // left by the case before.
        open(emptyScenario());
        Item item = storeItem("i", "f", c.subtype);
        item.taxStatus = c.given;
        store->insertItem(item);
        EXPECT_EQ(store->items()[0].taxStatus, c.given); // adding keeps it
        // The same value is passed again, still with the given status, so any difference
        // afterwards comes from the update itself.
        store->updateItem(item);
        EXPECT_EQ(store->items()[0].taxStatus, c.stored);
    }
}

TEST_F(ScenarioStoreItemsTest, AddedAndChangedRecordsCarryTheTimeOfTheEdit) {
    Item item = storeItem("i", "f", ItemSubtype::salary);
    // A stamp set by the caller does not survive; the store replaces it with the time of the edit.
    item.modified = Instant{12345};
    const Instant added = tick();
    store->insertItem(item, {monthlyPayment("p", Decimal(1))});
    EXPECT_EQ(store->items()[0].modified, added);
    EXPECT_EQ(store->items()[0].payments.size(), 1U);
    const Instant changed = tick();
    // The local item never received payment "p", which went in as a separate argument. An update
    // replaces the whole record, payments included, so the stored payment disappears; callers that
    // want to keep payments must start from the stored item.
    store->updateItem(item);
    EXPECT_EQ(store->items()[0].modified, changed);
    EXPECT_TRUE(store->items()[0].payments.empty());
}

TEST_F(ScenarioStoreItemsTest, DeletingAnUnknownPaymentStillStampsTheItem) {
    Item item = storeItem("i", "f", ItemSubtype::salary);
    item.payments = {monthlyPayment("p", Decimal(1))};
    store->insertItem(item);
    resetCounts();
    const Instant now = tick();
    // The item exists but the payment does not. The list stays at one entry, yet the item is
    // stamped and the handler runs, unlike an edit that names an unknown item.
    store->deletePayment("other", "i");
    EXPECT_EQ(store->items()[0].payments.size(), 1U);
    EXPECT_EQ(store->items()[0].modified, now);
    EXPECT_EQ(handlerCalls, 1);
    store->deletePayment("p", "i");
    EXPECT_TRUE(store->items()[0].payments.empty());
}

TEST_F(ScenarioStoreItemsTest, UpdatingAPaymentTheItemLacksDoesNothing) {
    store->insertItem(storeItem("i", "f", ItemSubtype::salary));
    resetCounts();
    // The item is known but holds no payment "p". An update must not add it, and in contrast to a
    // deletion it does not notify either.
    store->updatePayment(monthlyPayment("p", Decimal(2)), "i");
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(ScenarioStoreItemsTest, DeletingAnUnknownItemRecordsItsDeletion) {
    store->deleteItem("ghost");
    // The tombstone is written without a matching item, so a deletion is not a no-op for an
    // unknown id as an update is.
    EXPECT_EQ(tombstoneIds(*store), (std::vector<std::string>{"ghost"}));
    EXPECT_EQ(handlerCalls, 1);
}

// The cascade of an item: links cleared, merchants unlinked and stamped, widgets, rules and
// projection rules removed, each with its own deletion record so a merge cannot revive it.
TEST_F(ScenarioStoreItemsTest, DeletingAnItemRemovesOrUnlinksWhatRefersToIt) {
    Scenario scenario = emptyScenario();
    Item target = storeItem("target", "f", ItemSubtype::checking);
    Item linked = storeItem("linked", "f", ItemSubtype::contribution);
    linked.linkedItemId = "target";
    // A recognisable old stamp, to tell later whether clearing the link touches it.
    linked.modified = Instant{100};
    scenario.items = {target, linked};
    Merchant merchant = Merchant::make("Shop", {"shop"}, "target");
    merchant.merchantId = "m";
    scenario.merchants = {merchant};
    Dashboard first = storeDashboard("d1");
    // One widget shows the doomed item and one shows the surviving item, so the test can see that
    // just the first is removed.
    first.widgets = {storeWidget("w1", "d1", "target"), storeWidget("keep", "d1", "linked")};
    first.pinnedWidgetId = "w1";
    first.modified = Instant{200};
    Dashboard second = storeDashboard("d2");
    second.widgets = {storeWidget("w2", "d2", "target")};
    scenario.dashboards = {first, second};
    scenario.noticeRules = {NoticeRule("rule", "target", NoticeType::balanceUpdate, true),
                            NoticeRule("other-rule", "linked", NoticeType::billDue, true)};
    Projection value;
    value.projectionId = "value";
    // This pool key names the item, so the projection goes with it. The key of the next one names
    // no item, so that one must stay.
    value.poolKey = PoolKey::value("target");
    Projection byStatus;
    byStatus.projectionId = "status";
    byStatus.poolKey = PoolKey::standard();
    scenario.projections = {value, byStatus};
    open(scenario);

    const Instant now = tick();
    store->deleteItem("target");

    ASSERT_EQ(store->items().size(), 1U);
    EXPECT_FALSE(store->items()[0].linkedItemId.has_value());
    // Clearing the link leaves the item's stamp at 100, whereas the merchant unlinked below is
    // stamped with the time of the deletion.
    EXPECT_EQ(store->items()[0].modified, Instant{100});
    EXPECT_FALSE(store->merchants()[0].itemId.has_value());
    EXPECT_EQ(store->merchants()[0].modified, now);
    ASSERT_EQ(store->dashboards()[0].widgets.size(), 1U);
    EXPECT_EQ(store->dashboards()[0].widgets[0].widgetId, "keep");
    // The cascade alters neither the pin nor the stamp of the dashboard. The pin still names "w1",
    // which is gone from the list, so code that reads a pin cannot assume it resolves to a widget.
    EXPECT_EQ(store->dashboards()[0].pinnedWidgetId, "w1");
    EXPECT_EQ(store->dashboards()[0].modified, Instant{200});
    EXPECT_TRUE(store->dashboards()[1].widgets.empty());
    ASSERT_EQ(store->noticeRules().size(), 1U);
    EXPECT_EQ(store->noticeRules()[0].ruleId, "other-rule");
    ASSERT_EQ(store->projections().size(), 1U);
    EXPECT_EQ(store->projections()[0].projectionId, "status");
    // The order is the item, its rules, its projections, then the widgets in dashboard order.
    // Unlinked records such as "linked" and "m" get no entry.
    EXPECT_EQ(tombstoneIds(*store),
              (std::vector<std::string>{"target", "rule", "value", "w1", "w2"}));
    for (const Tombstone& tombstone : store->tombstones()) {
        EXPECT_EQ(tombstone.deletedAt, now);
    }
    // Five records were removed, but the caller made one edit, so the handler runs once.
    EXPECT_EQ(handlerCalls, 1);
}

TEST_F(ScenarioStoreItemsTest, AMergeWithAnOlderCopyDoesNotReviveWhatWentWithAnItem) {
    Scenario before = emptyScenario();
    before.items = {storeItem("target", "f")};
    before.noticeRules = {NoticeRule("rule", "target", NoticeType::billDue, true)};
    Projection value;
    value.projectionId = "value";
    // A second kind of key that names an item; the other cascade test uses PoolKey::value.
    value.poolKey = PoolKey::transfer("target");
    before.projections = {value};
    open(before);
    // Moves the clock on, so the deletion is stamped later than the opening of the scenario.
    tick();
    store->deleteItem("target");
    // The older copy still holds the item, the rule and the projection. The merged result can be
    // empty just because the tombstones for all three outweigh those records.
    const auto merged = DocumentMerge::merge(store->toScenario(), before, clock->now()).scenario;
    EXPECT_TRUE(merged.items.empty());
    EXPECT_TRUE(merged.noticeRules.empty());
    EXPECT_TRUE(merged.projections.empty());
}

TEST_F(ScenarioStoreItemsTest, DeletingAnItemRemovesItsShareFile) {
    // The test keeps its own shared pointer, so it can look into the package directly after the
    // store has deleted the item.
    auto package = std::make_shared<DocumentPackage>();
    package->setShares({Share("s", Decimal(3), Decimal(1), Decimal(3), storeDay("2024-01-02"))},
                       "held");
    store->setDocumentPackage(package);
    store->insertItem(storeItem("held", "f", ItemSubtype::stock));
    // Confirms that the store reads shares through the package. Without this the emptiness check
    // at the end could pass for the wrong reason.
    ASSERT_EQ(store->shares("held").size(), 1U);
    store->deleteItem("held");
    EXPECT_TRUE(package->shares("held").empty());
}

TEST_F(ScenarioStoreItemsTest, DeletingAFolderRemovesItsItemsAndDashboards) {
    Scenario scenario = emptyScenario();
    scenario.folders = {storeFolder("f"), storeFolder("g")};
    Item stays = storeItem("stays", "g");
    // An item in another folder linked to one that is about to go: it must survive with its link
    // cleared.
    stays.linkedItemId = "one";
    scenario.items = {storeItem("one", "f"), stays, storeItem("two", "f")};
    // One dashboard in the deleted folder, one in no folder and one in another folder; the last
    // two must remain.
    scenario.dashboards = {storeDashboard("fd", "f"), storeDashboard("main"),
                           storeDashboard("gd", "g")};
    scenario.noticeRules = {NoticeRule("rule", "two", NoticeType::billDue, true)};
    open(scenario);
    const Instant now = tick();
    store->deleteFolder("f");

    // Items come first in stored order, then the rule of "two", then the folder's dashboard, and
    // the folder itself last.
    EXPECT_EQ(tombstoneIds(*store), (std::vector<std::string>{"one", "two", "rule", "fd", "f"}));
    for (const Tombstone& tombstone : store->tombstones()) {
        EXPECT_EQ(tombstone.deletedAt, now);
    }
    ASSERT_EQ(store->items().size(), 1U);
    EXPECT_FALSE(store->items()[0].linkedItemId.has_value());
    ASSERT_EQ(store->dashboards().size(), 2U);
    EXPECT_EQ(store->folders().size(), 1U);
    EXPECT_EQ(handlerCalls, 1);

    store->deleteFolder("nothing");
    EXPECT_EQ(tombstoneIds(*store).back(), "nothing");
    EXPECT_EQ(handlerCalls, 2);
}

TEST_F(ScenarioStoreItemsTest, FolderOrder) {
    // With no folders the maximum is 0, not an error or an empty value.
    EXPECT_EQ(store->maxFolderSortOrder(), 0);
    Scenario scenario = emptyScenario();
    scenario.folders = {storeFolder("a", 0), storeFolder("b", 3), storeFolder("c", 1)};
    open(scenario);
    EXPECT_EQ(store->maxFolderSortOrder(), 3);

    const Instant now = tick();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three entries, one of them usable: "b" moves from 3 to 0.5, "unknown" matches no folder and
    // NaN is refused, so "c" keeps 1. The values are then 0, 0.5 and 1, and the list reads a, b,
    // c, where the old values would have given a, c, b.
    store->updateFolderSortOrders({{"b", 0.5}, {"unknown", 9}, {"c", nan}});
    std::vector<std::string> order;
    for (const Folder& folder : store->folders()) {
        order.push_back(folder.folderId);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(store->folders()[1].modified, now);
    EXPECT_EQ(store->folders()[2].sortOrder, 1);
    // A refused value must not stamp the folder, or it would look edited.
    EXPECT_EQ(store->folders()[2].modified, Instant::distantPast());
    EXPECT_EQ(handlerCalls, 1);
}

TEST_F(ScenarioStoreItemsTest, FoldersWithNaNSortOrdersFromAFileSortLast) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Scenario scenario = emptyScenario();
    // NaN compares false with every number, so a plain less-than is no valid sort order for this
    // list; the store has to place such values explicitly.
    scenario.folders = {storeFolder("n1", nan), storeFolder("b", 2), storeFolder("n2", nan),
                        storeFolder("a", 1)};
    open(scenario);
    // No folder receives a new value, so the order below rests on the values that came with the
    // scenario.
    store->updateFolderSortOrders({});
    std::vector<std::string> order;
    for (const Folder& folder : store->folders()) {
        order.push_back(folder.folderId);
    }
    // The numbers sort first, 1 before 2, and the two NaN folders follow in the order they had.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "n1", "n2"}));
    // The maximum passes over NaN and gives 2, which leaves a usable number for placing a further
    // folder.
    EXPECT_EQ(store->maxFolderSortOrder(), 2);
}

TEST_F(ScenarioStoreItemsTest, EndingAndResumingPayments) {
    // Today is 2024-03-15, so yesterday is 2024-03-14.
    struct Case {
        const char* name;
        Payment payment;
        std::optional<Day> storedEnd; // none: refused, the stored payment stays
    };
    // Ending a payment sets its end to yesterday, 2024-03-14. A begin on that day still leaves a
    // one-day range, but a begin on 2024-03-15 would lie after the end, so that call is refused
    // without a handler call.
    const std::vector<Case> cases = {
        {"open-ended", monthlyPayment("p", Decimal(1), storeDay("2024-01-01")),
         storeDay("2024-03-14")},
        {"an end is replaced",
         monthlyPayment("p", Decimal(1), storeDay("2024-01-01"), storeDay("2025-01-01")),
         storeDay("2024-03-14")},
        {"no begin", monthlyPayment("p", Decimal(1)), storeDay("2024-03-14")},
        {"begins yesterday", monthlyPayment("p", Decimal(1), storeDay("2024-03-14")),
         storeDay("2024-03-14")},
        {"begins today: refused", monthlyPayment("p", Decimal(1), storeDay("2024-03-15")),
         std::nullopt},
        {"begins later: refused", monthlyPayment("p", Decimal(1), storeDay("2024-06-01")),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(emptyScenario());
        Item item = storeItem("i", "f", ItemSubtype::salary);
        item.payments = {c.payment};
        store->insertItem(item);
        resetCounts();
        store->endPayment(c.payment, ItemIdentifier{"i"});
        // Refers to the payment inside the store, so it shows what endPayment left there and not
        // the value passed in.
        const Payment& stored = store->items()[0].payments.at(0);
        if (c.storedEnd) {
            EXPECT_EQ(stored.end(), c.storedEnd);
            EXPECT_EQ(handlerCalls, 1);
        } else {
            EXPECT_EQ(stored, c.payment);
            EXPECT_EQ(handlerCalls, 0);
        }
        // Whether the call was accepted or refused, a stored range with both days must not end
        // before it begins.
        EXPECT_TRUE(!stored.begin() || !stored.end() || *stored.begin() <= *stored.end());
        store->resumePayment(stored, ItemIdentifier{"i"});
        // Resuming removes the end day. In the refused cases there was none, and it stays that
        // way.
        EXPECT_FALSE(store->items()[0].payments.at(0).end().has_value());
    }
}

TEST_F(ScenarioStoreItemsTest, ShareHooksStampAndRefreshTheItem) {
    Item item = storeItem("s", "f", ItemSubtype::stock);
    item.payments = {
        monthlyPayment("d", Decimal(1), std::nullopt, std::nullopt, PaymentBasis::shares)};
    store->insertItem(item);
    // The payment is counted per share and the item has no share summary yet, so it yields
    // nothing.
    EXPECT_EQ(store->mqy(item).yearly(), Decimal(0));
    ShareSummary summary;
    summary.begin = storeDay("2024-01-01");
    summary.end = storeDay("2024-01-01");
    summary.count = Decimal(10);
    summary.cost = Decimal(100);
    resetCounts();
    const Instant now = tick();
    store->setShareSummary(summary, "s");
    EXPECT_EQ(store->items()[0].summary, summary);
    EXPECT_EQ(store->items()[0].modified, now);
    // 1 a month for each of 10 shares over 12 months makes 120. The local item still has no
    // summary, so the figure comes from the item the store holds, and the earlier result of 0 must
    // not linger.
    EXPECT_EQ(store->mqy(item).yearly(), Decimal(120));
    store->setShareHistory(ShareHistory::cumulative, "s");
    EXPECT_EQ(store->itemById("s")->shareHistory, ShareHistory::cumulative);
    EXPECT_EQ(handlerCalls, 2);
}

TEST_F(ScenarioStoreItemsTest, ItemEditsInABatchCallTheHandlerOnce) {
    // Five edits run inside the batch, and the handler is called once for all of them.
    store->performBatchUpdates([&] {
        for (int i = 0; i < 3; ++i) {
            store->insertItem(storeItem("i" + std::to_string(i), "f", ItemSubtype::salary));
        }
        store->deleteItem("i0");
        store->insertPayment(monthlyPayment("p", Decimal(2)), "i1");
    });
    EXPECT_EQ(handlerCalls, 1);
    // The payment added within the batch counts once it is over: "i1" had none before, so its
    // monthly figure is 2.
    EXPECT_EQ(store->mqy(*store->item("i1")).monthly(), Decimal(2));
    // An item deleted in the batch must leave no entry behind in the cache.
    EXPECT_FALSE(store->mqyCache().contains("i0"));
}

} // namespace
} // namespace tallyfern::test
