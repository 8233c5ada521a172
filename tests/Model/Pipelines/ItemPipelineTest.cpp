// The item query as a value (validation, equality, hashing) and its per-row operations.

#include "Model/Pipelines/ItemPipeline.h"

#include "Model/Pipelines/PipelineTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::balanceRow;
using test::dec;
using test::kDay;
using test::makeSnapshot;
using test::RowFields;
using F = ItemPipelineFilter;
using Col = ItemPipelineColumn;
using Num = ItemPipelineNumericColumn;

// Breaks the build, rather than a test, when `ItemPipeline` no longer meets the `Pipeline`
// concept.
static_assert(Pipeline<ItemPipeline>);

// One frame for each side of the distinction that validation makes: a single day, or a range,
// which needs an aggregate.
const Timeframe kDayFrame = Timeframe::day(kDay);
const Timeframe kRangeFrame = Timeframe::year(2025);

// Builds a USD query with an empty filter and ascending groups. Grouping and aggregate have no
// defaults here, so each case shows the pair that decides its validity.
ItemPipeline query(Timeframe timeframe, std::optional<ItemPipelineGroupBy> groupBy,
                   std::optional<ItemAggregate> aggregate, GroupSort sort = GroupSort::key()) {
    return ItemPipeline{.timeframe = timeframe,
                        .filter = {},
                        .groupBy = std::move(groupBy),
                        .groupSort = std::move(sort),
                        .groupSortDescending = false,
                        .aggregate = aggregate,
                        .currency = Currency::USD};
}

// Keeps the order and any repeats, so comparing the result also catches an extra issue or a
// changed order.
std::vector<std::string> codes(const std::vector<ValidationIssue>& issues) {
    std::vector<std::string> result;
    for (const auto& issue : issues) {
        result.push_back(issue.code);
    }
    return result;
}

using Codes = std::vector<std::string>;

// Validation looks at the combination of timeframe, grouping, aggregate and group sort and reports
// the issues it finds together, not just the first.
TEST(ItemPipelineValidation, ReportsTheShapesThatCannotBeEvaluated) {
    const auto byCurrency = ItemPipelineGroupBy::column(Col::currency);
    const auto bySubtype = ItemPipelineGroupBy::column(Col::subtype);
    struct Case {
        const char* name;
        ItemPipeline pipeline;
        // The complete list in the order of reporting; an empty list means that the query is
        // valid.
        Codes issues;
    };
    // A value sort needs some aggregate to sort by, not specifically a sum: grouped by currency
    // with a count and sorted by value, the query gets the non-sum issue alone. A range without an
    // aggregate that is sorted by value lacks it for two reasons and gets both issues, the range
    // first.
    const Case cases[] = {
        {"items of a day", query(kDayFrame, std::nullopt, std::nullopt), {}},
        {"a scalar of any aggregate",
         query(kDayFrame, std::nullopt, ItemAggregate::average(Col::shares)),
         {}},
        {"buckets", query(kDayFrame, bySubtype, std::nullopt), {}},
        {"allocations", query(kDayFrame, bySubtype, ItemAggregate::sum(Col::marketValue)), {}},
        {"allocations sorted by value",
         query(kDayFrame, bySubtype, ItemAggregate::sum(Col::marketValue), GroupSort::value()),
         {}},
        {"a series", query(kRangeFrame, std::nullopt, ItemAggregate::max(Col::marketValue)), {}},
        {"a grouped series",
         query(kRangeFrame, bySubtype, ItemAggregate::sum(Col::marketValue)),
         {}},
        {"a range without aggregate, sorted by value",
         query(kRangeFrame, std::nullopt, std::nullopt, GroupSort::value()),
         {"itempipeline.range.requiresAggregate",
          "itempipeline.groupSort.value.requiresAggregate"}},
        {"groups with a non-sum aggregate alone, even sorted by value",
         query(kDayFrame, byCurrency, ItemAggregate::count(), GroupSort::value()),
         {"itempipeline.groupBy.nonSumAggregateUnsupported"}},
        {"a grouped series with a non-sum aggregate",
         query(kRangeFrame, byCurrency, ItemAggregate::min(Col::shares)),
         {"itempipeline.groupBy.nonSumAggregateUnsupported"}},
        {"buckets sorted by value",
         query(kDayFrame, bySubtype, std::nullopt, GroupSort::value()),
         {"itempipeline.groupSort.value.requiresAggregate"}},
        {"a reduction of a text column passes; its evaluation answers",
         query(kDayFrame, std::nullopt, ItemAggregate::sum(Col::subtype)),
         {}},
        {"a text column grouped by a non-sum is the non-sum issue alone",
         query(kDayFrame, byCurrency, ItemAggregate::first(Col::itemId)),
         {"itempipeline.groupBy.nonSumAggregateUnsupported"}},
        {"a count reads no column", query(kDayFrame, std::nullopt, ItemAggregate::count()), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codes(c.pipeline.validate()), c.issues);
    }
}

