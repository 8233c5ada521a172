#include "Model/Projection/ProjectionPipeline.h"
#include "Model/Pipelines/Pipeline.h"
#include "Model/Projection/ProjectionMetric.h"
#include "ProjectionTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;
using PC = PaymentCategory;

static_assert(Pipeline<ProjectionPipeline>);

const Day kToday = Day(2025, 1, 1);

ItemPipeline itemsOfToday(std::optional<ItemPipelineGroupBy> groupBy = std::nullopt) {
    return ItemPipeline{.timeframe = Timeframe::day(kToday),
                        .filter = {},
                        .groupBy = std::move(groupBy),
                        .groupSort = GroupSort::key(),
                        .groupSortDescending = false,
                        .aggregate = std::nullopt,
                        .currency = Currency::USD};
}

ProjectionPipeline projection(std::int64_t months,
                              std::optional<TaxProfile> taxProfile = std::nullopt,
                              std::optional<ItemPipelineGroupBy> groupBy = std::nullopt) {
    return ProjectionPipeline{.from = itemsOfToday(std::move(groupBy)),
                              .begin = kToday,
                              .months = months,
                              .taxProfile = std::move(taxProfile),
                              .profile = std::nullopt};
}

// A row source that answers today with the given rows and counts how often it was asked.
struct Rows {
    ItemSnapshotRows rows;
    int asked = 0;

    [[nodiscard]] ItemSnapshotProvider provider() {
        return ItemSnapshotProvider([this](const Timeframe&) {
            ++asked;
            return ItemSnapshotProvider::Answer::point(rows, kToday);
        });
    }
};

Rows rowsOf(const std::vector<TestItem>& items) {
    Rows rows;
    for (const TestItem& item : items) {
        rows.rows.push_back(item.row());
    }
    return rows;
}

TestItem salary(int amount) {
    return TestItem("salary", ItemSubtype::salary, PC::income, {monthlyOn(1, Decimal(amount))});
}

TestItem expense(int amount) {
    return TestItem("rent", ItemSubtype::expense, PC::expense, {monthlyOn(3, Decimal(amount))});
}

std::vector<std::string> groupsOf(const SeriesFrame& frame) {
    return frame.groups().value_or(std::vector<std::string>{});
}

TEST(ProjectionPipeline, MonthsMustBePositive) {
    const ProjectionPipeline pipeline = projection(0);
    const auto issues = pipeline.validate();
    ASSERT_EQ(issues.size(), 1U);
    EXPECT_EQ(issues[0].code, "projectionpipeline.months.positive");
    EXPECT_EQ(issues[0].message, "ProjectionPipeline requires months > 0, got 0.");
    EXPECT_EQ(projection(-3).validate()[0].message,
              "ProjectionPipeline requires months > 0, got -3.");

    Rows rows = rowsOf({salary(4000)});
    EXPECT_TRUE(pipeline.evaluate(rows.provider()).isUnavailable());
    EXPECT_EQ(rows.asked, 0);
}

TEST(ProjectionPipeline, NestedIssuesArePrefixedWithFrom) {
    const ProjectionPipeline pipeline =
        projection(12, std::nullopt, ItemPipelineGroupBy::column(ItemPipelineColumn::subtype));
    const auto issues = pipeline.validate();
    ASSERT_EQ(issues.size(), 1U);
    EXPECT_EQ(issues[0].code, "from.itempipeline.notItemsShape.groupByMustBeNil");
    EXPECT_EQ(issues[0].message, "from: ItemPipeline must produce .items: groupBy must be nil.");
    Rows rows = rowsOf({salary(4000)});
    EXPECT_TRUE(pipeline.evaluate(rows.provider()).isUnavailable());
}

TEST(ProjectionPipeline, OneRowPerNonZeroMetricInMetricOrder) {
    Rows rows = rowsOf({expense(2500), salary(4000)});
    const auto evaluation = projection(2).evaluate(rows.provider());
    ASSERT_NE(evaluation.frame(), nullptr);
    const SeriesFrame& frame = *evaluation.frame();
    EXPECT_EQ(frame.days(), (std::vector<Day>{kToday, kToday, Day(2025, 2, 1), Day(2025, 2, 1)}));
    EXPECT_EQ(groupsOf(frame),
              (std::vector<std::string>{"income", "expense", "income", "expense"}));
    EXPECT_EQ(frame.values()[0], Decimal(4000));
    EXPECT_EQ(frame.values()[1], Decimal(2500));
    EXPECT_EQ(frame.valueKind(), ScalarKind::money(Currency::USD));
    EXPECT_EQ(frame.columns(),
              (std::set<SeriesFrame::Column>{SeriesFrame::Column::day, SeriesFrame::Column::value,
                                             SeriesFrame::Column::group}));
    EXPECT_TRUE(ProjectionPipeline::isSettled(evaluation));
}

