// Evaluation of item queries against a row source: every result shape, allocations, group order
// and series.

#include "Model/Pipelines/ItemPipeline.h"

#include "Model/Pipelines/PipelineTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::balanceRow;
using test::dec;
using test::entry;
using test::FixedSource;
using test::kDay;
using test::makeSnapshot;
using test::RowFields;
using Answer = ItemSnapshotProvider::Answer;
using Col = ItemPipelineColumn;
using KeysList = std::vector<std::vector<std::string>>;

// Builds a USD query with an empty filter. Left at their defaults, the other parameters mean no
// grouping, no aggregate and ascending key order, so a test spells out only what it is about.
ItemPipeline query(Timeframe timeframe, std::optional<ItemPipelineGroupBy> groupBy = std::nullopt,
                   std::optional<ItemAggregate> aggregate = std::nullopt,
                   GroupSort sort = GroupSort::key(), bool descending = false) {
    return ItemPipeline{.timeframe = timeframe,
                        .filter = {},
                        .groupBy = std::move(groupBy),
                        .groupSort = std::move(sort),
                        .groupSortDescending = descending,
                        .aggregate = aggregate,
                        .currency = Currency::USD};
}

// The same query fixed to the day `kDay`, the timeframe that gives items, scalars, buckets or
// allocations rather than a series.
ItemPipeline dayQuery(std::optional<ItemPipelineGroupBy> groupBy = std::nullopt,
                      std::optional<ItemAggregate> aggregate = std::nullopt,
                      GroupSort sort = GroupSort::key(), bool descending = false) {
    return query(Timeframe::day(kDay), std::move(groupBy), aggregate, std::move(sort), descending);
}

// Evaluates against a source that gives a point answer whatever timeframe the pipeline has.
// `resolved` is the day the source claims to answer for and may differ from the day the query asks
// about.
ItemPipelineEvaluation evaluateOn(const ItemPipeline& pipeline, const ItemSnapshotRows& rows,
                                  Day resolved = kDay) {
    FixedSource source{Answer::point(rows, resolved)};
    return pipeline.evaluate(source.provider());
}

// A row whose market value is `balance`, held as one share. The order of `tags` is kept as given.
ItemSnapshot tagged(std::string id, std::vector<std::string> tags, Decimal balance) {
    RowFields fields;
    fields.id = std::move(id);
    fields.tags = std::move(tags);
    fields.summary = test::summaryOf(Decimal(1), std::move(balance));
    return makeSnapshot(fields);
}

// A row without a summary: its market value is absent, while its share count still reads as 0. The
// tests use it to tell a missing value from a zero.
ItemSnapshot withoutValue(std::string id) {
    RowFields fields;
    fields.id = std::move(id);
    fields.subtype = ItemSubtype::stock;
    return makeSnapshot(fields);
}

// Keeps the order of the allocations, so comparing the result checks the group order as well as
// the keys.
KeysList keysOf(const std::vector<Allocation>& allocations) {
    KeysList keys;
    for (const auto& allocation : allocations) {
        keys.push_back(allocation.keys);
    }
    return keys;
}

// Gives an empty list for a result that is not buckets, so a wrong shape shows up as a mismatch
// against the expected keys instead of a null access.
KeysList keysOf(const ItemPipelineEvaluation& evaluation) {
    KeysList keys;
    if (const auto* point = evaluation.asPoint()) {
        if (const auto* buckets = point->result.asBuckets()) {
            for (const auto& bucket : *buckets) {
                keys.push_back(bucket.keys);
            }
        }
    }
    return keys;
}

// A range query needs an aggregate, so this one fails validation. Evaluation has to stop there:
// the call count stays 0 even though the source has an answer ready.
TEST(ItemPipelineEvaluation, AnInvalidQueryIsUnavailableWithoutAskingTheSource) {
    FixedSource source{Answer::point(ItemSnapshotRows{}, kDay)};
    const ItemPipeline rangeWithoutAggregate = query(Timeframe::year(2024));
    EXPECT_TRUE(rangeWithoutAggregate.evaluate(source.provider()).isUnavailable());
    EXPECT_EQ(source.calls, 0);
    // Unavailable does not count as settled, just as loading does not; a point answer does, even
    // one without rows.
    EXPECT_FALSE(ItemPipeline::isSettled(rangeWithoutAggregate.evaluate(source.provider())));
}

