/*
 * Runs the share-editing calls against an in-memory document and reads the results back from its
 * store. A test adds a stock, records trades through recordTrade, then applies a split, an edit, a
 * note or a conversion, and compares the shares, the item's summary and the texts shown to the
 * user. The store is the shared state, so an item is read again with stored() once a call has
 * changed it. The fixture's change counter shows how many times an edit reported to the document.
 * The last test needs no store and checks row texts built from shares made by hand.
 */
#include "Tallyfern/investments/logic/ShareEdits.h"
#include "Tallyfern/investments/logic/ShareTransactionRows.h"
#include "Tallyfern/investments/logic/StockSplitPlan.h"

#include "InvestmentFixture.h"

namespace tallyfern::test {
namespace {

class ShareEditsTest : public InvestmentFixture {
protected:
    // The numbers arrive as text and go through Decimal::precise, so a count as small as
    // 0.0000000001 reaches the code under test exactly. Count and price are both entered as
    // positive numbers; whether the trade is a sale is told separately to recordTrade.
    TradeEntry entry(const char* count, const char* price, Day day) {
        TradeEntry result = TradeEntry::forNewTrade(day);
        result.count = Decimal::precise(count);
        result.price = Decimal::precise(price);
        return result;
    }
};

TEST_F(ShareEditsTest, TradesAndASplitKeepCostsAndTellTheDocumentOnceEach) {
    const Item item = addStock(ShareHistory::cumulative);
    // Adding the stock has already touched the document, so the counter restarts here and the
    // expected totals below cover the trades and the split alone.
    changes = 0;
    ASSERT_TRUE(recordTrade(*store, item, entry("10", "150", Day(2024, 1, 2)), false));
    EXPECT_EQ(changes, 1);
    auto rows = ShareTransactionRows::rows(sharesOf(item), Currency::USD, formatter);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].kindText, "BUY");
    EXPECT_EQ(rows[0].totalText, "$1,500.00");

    // The final true makes this a sale: the entered 4 is stored as -4, and the summary count
    // becomes 10 - 4 = 6.
    ASSERT_TRUE(recordTrade(*store, stored(item), entry("4", "180", Day(2024, 1, 5)), true));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(stored(item).summary->count, Decimal(6));

    // An untouched plan is a 2-for-1 forward split, so the ratio is 2.
    StockSplitPlan plan;
    // The prefix is 17 bytes, not 17 characters: the arrow takes three bytes in UTF-8, and the
    // line break is the last byte compared. The price lines after it are left to the plan's own
    // tests.
    EXPECT_EQ(plan.effectText(stored(item).summary, Currency::USD, formatter)->substr(0, 17),
              "Shares: 6 \u2192 12\n");
    // Counts are multiplied by the ratio and prices divided by it, while costs stay put. The sale
    // goes from -4 at 180 to -8 at 90, still -720; the purchase goes from 10 at 150 to 20 at 75,
    // still 1500. Both lots change under a single report to the document.
    applySplit(*store, stored(item), plan.ratio());
    EXPECT_EQ(changes, 3);
    const auto shares = sharesOf(item);
    ASSERT_EQ(shares.size(), 2U);
    // The later trade is read first, so index 0 is the sale of 5 January and index 1 the purchase
    // of 2 January.
    EXPECT_EQ(shares[0].count(), Decimal(-8));
    EXPECT_EQ(shares[0].price(), Decimal(90));
    EXPECT_EQ(shares[0].cost(), Decimal(-720));
    EXPECT_EQ(shares[1].count(), Decimal(20));
    EXPECT_EQ(shares[1].price(), Decimal(75));
    EXPECT_EQ(shares[1].cost(), Decimal(1500));
    EXPECT_EQ(stored(item).summary->count, Decimal(12));
}

