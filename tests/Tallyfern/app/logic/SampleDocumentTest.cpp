/*
 * Builds the sample document at a fixed time and pins its contents: folder counts, named records,
 * tags, dashboard and a year of weekly snapshots. The fixture makes the scenario, and the tests
 * read its store for today's records and its package for the history. Several tests join the two
 * by item id, comparing a snapshot row with the live item. The last group calls the building
 * blocks on their own, including on stores that lack folders or a package. Exact figures are
 * expected throughout, so a change to the sample data means changing them here too.
 */
#include "Tallyfern/app/logic/SampleDocument.h"

#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tallyfern {
namespace {

// Noon UTC on 2026-03-18, a Wednesday.
std::shared_ptr<FakeClock> fixedClock() {
    // Each call makes a separate clock set to the same moment, so two samples share no clock and
    // still agree on the day.
    return std::make_shared<FakeClock>(Instant::fromUnixSeconds(1773835200.0));
}

// Has to be the day of fixedClock; the first fixture test asserts that.
const Day kToday(2026, 3, 18);

std::map<std::string, std::size_t> itemCountsByFolderName(const ScenarioStore& store) {
    std::map<std::string, std::size_t> counts;
    for (const Folder& folder : store.folders()) {
        // Folders of the same name would overwrite each other here, which is why the caller also
        // checks the number of folders.
        counts[folder.name] = store.itemsIn(folder.folderId).size();
    }
    return counts;
}

// The pointers lead into the list that items() hands out, so that must be the store's own list,
// and they hold only while it stays unchanged.
std::vector<const Item*> itemsNamed(const ScenarioStore& store, std::string_view name) {
    std::vector<const Item*> found;
    for (const Item& item : store.items()) {
        if (item.name == name) {
            found.push_back(&item);
        }
    }
    return found;
}

std::string tagName(const ScenarioStore& store, const std::string& tagId) {
    for (const Tag& tag : store.tags()) {
        if (tag.tagId == tagId) {
            return tag.name;
        }
    }
    // An unknown id gives a text that matches no expected name, so the comparison fails and shows
    // it.
    return "?";
}

// GoogleTest constructs the fixture anew for every test, so each one gets its own sample. The
// store reference is bound from sample, which therefore has to be declared first.
class SampleDocumentTest : public ::testing::Test {
protected:
    SampleScenario sample = makeSampleScenario(fixedClock());
    const ScenarioStore& store = *sample.store;
};

TEST_F(SampleDocumentTest, FoldersHoldTheSidebarsItemCounts) {
    ASSERT_EQ(Day::today(*fixedClock()), kToday);
    // The counts add up to 64, the total checked below, so no item sits outside these five
    // folders.
    const std::map<std::string, std::size_t> expected{
        {"Income", 2}, {"Accounts", 9}, {"Expenses", 39}, {"Investments", 10}, {"Retirement", 4}};
    EXPECT_EQ(itemCountsByFolderName(store), expected);
    EXPECT_EQ(store.items().size(), 64u);
    ASSERT_EQ(store.folders().size(), 5u);
    EXPECT_EQ(store.folders().back().name, "Retirement");
    EXPECT_EQ(store.folders().back().sortOrder, 5.0);
    EXPECT_EQ(store.folders().back().symbol, SymbolSetting::tree);
}

TEST_F(SampleDocumentTest, CountsOfPaymentsLotsAndBillRules) {
    std::size_t payments = 0;
    std::size_t lots = 0;
    for (const Item& item : store.items()) {
        payments += item.payments.size();
        // Lots are counted for stock items alone, while payments are summed over every item.
        if (item.subtype == ItemSubtype::stock) {
            lots += store.shares(item.itemId).size();
        }
    }
    EXPECT_EQ(payments, 58u);
    EXPECT_EQ(lots, 13u);
    EXPECT_EQ(store.enabledNoticeRules(NoticeType::billDue).size(), 3u);
}

TEST_F(SampleDocumentTest, NamedRecordsCarryTheirDetails) {
    const auto amazon = itemsNamed(store, "Amazon.com Inc.");
    ASSERT_EQ(amazon.size(), 1u);
    EXPECT_TRUE(amazon[0]->payments.empty());
    EXPECT_EQ(amazon[0]->symbol, "AMZN");

    const auto total = itemsNamed(store, "Vanguard Total Market");
    // One fund is held twice under the same name. The order in the store tells the holdings apart:
    // first the tagged one with the standard tax status, then the untagged tax-advantaged one.
    ASSERT_EQ(total.size(), 2u);
    ASSERT_EQ(total[0]->tagIds.size(), 1u);
    EXPECT_EQ(tagName(store, total[0]->tagIds[0]), "Index Funds");
    EXPECT_EQ(total[0]->taxStatus, AccountTaxStatus::standardDefault);
    EXPECT_TRUE(total[1]->tagIds.empty());
    EXPECT_EQ(total[1]->taxStatus, AccountTaxStatus::taxAdvantaged);

    const auto umbrella = itemsNamed(store, "Umbrella Policy");
    ASSERT_EQ(umbrella.size(), 1u);
    ASSERT_EQ(umbrella[0]->tagIds.size(), 1u);
    EXPECT_EQ(tagName(store, umbrella[0]->tagIds[0]), "Personal");

    const auto mortgage = itemsNamed(store, "Home Mortgage");
    ASSERT_EQ(mortgage.size(), 1u);
    EXPECT_EQ(mortgage[0]->notes, "Refinanced in 2023 at 5.25%");
    // The summary is optional, so it is asserted before its cost is read.
    ASSERT_TRUE(mortgage[0]->summary);
    EXPECT_EQ(mortgage[0]->summary->cost, Decimal(342000));
}

TEST_F(SampleDocumentTest, TagsAreTheDefaultNineThenTheSampleThree) {
    std::vector<std::pair<std::string, std::int64_t>> tags;
    for (const Tag& tag : store.tags()) {
        tags.emplace_back(tag.name, tag.sortOrder);
    }
    // The sample's own tags continue the numbering of the default nine, from 10 to 12.
    const std::vector<std::pair<std::string, std::int64_t>> expected{
        {"Housing", 1},       {"Utilities", 2}, {"Transportation", 3}, {"Food", 4},
        {"Healthcare", 5},    {"Insurance", 6}, {"Children", 7},       {"Personal", 8},
        {"Entertainment", 9}, {"Tech", 10},     {"Dividend", 11},      {"Index Funds", 12}};
    EXPECT_EQ(tags, expected);
}

TEST_F(SampleDocumentTest, DashboardHasElevenWidgetsWithTheIncomeBufferPinned) {
    const auto dashboards = store.nonFolderDashboards();
    ASSERT_FALSE(dashboards.empty());
    // Refers into the local list above, which has to stay in scope as long as the dashboard is
    // used.
    const Dashboard& dashboard = dashboards.front();
    ASSERT_EQ(dashboard.widgets.size(), 11u);
    const auto pinned = std::find_if(
        dashboard.widgets.begin(), dashboard.widgets.end(),
        [&](const DashboardWidget& widget) { return widget.widgetId == dashboard.pinnedWidgetId; });
    // Without a widget matching the pinned id the search reaches the end, and the test stops
    // before dereferencing it.
    ASSERT_NE(pinned, dashboard.widgets.end());
    EXPECT_EQ(pinned->type, "incomeBuffer");
    // Positions 7 and 9 are read directly, which the size check above allows.
    const DashboardWidget& goal = dashboard.widgets[7];
    EXPECT_EQ(goal.type, "savingsGoal");
    EXPECT_EQ(goal.target, 7500.0);
    EXPECT_EQ(goal.increment, 100.0);
    ASSERT_TRUE(goal.itemId);
    EXPECT_EQ(store.item(*goal.itemId)->name, "Vacation Fund");
    EXPECT_EQ(store.item(*dashboard.widgets[9].itemId)->name, "Chase Sapphire");
}

// Joins the years into one list in the order the package gives them. Callers take the front as the
// oldest week and the back as the newest, so years and the snapshots within them must both come in
// ascending order.
std::vector<Snapshot> history(const DocumentPackage& package) {
    std::vector<Snapshot> all;
    for (const std::int64_t year : package.snapshotYears()) {
        for (Snapshot& snapshot : package.snapshots(year)) {
            // Moving empties the list being walked, so snapshots(year) has to return a copy of its
            // own; otherwise a second call would find hollow entries.
            all.push_back(std::move(snapshot));
        }
    }
    return all;
}

// The made-up weeks end before today, so the history's Today row is the live document.
TEST_F(SampleDocumentTest, HistoryIsFiftyTwoWeeklyImportedSnapshotsEndingAWeekBeforeToday) {
    const std::vector<Snapshot> snapshots = history(*sample.package);
    ASSERT_EQ(snapshots.size(), 52u);
    // 364 days is 52 weeks, so the first snapshot falls on 2025-03-19 and the last on 2026-03-11,
    // a week before today.
    EXPECT_EQ(snapshots.front().day, kToday.addingDays(-364));
    EXPECT_EQ(snapshots.back().day, kToday.addingDays(-7));
    for (std::size_t index = 0; index < snapshots.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(snapshots[index].imported);
        EXPECT_EQ(snapshots[index].items.size(), 64u);
        if (index > 0) {
            EXPECT_EQ(snapshots[index - 1].day.daysTowards(snapshots[index].day), 7);
        }
    }
}

TEST_F(SampleDocumentTest, HoldingsSwingWithinFourPercentOfCostAndSettleToday) {
    const std::vector<Snapshot> snapshots = history(*sample.package);
    ASSERT_EQ(snapshots.size(), 52u);
    for (std::size_t week = 0; week < snapshots.size(); ++week) {
        for (const ItemSnapshotRef& row : snapshots[week].items) {
            if (row->subtype() != ItemSubtype::stock) {
                continue;
            }
            const Decimal cost = store.item(row->itemId())->summary->cost;
            // Measures the week against today's cost: a holding that cost 10000 may stand between
            // 9600 and 10400. A cost of zero would give no usable ratio and fail the check.
            const double ratio = row->summary()->cost.toDouble() / cost.toDouble();
            EXPECT_LE(std::abs(ratio - 1), 0.04) << row->name() << " week " << week;
            // Week 51 is the last snapshot. It must equal the cost exactly, with no tolerance, so
            // the history joins the live figures without a jump.
            if (week == 51) {
                EXPECT_EQ(row->summary()->cost, cost) << row->name();
            }
        }
    }
}

TEST_F(SampleDocumentTest, BalancesWithoutPositiveCostGetNoPrice) {
    // Every week is looked at, since the price is worked out per week. Vacation Fund stands for
    // the balances that get no price, Chase Checking for those that do.
    for (const Snapshot& snapshot : history(*sample.package)) {
        for (const ItemSnapshotRef& row : snapshot.items) {
            if (row->name() == "Vacation Fund") {
                EXPECT_FALSE(row->marketPrice());
            }
            if (row->name() == "Chase Checking") {
                EXPECT_TRUE(row->marketPrice());
            }
        }
    }
}

// Adds up stocks and property and leaves other rows, such as bank balances and expenses, out. A
// row without a market value counts as zero.
Decimal assetTotal(const Snapshot& snapshot) {
    Decimal total;
    for (const ItemSnapshotRef& row : snapshot.items) {
        if (row->subtype() == ItemSubtype::stock || row->subtype() == ItemSubtype::property) {
            total = total + row->marketValue().value_or(Decimal(0));
        }
    }
    return total;
}

// Every new sample gets fresh record ids; its history must not follow them, or the history page
// and the "vs last week" figures change each time the sample is opened.
TEST_F(SampleDocumentTest, EveryNewSampleHasTheSameHistory) {
    const SampleScenario other = makeSampleScenario(fixedClock());
    // If the ids were equal, the comparison below would not show that the history is independent
    // of them.
    ASSERT_NE(store.items().front().itemId, other.store->items().front().itemId);
    const std::vector<Snapshot> first = history(*sample.package);
    const std::vector<Snapshot> second = history(*other.package);
    ASSERT_EQ(first.size(), second.size());
    const auto valuesByName = [](const Snapshot& snapshot) {
        std::map<std::string, std::optional<Decimal>> values;
        for (const ItemSnapshotRef& row : snapshot.items) {
            // Keyed by name because ids differ between the samples. For a name held twice, the
            // later row's value stays.
            values[row->name()] = row->marketValue();
        }
        return values;
    };
    for (std::size_t week = 0; week < first.size(); ++week) {
        SCOPED_TRACE(week);
        EXPECT_EQ(valuesByName(first[week]), valuesByName(second[week]));
    }
}

// The golden figures: today's holdings and house at cost, and balance prices keyed by ticker.
TEST_F(SampleDocumentTest, SyntheticFiguresArePinned) {
    const std::vector<Snapshot> snapshots = history(*sample.package);
    ASSERT_EQ(snapshots.size(), 52u);
    // Holdings of 89525 and a house of 685000. The oldest week must differ, which shows that the
    // values do move.
    EXPECT_EQ(assetTotal(snapshots.back()), Decimal(89525 + 685000));
    EXPECT_NE(assetTotal(snapshots.front()), Decimal(89525 + 685000));

    const ItemSnapshot unit =
        ItemSnapshot::balance("x", "x", ItemSubtype::checking, Currency::USD, kToday, Decimal(1));
    struct Case {
        const ItemSnapshot* row;
        int week;
        const char* key;
        double price; // from an independent evaluation of the formula
    };
    // The row and key stay the same, so the week alone changes the price: the first, a middle and
    // the last week. The key is passed apart from the row, whose own id is "x".
    const Case cases[] = {
        {&unit, 0, "AAPL", 1.0624470625553757},
        {&unit, 25, "AAPL", 1.0408717788948514},
        {&unit, 51, "AAPL", 1.0066896827791922},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.week);
        const auto price = sampleBalancePrice(*c.row, c.week, c.key);
        ASSERT_TRUE(price);
        // Leaves room for floating-point rounding but for no real change of the formula.
        EXPECT_NEAR(price->toDouble(), c.price, 1e-12);
    }
    const ItemSnapshot negative = ItemSnapshot::balance("z", "z", ItemSubtype::allocated,
                                                        Currency::USD, kToday, Decimal(-6500));
    // A negative balance yields no price at all, not a negative one.
    EXPECT_FALSE(sampleBalancePrice(negative, 10, "z"));
}

