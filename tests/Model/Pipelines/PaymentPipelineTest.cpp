// The payment query: validation through its item query, and the dated occurrences of the items'
// payments.

#include "Model/Pipelines/PaymentPipeline.h"

#include "Model/Pipelines/PipelineTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dec;
using test::FixedSource;
using test::kDay;
using test::kMonthlyOn15th;
using test::makeSnapshot;
using test::payment;
using test::RowSpec;
using Answer = ItemSnapshotProvider::Answer;
using Basis = Payment::Basis;

// Checked while compiling: if the type stops meeting the concept, the build breaks before any test
// runs.
static_assert(Pipeline<PaymentPipeline>);

// Both ends belong to the range, so it covers all 30 days of June.
const Days kJune(Day(2025, 6, 1), Day(2025, 6, 30));

// With its defaults this is a valid source for payments: a single day and no aggregate, which
// makes the item query return items. The two parameters are the parts the validation test needs to
// break. The designated initializers must stay in the order in which the fields are declared.
ItemPipeline itemsOfDay(std::optional<ItemAggregate> aggregate = std::nullopt,
                        Timeframe timeframe = Timeframe::day(kDay)) {
    return ItemPipeline{.timeframe = timeframe,
                        .filter = {},
                        .groupBy = std::nullopt,
                        .groupSort = GroupSort::key(),
                        .groupSortDescending = false,
                        .aggregate = aggregate,
                        .currency = Currency::USD};
}

// The subtype stays salary whatever category is passed, so the tests vary the category alone. An
// empty category makes the item contribute nothing, and the summary is needed only for payments
// priced per share.
ItemSnapshot payer(std::string id, std::vector<Payment> payments,
                   std::optional<PaymentCategory> category = PaymentCategory::income,
                   std::optional<ShareSummary> summary = std::nullopt) {
    RowSpec spec;
    spec.id = std::move(id);
    spec.subtype = ItemSubtype::salary;
    spec.payments = std::move(payments);
    spec.category = category;
    spec.summary = std::move(summary);
    return makeSnapshot(spec);
}

// The source answers with the rows as of kDay, while the range decides which payment dates are
// listed. The two are independent.
PaymentPipeline::Evaluation evaluate(const std::vector<ItemSnapshot>& rows, Days range = kJune) {
    FixedSource source(Answer::point(makeRows(rows), kDay));
    return PaymentPipeline{itemsOfDay(), range}.evaluate(source.provider());
}