// Validation lets a reduction of a text column pass, so evaluation has to refuse it by itself, and
// must do so before it asks the source.
TEST(ItemPipelineEvaluation, AReductionOfATextColumnIsUnavailableWithoutAskingTheSource) {
    const ItemSnapshotRows rows = makeRows({balanceRow("a", ItemSubtype::cash, 3)});
    const Timeframe range = Timeframe::year(2025);
    // Six text columns, spread over the five reductions that take a column, so that the refusal
    // depends on the column and not on one particular reduction.
    const ItemAggregate reductions[] = {
        ItemAggregate::sum(Col::subtype),           ItemAggregate::min(Col::itemId),
        ItemAggregate::max(Col::currency),          ItemAggregate::average(Col::taxStatus),
        ItemAggregate::first(Col::paymentCategory), ItemAggregate::sum(Col::itemType)};
    for (const ItemAggregate& aggregate : reductions) {
        SCOPED_TRACE(std::string(caseName(aggregate.aggregateCase())) + " of " +
                     std::string(caseName(*aggregate.column())));
        // The first and third queries use the aggregate of the loop, on a day and on a range. The
        // second is the same in each round and covers a grouped sum of a text column, which would
        // otherwise give allocations.
        for (const ItemPipeline& pipeline :
             {dayQuery(std::nullopt, aggregate),
              dayQuery(ItemPipelineGroupBy::column(Col::subtype), ItemAggregate::sum(Col::itemId)),
              query(range, std::nullopt, aggregate)}) {
            EXPECT_TRUE(pipeline.validate().empty());
            // Both kinds of answer are on offer, so the refusal cannot come from an answer that
            // does not fit the timeframe.
            FixedSource point{Answer::point(rows, kDay)};
            FixedSource series{Answer::series({entry(kDay, rows)})};
            EXPECT_TRUE(pipeline.evaluate(point.provider()).isUnavailable());
            EXPECT_TRUE(pipeline.evaluate(series.provider()).isUnavailable());
            EXPECT_EQ(point.calls + series.calls, 0);
        }
    }
    // count reads no column and is evaluated as usual.
    EXPECT_EQ(evaluateOn(dayQuery(std::nullopt, ItemAggregate::count()), rows).scalar(),
              Decimal(1));
}

// Loading and unavailable answers come out of evaluation as they went in, and a point result
// carries the day that the source resolved.
TEST(ItemPipelineEvaluation, SourceStatesPassThroughAndTheResolvedDayIsKept) {
    FixedSource source{Answer::loading()};
    const ItemPipeline pipeline = dayQuery();
    const auto loading = pipeline.evaluate(source.provider());
    EXPECT_TRUE(loading.isLoading());
    // Reading the items of a loading result is allowed and gives an empty list, so callers need
    // `isLoading` to tell it from a day without rows.
    EXPECT_TRUE(loading.items().empty());
    EXPECT_FALSE(ItemPipeline::isSettled(loading));
    EXPECT_TRUE(pipeline.loadingOutput().isLoading());
    source.answer = Answer::unavailable();
    EXPECT_TRUE(pipeline.evaluate(source.provider()).isUnavailable());
    // Two evaluations asked twice. The call to `loadingOutput` in between takes no provider and
    // adds nothing to the list.
    ASSERT_EQ(source.asked.size(), 2u);
    EXPECT_EQ(source.asked[0], Timeframe::day(kDay));

    // The result reports the day named in the answer, 31 May 2025, and not the day of the query.
    // An answer without rows is still a settled point.
    const auto earlier = evaluateOn(pipeline, {}, Day(2025, 5, 31));
    ASSERT_NE(earlier.asPoint(), nullptr);
    EXPECT_EQ(earlier.asPoint()->resolvedDay, Day(2025, 5, 31));
    EXPECT_TRUE(ItemPipeline::isSettled(earlier));
    EXPECT_EQ(ItemPipelineEvaluation::loading().scalar(), std::nullopt);
}

