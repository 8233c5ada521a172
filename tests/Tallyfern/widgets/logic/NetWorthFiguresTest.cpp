/*
 * Checks how item rows become the net worth breakdown, the list beside it and the history line.
 * The breakdown tests send rows through netWorthQuery and evaluate, and netWorthBreakdown groups
 * the answer by subtype into assets and liabilities. breakdownListGroups merges both sides into
 * one ordered list, and breakdownGrid fits that list to a number of rows by folding the tail into
 * a last row. The amounts must reconcile at each stage, so several tests compare them with
 * netWorth computed from the rows. The history test feeds hand-made series to
 * netWorthHistoryPoints.
 */
#include "Tallyfern/widgets/logic/NetWorthFigures.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

// Runs the same query and evaluation for each test, in dollars as of kToday. Rows in other
// currencies therefore never reach the breakdown, and the default widget adds no filter.
NetWorthBreakdown breakdownOf(ItemSnapshotRows rows, DashboardWidget widget = {}) {
    return netWorthBreakdown(evaluate(netWorthQuery(widget, kToday, Currency::USD), rows));
}

TEST(NetWorthBreakdown, GroupsBySubtypeAndSubtractsLiabilities) {
    const auto breakdown =
        breakdownOf({balance("card1", ItemSubtype::creditCard, "1500"),
                     balance("card2", ItemSubtype::creditCard, "500"),
                     balance("checking", ItemSubtype::checking, "800"),
                     balance("car", ItemSubtype::vehicle, "12000"),
                     balance("euro", ItemSubtype::savings, "9999", Currency::EUR)});
    ASSERT_EQ(breakdown.liabilityGroups.size(), 1u);
    // The group holds the amount owed as a positive number, 1500 + 500, and then the number of
    // items in it. The sign is applied when net worth is taken.
    EXPECT_EQ(breakdown.liabilityGroups[0], (SubtypeGroup{ItemSubtype::creditCard, 2000, 2}));
    // Largest first; the euro account is not in the dashboard's currency and does not count.
    ASSERT_EQ(breakdown.assetGroups.size(), 2u);
    EXPECT_EQ(breakdown.assetGroups[0].subtype, ItemSubtype::vehicle);
    EXPECT_EQ(breakdown.assetGroups[1].subtype, ItemSubtype::checking);
    // 12000 + 800 - 2000 = 10800.
    EXPECT_EQ(breakdown.netWorth(), Decimal(10800));
}