// The texts are compared word for word, including their own notation for columns and missing
// values, so a change of wording has to be made here as well.
TEST(ItemPipelineValidation, MessagesAreTheSystemsOwnTexts) {
    const auto issues =
        query(kRangeFrame, std::nullopt, std::nullopt, GroupSort::value()).validate();
    // Stops the test before the indexing below if an issue is missing.
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].message,
              "ItemPipeline.range requires an aggregate in v1 (item-shaped series not produced).");
    EXPECT_EQ(issues[1].message, "GroupSort.value requires aggregate != nil.");
    // The message ends with the aggregate that was found. A count stands alone because it has no
    // column; the others name their column in parentheses.
    EXPECT_EQ(query(kDayFrame, ItemPipelineGroupBy::column(Col::currency), ItemAggregate::count())
                  .validate()[0]
                  .message,
              "v1: groupBy + non-sum aggregate is unsupported (Allocation lacks ScalarKind). Got "
              "count.");
    EXPECT_EQ(
        query(kDayFrame, ItemPipelineGroupBy::tags({"a"}), ItemAggregate::max(Col::marketValue))
            .validate()[0]
            .message,
        "v1: groupBy + non-sum aggregate is unsupported (Allocation lacks ScalarKind). Got "
        "max(ItemPipeline.Column.marketValue).");
    EXPECT_EQ(query(kDayFrame, ItemPipelineGroupBy::column(Col::currency),
                    ItemAggregate::first(Col::itemId))
                  .validate()[0]
                  .message,
              "v1: groupBy + non-sum aggregate is unsupported (Allocation lacks ScalarKind). Got "
              "first(ItemPipeline.Column.itemId).");
}

// A stricter check than `validate`, for uses that need plain items. A sum over a range is a valid
// query, yet it is refused here because it gives a series. Obstacles are listed in a fixed order:
// timeframe, grouping, aggregate.
TEST(ItemPipelineValidation, ItemsShapeListsEveryObstacleInOrder) {
    EXPECT_EQ(
        codes(
            query(kRangeFrame, std::nullopt, ItemAggregate::sum(Col::shares)).validateItemsShape()),
        (Codes{"itempipeline.notItemsShape.timeframeMustBeDay",
               "itempipeline.notItemsShape.aggregateMustBeNil"}));
    // A grouping by an empty list of tags still counts as a grouping; the check asks whether one
    // is set, not whether it would split the rows.
    EXPECT_EQ(codes(query(kDayFrame, ItemPipelineGroupBy::tags({}), ItemAggregate::count())
                        .validateItemsShape()),
              (Codes{"itempipeline.notItemsShape.groupByMustBeNil",
                     "itempipeline.notItemsShape.aggregateMustBeNil"}));
    const auto messages = query(kRangeFrame, ItemPipelineGroupBy::tags({}), ItemAggregate::count())
                              .validateItemsShape();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, "ItemPipeline must produce .items: timeframe must be .day (got "
                                   ".range, which yields a series).");
    EXPECT_EQ(messages[1].message, "ItemPipeline must produce .items: groupBy must be nil.");
    EXPECT_EQ(messages[2].message, "ItemPipeline must produce .items: aggregate must be nil.");
    EXPECT_TRUE(query(kDayFrame, std::nullopt, std::nullopt).validateItemsShape().empty());
}