// Quotes made up for the sample start from the latest share price, so it must be the price at which
// the history's last week holds every ticker: a ticker held twice (VTI, at two costs) gets the
// price that keeps the two holdings' sum.
TEST_F(SampleDocumentTest, LatestSharePriceIsWhereTheHistoryLeavesTheHoldings) {
    const std::vector<Snapshot> snapshots = history(*sample.package);
    ASSERT_EQ(snapshots.size(), 52u);
    std::map<std::string, Decimal> shares;
    std::map<std::string, Decimal> lastWeek;
    for (const ItemSnapshotRef& row : snapshots.back().items) {
        // The snapshot row supplies last week's value; the live item supplies ticker and share
        // count.
        const std::optional<Item> item = store.item(row->itemId());
        ASSERT_TRUE(item);
        if (item->subtype != ItemSubtype::stock) {
            continue;
        }
        ASSERT_TRUE(item->symbol && item->summary && row->marketValue());
        // The first row of a ticker starts from the default Decimal that the map inserts, and a
        // second holding adds to it.
        shares[*item->symbol] = shares[*item->symbol] + item->summary->count;
        lastWeek[*item->symbol] = lastWeek[*item->symbol] + *row->marketValue();
    }
    // Tickers are counted, not holdings: both VTI holdings fall under one key.
    ASSERT_EQ(shares.size(), 12u);
    for (const auto& [ticker, count] : shares) {
        SCOPED_TRACE(ticker);
        const auto price = sampleLatestSharePrice(ticker);
        ASSERT_TRUE(price);
        EXPECT_NEAR((*price * count).toDouble(), lastWeek[ticker].toDouble(), 1e-6);
    }
    EXPECT_EQ(sampleLatestSharePrice("AAPL"), Decimal::precise("162.50"));
    // VTI's two holdings come to 105 shares worth 22620 together, about 215.43 a share.
    EXPECT_NEAR(sampleLatestSharePrice("VTI")->toDouble(), 22620.0 / 105, 1e-9);
    // A ticker the sample does not hold gives no price, not zero.
    EXPECT_FALSE(sampleLatestSharePrice("COST"));
    EXPECT_FALSE(sampleLatestSharePrice(""));
}

