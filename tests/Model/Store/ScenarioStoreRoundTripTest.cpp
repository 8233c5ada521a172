// Random edits through the store, then a save and a reopen: the document read back is the one
// that was saved, stamps included.

#include "ScenarioStoreTestSupport.h"
#include "StoreTestSupport.h"

#include "Model/Store/DocumentPackage.h"

#include <algorithm>
#include <random>

namespace tallyfern::test {
namespace {

// Makes random but repeatable edits: the seed fixes the sequence of draws, and the records present
// at each step decide which ids are picked. It holds references to the store and the clock, which
// must both outlive it.
class RandomEditor {
public:
    RandomEditor(ScenarioStore& store, FakeClock& clock, std::uint32_t seed)
        : m_store(store), m_clock(clock), m_random(seed) {}

    void run(int edits) {
        for (int i = 0; i < edits; ++i) {
            // The clock moves on before each step, so later edits get later stamps. The edits of
            // one batch get no advance between them.
            m_clock.advance(static_cast<double>(pick(1, 5000)));
            // About one step in ten is a batch of three edits, so a run can make more edits than
            // the number asked for.
            if (pick(0, 9) == 0) {
                m_store.performBatchUpdates([&] {
                    for (int j = 0; j < 3; ++j) {
                        editOnce();
                    }
                });
            } else {
                editOnce();
            }
        }
    }

private:
    // Both ends are included, and low must not exceed high. A new distribution for each draw
    // leaves the generator as the only state carried along.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    template <class T, class IdOf> std::string anyId(const std::vector<T>& records, IdOf idOf) {
        // About one id in ten is deliberately unknown, so the store's handling of missing records
        // is exercised too. Testing for an empty list first also keeps the range below from
        // becoming 0 to -1.
        if (records.empty() || pick(0, 9) == 0) {
            return "unknown-" + std::to_string(pick(0, 3));
        }
        return idOf(
            records[static_cast<std::size_t>(pick(0, static_cast<int>(records.size()) - 1))]);
    }
    std::string anyItem() {
        return anyId(m_store.items(), [](const Item& i) { return i.itemId; });
    }
    std::string anyFolder() {
        return anyId(m_store.folders(), [](const Folder& f) { return f.folderId; });
    }
    std::string anyTag() {
        return anyId(m_store.tags(), [](const Tag& t) { return t.tagId; });
    }
    std::string anyDashboard() {
        return anyId(m_store.dashboards(), [](const Dashboard& d) { return d.dashboardId; });
    }
    TagKind anyKind() {
        switch (pick(0, 3)) {
        case 0:
            return TagKind::people();
        case 1:
            return TagKind::label(ItemSubtype::stock);
        case 2:
            return TagKind::category(ItemSubtype::salary);
        default:
            return TagKind::category(ItemSubtype::expense);
        }
    }
    ItemSubtype anySubtype() {
        static const ItemSubtype kSubtypes[] = {ItemSubtype::salary,   ItemSubtype::stock,
                                                ItemSubtype::checking, ItemSubtype::crypto,
                                                ItemSubtype::expense,  ItemSubtype::contribution};
        // The upper bound is the last index of the array above; the two have to change together.
        return kSubtypes[pick(0, 5)];
    }
    Payment anyPayment() {
        // Drawn in its own statement, so the date always comes before the amount. Two draws within
        // one argument list could run in either order. The latest start is 700 days on,
        // 2024-12-01.
        const Day begin = Day(2023, 1, 1).addingDays(pick(0, 700));
        return monthlyPayment(IDGenerator::newID(), Decimal(pick(1, 900)), begin);
    }