// Equality ignores the order within the set of a predicate but keeps the order of the predicates,
// and the hash has to follow the same rule or equal queries would be lost in hashed containers.
TEST(ItemPipeline, EqualQueriesHashAlikeWhateverTheOrderOfTheirSets) {
    ItemPipeline a = query(kDayFrame, std::nullopt, ItemAggregate::sum(Col::marketValue));
    ItemPipeline b = a;
    a.filter = F(F::ItemIds{{"x", "y", "z"}})
                   .adding(F::Subtypes{{ItemSubtype::stock, ItemSubtype::cash}})
                   .adding(F::Compare{Num::marketValue, ComparisonOp::gte, Decimal(100)});
    // The same predicates as above with their set members in another order. The limit is written
    // 100.0 instead of 100, so decimals have to compare and hash by value and not by their digits.
    b.filter = F(F::ItemIds{{"z", "x", "y"}})
                   .adding(F::Subtypes{{ItemSubtype::cash, ItemSubtype::stock}})
                   .adding(F::Compare{Num::marketValue, ComparisonOp::gte, dec("100.0")});
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<ItemPipeline>{}(a), std::hash<ItemPipeline>{}(b));

    // The order of predicates matters.
    ItemPipeline reordered = a;
    // The same three predicates with the comparison moved to the front, which is enough to make
    // the queries differ.
    reordered.filter = F(F::Compare{Num::marketValue, ComparisonOp::gte, Decimal(100)})
                           .adding(F::ItemIds{{"x", "y", "z"}})
                           .adding(F::Subtypes{{ItemSubtype::stock, ItemSubtype::cash}});
    EXPECT_NE(a, reordered);

    // Changes one field on a copy of `a` and tells whether the copy differs; `a` itself stays as
    // it is for the next check. The calls below cover the six fields besides the filter, so a
    // field left out of the comparison would show.
    const auto differsIn = [&](auto change) {
        ItemPipeline other = a;
        change(other);
        return other != a;
    };
    EXPECT_TRUE(differsIn([](ItemPipeline& p) { p.timeframe = Timeframe::day(kDay.next()); }));
    EXPECT_TRUE(differsIn([](ItemPipeline& p) {
        p.groupBy = ItemPipelineGroupBy::tags({"a", "b"});
    }));
    EXPECT_TRUE(differsIn([](ItemPipeline& p) { p.groupSort = GroupSort::explicitOrder({"a"}); }));
    EXPECT_TRUE(differsIn([](ItemPipeline& p) { p.groupSortDescending = true; }));
    EXPECT_TRUE(differsIn([](ItemPipeline& p) { p.aggregate = ItemAggregate::sum(Col::shares); }));
    EXPECT_TRUE(differsIn([](ItemPipeline& p) { p.currency = Currency::EUR; }));
    // The order of the listed tags is part of the value, since it also sets the order of the keys
    // in each bucket.
    EXPECT_NE(ItemPipelineGroupBy::tags({"a", "b"}), ItemPipelineGroupBy::tags({"b", "a"}));
}

// Calls `matches` directly with one predicate and one row, so the currency of the query, which
// `filterRows` applies as well, plays no part.
TEST(ItemPipelineRows, PredicatesTestOneRowEach) {
    RowFields fields;
    fields.id = "acc";
    fields.subtype = ItemSubtype::savings;
    fields.taxStatus = AccountTaxStatus::taxAdvantaged;
    fields.summary = test::summaryOf(Decimal(1), dec("100.00"));
    const ItemSnapshot account = makeSnapshot(fields);
    // The second row has no summary and so no market value, but it does have a payment category;
    // with the account it is the other way round.
    RowFields holdingFields;
    holdingFields.subtype = ItemSubtype::stock;
    holdingFields.category = PaymentCategory::reinvestment;
    const ItemSnapshot noValue = makeSnapshot(holdingFields);
    struct Case {
        const char* name;
        F::Predicate predicate;
        // Refers to one of the two rows above, which have to outlive the table.
        const ItemSnapshot& row;
        bool passes;
    };
    // An empty set sets no condition, so even a row without a category passes it, while a set with
    // members fails such a row. A comparison with an absent market value fails for each operator
    // tried, even for "not equal". Shares and yearly payments read as 0 when there is nothing to
    // sum, so they can be compared.
    const Case cases[] = {
        {"empty id set passes", F::ItemIds{}, account, true},
        {"id in the set", F::ItemIds{{"acc", "zz"}}, account, true},
        {"id not in the set", F::ItemIds{{"zz"}}, account, false},
        {"item type of the subtype", F::ItemTypes{{ItemType::balance}}, account, true},
        {"another item type", F::ItemTypes{{ItemType::asset}}, account, false},
        {"subtype", F::Subtypes{{ItemSubtype::savings}}, account, true},
        {"tax status", F::TaxStatuses{{AccountTaxStatus::standardDefault}}, account, false},
        {"currency", F::Currencies{{Currency::USD}}, account, true},
        {"empty category set passes a row without one", F::PaymentCategories{}, account, true},
        {"a category set fails a row without one",
         F::PaymentCategories{{PaymentCategory::income, PaymentCategory::expense}}, account, false},
        {"a category in the set", F::PaymentCategories{{PaymentCategory::reinvestment}}, noValue,
         true},
        {"gte 100 keeps 100.00", F::Compare{Num::marketValue, ComparisonOp::gte, Decimal(100)},
         account, true},
        {"lt 100 drops 100.00", F::Compare{Num::marketValue, ComparisonOp::lt, Decimal(100)},
         account, false},
        {"eq compares by value", F::Compare{Num::marketValue, ComparisonOp::eq, dec("100.0")},
         account, true},
        {"neq fails a row without a market value",
         F::Compare{Num::marketValue, ComparisonOp::neq, Decimal(5)}, noValue, false},
        {"lte fails a row without a market value",
         F::Compare{Num::marketValue, ComparisonOp::lte, Decimal(5)}, noValue, false},
        {"shares are 0 without a summary", F::Compare{Num::shares, ComparisonOp::eq, Decimal(0)},
         noValue, true},
        {"no payments pay 0 a year",
         F::Compare{Num::yearlyPaymentAmount, ComparisonOp::eq, Decimal(0)}, noValue, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matches(c.predicate, c.row), c.passes);
    }
}

