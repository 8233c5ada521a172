/*
 * Runs share edits against a real in-memory document package and a fake host, then compares three
 * things: the entries in the item's share file, the summary published to the host, and the item's
 * kind of history. An edit reads the file, changes its entries, writes it back and only then
 * publishes a summary, so a refused or failed edit must leave both file and summary as they were.
 * What an edit does depends on the history: discrete entries are totals of which the latest
 * counts, cumulative ones are summed, a log publishes no sums, and a simple history has a summary
 * but no entries.
 */
#include "Model/Store/ShareStore.h"

#include "Model/Records/Item.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/FileNode.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace tallyfern {
namespace {

Decimal d(const char* literal) {
    return Decimal::precise(literal);
}

// The cost is always count times price, so with the default price of 1 it equals the count. Tests
// that need a cost differing from that product build the Share directly.
Share entry(const char* id, Day day, const char* count, const char* price = "1") {
    return Share(id, d(count), d(price), d(count) * d(price), day);
}

// The last field, the file size, stays 0. Comparing summaries must therefore ignore it, or the two
// checks in expectSummary could not both hold for an item with a file.
ShareSummary summaryOf(Day begin, Day end, const char* count, const char* cost) {
    return ShareSummary{begin, end, d(count), d(cost), 0};
}

// The scenario store's part in a share edit: the items, and a record of what was published.
class FakeHost : public ShareStoreHost {
public:
    // Adding an item may move the others in memory, so a pointer from itemById() must not be kept
    // across an addItem().
    std::vector<Item> items;
    // Both counters run from the start of a test, so a zero checked inside a loop covers all the
    // rounds before it too.
    int summaryCalls = 0;
    int historyCalls = 0;

    [[nodiscard]] const Item* itemById(std::string_view itemId) const override {
        for (const Item& item : items) {
            if (item.itemId == itemId) {
                return &item;
            }
        }
        // The fixture's lookups dereference this result, so they may be used only for items that
        // were added to the host.
        return nullptr;
    }
    void setShareSummary(const std::optional<ShareSummary>& summary,
                         std::string_view itemId) override {
        // Counted before the lookup, so that a summary sent for an unknown id shows up as well.
        ++summaryCalls;
        if (Item* item = find(itemId)) {
            item->summary = summary;
        }
    }
    void setShareHistory(ShareHistory history, std::string_view itemId) override {
        ++historyCalls;
        if (Item* item = find(itemId)) {
            item->shareHistory = history;
        }
    }

private:
    // Casting const away is sound here: the list itself is not const and this method can be called
    // only on a host that is not const either.
    Item* find(std::string_view itemId) { return const_cast<Item*>(itemById(itemId)); }
};

class ShareStoreTest : public ::testing::Test {
protected:
    static constexpr Day kToday{2025, 3, 14};

    std::shared_ptr<DocumentPackage> package = std::make_shared<DocumentPackage>();
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    // 36000 seconds after the start of kToday, inside the day and not on its edge. Conversions
    // take the day of their new entry from this clock.
    FakeClock clock{kToday.date().adding(10 * 3600)};

    // Adds an item to the host, with a share file when entries are given.
    Item addItem(ItemSubtype subtype, ShareHistory history, std::vector<Share> entries = {},
                 std::optional<ShareSummary> summary = std::nullopt) {
        Item item = Item::make("folder", "Holding", subtype, history);
        item.summary = summary;
        // The host gets its own copy, and edits change that one. The item returned to the test
        // keeps its first summary and history, which is why the checks look the item up again by
        // id.
        host->items.push_back(item);
        // Without entries no file is made at all, which differs from a file with an empty list.
        if (!entries.empty()) {
            package->setShares(entries, item.itemId);
        }
        return item;
    }

    // Each call makes a new store from the item as the test holds it. The package is the one the
    // fixture has at that moment, so a test that replaces the package must do so before calling
    // this.
    ShareStore storeFor(const Item& item) { return ShareStore(item, package, host, clock); }
    // Goes to the package directly. This gives the entries in the order of the file, whatever the
    // history, where the store's read() sorts them and hides those of a simple history.
    std::vector<Share> file(const Item& item) const { return package->shares(item.itemId); }
    std::optional<ShareSummary> summary(const Item& item) const {
        return host->itemById(item.itemId)->summary;
    }
    ShareHistory historyOf(const Item& item) const {
        return host->itemById(item.itemId)->shareHistory;
    }