TEST(SampleDocumentPieces, FnvHashOfKnownTexts) {
    // Fixed 64-bit results rule out a hash such as std::hash, whose values may differ between
    // standard libraries.
    EXPECT_EQ(fnv1aHash(""), 14695981039346656037ULL);
    EXPECT_EQ(fnv1aHash("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1aHash("foobar"), 0x85944171f73967e8ULL);
}

TEST(SampleDocumentPieces, WeeklyDaysStepBackFromTheLastDay) {
    // The days come oldest first and include the last day. The steps cross the 29th of February
    // 2024: seven days before March 5 is February 27.
    EXPECT_EQ(weeklyDays(Day(2024, 3, 5), 3),
              (std::vector<Day>{Day(2024, 2, 20), Day(2024, 2, 27), Day(2024, 3, 5)}));
    EXPECT_TRUE(weeklyDays(Day(2024, 3, 5), 0).empty());
}

TEST(SampleDocumentPieces, TagIdsKeepTheOrderOfTheNamesAndSkipUnknownOnes) {
    const std::map<std::string, std::string> table{{"Tech", "t"}, {"Dividend", "d"}};
    // "Nope" has no id in the table and leaves no gap in the result.
    EXPECT_EQ(sampleTagIds({"Dividend", "Nope", "Tech"}, table),
              (std::vector<std::string>{"d", "t"}));
}

TEST(SampleDocumentPieces, WithoutTheDefaultFoldersNothingIsAdded) {
    auto store = ScenarioStore::create(Scenario{}, fixedClock());
    // The scenario has no folders to put items into, so the call leaves the store as it was and
    // does not even add tags.
    buildSampleScenario(*store, kToday);
    EXPECT_TRUE(store->items().empty());
    EXPECT_TRUE(store->tags().empty());
}

TEST(SampleDocumentPieces, WithoutAPackageTheRecordsComeButNoHistory) {
    auto store = ScenarioStore::create(Scenario{}, fixedClock());
    // Starts from the same empty scenario as the test above but gets all 64 items, so this call
    // also provides the folders that buildSampleScenario needs. Without a package the history is
    // left out and the records still arrive.
    seedSampleDocument(*store, kToday);
    EXPECT_EQ(store->items().size(), 64u);
    EXPECT_FALSE(store->documentPackage());
}

} // namespace
} // namespace tallyfern