// The currency of the query acts as a filter of its own, applied in addition to the listed
// predicates, and the remaining rows keep their order.
TEST(ItemPipelineRows, FilterDropsOtherCurrenciesFirstAndKeepsOrder) {
    const ItemSnapshotRows rows =
        makeRows({balanceRow("a", ItemSubtype::cash, 1),
                  balanceRow("eur", ItemSubtype::cash, 2, Currency::EUR),
                  balanceRow("b", ItemSubtype::savings, 3), balanceRow("c", ItemSubtype::cash, 4)});
    ItemPipeline pipeline = query(kDayFrame, std::nullopt, std::nullopt);
    // The filter is empty, yet the EUR row is dropped because the query is in USD; a, b and c
    // remain.
    const ItemSnapshotRows all = pipeline.filterRows(rows);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], rows[0]) << "rows are shared, not copied";
    EXPECT_EQ(all[2]->itemId(), "c");
    // A filter that names EUR still cannot bring back a row of another currency than the query's.
    pipeline.filter = F(F::Currencies{{Currency::EUR}});
    EXPECT_TRUE(pipeline.filterRows(rows).empty());
    // Leaves a and c. The EUR row is cash too, but it is dropped for its currency, and b is a
    // savings row.
    pipeline.filter = F(F::Subtypes{{ItemSubtype::cash}});
    EXPECT_EQ(pipeline.filterRows(rows).size(), 2u);
}

// Key texts name the groups, so they have to be stable: enumerations give their stored codes, and
// decimals are written without trailing zeros, 2.50 as "2.5".
TEST(ItemPipelineRows, KeyTextsAreStoredCodesAndPlainDecimals) {
    RowFields fields;
    fields.id = "id-1";
    fields.subtype = ItemSubtype::contribution;
    fields.taxStatus = AccountTaxStatus::taxAdvantaged;
    fields.currency = Currency::GBP;
    fields.summary = test::summaryOf(dec("2.50"), dec("-1234.5"));
    fields.category = PaymentCategory::contribution;
    const ItemSnapshot row = makeSnapshot(fields);
    EXPECT_EQ(keyText(Col::itemId, row), "id-1");
    // The item type is not set on the row; it follows from the subtype, here a contribution.
    EXPECT_EQ(keyText(Col::itemType, row), "xfr");
    EXPECT_EQ(keyText(Col::subtype, row), std::string(code(ItemSubtype::contribution)));
    EXPECT_EQ(keyText(Col::taxStatus, row), "txF");
    EXPECT_EQ(keyText(Col::currency, row), "GBP");
    EXPECT_EQ(keyText(Col::paymentCategory, row), "ctrb");
    EXPECT_EQ(keyText(Col::shares, row), "2.5");
    // A row without payments has a yearly amount of 0 and so a key, unlike a missing market value,
    // which has none.
    EXPECT_EQ(keyText(Col::yearlyPaymentAmount, row), "0");
    EXPECT_EQ(keyText(Col::itemType, balanceRow("p", ItemSubtype::property, 1)), "set");
    // The balance of a loan is given as a positive 1234.50 but counts as a debt, so the key shows
    // the negative market value.
    EXPECT_EQ(keyText(Col::marketValue, balanceRow("l", ItemSubtype::loan, dec("1234.50"))),
              "-1234.5");
    // With neither summary nor category there is no key text. It is left to the bucketing to name
    // the group of such rows.
    RowFields bare;
    bare.subtype = ItemSubtype::stock;
    EXPECT_EQ(keyText(Col::paymentCategory, makeSnapshot(bare)), std::nullopt);
    EXPECT_EQ(keyText(Col::marketValue, makeSnapshot(bare)), std::nullopt);
}