    // The published summary, and that it carries the size of the file as written.
    void expectSummary(const Item& item, const std::optional<ShareSummary>& expected) const {
        // Pass nullopt to require that no summary is left; the size is then not checked.
        const auto published = summary(item);
        EXPECT_EQ(published, expected);
        if (published) {
            EXPECT_EQ(published->sharesBytes, package->sharesFileSize(item.itemId));
        }
    }
};

// ---- Reading ----

TEST_F(ShareStoreTest, ReadGivesLatestDayFirstAndTheLastWrittenFirstWithinADay) {
    const Item item = addItem(ItemSubtype::stock, ShareHistory::cumulative,
                              {entry("A", Day(2024, 1, 5), "1"), entry("C", Day(2024, 3, 1), "2"),
                               entry("B", Day(2024, 3, 1), "3")});
    std::vector<std::string> ids;
    for (const Share& share : storeFor(item).read()) {
        ids.push_back(share.shareId());
    }
    // B and C share a day and B stands later in the file, so it comes first. The oldest entry, A,
    // comes last although it was written first.
    EXPECT_EQ(ids, (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(ShareStoreTest, ReadOfASimpleHistoryIsEmptyEvenWithAFile) {
    const Item item =
        addItem(ItemSubtype::savings, ShareHistory::simple, {entry("A", Day(2024, 1, 5), "1")});
    // The history decides, not the file: entries left over from another kind of history are not
    // shown.
    EXPECT_TRUE(storeFor(item).read().empty());
}

// ---- Inserting, updating and deleting ----

TEST_F(ShareStoreTest, DiscreteInsertOnADayWithAnEntryUpdatesThatEntry) {
    Share existing = entry("OLD", Day(2024, 5, 1), "7");
    existing.setNotes("kept");
    const Item item = addItem(ItemSubtype::savings, ShareHistory::discrete,
                              {entry("EARLY", Day(2024, 3, 1), "5"), existing});

    // The day is taken, so the new count goes into the entry already there. The id "NEW" is
    // dropped, while the old id and notes stay, and the caller gets the stored entry back.
    const Share stored = storeFor(item).insertShare(entry("NEW", Day(2024, 5, 1), "9"));

    EXPECT_EQ(stored.shareId(), "OLD");
    EXPECT_EQ(stored.count(), d("9"));
    EXPECT_EQ(stored.notes(), "kept");
    EXPECT_EQ(file(item), (std::vector<Share>{entry("EARLY", Day(2024, 3, 1), "5"), stored}));
    // A discrete summary is the latest total alone, 9, and not 5 + 9. Its first and last day are
    // therefore the same.
    expectSummary(item, summaryOf(Day(2024, 5, 1), Day(2024, 5, 1), "9", "9"));

    // No entry has this day, so the given one is added under its own id and, being the latest,
    // supplies the summary.
    const Share later = storeFor(item).insertShare(entry("LATER", Day(2024, 6, 1), "4"));
    EXPECT_EQ(later.shareId(), "LATER");
    EXPECT_EQ(file(item).size(), 3U);
    expectSummary(item, summaryOf(Day(2024, 6, 1), Day(2024, 6, 1), "4", "4"));
}

TEST_F(ShareStoreTest, CumulativeInsertPublishesTheSumsOfTheEntries) {
    const Item item =
        addItem(ItemSubtype::stock, ShareHistory::cumulative,
                {entry("A", Day(2023, 1, 1), "6", "10"), entry("B", Day(2023, 6, 1), "4", "10")},
                summaryOf(Day(2023, 1, 1), Day(2023, 6, 1), "10", "100"));
    // A sale has a negative count and cost. It lies before both purchases, so it also moves the
    // first day of the summary back.
    Share sale("S", d("-4"), d("12.5"), d("-50"), Day(2022, 12, 1));

    EXPECT_EQ(storeFor(item).insertShare(sale), sale);

    // New entries go to the end of the file even when their day is the earliest.
    EXPECT_EQ(file(item).back(), sale);
    // Count 6 + 4 - 4 = 6, and cost 60 + 40 - 50 = 50.
    expectSummary(item, summaryOf(Day(2022, 12, 1), Day(2023, 6, 1), "6", "50"));
}

TEST_F(ShareStoreTest, LogEditsLeaveTheSummaryAlone) {
    const Item item = addItem(ItemSubtype::expenseLog, ShareHistory::log);
    ShareStore store = storeFor(item);
    Share lunch = entry("L", Day(2025, 3, 1), "12.5");

    store.insertShare(lunch);
    // The id stays "L", and by that the update below finds the entry and replaces it where it
    // stands.
    lunch.setCount(d("13"));
    store.updateShare(lunch);
    store.insertShare(entry("M", Day(2025, 3, 2), "4"));

    EXPECT_EQ(file(item), (std::vector<Share>{lunch, entry("M", Day(2025, 3, 2), "4")}));
    EXPECT_EQ(host->summaryCalls, 0);
}

TEST_F(ShareStoreTest, AnEntryPricedOtherThanOneIsNotInsertedIntoAMoneyHistory) {
    const Item item = addItem(ItemSubtype::checking, ShareHistory::discrete);
    // In a money history an amount is its own value, so the price has to be 1. Any other price is
    // turned away without an exception, and neither file nor summary is touched.
    storeFor(item).insertShare(entry("A", Day(2025, 1, 1), "5", "2"));
    EXPECT_TRUE(file(item).empty());
    EXPECT_EQ(host->summaryCalls, 0);
}

TEST_F(ShareStoreTest, DiscreteUpdateMovedOntoAnotherDayMergesIntoThatDaysEntry) {
    const Item item =
        addItem(ItemSubtype::savings, ShareHistory::discrete,
                {entry("A", Day(2024, 1, 1), "100"), entry("B", Day(2024, 2, 1), "200"),
                 entry("C", Day(2024, 3, 1), "300")});

    // C moves from March to 1 February, where B already stands. A discrete history keeps one entry
    // a day, so B takes the count 250 under its own id and C disappears, leaving two entries.
    // February is then the latest day and gives the summary.
    storeFor(item).updateShare(entry("C", Day(2024, 2, 1), "250"));

    EXPECT_EQ(file(item), (std::vector<Share>{entry("A", Day(2024, 1, 1), "100"),
                                              entry("B", Day(2024, 2, 1), "250")}));
    expectSummary(item, summaryOf(Day(2024, 2, 1), Day(2024, 2, 1), "250", "250"));
}

TEST_F(ShareStoreTest, CumulativeUpdateReplacesTheEntryByIdAndSumsAgain) {
    const Item item =
        addItem(ItemSubtype::stock, ShareHistory::cumulative,
                {entry("A", Day(2024, 1, 1), "10", "5"), entry("B", Day(2024, 2, 1), "5", "8")});

    // A keeps its place in the file although its day now comes after B's. The sums are 20 + 5 = 25
    // shares and 100 + 40 = 140 in cost, and the first day becomes B's, since A has left January.
    storeFor(item).updateShare(entry("A", Day(2024, 3, 1), "20", "5"));

    EXPECT_EQ(file(item), (std::vector<Share>{entry("A", Day(2024, 3, 1), "20", "5"),
                                              entry("B", Day(2024, 2, 1), "5", "8")}));
    expectSummary(item, summaryOf(Day(2024, 2, 1), Day(2024, 3, 1), "25", "140"));
}

TEST_F(ShareStoreTest, DeletingTheLastEntryRemovesTheFileAndClearsTheSummary) {
    for (const ShareHistory history :
         {ShareHistory::discrete, ShareHistory::cumulative, ShareHistory::log}) {
        SCOPED_TRACE(std::string(code(history)));
        const Share only = entry("A", Day(2024, 1, 1), "10");
        const Item item =
            addItem(history == ShareHistory::log ? ItemSubtype::expenseLog : ItemSubtype::stock,
                    history, {only}, summaryOf(Day(2024, 1, 1), Day(2024, 1, 1), "10", "10"));

        // This clears a log's summary too, although inserting into a log and updating it leave the
        // summary alone.
        storeFor(item).deleteShare(only);

        // A size of 0 stands for no file, and the id must also be gone from the package's list.
        EXPECT_EQ(package->sharesFileSize(item.itemId), 0);
        EXPECT_FALSE(package->shareItemIds().contains(item.itemId));
        EXPECT_EQ(summary(item), std::nullopt);
    }
}

TEST_F(ShareStoreTest, CumulativeDeleteTakesTheSummaryFromTheRemainingEntries) {
    const Item item =
        addItem(ItemSubtype::stock, ShareHistory::cumulative,
                {entry("A", Day(2023, 1, 1), "10", "10"), entry("B", Day(2023, 6, 1), "4", "10"),
                 entry("C", Day(2022, 12, 1), "-2", "12")},
                summaryOf(Day(2022, 12, 1), Day(2023, 6, 1), "12", "116"));

    // Only the id has to match: the stored entry has a count of -2, the one passed here 0. What
    // remains is 10 + 4 = 14 shares at 100 + 40 = 140, starting on A's day, now that the earlier C
    // is gone.
    storeFor(item).deleteShare(entry("C", Day(2022, 12, 1), "0"));

    expectSummary(item, summaryOf(Day(2023, 1, 1), Day(2023, 6, 1), "14", "140"));
}

// ---- Imports ----

TEST_F(ShareStoreTest, BatchImportAppendsFreshEntriesAndSumsThem) {
    const Item item = addItem(ItemSubtype::stock, ShareHistory::cumulative);
    ShareStore store = storeFor(item);

    // An empty import does nothing: it writes no empty file and publishes no summary.
    store.batchImportShares({});
    EXPECT_EQ(host->summaryCalls, 0);
    EXPECT_TRUE(package->shareItemIds().empty());

    store.batchImportShares({ShareData(Day(2024, 1, 2), false, d("10"), d("5"), std::nullopt),
                             ShareData(Day(2024, 2, 3), true, d("5"), d("8"), "second lot")});

    const auto shares = file(item);
    ASSERT_EQ(shares.size(), 2U);
    // The imported data carry no ids, so each entry is given a new one. Two equal ids would make
    // later updates and deletes by id ambiguous.
    EXPECT_NE(shares[0].shareId(), shares[1].shareId());
    EXPECT_EQ(shares[1].yearOnly(), true);
    EXPECT_EQ(shares[1].notes(), "second lot");
    EXPECT_EQ(shares[1].cost(), d("40"));
    // 10 + 5 = 15 shares, and 10 × 5 + 5 × 8 = 90 in cost.
    expectSummary(item, summaryOf(Day(2024, 1, 2), Day(2024, 2, 3), "15", "90"));
}

TEST_F(ShareStoreTest, BatchImportServesOnlyACumulativeHistory) {
    const Item item = addItem(ItemSubtype::stock, ShareHistory::discrete);
    const std::vector<ShareData> lots{
        ShareData(Day(2024, 1, 2), false, d("10"), d("5"), std::nullopt)};

    // The item's own history applies when none is named, and a discrete one takes no lots: the
    // call returns without an error and without writing.
    storeFor(item).batchImportShares(lots);
    EXPECT_TRUE(file(item).empty());

    // A history named in the call takes the place of the item's own, so the same lots now go in
    // and are summed.
    storeFor(item).batchImportShares(lots, ShareHistory::cumulative);
    expectSummary(item, summaryOf(Day(2024, 1, 2), Day(2024, 1, 2), "10", "50"));
}

// ---- Splits ----

TEST_F(ShareStoreTest, StockSplitScalesCountsAndPricesAndKeepsCosts) {
    struct Case {
        const char* name;
        const char* ratio;
        Share before;
        Share after;
    };
    // Counts are multiplied by the ratio, prices divided by it, and both rounded to eight places.
    // 100 / 3 becomes 33.33333333, and 30 times that is no longer 1000, so the cost is kept and
    // not computed again. In the last case 0.00000003 × 0.5 lies halfway between 0.00000001 and
    // 0.00000002 and goes to the even 2.
    const Day day(2024, 4, 1);
    const Case cases[] = {
        {"three for one", "3", Share("A", d("10"), d("100"), d("1000"), day),
         Share("A", d("30"), d("33.33333333"), d("1000"), day)},
        {"reverse split", "0.5", Share("A", d("3"), d("10"), d("30"), day),
         Share("A", d("1.5"), d("20"), d("30"), day)},
        {"ties go to the even neighbour", "0.5", Share("A", d("0.00000003"), d("1"), d("7"), day),
         Share("A", d("0.00000002"), d("2"), d("7"), day)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ShareHistory history : {ShareHistory::discrete, ShareHistory::cumulative}) {
            const Item item = addItem(ItemSubtype::stock, history, {c.before});
            storeFor(item).applyStockSplit(d(c.ratio));
            EXPECT_EQ(file(item), std::vector<Share>{c.after});
            // With a single lot the latest total and the sum are the same, so one expectation
            // serves both histories.
            expectSummary(item, ShareSummary{day, day, c.after.count(), c.after.cost(), 0});
        }
    }
}

// A lot the trade sheet would refuse (no shares, or no price) is never made by a split: the
// whole split is refused, naming the first such lot, and nothing changes.
TEST_F(ShareStoreTest, StockSplitRefusesToLeaveALotWithNoSharesOrNoPrice) {
    struct Case {
        const char* name;
        const char* ratio;
        std::vector<Share> lots;
        std::string refusedId;
        StockSplitRefusal::Loss loss;
    };
    const Day day(2024, 4, 1);
    const Share whole("W", d("10"), d("100"), d("1000"), day);
    // Each refused value rounds to zero at eight places: 0.0000000001 × 2, 0.00000004 × 0.1 and
    // 0.00000001 / 3 lie below half a unit of the last place. The sale's -0.00000001 × 0.5 lies
    // exactly halfway and goes to the even neighbour, zero. The "W" lot would split without loss,
    // and it stands before or after the refused one.
    const Case cases[] = {
        {"a tiny lot doubled rounds to no shares", "2",
         {whole, Share("T", d("0.0000000001"), d("100"), d("5"), day)}, "T",
         StockSplitRefusal::Loss::shares},
        {"a reverse split of a small lot", "0.1",
         {Share("S", d("0.00000004"), d("10"), d("1"), day), whole}, "S",
         StockSplitRefusal::Loss::shares},
        {"a sale rounds to no shares as well", "0.5",
         {whole, Share("N", d("-0.00000001"), d("100"), d("-1"), day)}, "N",
         StockSplitRefusal::Loss::shares},
        {"a tiny price divided rounds to zero", "3",
         {whole, Share("P", d("5"), d("0.00000001"), d("7"), day)}, "P",
         StockSplitRefusal::Loss::price},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Item item = addItem(ItemSubtype::stock, ShareHistory::cumulative, c.lots);
        // Asking first changes nothing, and applying the same ratio must then throw with an equal
        // refusal.
        const auto refusal = storeFor(item).splitRefusal(d(c.ratio));
        ASSERT_TRUE(refusal.has_value());
        ASSERT_TRUE(refusal->lot.has_value());
        EXPECT_EQ(refusal->lot->shareId(), c.refusedId);
        EXPECT_EQ(refusal->loss, c.loss);
        try {
            storeFor(item).applyStockSplit(d(c.ratio));
            ADD_FAILURE() << "the split was made";
        } catch (const ShareStoreError& error) {
            EXPECT_EQ(error.reason(), ShareStoreError::Reason::splitRefused);
            EXPECT_EQ(error.splitRefusal(), refusal);
        }
        // Every lot has to be as before, including those that would have split without loss: all
        // lots are checked before any is written.
        EXPECT_EQ(file(item), c.lots);
        EXPECT_EQ(host->summaryCalls, 0);
    }
}

TEST_F(ShareStoreTest, StockSplitKeepsLotsThatHadNothingToLose) {
    // A lot already at zero shares or zero price (an import may bring one) does not refuse.
    const Day day(2024, 4, 1);
    // Z has no shares and F no price. A refusal is for a value that becomes zero, not for one that
    // was zero already: Z still gets its price halved to 5, and F its count doubled to 8.
    const std::vector<Share> lots = {Share("Z", d("0"), d("10"), d("0"), day),
                                     Share("F", d("4"), d("0"), d("0"), day)};
    const Item item = addItem(ItemSubtype::stock, ShareHistory::cumulative, lots);
    EXPECT_FALSE(storeFor(item).splitRefusal(d("2")).has_value());
    storeFor(item).applyStockSplit(d("2"));
    EXPECT_EQ(file(item), (std::vector<Share>{Share("Z", d("0"), d("5"), d("0"), day),
                                              Share("F", d("8"), d("0"), d("0"), day)}));
}

TEST_F(ShareStoreTest, StockSplitOfASimpleHoldingRefusesACountThatComesToNothing) {
    const Item item = addItem(ItemSubtype::stock, ShareHistory::simple, {},
                              summaryOf(Day(2024, 1, 1), Day(2024, 1, 1), "0.00000001", "5"));
    // 0.00000001 × 0.25 rounds to zero. The rule for lots holds for the count in the summary too,
    // the only count a simple holding has.
    EXPECT_THROW(storeFor(item).applyStockSplit(d("0.25")), ShareStoreError);
    EXPECT_EQ(summary(item), summaryOf(Day(2024, 1, 1), Day(2024, 1, 1), "0.00000001", "5"));
}

TEST_F(ShareStoreTest, StockSplitOfASimpleHoldingScalesItsCount) {
    const Item item = addItem(ItemSubtype::stock, ShareHistory::simple, {},
                              summaryOf(Day(2024, 1, 1), Day(2024, 1, 1), "10", "1000"));

    // There is no file to change, so the split works on the summary: 10 × 3 = 30 shares, with the
    // cost left at 1000.
    storeFor(item).applyStockSplit(d("3"));

    EXPECT_EQ(summary(item), summaryOf(Day(2024, 1, 1), Day(2024, 1, 1), "30", "1000"));
    EXPECT_TRUE(file(item).empty());
}

TEST_F(ShareStoreTest, StockSplitIgnoresARatioThatSplitsNothing) {
    const Share lot("A", d("10"), d("100"), d("1000"), Day(2024, 4, 1));
    const Item item = addItem(ItemSubtype::stock, ShareHistory::cumulative, {lot});
    // These ratios are passed over in silence, not refused with an error. Zero must be caught
    // before the prices are divided by it.
    for (const char* ratio : {"1", "0", "-2"}) {
        SCOPED_TRACE(ratio);
        storeFor(item).applyStockSplit(d(ratio));
        EXPECT_EQ(file(item), std::vector<Share>{lot});
        EXPECT_EQ(host->summaryCalls, 0);
    }
}

// ---- Amounts of money ----

TEST_F(ShareStoreTest, SimpleAmountSetsTheSummaryOnly) {
    struct Case {
        const char* name;
        ItemSubtype subtype;
        const char* cost;
    };
    // Money is worth its own amount, so the cost equals it. A bare number of shares says nothing
    // about what was paid, so the cost is 0, although the entry handed back has a price of 1.
    const Case cases[] = {
        {"money: cost is the amount", ItemSubtype::savings, "1250.5"},
        {"shares: no cost basis", ItemSubtype::stock, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Item item = addItem(c.subtype, ShareHistory::simple);

        const Share made = storeFor(item).updateSimpleAmount(Day(2025, 2, 1), d("1250.5"));

        EXPECT_EQ(made.count(), d("1250.5"));
        EXPECT_EQ(made.price(), d("1"));
        EXPECT_EQ(made.yearOnly(), false);
        EXPECT_EQ(summary(item), summaryOf(Day(2025, 2, 1), Day(2025, 2, 1), "1250.5", c.cost));
        // A simple amount writes no share file, so the summary carries no size.
        EXPECT_EQ(summary(item)->sharesBytes, 0);
        EXPECT_TRUE(package->shareItemIds().empty());
    }
}

TEST_F(ShareStoreTest, DiscreteAmountUpdatesTheDaysBalanceOrAddsOne) {
    const Item item =
        addItem(ItemSubtype::checking, ShareHistory::discrete,
                {entry("A", Day(2025, 1, 1), "100"), entry("B", Day(2025, 2, 1), "200")});
    ShareStore store = storeFor(item);

    // An entry of that day exists, so it keeps its id "A" and takes the new amount. The summary
    // stays at 200, because February is still the latest day.
    const Share updated = store.updateSimpleAmount(Day(2025, 1, 1), d("150"));
    EXPECT_EQ(updated, entry("A", Day(2025, 1, 1), "150"));
    expectSummary(item, summaryOf(Day(2025, 2, 1), Day(2025, 2, 1), "200", "200"));

    // A day without an entry gets a new one, which is now the latest and moves the summary to 300.
    const Share added = store.updateSimpleAmount(Day(2025, 3, 1), d("300"));
    EXPECT_EQ(file(item).back(), added);
    EXPECT_EQ(file(item).size(), 3U);
    expectSummary(item, summaryOf(Day(2025, 3, 1), Day(2025, 3, 1), "300", "300"));
}

// ---- Conversions ----

TEST_F(ShareStoreTest, ConvertToDiscreteMakesOneEntryOfTodayFromTheTrades) {
    const Item item = addItem(
        ItemSubtype::stock, ShareHistory::cumulative,
        {entry("A", Day(2024, 1, 1), "40", "10"), entry("B", Day(2024, 6, 1), "-10", "-5")});

    // B's count and price are both negative, so its cost is +50. Together that makes 40 - 10 = 30
    // shares and 400 + 50 = 450 in cost, and the price of the new entry is worked out from these:
    // 450 / 30 = 15.
    const auto result = storeFor(item).convertToDiscrete();

    const auto shares = file(item);
    ASSERT_EQ(shares.size(), 1U);
    EXPECT_EQ(shares[0].count(), d("30"));
    EXPECT_EQ(shares[0].price(), d("15"));
    EXPECT_EQ(shares[0].cost(), d("450"));
    EXPECT_EQ(shares[0].day(), kToday);
    EXPECT_EQ(shares[0].yearOnly(), std::nullopt);
    EXPECT_EQ(result, summaryOf(kToday, kToday, "30", "450"));
    expectSummary(item, result);
    EXPECT_EQ(historyOf(item), ShareHistory::discrete);
}

TEST_F(ShareStoreTest, ConvertToDiscreteOfASoldOutHoldingLeavesNoEntries) {
    const Item item =
        addItem(ItemSubtype::stock, ShareHistory::cumulative,
                {entry("A", Day(2024, 1, 1), "40", "10"), entry("B", Day(2024, 6, 1), "-40", "12")},
                summaryOf(Day(2024, 1, 1), Day(2024, 6, 1), "0", "-80"));

    // The counts cancel out, 40 - 40 = 0, while the cost is 400 - 480 = -80. The count decides:
    // with no shares left there is no total to record and no price to divide out, so file and
    // summary go, but the history still changes.
    EXPECT_EQ(storeFor(item).convertToDiscrete(), std::nullopt);

    EXPECT_TRUE(package->shareItemIds().empty());
    EXPECT_EQ(summary(item), std::nullopt);
    EXPECT_EQ(historyOf(item), ShareHistory::discrete);
}

TEST_F(ShareStoreTest, ConvertingAnEmptyHistoryChangesOnlyItsKind) {
    const Item trades = addItem(ItemSubtype::stock, ShareHistory::cumulative);
    const Item totals = addItem(ItemSubtype::stock, ShareHistory::discrete);

    EXPECT_EQ(storeFor(trades).convertToDiscrete(), std::nullopt);
    EXPECT_EQ(storeFor(totals).convertToCumulative(), std::nullopt);

    EXPECT_EQ(historyOf(trades), ShareHistory::discrete);
    EXPECT_EQ(historyOf(totals), ShareHistory::cumulative);
    // Without entries there is nothing to sum up, so only the kind of history is sent to the host.
    EXPECT_EQ(host->summaryCalls, 0);
}

TEST_F(ShareStoreTest, ConvertToCumulativeKeepsTheLatestTotalUnchanged) {
    // Its cost of 230 is not 12 × 20 = 240, so a conversion that worked the cost out again would
    // be noticed. It also stands between the two others, so the latest has to be found by day and
    // not by its place in the file.
    Share latest("L", d("12"), d("20"), d("230"), Day(2024, 9, 1), true, "year end");
    const Item item = addItem(
        ItemSubtype::stock, ShareHistory::discrete,
        {entry("A", Day(2024, 1, 1), "10", "20"), latest, entry("B", Day(2024, 5, 1), "11", "20")});

    const auto result = storeFor(item).convertToCumulative();

    // The earlier totals must go: once entries are summed, keeping them would give 10 + 12 + 11 =
    // 33 shares in place of 12.
    EXPECT_EQ(file(item), std::vector<Share>{latest});
    EXPECT_EQ(result, summaryOf(Day(2024, 9, 1), Day(2024, 9, 1), "12", "230"));
    expectSummary(item, result);
    EXPECT_EQ(historyOf(item), ShareHistory::cumulative);
}

TEST_F(ShareStoreTest, RemoveAllSharesKeepsTheSummary) {
    const auto kept = summaryOf(Day(2024, 1, 1), Day(2024, 1, 1), "10", "10");
    const Item item = addItem(ItemSubtype::stock, ShareHistory::cumulative,
                              {entry("A", Day(2024, 1, 1), "10")}, kept);
    // Unlike deleting the last entry, this removes the file without publishing anything.
    storeFor(item).removeAllShares();
    EXPECT_TRUE(package->shareItemIds().empty());
    EXPECT_EQ(summary(item), kept);
}

// ---- Summaries that drifted, files that fail ----

TEST_F(ShareStoreTest, EditsRecomputeASummaryThatDriftedFromTheEntries) {
    // Far from the true 14 shares at 70, so an edit that only added its own change to the old
    // summary would give 1000 and fail.
    const auto drifted = summaryOf(Day(2020, 1, 1), Day(2020, 1, 1), "999", "999");
    const std::vector<Share> lots{entry("A", Day(2024, 1, 1), "10", "5"),
                                  entry("B", Day(2024, 2, 1), "4", "5")};
    // The delete names an entry that is not in the file. The entries stay as they are, yet the
    // summary must still be brought back in line with them.
    const std::vector<std::pair<const char*, std::function<void(ShareStore&)>>> edits{
        {"insert", [](ShareStore& s) { s.insertShare(entry("C", Day(2024, 3, 1), "1", "5")); }},
        {"delete", [](ShareStore& s) { s.deleteShare(entry("C", Day(2024, 3, 1), "1")); }},
        {"import",
         [](ShareStore& s) {
             s.batchImportShares({ShareData(Day(2024, 3, 1), false, d("1"), d("5"), std::nullopt)});
         }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        const Item item = addItem(ItemSubtype::stock, ShareHistory::cumulative, lots, drifted);
        ShareStore store = storeFor(item);
        edit(store);
        expectSummary(item, ShareSummary::fromShares(file(item), ShareHistory::cumulative));
    }
}

TEST_F(ShareStoreTest, AnUnreadableShareFileIsNeitherEditedNorReplaced) {
    const std::vector<std::pair<const char*, std::function<void(ShareStore&)>>> edits{
        {"insert", [](ShareStore& s) { s.insertShare(entry("N", Day(2024, 3, 1), "1")); }},
        {"update", [](ShareStore& s) { s.updateShare(entry("N", Day(2024, 3, 1), "1")); }},
        {"delete", [](ShareStore& s) { s.deleteShare(entry("N", Day(2024, 3, 1), "1")); }},
        {"import",
         [](ShareStore& s) {
             // The history is named so that the import reads the file in the discrete round too,
             // where it would otherwise return at once.
             s.batchImportShares({ShareData(Day(2024, 3, 1), false, d("1"), d("1"), std::nullopt)},
                                 ShareHistory::cumulative);
         }},
        {"split", [](ShareStore& s) { s.applyStockSplit(d("2")); }},
        {"amount", [](ShareStore& s) { s.updateSimpleAmount(Day(2024, 3, 1), d("5")); }},
        {"to discrete", [](ShareStore& s) { (void)s.convertToDiscrete(); }},
        {"to cumulative", [](ShareStore& s) { (void)s.convertToCumulative(); }},
    };
    // Begins like a binary property list, but what follows is not one.
    const std::string damaged = "bplist00 but not really";
    for (const ShareHistory history : {ShareHistory::discrete, ShareHistory::cumulative}) {
        for (const auto& [name, edit] : edits) {
            SCOPED_TRACE(std::string(name) + " under " + std::string(code(history)));
            const auto kept = summaryOf(Day(2024, 1, 1), Day(2024, 1, 1), "10", "10");
            const Item item = addItem(ItemSubtype::checking, history, {}, kept);
            // The tree is built by hand, since setShares() would write a file that can be read.
            auto tree = FileNode::makeDirectory();
            auto sharesFolder = FileNode::makeDirectory();
            sharesFolder->setChild(item.itemId + ".plist", FileNode::makeFile(damaged));
            tree->setChild("shares", sharesFolder);
            package = std::make_shared<DocumentPackage>(tree);
            // Made only after the package was replaced; a store made earlier would not see the
            // damaged file.
            ShareStore store = storeFor(item);

            // Reading shows an unreadable file as no entries and does not throw. An empty result
            // is thus no proof of an empty history, and an edit that relied on it would overwrite
            // the file.
            EXPECT_TRUE(store.read().empty());
            // Each conversion is served by one history only; every other edit reads the file.
            const std::string_view unserved =
                history == ShareHistory::discrete ? "to discrete" : "to cumulative";
            try {
                edit(store);
                // True where the edit is expected to return without an exception because it never
                // reads the file: the conversion to the kind the item already has, and an amount
                // set on a cumulative history.
                const bool served = name == unserved || (history == ShareHistory::cumulative &&
                                                         std::string_view(name) == "amount");
                EXPECT_TRUE(served)
                    << name << " went through although the share file is unreadable";
            } catch (const ShareStoreError& error) {
                EXPECT_EQ(error.reason(), ShareStoreError::Reason::unreadableShareFile);
                EXPECT_EQ(error.domain(), ShareStoreError::kDomain);
                EXPECT_TRUE(error.failureReason().has_value());
            }
            const auto node = tree->child("shares")->child(item.itemId + ".plist");
            ASSERT_NE(node, nullptr);
            // The bytes have to be the same, and the next check requires that the file was not set
            // aside either: it stays in its place until someone deals with it.
            EXPECT_EQ(*node->contents(), damaged);
            EXPECT_TRUE(package->takeSetAsideFiles().empty());
            EXPECT_EQ(summary(item), kept);
            EXPECT_EQ(historyOf(item), history);
        }
    }
}

TEST_F(ShareStoreTest, AFailedWriteIsReportedAndNothingIsPublished) {
    const auto kept = summaryOf(Day(2024, 1, 1), Day(2024, 1, 1), "10", "10");
    const Share lot = entry("A", Day(2024, 1, 1), "10");

    SCOPED_TRACE("a list that cannot be encoded");
    const Item item = addItem(ItemSubtype::stock, ShareHistory::cumulative, {lot}, kept);
    // A cost that is not a number has no stored form, so the failure comes while the new list is
    // being encoded, before the old file is replaced.
    const Share broken("B", d("1"), d("1"), Decimal::nan(), Day(2024, 2, 1));
    try {
        storeFor(item).insertShare(broken);
        ADD_FAILURE() << "the failed write was not reported";
    } catch (const ShareStoreError& error) {
        EXPECT_EQ(error.reason(), ShareStoreError::Reason::writeFailed);
    }
    // The earlier lot is still in the file, and the summary still describes it.
    EXPECT_EQ(file(item), std::vector<Share>{lot});
    EXPECT_EQ(summary(item), kept);

    SCOPED_TRACE("an id that names no file");
    Item unnamed = Item::make("folder", "Odd", ItemSubtype::stock, ShareHistory::cumulative);
    // The share file is named after the item's id, and an id with a path separator cannot be the
    // name of a single file in the shares folder.
    unnamed.itemId = "../escape";
    host->items.push_back(unnamed);
    EXPECT_THROW(storeFor(unnamed).batchImportShares(
                     {ShareData(Day(2024, 1, 2), false, d("10"), d("5"), std::nullopt)}),
                 ShareStoreError);
    EXPECT_EQ(summary(unnamed), std::nullopt);
    // Covers both halves of the test: a summary may be published only after its write has
    // succeeded.
    EXPECT_EQ(host->summaryCalls, 0);
}

TEST_F(ShareStoreTest, WithoutPackageOrHostTheOperationsStillAnswer) {
    const Item item = addItem(ItemSubtype::savings, ShareHistory::discrete);
    // Both weak pointers are empty, as they become when the document closes while a store is still
    // held.
    ShareStore orphan(item, std::weak_ptr<DocumentPackage>(), std::weak_ptr<ShareStoreHost>(),
                      clock);
    const Share lot = entry("A", Day(2024, 1, 1), "10");
    // The answers come from the arguments alone: the entry is handed back although it was stored
    // nowhere, and the read that follows finds nothing.
    EXPECT_EQ(orphan.insertShare(lot), lot);
    EXPECT_TRUE(orphan.read().empty());
    EXPECT_EQ(orphan.updateSimpleAmount(Day(2024, 1, 1), d("5")).count(), d("5"));
    EXPECT_EQ(orphan.convertToCumulative(), std::nullopt);
    orphan.removeAllShares();
    // The fixture's host does know this item, but the store was not given that host and so cannot
    // have called it.
    EXPECT_EQ(host->summaryCalls, 0);
}

} // namespace
} // namespace tallyfern