TEST_F(ShareEditsTest, ReverseSplitRoundsToEightPlaces) {
    const Item item = addStock(ShareHistory::cumulative);
    recordTrade(*store, item, entry("10", "30", Day(2024, 1, 2)), false);
    StockSplitPlan plan;
    plan.mode = SplitMode::reverse;
    plan.setSelectedValue(3);
    // The ratio is a third, so 10 shares become 3.33333333 after rounding to eight places, and the
    // price becomes 30 x 3 = 90. The cost must be carried over and not recomputed: 3.33333333 x 90
    // would give 299.9999997 instead of 300.
    applySplit(*store, stored(item), plan.ratio());
    const auto shares = sharesOf(item);
    ASSERT_EQ(shares.size(), 1U);
    EXPECT_EQ(shares[0].count(), Decimal::precise("3.33333333"));
    EXPECT_EQ(shares[0].price(), Decimal(90));
    EXPECT_EQ(shares[0].cost(), Decimal(300));
}

TEST_F(ShareEditsTest, ASplitThatWouldEmptyALotIsRefusedAndNamesIt) {
    const Item item = addStock(ShareHistory::cumulative);
    ASSERT_TRUE(recordTrade(*store, item, entry("10", "150", Day(2024, 1, 2)), false));
    // Doubling this lot gives 0.0000000002, which is still zero at eight places, so even a forward
    // split would wipe it out. The ordinary lot beside it shows that one bad lot stops the split
    // for the whole holding.
    ASSERT_TRUE(recordTrade(*store, stored(item), entry("0.0000000001", "150", Day(2024, 3, 7)),
                            false));
    const auto before = sharesOf(item);
    changes = 0;
    StockSplitPlan plan;
    const auto refusal = splitRefusal(*store, stored(item), plan.ratio());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(StockSplitPlan::refusalText(*refusal, "en_US"),
              "The lot of 0.0000000001 shares bought on Mar 7, 2024 would be left with no shares.");
    // Asking splitRefusal first is how a caller gets the reason; applySplit checks for itself and
    // throws. The comparison with the earlier read proves that the good lot was not split before
    // the throw, and the counter that nothing was reported.
    EXPECT_THROW(applySplit(*store, stored(item), plan.ratio()), ShareStoreError);
    EXPECT_EQ(sharesOf(item), before);
    EXPECT_EQ(changes, 0);
}

TEST_F(ShareEditsTest, EditKeepsTheKindOfTradeTheIdAndTheNotes) {
    const Item item = addStock(ShareHistory::cumulative);
    recordTrade(*store, item, entry("10", "30", Day(2024, 1, 2)), true);
    Share sale = sharesOf(item).front();
    // Spaces and line breaks around the note are trimmed before it is stored. The share is read
    // again afterwards so that the edit below starts from one that carries the note.
    saveShareNotes(*store, stored(item), sale, "  sold for the roof \n");
    sale = sharesOf(item).front();
    EXPECT_EQ(sale.notes(), "sold for the roof");

    // The entry holds the size of the trade without its sign, so 12 is typed as a positive number.
    // Saving takes the sign from the share being edited: -12 shares at 5 give a cost of -60. In
    // year mode the day becomes 1 January of that year, and the id and notes come from the old
    // share.
    TradeEntry edit = TradeEntry::fromShare(sale);
    edit.count = Decimal(12);
    edit.price = Decimal(5);
    edit.dateMode = TradeDateMode::tradeYear;
    edit.setYear(2012);
    ASSERT_TRUE(saveEditedShare(*store, stored(item), sale, edit));
    const Share changed = sharesOf(item).front();
    EXPECT_EQ(changed.shareId(), sale.shareId());
    EXPECT_EQ(changed.count(), Decimal(-12));
    EXPECT_EQ(changed.cost(), Decimal(-60));
    EXPECT_EQ(changed.day(), Day(2012, 1, 1));
    EXPECT_EQ(changed.yearOnly(), true);
    EXPECT_EQ(changed.notes(), "sold for the roof");
    EXPECT_EQ(ShareTransactionRows::removeMessage(changed, "en_US"),
              "This will remove the sell record for -12 shares on 2012.");

    // A note of nothing but white space is stored as no note at all, not as an empty string.
    saveShareNotes(*store, stored(item), changed, " \n\t");
    EXPECT_FALSE(sharesOf(item).front().notes().has_value());
}