// Writes one line per occurrence as "day amount item/payment", in the order received, so a single
// comparison covers dates, amounts, ids and sorting. An evaluation that is still loading gives an
// empty list.
std::vector<std::string> describe(const PaymentPipeline::Evaluation& evaluation) {
    std::vector<std::string> lines;
    for (const auto& occurrence : evaluation.allOccurrences()) {
        lines.push_back(occurrence.day.description() + " " + occurrence.amount.toString() + " " +
                        occurrence.itemId + "/" + occurrence.paymentId);
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(PaymentPipeline, ValidationPrefixesTheItemQuerysIssues) {
    // Breaks both conditions at once: a year instead of a day, and an aggregate that turns the
    // items into a figure.
    const auto issues = PaymentPipeline{itemsOfDay(ItemAggregate::sum(ItemPipelineColumn::shares),
                                                   Timeframe::year(2025)),
                                        kJune}
                            .validate();
    ASSERT_EQ(issues.size(), 2u);
    // The item query's issues are passed on with "from." in front of the code and "from: " in
    // front of the message, so the reader can tell which part of the query is wrong.
    EXPECT_EQ(issues[0].code, "from.itempipeline.notItemsShape.timeframeMustBeDay");
    EXPECT_EQ(issues[1].code, "from.itempipeline.notItemsShape.aggregateMustBeNil");
    EXPECT_EQ(issues[1].message, "from: ItemPipeline must produce .items: aggregate must be nil.");

    // Without an aggregate, a year is already invalid for the item query on its own. That issue
    // comes first, followed by the one about the shape; the aggregate issue disappears.
    const auto rangeOnly =
        PaymentPipeline{itemsOfDay(std::nullopt, Timeframe::year(2025)), kJune}.validate();
    ASSERT_EQ(rangeOnly.size(), 2u);
    EXPECT_EQ(rangeOnly[0].code, "from.itempipeline.range.requiresAggregate");
    EXPECT_EQ(rangeOnly[1].code, "from.itempipeline.notItemsShape.timeframeMustBeDay");

    // The extra parentheses around the braced queries are required, because the preprocessor would
    // otherwise split the macro argument at their commas.
    FixedSource source(Answer::point(makeRows({}), kDay));
    EXPECT_TRUE((PaymentPipeline{itemsOfDay(ItemAggregate::count()), kJune})
                    .evaluate(source.provider())
                    .isUnavailable());
    // An invalid query must be turned away before the source is asked for anything.
    EXPECT_EQ(source.calls, 0);
    EXPECT_TRUE((PaymentPipeline{itemsOfDay(), kJune}).validate().empty());
}

TEST(PaymentPipeline, NoItemsOrNoPaymentsIsUnavailableNotAnEmptyList) {
    EXPECT_TRUE(evaluate({}).isUnavailable());
    EXPECT_TRUE(evaluate({payer("a", {})}).isUnavailable());
    // This payment begins on 1 August, after the June range has ended, so it has no dates to list.
    const auto later =
        payer("a", {payment(kMonthlyOn15th, Basis::fixed, Decimal(5), Day(2025, 8, 1))});
    EXPECT_TRUE(evaluate({later}).isUnavailable());
    // An item without a category contributes nothing, even with payments in the range.
    EXPECT_TRUE(
        evaluate({payer("a", {payment(kMonthlyOn15th, Basis::fixed, Decimal(5))}, std::nullopt)})
            .isUnavailable());
    // Unavailable is not a settled result, so it must not be taken for a final, empty answer.
    EXPECT_FALSE(PaymentPipeline::isSettled(PaymentPipeline::Evaluation::unavailable()));
}

TEST(PaymentPipeline, AReversedRangeIsUnavailable) {
    const auto monthly = payer("a", {payment(kMonthlyOn15th, Basis::fixed, Decimal(5))});
    // Shows first that the same payment does give a result in June, so the reversed order of the
    // days is what makes the next call unavailable.
    EXPECT_TRUE(evaluate({monthly}).isSettled());
    EXPECT_TRUE(evaluate({monthly}, Days(Day(2025, 6, 30), Day(2025, 6, 1))).isUnavailable());
}

TEST(PaymentPipeline, SourceStatesPassThrough) {
    const PaymentPipeline pipeline{itemsOfDay(), kJune};
    FixedSource loading(Answer::loading());
    const auto evaluation = pipeline.evaluate(loading.provider());
    EXPECT_TRUE(evaluation.isLoading());
    // Asking for occurrences is allowed before there is a result and gives an empty list.
    EXPECT_TRUE(evaluation.allOccurrences().empty());
    EXPECT_FALSE(PaymentPipeline::isSettled(evaluation));
    EXPECT_TRUE(pipeline.loadingOutput().isLoading());
    FixedSource unavailable(Answer::unavailable());
    EXPECT_TRUE(pipeline.evaluate(unavailable.provider()).isUnavailable());
    // A series is not the answer a query for a single day expects, so it leads to unavailable.
    FixedSource series(Answer::series({test::entry(kDay, makeRows({payer("a", {})}))}));
    EXPECT_TRUE(pipeline.evaluate(series.provider()).isUnavailable());
}

TEST(PaymentPipeline, OccurrencesComeInDayOrderThenItemOrder) {
    // The rows are given out of date order on purpose, and the third one lists its payment on the
    // 15th before the one on the 2nd.
    const auto evaluation = evaluate(
        {payer("late",
               {payment("FREQ=MONTHLY;BYMONTHDAY=20", Basis::fixed, Decimal(3), {}, {}, "p1")}),
         payer("eur", {payment(kMonthlyOn15th, Basis::fixed, Decimal(9))}, PaymentCategory::income),
         payer("first",
               {payment(kMonthlyOn15th, Basis::fixed, Decimal(1), {}, {}, "p2"),
                payment("FREQ=MONTHLY;BYMONTHDAY=2", Basis::fixed, Decimal(2), {}, {}, "p3")},
               PaymentCategory::expense)});
    ASSERT_TRUE(evaluation.isSettled());
    // Days come first: p3 on the 2nd leads although its item is last. On the 15th two payments
    // meet, and "eur" precedes "first" because its row comes earlier in the input.
    EXPECT_EQ(describe(evaluation), (Lines{"2025-06-02 2 first/p3", "2025-06-15 9 eur/pay",
                                           "2025-06-15 1 first/p2", "2025-06-20 3 late/p1"}));
    // The category is taken from the paying item, here the one row marked as an expense.
    EXPECT_EQ(evaluation.allOccurrences()[0].paymentCategory, PaymentCategory::expense);
}

TEST(PaymentPipeline, SharesAndRangeEndsPriceAndLimitTheOccurrences) {
    // Priced per share: the amount is multiplied by the units held, so 0.25 x 10 = 2.5.
    const Payment perShare = payment(kMonthlyOn15th, Basis::shares, dec("0.25"));
    EXPECT_EQ(describe(evaluate({payer("held", {perShare}, PaymentCategory::reinvestment,
                                       test::summaryOf(Decimal(10), Decimal(100)))})),
              (Lines{"2025-06-15 2.5 held/pay"}));
    // Without a summary the units count as zero, so the amount is 0. The date is still listed, and
    // the result is settled rather than unavailable.
    EXPECT_EQ(describe(evaluate({payer("none", {perShare}, PaymentCategory::reinvestment)})),
              (Lines{"2025-06-15 0 none/pay"}))
        << "zero amounts stay in the list";

    // Begin and end both count, so a daily payment from the 10th to the 12th occurs three times.
    const Payment daily =
        payment("d", Basis::fixed, Decimal(1), Day(2025, 6, 10), Day(2025, 6, 12));
    EXPECT_EQ(describe(evaluate({payer("a", {daily})})),
              (Lines{"2025-06-10 1 a/pay", "2025-06-11 1 a/pay", "2025-06-12 1 a/pay"}));
    // The payment's own days and the queried range are intersected, so a range of one day leaves a
    // single occurrence.
    const Day single(2025, 6, 11);
    EXPECT_EQ(describe(evaluate({payer("a", {daily})}, Days(single, single))),
              (Lines{"2025-06-11 1 a/pay"}));
    // With no begin or end of its own, a daily payment is limited by the queried range, whose two
    // ends both count.
    EXPECT_EQ(describe(evaluate({payer("a", {payment("d", Basis::fixed, Decimal(1))})},
                                Days(Day(2025, 6, 29), Day(2025, 6, 30)))),
              (Lines{"2025-06-29 1 a/pay", "2025-06-30 1 a/pay"}));

    // A payment with the "o" schedule occurs once, on its begin day.
    EXPECT_EQ(describe(evaluate(
                  {payer("once", {payment("o", Basis::fixed, Decimal(7), Day(2025, 6, 3))})})),
              (Lines{"2025-06-03 7 once/pay"}));
    // With the begin day in July, June holds nothing, and that is reported as unavailable.
    EXPECT_TRUE(evaluate({payer("once", {payment("o", Basis::fixed, Decimal(7), Day(2025, 7, 3))})})
                    .isUnavailable());
}

TEST(PaymentPipeline, AStoredPaymentThatBreaksTheRulesYieldsNothingElseIsUnaffected) {
    // Assembles the stored form by hand to get a payment on the "p" basis that has no begin or end
    // day.
    Value stored = Value::dictionary();
    stored.set("id", Value::string("broken"));
    stored.set("o", Value::string("d"));
    stored.set("bs", Value::string("p"));
    stored.set("a", Value::string("30"));
    // Decoding accepts the record; the payment is left out later, during evaluation.
    const Payment periodWithoutDays = decodeFromValue<Payment>(stored);
    // The broken payment is daily, so if it counted it would add lines throughout June. The other
    // payment of the same item must still come through.
    EXPECT_EQ(describe(evaluate({payer(
                  "a", {periodWithoutDays, payment(kMonthlyOn15th, Basis::fixed, Decimal(4))})})),
              (Lines{"2025-06-15 4 a/pay"}));
}

TEST(PaymentPipeline, EqualQueriesHashAlike) {
    const PaymentPipeline a{itemsOfDay(), kJune};
    const PaymentPipeline b{itemsOfDay(), Days(Day(2025, 6, 1), Day(2025, 6, 30))};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<PaymentPipeline>{}(a), std::hash<PaymentPipeline>{}(b));
    // Moving the end by a single day is enough to make the queries differ.
    EXPECT_NE(a, (PaymentPipeline{itemsOfDay(), Days(Day(2025, 6, 1), Day(2025, 7, 1))}));
    // 1.50 and 1.5 are the same number, so the occurrences are equal. Equal objects must hash
    // alike, which means the hash may not depend on trailing zeros.
    const PaymentOccurrence occurrence{kDay, dec("1.50"), "i", PaymentCategory::income, "p"};
    const PaymentOccurrence same{kDay, dec("1.5"), "i", PaymentCategory::income, "p"};
    EXPECT_EQ(occurrence, same);
    EXPECT_EQ(std::hash<PaymentOccurrence>{}(occurrence), std::hash<PaymentOccurrence>{}(same));
}

} // namespace
} // namespace tallyfern
