/*
 * Imports stock holdings with their share lots and edits shares through the store, checking that
 * the package's share files, the items' summaries and the store's amounts stay in step. The
 * fixture attaches an empty package to the store before each test. Lots then go from the store or
 * a share editor into the package, and the summary made from them comes back to the item. Imports
 * are also checked for failing as a whole and for joining a batch that is already open.
 */
#include "ScenarioStoreTestSupport.h"

#include "Model/Store/ShareStore.h"
#include "Model/Store/DocumentPackage.h"

namespace tallyfern::test {
namespace {

class ScenarioStoreSharesTest : public ScenarioStoreTest {
protected:
    void SetUp() override {
        ScenarioStoreTest::SetUp();
        store->setDocumentPackage(package);
        // Attaching the package is part of the setup, so whatever it triggers must not count
        // towards a test's handler calls.
        resetCounts();
    }

    static Item holding(std::string id) {
        Item item = storeItem(std::move(id), "f", ItemSubtype::stock);
        item.shareHistory = ShareHistory::cumulative;
        return item;
    }
    // Lot i has i shares at 10 each, one day after the lot before. Three lots make 1 + 2 + 3 = 6
    // shares with a cost of 60.
    static std::vector<ShareData> lots(int count) {
        std::vector<ShareData> result;
        for (int i = 1; i <= count; ++i) {
            result.emplace_back(storeDay("2023-01-02").addingDays(i), false, Decimal(i),
                                Decimal(10), std::nullopt);
        }
        return result;
    }

    std::shared_ptr<DocumentPackage> package = std::make_shared<DocumentPackage>();
};

TEST_F(ScenarioStoreSharesTest, ImportingHoldingsWithTheirLotsIsOneChange) {
    store->batchImportStockItems(
        {{holding("a"), lots(2)}, {holding("b"), {}}, {holding("c"), lots(3)}});
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(deliveries.size(), 1U);
    EXPECT_EQ(store->batchDepth(), 0);
    ASSERT_EQ(store->items().size(), 3U);
    EXPECT_EQ(package->shares("a").size(), 2U);
    // "b" came without lots, so it is an item like the others but has no share file.
    EXPECT_EQ(package->shareItemIds(), (std::set<std::string>{"a", "c"}));
    // The lots' summaries reach the items, and the indexes and amounts see them after the batch.
    ASSERT_TRUE(store->item("c")->summary.has_value());
    EXPECT_EQ(store->item("c")->summary->count, Decimal(6));
    EXPECT_EQ(store->item("c")->summary->cost, Decimal(60));
    EXPECT_FALSE(store->item("b")->summary.has_value());
    // An imported item keeps the stamp it came with when it has no lots.
    EXPECT_EQ(store->items()[1].modified, Instant::distantPast());
    EXPECT_TRUE(store->mqyCache().contains("b"));
}

// A holding whose share file the package refuses (its id cannot name a file) fails the import;
// the holdings before it are taken back with their files, and nothing else changes.
TEST_F(ScenarioStoreSharesTest, AFailedImportAddsNothing) {
    store->insertItem(holding("kept"));
    package->setShares({Share::from(lots(1).front())}, "kept");
    const auto itemsBefore = store->items();
    resetCounts();
    // The refused holding comes last, so "a" already has its file when the failure happens and
    // there is something to take back.
    EXPECT_ANY_THROW(store->batchImportStockItems(
        {{holding("a"), lots(2)}, {holding("b"), {}}, {holding("c/d"), lots(1)}}));
    EXPECT_EQ(store->batchDepth(), 0);
    EXPECT_EQ(store->items(), itemsBefore);
    EXPECT_EQ(package->shareItemIds(), (std::set<std::string>{"kept"}));
    EXPECT_FALSE(store->item("a").has_value());
    EXPECT_FALSE(store->mqyCache().contains("a"));
}

TEST_F(ScenarioStoreSharesTest, AnImportInsideABatchWaitsForThatBatch) {
    store->performBatchUpdates([&] {
        store->batchImportStockItems({{holding("a"), lots(1)}});
        EXPECT_EQ(handlerCalls, 0);
        // The lookup by id catches up when the outer batch ends, not when the import returns.
        EXPECT_FALSE(store->item("a").has_value());
    });
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(store->item("a")->summary->count, Decimal(1));
}

TEST_F(ScenarioStoreSharesTest, ShareEditorsWriteThroughTheStore) {
    store->insertItem(holding("a"));
    resetCounts();
    ShareStore editor = store->shareStore(store->items()[0]);
    editor.batchImportShares(lots(2));
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(store->item("a")->summary->count, Decimal(3));
    EXPECT_EQ(store->shares("a").size(), 2U);

    // Without a package the editor still reaches the store, and reads nothing.
    store->setDocumentPackage({});
    // The missing package shows as an empty list, not as an error, through the editor and through
    // the store alike.
    EXPECT_TRUE(store->shareStore(store->items()[0]).read().empty());
    EXPECT_TRUE(store->shares("a").empty());
}

} // namespace
} // namespace tallyfern::test
