/*
 * Checks the actions offered on a folder's items: delete, move, set a payout category, choose
 * which to open, and show a pinned amount. Bulk actions take a list of ids and are checked through
 * the store's contents, the returned message and changeNotices, which must rise once per call
 * however many items change. The other helpers are checked by their return values alone.
 */
#include "FolderTestSupport.h"

#include "Tallyfern/folder/logic/FolderActions.h"

namespace tallyfern::test {
namespace {

class FolderActionsTest : public FolderStoreTest {};

TEST_F(FolderActionsTest, DeletingSeveralItemsIsOneChange) {
    open({folderRecord("f")},
         {itemRecord("a", "f", ItemSubtype::expense, "Rent"),
          itemRecord("b", "f", ItemSubtype::expense), itemRecord("c", "f", ItemSubtype::expense),
          itemRecord("d", "f", ItemSubtype::expense)});
    // Three deletions raise changeNotices to 1, not 3. The message counts items when there are
    // several, and line by line deletion of a single item quotes its name instead.
    EXPECT_EQ(deleteItems(*store, {"b", "c", "d"}), "Deleted 3 items");
    EXPECT_EQ(changeNotices, 1);
    EXPECT_EQ(store->items().size(), 1U);
    EXPECT_EQ(deleteItems(*store, {"a"}), "Deleted \"Rent\"");
    EXPECT_TRUE(store->items().empty());
}

TEST_F(FolderActionsTest, MovingAndPayoutChangesAreOneChangeEach) {
    Item s1 = holding("s1", "f", "1", "1", ItemSubtype::stock, "A");
    Item s2 = holding("s2", "f", "1", "1", ItemSubtype::stock, "B");
    open({folderRecord("f"), folderRecord("sav", "Savings")}, {s1, s2});
    // The id "gone" matches no opened item; the two real ones are still updated, under one notice.
    setPaymentCategory(*store, {"s1", "s2", "gone"}, PaymentCategory::reinvestment);
    EXPECT_EQ(changeNotices, 1);
    EXPECT_EQ(store->item("s2")->paymentCategory, PaymentCategory::reinvestment);
    EXPECT_EQ(moveItems(*store, {"s1", "s2"}, "sav"), "Moved 2 items to Savings");
    // The counter is cumulative: 1 from the payout change plus 1 from the move.
    EXPECT_EQ(changeNotices, 2);
    EXPECT_EQ(store->itemsIn("sav").size(), 2U);
    EXPECT_EQ(moveItems(*store, {"s1"}, "nowhere"), "Moved 1 item to folder");
}

TEST_F(FolderActionsTest, OpeningKeepsPageOrderAndLabelsHoldingsByTicker) {
    Item stock = holding("s", "f", "1", "1", ItemSubtype::stock, "AAPL");
    stock.name = "Apple";
    Item blank = holding("e", "f", "1", "1", ItemSubtype::stock);
    blank.symbol = "";
    const std::vector<Item> page{stock, itemRecord("c", "f", ItemSubtype::checking, "Bank"), blank};
    // These pointers refer into page, so page must outlive them and not be resized.
    const std::vector<const Item*> places{&page[0], &page[1], &page[2]};
    // Ids are requested as e, s, but the page order s, c, e decides, so s comes first; "missing"
    // is dropped, leaving two.
    const auto chosen = itemsToOpen({"e", "s", "missing"}, places);
    ASSERT_EQ(chosen.size(), 2U);
    EXPECT_EQ(chosen[0].itemId, "s");
    EXPECT_EQ(chooserLabel(stock), (ChooserLabel{"AAPL", "Apple"}));
    EXPECT_EQ(chooserLabel(page[1]), (ChooserLabel{"", "Bank"}));
    EXPECT_EQ(chooserLabel(blank).symbol, "");
}

TEST_F(FolderActionsTest, PinnedRowsShowOnePaymentOrThePeriodsAmount) {
    Item one = recurring("one", "f", ItemSubtype::contribution, "50");
    Item several = recurring("several", "f", ItemSubtype::contribution, "50");
    several.payments.push_back(monthly("x", "25"));
    Item none = itemRecord("none", "f", ItemSubtype::contribution);
    open({folderRecord("f")}, {one, several, none});
    const Day today = Day::today(*clock);
    // A single payment is shown as it stands: the yearly column still gives 50, not 600.
    const auto single = pinnedAmount(one, *store, MonthQuarterYear::Column::yearly, today);
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->amount, dec("50"));
    const auto both = pinnedAmount(several, *store, MonthQuarterYear::Column::quarterly, today);
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->caption, "Quarterly");
    // Two monthly payments are summed over the quarter: (50 + 25) × 3 = 225.
    EXPECT_EQ(both->amount, dec("225"));
    EXPECT_FALSE(pinnedAmount(none, *store, MonthQuarterYear::Column::monthly, today).has_value());
}

} // namespace
} // namespace tallyfern::test