TEST_F(ShareEditsTest, TotalsOnlyLeavesOneEntryOfToday) {
    const Item item = addStock(ShareHistory::cumulative);
    recordTrade(*store, item, entry("10", "150", Day(2024, 1, 2)), false);
    EXPECT_EQ(ShareTransactionRows::convertMessage(stored(item), Currency::USD, formatter),
              "This will replace your individual trade history with a single snapshot of your "
              "current position (10 shares, $1,500.00 cost basis). This cannot be undone.");
    // The snapshot is dated by the fixture's clock, 10 January, and not by the trade of 2 January
    // that it replaces.
    convertToTotalsOnly(*store, stored(item));
    EXPECT_EQ(stored(item).shareHistory, ShareHistory::discrete);
    const auto shares = sharesOf(item);
    ASSERT_EQ(shares.size(), 1U);
    EXPECT_EQ(shares[0].day(), Day(2024, 1, 10));
    EXPECT_EQ(shares[0].count(), Decimal(10));
}

// The trades-only calls on a holding kept another way change nothing and stop nothing.
TEST_F(ShareEditsTest, TradeCallsOnAnotherHistoryKindDoNothing) {
    for (const ShareHistory history : {ShareHistory::simple, ShareHistory::discrete}) {
        SCOPED_TRACE(static_cast<int>(history));
        const Item item = addStock(history);
        // Only the discrete holding gets an entry of its own, so that an unwanted conversion would
        // have something to replace and the comparison below would notice.
        if (history == ShareHistory::discrete)
            store->shareStore(stored(item))
                .insertShare(Share::make(Decimal(4), Decimal(25), Day(2024, 1, 2)));
        const auto before = sharesOf(item);
        convertToTotalsOnly(*store, stored(item));
        EXPECT_EQ(stored(item).shareHistory, history);
        EXPECT_EQ(sharesOf(item), before);
    }
}

// Days and money are written in the user's locale; the count stays plain decimal text.
TEST(ShareTransactionRowsTest, RowsShowTheirKindSignAndDay) {
    // In the German texts a no-break space, U+00A0, stands between the amount and the dollar sign;
    // an ordinary space would not match.
    const struct {
        const char* locale;
        const char* date;
        const char* price;
        const char* total;
    } cases[] = {
        {"en_US", "Jan 5, 2024", "$10.00", "-$50.00"},
        {"de_DE", "5. Jan. 2024", "10,00\u00a0$", "-50,00\u00a0$"},
    };
    // Rows come out in the order of this list. The second share is marked year-only, so its date
    // must read "2019" in both locales although it is stored as 1 January.
    const std::vector<Share> shares{
        Share("a", Decimal(-5), Decimal(10), Decimal(-50), Day(2024, 1, 5)),
        Share("b", Decimal::precise("12.5"), Decimal(4), Decimal(50), Day(2019, 1, 1), true,
              "gift")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const auto rows =
            ShareTransactionRows::rows(shares, Currency::USD, CurrencyFormatter::shared(c.locale));
        ASSERT_EQ(rows.size(), 2U);
        EXPECT_EQ(rows[0].dateText, c.date);
        EXPECT_EQ(rows[0].kindText, "SELL");
        EXPECT_EQ(rows[0].countText, "-5");
        EXPECT_EQ(rows[0].priceText, c.price);
        EXPECT_EQ(rows[0].totalText, c.total);
        EXPECT_TRUE(rows[0].isSale);
        EXPECT_EQ(rows[1].dateText, "2019");
        EXPECT_EQ(rows[1].countText, "12.5");
        EXPECT_EQ(rows[1].notesText, "gift");
        EXPECT_EQ(ShareTransactionRows::removeMessage(shares[0], c.locale),
                  std::string("This will remove the sell record for -5 shares on ") + c.date + ".");
    }
}

} // namespace
} // namespace tallyfern::test