// The shape follows from three choices. On a day, neither grouping nor aggregate gives items, an
// aggregate alone a scalar, a grouping alone buckets, and both together allocations. A range with
// an aggregate gives a series, grouped or not.
TEST(ItemPipelineEvaluation, EveryShapeOfTheTableEvaluates) {
    const ItemSnapshotRows rows = makeRows({tagged("a", {"t"}, 10), tagged("b", {}, 20)});
    const auto bySubtype = ItemPipelineGroupBy::column(Col::subtype);
    const auto byTags = ItemPipelineGroupBy::tags({"t"});
    const auto sum = ItemAggregate::sum(Col::marketValue);
    enum class Shape { items, scalar, buckets, allocations, series };
    struct Case {
        const char* name;
        ItemPipeline pipeline;
        Shape shape;
    };
    const Timeframe range = Timeframe::year(2025);
    const Case cases[] = {
        {"day: items", dayQuery(), Shape::items},
        {"day: sum", dayQuery(std::nullopt, sum), Shape::scalar},
        {"day: min", dayQuery(std::nullopt, ItemAggregate::min(Col::marketValue)), Shape::scalar},
        {"day: max", dayQuery(std::nullopt, ItemAggregate::max(Col::shares)), Shape::scalar},
        {"day: average", dayQuery(std::nullopt, ItemAggregate::average(Col::yearlyPaymentAmount)),
         Shape::scalar},
        {"day: first", dayQuery(std::nullopt, ItemAggregate::first(Col::marketValue)),
         Shape::scalar},
        {"day: count", dayQuery(std::nullopt, ItemAggregate::count()), Shape::scalar},
        {"day: buckets by column", dayQuery(bySubtype), Shape::buckets},
        {"day: buckets by tags", dayQuery(byTags), Shape::buckets},
        {"day: allocations by column", dayQuery(bySubtype, sum), Shape::allocations},
        {"day: allocations by tags", dayQuery(byTags, sum), Shape::allocations},
        {"range: series", query(range, std::nullopt, ItemAggregate::count()), Shape::series},
        {"range: series of max", query(range, std::nullopt, ItemAggregate::max(Col::marketValue)),
         Shape::series},
        {"range: grouped series", query(range, bySubtype, sum), Shape::series},
        {"range: series grouped by tags", query(range, byTags, sum), Shape::series},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source answers in the form that fits the timeframe, because evaluation follows the
        // form of the answer. The two days of the range answer both have rows, so the series
        // cannot be empty.
        FixedSource source{
            c.pipeline.timeframe.isDay()
                ? Answer::point(rows, kDay)
                : Answer::series({entry(Day(2025, 1, 5), rows), entry(Day(2025, 2, 5), rows)})};
        const ItemPipelineEvaluation evaluation = c.pipeline.evaluate(source.provider());
        ASSERT_TRUE(ItemPipeline::isSettled(evaluation));
        // A series is not a point, so these cases end here, before the point accessors are read.
        if (c.shape == Shape::series) {
            ASSERT_NE(evaluation.asSeries(), nullptr);
            EXPECT_FALSE(evaluation.asSeries()->days().empty());
            continue;
        }
        const auto* point = evaluation.asPoint();
        ASSERT_NE(point, nullptr);
        // Comparing each accessor with the expected shape checks both sides: the right one is set
        // and the other three are null.
        EXPECT_EQ(point->result.asItems() != nullptr, c.shape == Shape::items);
        EXPECT_EQ(point->result.asScalar() != nullptr, c.shape == Shape::scalar);
        EXPECT_EQ(point->result.asBuckets() != nullptr, c.shape == Shape::buckets);
        EXPECT_EQ(point->result.asAllocations() != nullptr, c.shape == Shape::allocations);
    }
}

// Evaluation branches on whether the source gave a point or a series, so a source that answers in
// the other form still gets a defined result.
TEST(ItemPipelineEvaluation, TheAnswersCaseDecidesNotTheTimeframes) {
    // A series answer for a query without an aggregate has no frame: unavailable.
    FixedSource series{Answer::series({entry(kDay, {})})};
    EXPECT_TRUE(dayQuery().evaluate(series.provider()).isUnavailable());
    // A point answer to a range query is a point.
    FixedSource point{Answer::point(makeRows({balanceRow("a", ItemSubtype::cash, 2)}), kDay)};
    // The range query would normally give a series. Handed a point with one row, it counts that
    // row and gives the scalar 1.
    const auto evaluation = query(Timeframe::year(2025), std::nullopt, ItemAggregate::count())
                                .evaluate(point.provider());
    EXPECT_EQ(evaluation.scalar(), Decimal(1));
}