TEST(ProjectionPipeline, TaxesOfTheSalaryScenarioArePositiveRows) {
    Rows rows = rowsOf({salary(5000), expense(2500)});
    const auto evaluation =
        projection(12, TaxProfile::us(USTaxProfile{})).evaluate(rows.provider());
    ASSERT_NE(evaluation.frame(), nullptr);
    const SeriesFrame& frame = *evaluation.frame();
    EXPECT_EQ(frame.total("tax"), dec("9661.5"));
    EXPECT_EQ(groupsOf(frame)[2], "tax");
    EXPECT_EQ(frame.values()[2], dec("805.125"));
}

TEST(ProjectionPipeline, AnyPositiveStandardFlowMakesAFrame) {
    Rows expensesOnly = rowsOf({expense(100)});
    const auto expenses = projection(3).evaluate(expensesOnly.provider());
    ASSERT_NE(expenses.frame(), nullptr);
    EXPECT_EQ(groupsOf(*expenses.frame()),
              (std::vector<std::string>{"expense", "expense", "expense"}));

    Rows reinvested = rowsOf(
        {TestItem("fund", ItemSubtype::stock, PC::reinvestment, {monthlyOn(15, Decimal(12))})});
    const auto noRows = projection(3).evaluate(reinvested.provider());
    ASSERT_NE(noRows.frame(), nullptr);
    EXPECT_TRUE(noRows.frame()->days().empty());
}

TEST(ProjectionPipeline, NothingToShowIsUnavailable) {
    TestItem advantaged("ira", ItemSubtype::stock, PC::income, {monthlyOn(15, Decimal(40))});
    advantaged.advantaged();
    const TestItem later("late", ItemSubtype::salary, PC::income,
                         {monthlyOn(1, Decimal(10), Day(2030, 1, 1))});
    for (Rows rows : {rowsOf({advantaged}), rowsOf({later}), rowsOf({})}) {
        EXPECT_TRUE(projection(12).evaluate(rows.provider()).isUnavailable());
    }
}

TEST(ProjectionPipeline, RowsThatAreNotReadyAreNotSettled) {
    const ItemSnapshotProvider loading(
        [](const Timeframe&) { return ItemSnapshotProvider::Answer::loading(); });
    const ItemSnapshotProvider missing(
        [](const Timeframe&) { return ItemSnapshotProvider::Answer::unavailable(); });
    const auto whileLoading = projection(12).evaluate(loading);
    EXPECT_TRUE(whileLoading.isLoading());
    EXPECT_EQ(whileLoading, projection(12).loadingOutput());
    EXPECT_FALSE(ProjectionPipeline::isSettled(whileLoading));
    const auto unavailable = projection(12).evaluate(missing);
    EXPECT_TRUE(unavailable.isUnavailable());
    EXPECT_FALSE(ProjectionPipeline::isSettled(unavailable));
}

TEST(ProjectionPipeline, EveryFieldTellsQueriesApart) {
    const ProjectionPipeline base = projection(12);
    ProjectionPipeline longer = base;
    longer.months = 24;
    ProjectionPipeline taxed = base;
    taxed.taxProfile = TaxProfile::us(USTaxProfile{});
    ProjectionPipeline grown = base;
    grown.profile = ProjectionProfile{};
    ProjectionPipeline later = base;
    later.begin = Day(2025, 2, 1);
    for (const ProjectionPipeline* other : {&longer, &taxed, &grown, &later}) {
        EXPECT_NE(base, *other);
        EXPECT_NE(std::hash<ProjectionPipeline>{}(base), std::hash<ProjectionPipeline>{}(*other));
    }
    EXPECT_EQ(std::hash<ProjectionPipeline>{}(base),
              std::hash<ProjectionPipeline>{}(projection(12)));
}

TEST(ProjectionMetric, RawValuesRoundTripAndNothingElseReads) {
    for (const ProjectionMetric metric : kAllProjectionMetrics) {
        EXPECT_EQ(projectionMetricFromRawValue(rawValue(metric)), metric);
    }
    EXPECT_EQ(projectionMetricFromRawValue("Income"), std::nullopt);
    EXPECT_EQ(projectionMetricFromRawValue("taxes"), std::nullopt);
}

} // namespace
} // namespace tallyfern