    void editOnce() {
        // The bounds cover cases 0 to 27 plus the default, which only 28 reaches. A new case needs
        // a higher upper bound, or it takes the default's place. Items are inserted twice as often
        // as other records because cases 2 and 3 share one body.
        switch (pick(0, 28)) {
        case 0: {
            Folder folder = Folder::make("Folder " + std::to_string(pick(0, 99)),
                                         SymbolSetting::folder, std::nullopt, std::nullopt);
            // One above the highest order in use puts the new folder last.
            folder.sortOrder = m_store.maxFolderSortOrder() + 1;
            m_store.insertFolder(folder);
            break;
        }
        case 1:
            // Only a quarter of these draws delete a folder, which lets folders build up during a
            // run.
            if (pick(0, 3) == 0) {
                m_store.deleteFolder(anyFolder());
            }
            break;
        case 2:
        case 3: {
            Item item =
                Item::make(anyFolder(), "Item " + std::to_string(pick(0, 999)), anySubtype());
            if (pick(0, 1) == 0) {
                item.payments = {anyPayment()};
            }
            m_store.insertItem(item);
            break;
        }
        case 4:
            // The current item, also inside a batch (the index shows the state before it).
            if (const Item* found = m_store.itemById(anyItem())) {
                // Works on a copy, so the change reaches the store only through updateItem, which
                // can then stamp it and update what depends on it.
                Item item = *found;
                item.name += "*";
                // Nothing prevents a link to the item itself or to an id that does not exist.
                item.linkedItemId = anyItem();
                m_store.updateItem(item);
            }
            break;
        case 5:
            m_store.deleteItem(anyItem());
            break;
        case 6:
            m_store.moveItem(anyItem(), anyFolder());
            break;
        case 7:
            m_store.insertPayment(anyPayment(), anyItem());
            break;
        case 8:
            // Unlike case 4, this lookup goes through the index. Inside a batch it can miss a new
            // item or return a payment that an earlier edit has already ended or deleted, and the
            // store has to cope with that.
            if (auto item = m_store.item(anyItem()); item && !item->payments.empty()) {
                m_store.endPayment(item->payments[0], ItemIdentifier{item->itemId});
            }
            break;
        case 9:
            if (auto item = m_store.item(anyItem()); item && !item->payments.empty()) {
                m_store.deletePayment(item->payments[0].paymentId(), item->itemId);
            }
            break;
        case 10: {
            // A summary by hand only for items whose summary is not made from a share file.
            const Item* item = m_store.itemById(anyItem());
            // Writing a summary over a cumulative item's own would make it disagree with its share
            // file, and the check after reopening compares exactly these two.
            if (item == nullptr || item->shareHistory == ShareHistory::cumulative) {
                break;
            }
            ShareSummary summary;
            summary.begin = Day(2024, 1, 1);
            summary.end = Day(2024, 2, 1);
            summary.count = Decimal(pick(1, 50));
            summary.cost = Decimal(pick(1, 5000));
            m_store.setShareSummary(summary, item->itemId);
            break;
        }
        case 11:
            m_store.createTag(anyKind());
            break;
        case 12:
            // The two ids are drawn separately and may be the same or unknown.
            m_store.toggleTag(anyTag(), {anyItem(), anyItem()});
            break;
        case 13:
            m_store.deleteTag(anyTag());
            break;
        case 14:
            // The offset and the destination may lie beyond the end of a short list. The store
            // refuses such a move as a whole, so the edit then does nothing.
            m_store.reorderTagsInCategory(anyKind(), {static_cast<std::size_t>(pick(0, 2))},
                                          static_cast<std::size_t>(pick(0, 3)));
            break;
        case 15:
            m_store.toggleGroupByTag(anyTag(), anyFolder());
            break;
        case 16:
            m_store.toggleGroupByCategory(anyKind(), anyFolder());
            break;
        case 17: {
            const Dashboard dashboard =
                Dashboard::make(pick(0, 1) == 0 ? std::optional(anyFolder()) : std::nullopt,
                                "Board", SymbolSetting::chartPie, ColorSetting::primary,
                                DashboardLayout::standard, 4, 0, std::nullopt, {});
            m_store.insertDashboard(dashboard);
            break;
        }
        case 18:
            m_store.insertWidget(DashboardWidget::make(anyDashboard(), "balance", "small",
                                                       anyItem(), std::nullopt, std::nullopt,
                                                       std::nullopt, 0, 0));
            break;
        case 19:
            m_store.ensureMainDashboard(6);
            break;
        case 20:
            m_store.ensureBillDueRule(anyItem());
            break;
        case 21:
            m_store.ensureDividendChangeRule(anyItem(), Decimal(pick(0, 3)));
            break;
        case 22:
            // Without this test the first rule would be read from an empty list.
            if (!m_store.noticeRules().empty()) {
                m_store.snoozeRule(m_store.noticeRules()[0].ruleId, Day(2024, 6, 1));
            }
            break;
        case 23:
            m_store.insertMerchant(Merchant::make("Shop", {"shop"}, anyItem()));
            break;
        case 24: {
            Projection projection;
            projection.projectionId = IDGenerator::newID();
            projection.poolKey = PoolKey::transfer(anyItem());
            projection.annualRate = Decimal::precise("0.05");
            m_store.insertProjection(projection);
            break;
        }
        case 25:
            m_store.deleteDashboard(anyDashboard());
            break;
        case 26: {
            std::vector<FolderSortOrder> orders;
            for (const Folder& folder : m_store.folders()) {
                // With 21 possible values, several folders can end up with the same order, so ties
                // are saved and read back too.
                orders.push_back({folder.folderId, static_cast<double>(pick(0, 20))});
            }
            m_store.updateFolderSortOrders(orders);
            break;
        }
        case 27: {
            Item holding =
                Item::make(anyFolder(), "Holding", ItemSubtype::stock, ShareHistory::cumulative);
            std::vector<ShareData> lots;
            // The number of lots is drawn once, at the start of the loop. Zero is possible and
            // gives a holding that is imported without any shares.
            for (int lot = pick(0, 3); lot > 0; --lot) {
                lots.emplace_back(Day(2023, 1, 1).addingDays(pick(0, 400)), false,
                                  Decimal(pick(1, 40)), Decimal(pick(1, 300)), std::nullopt);
            }
            m_store.batchImportStockItems({{holding, lots}});
            break;
        }
        default: {
            ScenarioInfo info = m_store.scenario();
            info.name = "Renamed " + std::to_string(pick(0, 9));
            m_store.updateScenario(info);
            break;
        }
        }
    }

