// Series frames and the helpers the chart widgets read them through.

#include "Model/Pipelines/SeriesFrame.h"
#include "Model/Pipelines/Partitioned.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tallyfern {
namespace {

using Values = std::vector<std::optional<Decimal>>;
const std::set<SeriesFrame::Column> kUngrouped{SeriesFrame::Column::day,
                                               SeriesFrame::Column::value};
const std::set<SeriesFrame::Column> kGrouped{SeriesFrame::Column::day, SeriesFrame::Column::value,
                                             SeriesFrame::Column::group};

SeriesFrame grouped(std::vector<Day> days, Values values, std::vector<std::string> groups) {
    return SeriesFrame(std::move(days), std::move(values), std::move(groups),
                       ScalarKind::money(Currency::USD), kGrouped);
}

SeriesFrame ungrouped(std::vector<Day> days, Values values) {
    return SeriesFrame(std::move(days), std::move(values), std::nullopt,
                       ScalarKind::money(Currency::USD), kUngrouped);
}

TEST(SeriesFrame, EqualityTreatsColumnsAsASetAndAbsentGroupsApart) {
    const std::vector<Day> days{Day(2024, 1, 1)};
    const SeriesFrame a(days, {Decimal::precise("1.50")}, std::nullopt, ScalarKind::count(),
                        {SeriesFrame::Column::value, SeriesFrame::Column::day});
    const SeriesFrame b(days, {Decimal::precise("1.5")}, std::nullopt, ScalarKind::count(),
                        {SeriesFrame::Column::day, SeriesFrame::Column::value});
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<SeriesFrame>{}(a), std::hash<SeriesFrame>{}(b));
    const SeriesFrame emptyGroups(days, {Decimal(1)}, std::vector<std::string>{},
                                  ScalarKind::count(), kUngrouped);
    const SeriesFrame noGroups(days, {Decimal(1)}, std::nullopt, ScalarKind::count(), kUngrouped);
    EXPECT_NE(emptyGroups, noGroups);
    EXPECT_NE(ungrouped(days, {std::nullopt}), ungrouped(days, {Decimal(0)}));
    EXPECT_NE(SeriesFrame(days, {Decimal(1)}, std::nullopt, ScalarKind::count(), kUngrouped),
              SeriesFrame(days, {Decimal(1)}, std::nullopt, ScalarKind::money(Currency::USD),
                          kUngrouped));
}

TEST(SeriesFrame, TotalsAddThePresentValuesOfTheNamedGroups) {
    const Day d1(2024, 1, 1);
    const Day d2(2024, 2, 1);
    const SeriesFrame frame = grouped(
        {d1, d1, d2, d2}, {Decimal(3), Decimal(4), std::nullopt, Decimal(5)}, {"a", "b", "a", "b"});
    EXPECT_EQ(frame.total("a"), Decimal(3));
    EXPECT_EQ(frame.total("b"), Decimal(9));
    EXPECT_EQ(frame.total("zz"), Decimal(0));
    EXPECT_EQ(frame.total(std::set<std::string>{"a", "b"}), Decimal(12));
    EXPECT_EQ(frame.total(std::set<std::string>{}), Decimal(0));
    EXPECT_EQ(grouped({d1}, {std::nullopt}, {"a"}).total("a"), Decimal(0));
    EXPECT_EQ(ungrouped({d1}, {Decimal(7)}).total("a"), Decimal(0));
}