// Items come out in the order of the source, with no sorting of their own, after the currency of
// the query and the filter have both been applied.
TEST(ItemPipelineEvaluation, ItemsAreTheFilteredRowsInSourceOrder) {
    const ItemSnapshotRows rows =
        makeRows({balanceRow("a", ItemSubtype::cash, 1),
                  balanceRow("x", ItemSubtype::cash, 1, Currency::EUR),
                  balanceRow("b", ItemSubtype::loan, 1), balanceRow("c", ItemSubtype::cash, 1)});
    ItemPipeline pipeline = dayQuery();
    // Two of the four rows remain. "x" is cash and passes this filter but is held in EUR while the
    // query is in USD; "b" is in USD but is a loan.
    pipeline.filter = ItemPipelineFilter(ItemPipelineFilter::Subtypes{{ItemSubtype::cash}});
    const ItemSnapshotRows items = evaluateOn(pipeline, rows).items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], rows[0]);
    EXPECT_EQ(items[1], rows[3]);
    // Without rows the result is still a point with an empty list, so no match can be told apart
    // from an unavailable answer.
    EXPECT_TRUE(evaluateOn(pipeline, {}).items().empty());
    EXPECT_NE(evaluateOn(pipeline, {}).asPoint(), nullptr);
}

// Rows without a value are skipped by the reductions and not taken as 0. With 10, nothing and 20,
// the average is 30 / 2 = 15 and not 30 / 3 = 10.
TEST(ItemPipelineEvaluation, ScalarsReduceThePresentValues) {
    const ItemSnapshotRows none;
    const ItemSnapshotRows three =
        makeRows({balanceRow("a", ItemSubtype::cash, 10), withoutValue("b"),
                  balanceRow("c", ItemSubtype::cash, 20)});
    struct Case {
        const char* name;
        ItemAggregate aggregate;
        const ItemSnapshotRows& rows;
        // Empty where there is nothing to reduce: min, max, average and first have no result
        // without values, whereas sum and count start from 0.
        std::optional<Decimal> value;
        ScalarKind kind;
    };
    // The kind stays the same when the value is missing, so min of no rows is still an amount in
    // USD without a number. Count carries a kind of its own, not tied to a currency.
    const ScalarKind usd = ScalarKind::money(Currency::USD);
    // In the last case the three rows hold 1, 0 and 1 shares, since a share count reads as 0
    // without a summary, and the sum is 2.
    const Case cases[] = {
        {"sum of no rows", ItemAggregate::sum(Col::marketValue), none, Decimal(0), usd},
        {"min of no rows", ItemAggregate::min(Col::marketValue), none, std::nullopt, usd},
        {"max of no rows", ItemAggregate::max(Col::marketValue), none, std::nullopt, usd},
        {"average of no rows", ItemAggregate::average(Col::marketValue), none, std::nullopt, usd},
        {"first of no rows", ItemAggregate::first(Col::marketValue), none, std::nullopt, usd},
        {"count of no rows", ItemAggregate::count(), none, Decimal(0), ScalarKind::count()},
        {"count counts rows without a value", ItemAggregate::count(), three, Decimal(3),
         ScalarKind::count()},
        {"sum adds present values", ItemAggregate::sum(Col::marketValue), three, Decimal(30), usd},
        {"average over present values", ItemAggregate::average(Col::marketValue), three,
         Decimal(15), usd},
        {"first present value", ItemAggregate::first(Col::marketValue), three, Decimal(10), usd},
        {"shares are 0 without summary", ItemAggregate::sum(Col::shares), three, Decimal(2), usd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto evaluation = evaluateOn(dayQuery(std::nullopt, c.aggregate), c.rows);
        const auto* scalar = evaluation.asPoint()->result.asScalar();
        ASSERT_NE(scalar, nullptr);
        EXPECT_EQ(scalar->value, c.value);
        EXPECT_EQ(scalar->kind, c.kind);
        EXPECT_EQ(evaluation.scalar(), c.value);
    }
}

// The percent of a group is its value divided by the total, and the rest left by rounding is added
// to the first group so that the percents sum to exactly 1.
TEST(ItemPipelineEvaluation, AllocationsAreBalancedToSumToOne) {
    // Grouping by item id puts each row in a group of its own, so the percents below are those of
    // the single rows.
    const auto allocate = [](std::vector<ItemSnapshot> rows) {
        return evaluateOn(dayQuery(ItemPipelineGroupBy::column(Col::itemId),
                                   ItemAggregate::sum(Col::marketValue)),
                          makeRows(std::move(rows)))
            .allocations();
    };
    const auto thirds =
        allocate({balanceRow("a", ItemSubtype::cash, 1), balanceRow("b", ItemSubtype::cash, 1),
                  balanceRow("c", ItemSubtype::cash, 1)});
    ASSERT_EQ(thirds.size(), 3u);
    // One third has no finite decimal form, so three of them fall short of 1. Cut to four digits
    // for illustration: 3 x 0.3333 = 0.9999, the missing 0.0001 goes to the first group, and the
    // percents are 0.3334, 0.3333 and 0.3333.
    const Decimal third = Decimal(1) / Decimal(3);
    EXPECT_EQ(thirds[0].percent, third + (Decimal(1) - third * Decimal(3)));
    EXPECT_EQ(thirds[1].percent, third);
    EXPECT_EQ(thirds[2].percent, third);
    EXPECT_EQ(thirds[0].percent + thirds[1].percent + thirds[2].percent, Decimal(1));

    // The total is 0, so there is nothing to divide by. The groups start at 0 and the whole rest
    // of 1 goes to the first one, which keeps the sum at 1 here too.
    const auto zeros =
        allocate({balanceRow("a", ItemSubtype::cash, 0), balanceRow("b", ItemSubtype::cash, 0)});
    EXPECT_EQ(zeros[0].percent, Decimal(1));
    EXPECT_EQ(zeros[1].percent, Decimal(0));

    // A debt counts negative: 150 and -50 total 100.
    const auto withDebt =
        allocate({balanceRow("a", ItemSubtype::cash, 150), balanceRow("b", ItemSubtype::loan, 50)});
    // An allocation lists its keys, value, row count and percent. Percents are not limited to the
    // range from 0 to 1: 150 / 100 is 1.5 and -50 / 100 is -0.5, and together they still give 1.
    EXPECT_EQ(withDebt[0], (Allocation{{"a"}, Decimal(150), 1, dec("1.5")}));
    EXPECT_EQ(withDebt[1], (Allocation{{"b"}, Decimal(-50), 1, dec("-0.5")}));
}

// The count of an allocation is the number of rows that contributed a value for the summed column,
// not the size of the group.
TEST(ItemPipelineEvaluation, AllocationCountsAreTheRowsThatHadAValue) {
    const ItemSnapshotRows rows =
        makeRows({balanceRow("a", ItemSubtype::cash, 4), withoutValue("b"), withoutValue("c")});
    // Groups by currency, whatever its name says, so the three rows fall into the single group
    // "USD".
    const auto byType = ItemPipelineGroupBy::column(Col::currency);
    const auto sum = evaluateOn(dayQuery(byType, ItemAggregate::sum(Col::marketValue)), rows);
    EXPECT_EQ(sum.allocations(), (std::vector<Allocation>{{{"USD"}, Decimal(4), 1, Decimal(1)}}));
    const auto shares = evaluateOn(dayQuery(byType, ItemAggregate::sum(Col::shares)), rows);
    // The same three rows count in full here, because a share count is present as 0 even for rows
    // without a summary.
    EXPECT_EQ(shares.allocations()[0].count, 3);
    // A group whose rows have no value allocates 0.
    const auto none = evaluateOn(dayQuery(ItemPipelineGroupBy::column(Col::itemId),
                                          ItemAggregate::sum(Col::marketValue)),
                                 rows)
                          .allocations();
    // Groups are formed before values are read, so "b" and "c" keep their places although they add
    // nothing to the total.
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[1], (Allocation{{"b"}, Decimal(0), 0, Decimal(0)}));
}