    ScenarioStore& m_store;
    FakeClock& m_clock;
    std::mt19937 m_random;
};

// Equal, with the items' modification times too (item equality leaves them out).
void expectSameDocument(const Scenario& read, const Scenario& saved) {
    // The parts are compared one by one before the whole, so that a failure names the part that
    // differs.
    EXPECT_EQ(read.scenario, saved.scenario);
    EXPECT_EQ(read.folders, saved.folders);
    EXPECT_EQ(read.tags, saved.tags);
    EXPECT_EQ(read.dashboards, saved.dashboards);
    EXPECT_EQ(read.noticeRules, saved.noticeRules);
    EXPECT_EQ(read.merchants, saved.merchants);
    EXPECT_EQ(read.projections, saved.projections);
    EXPECT_EQ(read.tombstones, saved.tombstones);
    // The loop below indexes both lists by the same position, so unequal lengths must stop the
    // function here. The assertion leaves only this function, and the calling test goes on.
    ASSERT_EQ(read.items.size(), saved.items.size());
    for (std::size_t i = 0; i < read.items.size(); ++i) {
        EXPECT_EQ(read.items[i], saved.items[i]);
        EXPECT_EQ(read.items[i].modified, saved.items[i].modified) << read.items[i].itemId;
    }
    // Catches a difference in anything the comparisons above do not name.
    EXPECT_EQ(read, saved);
}

TEST_F(ScenarioStoreTest, RandomEditsSurviveSavingAndReopening) {
    // Added up over all seeds, because a single seed need not leave a holding with shares at the
    // end.
    std::size_t shareFiles = 0;
    for (const std::uint32_t seed : {1U, 7U, 2024U}) {
        SCOPED_TRACE(seed);
        open(emptyScenario());
        const auto package = std::make_shared<DocumentPackage>();
        // Attached before the first edit, so that the lots imported during the run land in the
        // package that is written below.
        store->setDocumentPackage(package);
        RandomEditor(*store, *clock, seed).run(400);
        // The lookups lag behind while a batch is open, so the comparisons of indexes below make
        // sense only at depth zero.
        ASSERT_EQ(store->batchDepth(), 0);
        const Scenario saved = store->toScenario();
        ASSERT_FALSE(saved.items.empty());

        // The package is written with the scenario taken from the store and then goes through real
        // files on disk, so the test covers the file format and not just the objects in memory.
        const auto tree = package->write(saved, std::nullopt);
        TempDir dir;
        const auto path = dir.path() / "Random.tallyfern";
        writePackage(*tree, path);
        const DocumentPackage reopenedPackage(readPackage(path));
        const Scenario read = reopenedPackage.readData();
        expectSameDocument(read, saved);
        // Share files only of items that are still there, each matching its item's summary.
        shareFiles += reopenedPackage.shareItemIds().size();
        // This runs in one direction: each share file must have its item, but an item without a
        // share file is no failure.
        for (const std::string& itemId : reopenedPackage.shareItemIds()) {
            const auto item = std::find_if(read.items.begin(), read.items.end(),
                                           [&](const Item& i) { return i.itemId == itemId; });
            ASSERT_NE(item, read.items.end()) << itemId;
            // The summary is worked out again from the shares read back, which shows that the item
            // and its file were saved in step with each other.
            EXPECT_EQ(ShareSummary::fromShares(reopenedPackage.shares(itemId), item->shareHistory),
                      item->summary);
        }

        // Reopened, the store gives the same scenario and the same indexes.
        const auto reopened = ScenarioStore::create(read, clock);
        expectSameDocument(reopened->toScenario(), saved);
        // Only the sizes are compared here. The tag index holds pointers, which differ between two
        // stores, so its content is compared by value in the loop below.
        EXPECT_EQ(reopened->itemByIdIndex().size(), store->itemByIdIndex().size());
        EXPECT_EQ(reopened->mqyCache(), store->mqyCache());
        EXPECT_EQ(reopened->tagsByItemIdIndex().size(), store->tagsByItemIdIndex().size());
        for (const auto& [itemId, tags] : store->tagsByItemIdIndex()) {
            EXPECT_EQ(reopened->tagsFor(itemId), *tags) << itemId;
        }
    }
    // Without at least one share file the checks in the inner loop would have passed by never
    // running.
    EXPECT_GT(shareFiles, 0U);
}

TEST_F(ScenarioStoreTest, TheSameEditsGiveTheSameDocument) {
    const auto run = [&](std::uint32_t seed) {
        // The clock still stands where the last run left it. Setting it back gives both runs the
        // same times.
        clock->set(kStart);
        open(emptyScenario());
        RandomEditor(*store, *clock, seed).run(200);
        Scenario saved = store->toScenario();
        // Fresh ids differ from run to run; numbering and order must not.
        std::vector<std::int64_t> numbers;
        // The numbers are collected in the order of the tags, so both the numbering and the order
        // of the list have to agree between runs.
        for (const Tag& tag : saved.tags) {
            numbers.push_back(tag.sortOrder);
        }
        return std::make_pair(saved.tags.size(), numbers);
    };
    EXPECT_EQ(run(11), run(11));
}

} // namespace
} // namespace tallyfern::test