TEST(SeriesFrame, SamplingCarriesTheLastKnownValueForward) {
    const Day begin(2024, 1, 1);
    const Days thirtyDays(begin, begin.addingDays(30));
    // Values on day 4 and day 20 (day 10 has no value and leaves the carried one alone).
    const SeriesFrame frame =
        ungrouped({begin.addingDays(4), begin.addingDays(10), begin.addingDays(20)},
                  {Decimal(1), std::nullopt, Decimal(2)});
    // step 3: samples on days 3, 6, …, 30.
    const Values samples = frame.sampled(10, thirtyDays);
    const Values expected = {std::nullopt, Decimal(1), Decimal(1), Decimal(1), Decimal(1),
                             Decimal(1),   Decimal(2), Decimal(2), Decimal(2), Decimal(2)};
    EXPECT_EQ(samples, expected);

    // step 1 (30 ÷ 60 rounds to 0): samples on days 1 to 60, past the end carrying the last value.
    const Values fine = frame.sampled(60, thirtyDays);
    ASSERT_EQ(fine.size(), 60u);
    EXPECT_EQ(fine[2], std::nullopt);
    EXPECT_EQ(fine[3], Decimal(1));
    EXPECT_EQ(fine[19], Decimal(2));
    EXPECT_EQ(fine[59], Decimal(2));

    EXPECT_TRUE(frame.sampled(0, thirtyDays).empty());
    EXPECT_TRUE(frame.sampled(-3, thirtyDays).empty());
    EXPECT_EQ(ungrouped({}, {}).sampled(2, thirtyDays), (Values{std::nullopt, std::nullopt}));
}

TEST(SeriesFrame, AllocationsByGroupDropGroupsThatTotalZero) {
    const Day d(2024, 1, 1);
    const auto byGroup = grouped({d, d, d, d}, {Decimal(2), Decimal(5), Decimal(1), Decimal(-5)},
                                 {"x", "zero", "x", "zero"})
                             .allocationsByGroup();
    ASSERT_EQ(byGroup.size(), 1u);
    EXPECT_EQ(byGroup[0], (Allocation{{"x"}, Decimal(3), 2, Decimal(1)}));

    const auto twoGroups =
        grouped({d, d, d}, {Decimal(1), Decimal(3), std::nullopt}, {"b", "a", "b"})
            .allocationsByGroup();
    ASSERT_EQ(twoGroups.size(), 2u);
    EXPECT_EQ(twoGroups[0], (Allocation{{"b"}, Decimal(1), 1, Decimal::precise("0.25")}));
    EXPECT_EQ(twoGroups[1], (Allocation{{"a"}, Decimal(3), 1, Decimal::precise("0.75")}));

    EXPECT_TRUE(grouped({d}, {Decimal(0)}, {"only"}).allocationsByGroup().empty());
    EXPECT_TRUE(ungrouped({d}, {Decimal(4)}).allocationsByGroup().empty());
}

TEST(SeriesFrame, ReadersStopAtTheShortestList) {
    // A frame that breaks the producer's invariant gives an orderly answer.
    const Day d(2024, 1, 1);
    const SeriesFrame broken({d, d, d}, {Decimal(1)}, std::vector<std::string>{"a", "a"},
                             ScalarKind::count(), kGrouped);
    EXPECT_EQ(broken.total("a"), Decimal(1));
    EXPECT_EQ(broken.allocationsByGroup().size(), 1u);
    EXPECT_EQ(broken.sampled(2, Days(d, d.addingDays(4))), (Values{Decimal(1), Decimal(1)}));
}

TEST(Partitioned, SplitsInOrderAndPassesErrorsOn) {
    const std::vector<int> numbers{1, 2, 3, 4, 5};
    const auto [even, odd] = partitioned(numbers, [](int n) { return n % 2 == 0; });
    EXPECT_EQ(even, (std::vector<int>{2, 4}));
    EXPECT_EQ(odd, (std::vector<int>{1, 3, 5}));
    const auto [none, rest] = partitioned(std::vector<int>{}, [](int) { return true; });
    EXPECT_TRUE(none.empty() && rest.empty());
    EXPECT_THROW((void)partitioned(numbers,
                                   [](int n) {
                                       if (n == 3) {
                                           throw std::runtime_error("bad");
                                       }
                                       return true;
                                   }),
                 std::runtime_error);
}

} // namespace
} // namespace tallyfern