// Covers each group sort in both directions. The group of rows without a listed tag has empty keys
// and stands last in each case, even when the order is descending.
TEST(ItemPipelineEvaluation, GroupsFollowTheGroupSortAndUntaggedRowsComeLast) {
    // The sums per group are {a} 1, {d} 2, {a, b} 4, {c} 4, {b} 9 and 5 for the untagged row. By
    // value the untagged group would stand between 4 and 9, so its last place shows that it is
    // kept out of the sort.
    const ItemSnapshotRows rows =
        makeRows({tagged("1", {}, 5), tagged("2", {"a"}, 1), tagged("3", {"b"}, 9),
                  tagged("4", {"a", "b"}, 4), tagged("5", {"c"}, 4), tagged("6", {"d"}, 2)});
    const auto byTags = ItemPipelineGroupBy::tags({"a", "b", "c", "d"});
    const auto sum = ItemAggregate::sum(Col::marketValue);
    struct Case {
        const char* name;
        GroupSort sort;
        bool descending;
        // Left empty for the value sorts, which have no buckets to compare: a value sort without
        // an aggregate does not pass validation.
        KeysList buckets;
        KeysList allocations;
    };
    // In the explicit order b, a, the groups {a, b} and {b} both hold b, the first listed key, and
    // stand in key order between themselves. The unlisted c and d follow in key order, and
    // descending changes none of this. In the value sorts {a, b} and {c} tie at 4 and stay in
    // ascending key order in both directions.
    const Case cases[] = {
        {"key",
         GroupSort::key(),
         false,
         {{"a"}, {"a", "b"}, {"b"}, {"c"}, {"d"}, {}},
         {{"a"}, {"a", "b"}, {"b"}, {"c"}, {"d"}, {}}},
        {"key descending",
         GroupSort::key(),
         true,
         {{"d"}, {"c"}, {"b"}, {"a", "b"}, {"a"}, {}},
         {{"d"}, {"c"}, {"b"}, {"a", "b"}, {"a"}, {}}},
        {"explicit",
         GroupSort::explicitOrder({"b", "a"}),
         false,
         {{"a", "b"}, {"b"}, {"a"}, {"c"}, {"d"}, {}},
         {{"a", "b"}, {"b"}, {"a"}, {"c"}, {"d"}, {}}},
        {"explicit descending",
         GroupSort::explicitOrder({"b", "a"}),
         true,
         {{"a", "b"}, {"b"}, {"a"}, {"c"}, {"d"}, {}},
         {{"a", "b"}, {"b"}, {"a"}, {"c"}, {"d"}, {}}},
        {"value", GroupSort::value(), false, {}, {{"a"}, {"d"}, {"a", "b"}, {"c"}, {"b"}, {}}},
        {"value descending: equal values by key ascending",
         GroupSort::value(),
         true,
         {},
         {{"b"}, {"a", "b"}, {"c"}, {"d"}, {"a"}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only orders that need no value can be tested on buckets; allocations are tested for each
        // case.
        if (!c.sort.isValue()) {
            EXPECT_EQ(
                keysOf(evaluateOn(dayQuery(byTags, std::nullopt, c.sort, c.descending), rows)),
                c.buckets);
        }
        EXPECT_EQ(
            keysOf(evaluateOn(dayQuery(byTags, sum, c.sort, c.descending), rows).allocations()),
            c.allocations);
    }
}

TEST(ItemPipelineEvaluation, ExplicitAndKeyOrdersOverPlainBuckets) {
    const ItemSnapshotRows rows = makeRows({tagged("1", {"a"}, 1), tagged("2", {"b"}, 1),
                                            tagged("3", {"c"}, 1), tagged("4", {"d"}, 1)});
    const auto byTags = ItemPipelineGroupBy::tags({"a", "b", "c", "d"});
    // The expected order is the same in both rounds, because an explicit order is not reversed by
    // the descending flag. The unlisted c and d stay behind in key order.
    for (const bool descending : {false, true}) {
        EXPECT_EQ(keysOf(evaluateOn(dayQuery(byTags, std::nullopt,
                                             GroupSort::explicitOrder({"b", "a"}), descending),
                                    rows)),
                  (KeysList{{"b"}, {"a"}, {"c"}, {"d"}}));
    }
    // Keys compare element by element with a prefix first, so ascending would be {a}, {a, b}, {b}.
    // Descending reverses the whole of it, and {a} comes after {a, b}.
    const ItemSnapshotRows prefixes =
        makeRows({tagged("1", {"a"}, 1), tagged("2", {"a", "b"}, 1), tagged("3", {"b"}, 1)});
    EXPECT_EQ(keysOf(evaluateOn(dayQuery(ItemPipelineGroupBy::tags({"a", "b"}), std::nullopt,
                                         GroupSort::key(), true),
                                prefixes)),
              (KeysList{{"b"}, {"a", "b"}, {"a"}}));
}

// Each answered day is reduced on its own and gets one position, even a day without rows.
TEST(ItemPipelineEvaluation, UngroupedSeriesGiveOnePositionPerAnsweredDay) {
    const Day d1(2025, 1, 5);
    const Day d2(2025, 2, 5);
    const Day d3(2025, 3, 5);
    // The three days cover two rows, no rows, and a row in another currency. The EUR row of 9 on
    // the last day is dropped, so that day sums to 5 and not 14.
    const auto answer = Answer::series(
        {entry(d1, makeRows({balanceRow("a", ItemSubtype::cash, 3),
                             balanceRow("b", ItemSubtype::cash, 4)})),
         entry(d2, {}),
         entry(d3, makeRows({balanceRow("a", ItemSubtype::cash, 5),
                             balanceRow("e", ItemSubtype::cash, 9, Currency::EUR)}))});
    FixedSource source{answer};
    const Timeframe range = Timeframe::year(2025);
    const auto sum = query(range, std::nullopt, ItemAggregate::sum(Col::marketValue))
                         .evaluate(source.provider());
    ASSERT_NE(sum.asSeries(), nullptr);
    // Days and values run in parallel. An ungrouped frame has no group list, and its columns leave
    // the group out. The empty second day sums to 0.
    const SeriesFrame expectedSum({d1, d2, d3}, {Decimal(7), Decimal(0), Decimal(5)}, std::nullopt,
                                  ScalarKind::money(Currency::USD),
                                  {SeriesFrame::Column::day, SeriesFrame::Column::value});
    EXPECT_EQ(*sum.asSeries(), expectedSum);
    // The source is asked once for the range as a whole; which days appear in the series is up to
    // its answer.
    EXPECT_EQ(source.asked.back(), range);

    const auto max = query(range, std::nullopt, ItemAggregate::max(Col::marketValue))
                         .evaluate(source.provider());
    // For the empty day max has no value, and the position holds an empty one instead of being
    // left out, so the days stay aligned with those of the sum.
    EXPECT_EQ(max.seriesFrame()->values(),
              (std::vector<std::optional<Decimal>>{Decimal(4), std::nullopt, Decimal(5)}));
    const auto count =
        query(range, std::nullopt, ItemAggregate::count()).evaluate(source.provider());
    EXPECT_EQ(count.seriesFrame()->valueKind(), ScalarKind::count());

    // An answer without days gives a series without positions, which is a result and not
    // unavailable.
    FixedSource empty{Answer::series({})};
    const auto nothing =
        query(range, std::nullopt, ItemAggregate::count()).evaluate(empty.provider());
    ASSERT_NE(nothing.asSeries(), nullptr);
    EXPECT_TRUE(nothing.asSeries()->days().empty());
}

// Rows are grouped within each day, so a day has as many positions as it has groups. The second
// day has no rows and therefore no position at all, unlike in an ungrouped series, where it gets
// one.
TEST(ItemPipelineEvaluation, GroupedSeriesGiveOnePositionPerDayAndGroup) {
    const Day d1(2025, 1, 5);
    const Day d2(2025, 2, 5);
    const Day d3(2025, 3, 5);
    FixedSource source{Answer::series(
        {entry(d1,
               makeRows({tagged("1", {"b"}, 2), tagged("2", {}, 7), tagged("3", {"a", "b"}, 1)})),
         entry(d2, {}), entry(d3, makeRows({tagged("1", {"b"}, 3)}))})};
    // The group sort orders the groups within a day, while the days keep the order of the answer.
    const auto evaluation = query(Timeframe::year(2025), ItemPipelineGroupBy::tags({"a", "b"}),
                                  ItemAggregate::sum(Col::marketValue), GroupSort::value(), true)
                                .evaluate(source.provider());
    // On the first day descending values put b (2) before a+b (1), and the untagged group comes
    // last despite its 7. The keys of a group are joined with "+" into one label, and the untagged
    // group has an empty label.
    const SeriesFrame expected(
        {d1, d1, d1, d3}, {Decimal(2), Decimal(1), Decimal(7), Decimal(3)},
        std::vector<std::string>{"b", "a+b", "", "b"}, ScalarKind::money(Currency::USD),
        {SeriesFrame::Column::day, SeriesFrame::Column::value, SeriesFrame::Column::group});
    ASSERT_NE(evaluation.asSeries(), nullptr);
    EXPECT_EQ(*evaluation.asSeries(), expected);
}

} // namespace
} // namespace tallyfern