// Lists the keys of the buckets in their order, so that a comparison also checks the order in
// which they were formed.
std::vector<std::vector<std::string>>
bucketKeys(const std::vector<Bucket<ItemSnapshotRef>>& buckets) {
    std::vector<std::vector<std::string>> keys;
    for (const auto& bucket : buckets) {
        keys.push_back(bucket.keys);
    }
    return keys;
}

// Bucketing does not sort; a bucket takes its place when its first row appears. Sorting the groups
// is a separate step of the evaluation.
TEST(ItemPipelineRows, BucketsByColumnFormInOrderOfFirstAppearance) {
    RowFields uncategorised;
    uncategorised.id = "u";
    RowFields income;
    income.category = PaymentCategory::income;
    income.id = "i1";
    RowFields income2 = income;
    income2.id = "i2";
    // The row without a category stands between the two income rows, so the test shows that a
    // later row joins the bucket already there and does not open a second one.
    const ItemSnapshotRows rows =
        makeRows({makeSnapshot(income), makeSnapshot(uncategorised), makeSnapshot(income2)});
    const auto buckets = bucketRows(rows, ItemPipelineGroupBy::column(Col::paymentCategory));
    // Rows without a key text are gathered under the key "nil" instead of being dropped.
    EXPECT_EQ(bucketKeys(buckets), (std::vector<std::vector<std::string>>{{"inc"}, {"nil"}}));
    ASSERT_EQ(buckets[0].rows.size(), 2u);
    EXPECT_EQ(buckets[0].rows[1], rows[2]) << "buckets share the source's rows";

    RowFields bare;
    bare.subtype = ItemSubtype::stock;
    // 5.0 and 5 both give the key text "5" and share a bucket, though another row stands between
    // them. The stock row has no market value and goes to "nil".
    const ItemSnapshotRows values =
        makeRows({balanceRow("a", ItemSubtype::cash, dec("5.0")), makeSnapshot(bare),
                  balanceRow("b", ItemSubtype::cash, 5), balanceRow("c", ItemSubtype::cash, 6)});
    EXPECT_EQ(bucketKeys(bucketRows(values, ItemPipelineGroupBy::column(Col::marketValue))),
              (std::vector<std::vector<std::string>>{{"5"}, {"nil"}, {"6"}}));
}

// The key of a row is made of the listed tags it carries, taken in the order of the list and not
// in that of the row. Other tags are ignored.
TEST(ItemPipelineRows, BucketsByTagsGroupRowsByAllTheListedTagsTheyCarry) {
    const auto tagged = [](std::string id, std::vector<std::string> tags) {
        RowFields fields;
        fields.id = std::move(id);
        fields.tags = std::move(tags);
        return makeSnapshot(fields);
    };
    // For the list A, B the rows "ba" and "ab" both get the key {A, B}, whatever the order or
    // repetition of their own tags. "a" gets {A}. "c" carries just an unlisted tag and shares the
    // empty key with "none", which gives buckets of 2, 1 and 2 rows.
    const ItemSnapshotRows rows =
        makeRows({tagged("ba", {"B", "A"}), tagged("a", {"A"}), tagged("c", {"C"}),
                  tagged("ab", {"A", "B", "A"}), tagged("none", {})});
    const auto buckets = bucketRows(rows, ItemPipelineGroupBy::tags({"A", "B"}));
    EXPECT_EQ(bucketKeys(buckets), (std::vector<std::vector<std::string>>{{"A", "B"}, {"A"}, {}}));
    EXPECT_EQ(buckets[0].rows.size(), 2u);
    EXPECT_EQ(buckets[2].rows.size(), 2u);
    // A tag listed twice is taken twice.
    EXPECT_EQ(bucketKeys(bucketRows(rows, ItemPipelineGroupBy::tags({"A", "A"})))[0],
              (std::vector<std::string>{"A", "A"}));
}

} // namespace
} // namespace tallyfern