TEST(NetWorthBreakdown, EdgeCases) {
    struct Case {
        const char* name;
        ItemSnapshotRows rows;
        Decimal netWorth;
        std::size_t assetGroups;
    };
    // Net worth is the signed sum of the assets minus the signed sum of the liabilities. A card at
    // -40 therefore adds: 100 - (-40) = 140. A negative asset stays on the asset side, so an
    // account at -300 beside one at 100 gives -200 and still counts as two asset groups.
    const Case cases[] = {
        {"two credit cards alone",
         {balance("a", ItemSubtype::creditCard, "1500"),
          balance("b", ItemSubtype::creditCard, "500")},
         -2000,
         0},
        {"an overdrawn account keeps its sign and lowers net worth",
         {balance("a", ItemSubtype::checking, "-300"),
          balance("b", ItemSubtype::savings, "100")},
         -200,
         2},
        {"an asset group summing below zero keeps its sign",
         {balance("a", ItemSubtype::otherAsset, "-300"),
          balance("b", ItemSubtype::checking, "100")},
         -200,
         2},
        {"an allocated bucket counts as stored, negative",
         {balance("v", ItemSubtype::allocated, "-6500"),
          balance("s", ItemSubtype::savings, "10000")},
         3500,
         2},
        {"a credit card in credit is a negative amount owed",
         {balance("c", ItemSubtype::creditCard, "-40"),
          balance("s", ItemSubtype::savings, "100")},
         140,
         1},
        {"nothing valued", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const and breakdownOf takes its rows by value, so each case works on a
        // copy.
        const auto breakdown = breakdownOf(c.rows);
        EXPECT_EQ(breakdown.netWorth(), c.netWorth);
        EXPECT_EQ(breakdown.assetGroups.size(), c.assetGroups);
    }
}

// The popover lists an overdrawn account among the assets as a negative amount, and the widget's
// net worth is the statement's and the history's: the one net worth of the rows.
TEST(NetWorthBreakdown, OverdrawnAccountIsShownNegativeAndAgreesWithTheRowsNetWorth) {
    const ItemSnapshotRows rows = {balance("chk", ItemSubtype::checking, "-300"),
                                   balance("sav", ItemSubtype::savings, "100"),
                                   balance("vac", ItemSubtype::allocated, "-50"),
                                   balance("card", ItemSubtype::creditCard, "25")};
    const auto breakdown = breakdownOf(rows);
    // Groups are ordered by signed total, largest first: 100, -50, -300. Ordering by size alone
    // would put the overdrawn account at the top.
    EXPECT_EQ(breakdown.assetGroups,
              (std::vector<SubtypeGroup>{{ItemSubtype::savings, 100, 1},
                                         {ItemSubtype::allocated, -50, 1},
                                         {ItemSubtype::checking, -300, 1}}));
    EXPECT_EQ(breakdown.liabilityGroups,
              (std::vector<SubtypeGroup>{{ItemSubtype::creditCard, 25, 1}}));
    // 100 - 50 - 300 = -250, and the 25 owed on the card brings net worth to -275.
    EXPECT_EQ(breakdown.totalAssets(), Decimal(-250));
    EXPECT_EQ(breakdown.totalLiabilities(), Decimal(25));
    EXPECT_EQ(breakdown.netWorth(), Decimal(-275));
    // This netWorth is computed from the rows and not from the breakdown, so the two must agree
    // although they take different paths.
    EXPECT_EQ(breakdown.netWorth(), netWorth(rows, Currency::USD));
}

// The popover's side totals add the whole amounts shown above them: 0.6 + 0.6 shows $1 + $1.
TEST(NetWorthBreakdown, SideTotalsAddTheShownAmounts) {
    const std::vector<SubtypeGroup> groups = {{ItemSubtype::checking, dec("10.6"), 1},
                                              {ItemSubtype::savings, dec("20.6"), 1}};
    // Each amount is rounded before adding: 11 + 21 = 32. Adding first would give 31.2, shown as
    // 31, which does not match the lines above it.
    EXPECT_EQ(shownSideTotal(groups, Currency::USD), Decimal(32));
    EXPECT_EQ(shownSideTotal({}, Currency::USD), Decimal(0));
}

TEST(NetWorthBreakdown, AnswersOfOtherShapesGiveNothing) {
    const std::string checking(code(ItemSubtype::checking)), savings(code(ItemSubtype::savings));
    // Four allocations, of which only the last is usable. The key "nil" names no subtype, the
    // second has two keys where one is expected, and the third holds 0 items. Unusable ones are
    // skipped without spoiling the rest of the answer.
    const Allocation noSubtype{{std::string("nil")}, 10, 1, 1};
    const Allocation twoKeys{{checking, savings}, 10, 1, 1};
    const Allocation noItems{{checking}, 10, 0, 1};
    const Allocation good{{savings}, 10, 1, 1};
    const auto answer = ItemPipelineEvaluation::point(
        ItemPipelineResult::allocations({noSubtype, twoKeys, noItems, good}), kToday);
    EXPECT_EQ(netWorthBreakdown(answer).assetGroups,
              (std::vector<SubtypeGroup>{{ItemSubtype::savings, 10, 1}}));
    // Loading and unavailable both give the empty breakdown, so a caller that must tell them from
    // having no items has to look at the evaluation itself.
    EXPECT_EQ(netWorthBreakdown(ItemPipelineEvaluation::loading()), NetWorthBreakdown{});
    EXPECT_EQ(netWorthBreakdown(ItemPipelineEvaluation::unavailable()), NetWorthBreakdown{});
}

// Builds groups with distinct subtypes and totals falling from 1000 by 1, so they are already in
// list order. The count must not exceed the number of subtypes, because the index is not checked.
std::vector<SubtypeGroup> groupsOf(int count) {
    std::vector<SubtypeGroup> groups;
    for (int index = 0; index < count; ++index)
        groups.push_back({allItemSubtypes()[static_cast<std::size_t>(index)], 1000 - index, 1});
    return groups;
}

TEST(NetWorthBreakdownList, RowCandidatesAndFolding) {
    struct Case {
        const char* name;
        int groups;
        std::vector<int> candidates;
    };
    // Counts run from the number of groups, at most 8, down to 3. With fewer than 3 groups there
    // is a single candidate, and it is never below 1, even for no groups.
    const Case cases[] = {
        {"nine groups try 8 down to 3", 9, {8, 7, 6, 5, 4, 3}},
        {"five groups", 5, {5, 4, 3}},
        {"two groups", 2, {2}},
        {"no groups", 0, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(breakdownRowCandidates(static_cast<std::size_t>(c.groups)), c.candidates);
    }

    const auto nine = groupsOf(9);
    // Nine groups in 8 rows leave 7 rows of their own, and the last row folds the remaining two:
    // 993 + 992 = 1985.
    const auto tallest = breakdownGrid(nine, 8);
    ASSERT_EQ(tallest.size(), 8u);
    EXPECT_EQ(tallest[6].subtype, nine[6].subtype);
    // A folded row has no subtype, which is how it is told from a normal row, and it carries the
    // number of groups it stands for.
    EXPECT_EQ(tallest.back(), (BreakdownListRow{std::nullopt, 2, nine[7].total + nine[8].total}));
    const auto shortest = breakdownGrid(nine, 3);
    ASSERT_EQ(shortest.size(), 3u);
    // Two groups keep their rows and the other 7 share the third.
    EXPECT_EQ(shortest.back().foldedCount, 7);
    // As many groups as rows need no folding, so the last row is a real group. A row with an empty
    // subtype would fail the check below.
    const auto eight = breakdownGrid(groupsOf(8), 8);
    EXPECT_EQ(eight.size(), 8u);
    EXPECT_TRUE(
        std::all_of(eight.begin(), eight.end(), [](const auto& row) { return row.subtype; }));
    // The single candidate row for no groups still gives an empty grid, not a blank row.
    EXPECT_TRUE(breakdownGrid({}, 1).empty());
}

TEST(NetWorthBreakdownList, LiabilitiesTakeTheirPlaceByAmountAndCountNegative) {
    NetWorthBreakdown breakdown;
    breakdown.assetGroups = {{ItemSubtype::stock, 9000, 1},
                             {ItemSubtype::savings, 4000, 1},
                             {ItemSubtype::cash, 500, 1}};
    breakdown.liabilityGroups = {{ItemSubtype::creditCard, 2000, 1}};
    const auto groups = breakdownListGroups(breakdown);
    ASSERT_EQ(groups.size(), 4u);
    // The place is decided by the size of the amount: 2000 owed stands between 4000 and 500. By
    // its signed value the card would come last.
    EXPECT_EQ(groups[2].subtype, ItemSubtype::creditCard);
    // The amount turns negative in the grid, where a folded count of 0 marks a normal row.
    EXPECT_EQ(breakdownGrid(groups, 4)[2], (BreakdownListRow{ItemSubtype::creditCard, 0, -2000}));
    // The folded card is owed: 500 − 2,000.
    EXPECT_EQ(breakdownGrid(groups, 3).back(), (BreakdownListRow{std::nullopt, 2, -1500}));
}

// The list beside the figure reconciles with it at every height: the rows shown, the more-row
// included, add up to the net worth of the rows, however many groups are folded.
TEST(NetWorthBreakdownList, ShownRowsAddUpToTheNetWorth) {
    const ItemSnapshotRows rows = {balance("house", ItemSubtype::property, "685000"),
                                   balance("mortgage", ItemSubtype::mortgage, "342000"),
                                   holding("aapl", ItemSubtype::stock, "AAPL", "50", "176.74"),
                                   balance("loan", ItemSubtype::loan, "40500"),
                                   balance("savings", ItemSubtype::savings, "24000"),
                                   balance("checking", ItemSubtype::checking, "8450"),
                                   balance("card", ItemSubtype::creditCard, "3100"),
                                   balance("vacation", ItemSubtype::allocated, "-6500"),
                                   balance("overdrawn", ItemSubtype::cash, "-120.25")};
    const auto breakdown = breakdownOf(rows);
    const Decimal expected = netWorth(rows, Currency::USD);
    // Pins the sum to a number worked out by hand, including the holding's 50 × 176.74 = 8837.
    // Otherwise a shared mistake in both ways of computing it could pass.
    ASSERT_EQ(expected, dec("334066.75"));
    ASSERT_EQ(breakdown.netWorth(), expected);
    const auto groups = breakdownListGroups(breakdown);
    // Nine groups give the counts 8 down to 3, so each height folds a different tail, with assets
    // and liabilities mixed in it.
    for (const int rowCount : breakdownRowCandidates(groups.size())) {
        SCOPED_TRACE(rowCount);
        Decimal shown;
        for (const auto& row : breakdownGrid(groups, rowCount)) {
            shown += row.amount;
            // The folded row has no subtype and may have either sign, so it is left out of this
            // check. Testing the optional first also keeps it from being read while empty.
            if (row.subtype && isNetWorthLiability(*row.subtype)) {
                EXPECT_TRUE(row.amount.isNegative());
            }
        }
        EXPECT_EQ(shown, expected);
    }
}

// Wraps day and value pairs as an ungrouped dollar series. Only the given days are present, so any
// value on another day must come from carrying forward.
ItemPipelineEvaluation seriesOf(const Days& range, std::vector<std::pair<Day, int>> values) {
    std::vector<Day> days;
    std::vector<std::optional<Decimal>> amounts;
    for (const auto& [day, value] : values) {
        days.push_back(day);
        amounts.emplace_back(value);
    }
    (void)range;
    return ItemPipelineEvaluation::series(
        SeriesFrame(days, amounts, std::nullopt, ScalarKind::money(Currency::USD),
                    {SeriesFrame::Column::day, SeriesFrame::Column::value}));
}

TEST(NetWorthHistory, SamplesCarryTheLatestValueForward) {
    const ItemPipeline query = netWorthHistoryQuery(kToday, Currency::USD);
    // The query's timeframe must be a range, since the result is read without a check.
    const Days range = *query.timeframe.asRange();
    EXPECT_EQ(range.begin(), Day(2025, 3, 15));

    // One value on the first day is enough to fill all 52 weekly samples.
    const auto fromStart = netWorthHistoryPoints(query, seriesOf(range, {{range.begin(), 10}}));
    ASSERT_EQ(fromStart.size(), 52u);
    EXPECT_EQ(fromStart.front().slot, 0);
    EXPECT_EQ(fromStart.back().value, 10);

    // The 26th sample day is 26 weeks after the start.
    const auto fromMiddle =
        netWorthHistoryPoints(query, seriesOf(range, {{range.begin().addingDays(26 * 7), 5}}));
    ASSERT_FALSE(fromMiddle.empty());
    // Slots count from 0 and slot 0 is one week after the start, so week 26 is slot 25. Earlier
    // slots have no value to carry and are left out, which leaves 52 - 25 = 27 points.
    EXPECT_EQ(fromMiddle.front().slot, 25);
    EXPECT_EQ(fromMiddle.size(), 27u);

    const auto late =
        netWorthHistoryPoints(query, seriesOf(range, {{range.begin().addingDays(51 * 7), 5}}));
    // A value at week 51 can reach only slots 50 and 51.
    EXPECT_LE(late.size(), 2u);

    EXPECT_TRUE(netWorthHistoryPoints(query, ItemPipelineEvaluation::loading()).empty());
}

} // namespace
} // namespace tallyfern
