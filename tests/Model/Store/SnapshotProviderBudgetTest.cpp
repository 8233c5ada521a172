#include "Model/Store/ProviderTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;
using Change = SnapshotProvider::Change;
using State = SnapshotProvider::SeriesEntry::State;

// Three years of one two-row snapshot each, behind a provider whose years may hold four rows
// between them: two years fit, the third does not.
class SnapshotProviderBudgetTest : public ProviderFixture {
protected:
    SnapshotProviderBudgetTest() {
        provider = std::make_unique<SnapshotProvider>(clock, executor, 4, 4);
        provider->addListener([this](Change change) { heard.push_back(change); });
        store({storedSnapshot(Day(2022, 6, 1), {"a", "b"}),
               storedSnapshot(Day(2023, 6, 1), {"c", "d"}),
               storedSnapshot(Day(2024, 6, 1), {"e", "f"})});
        provider->attach(package);
    }

    // Asks until the answer is settled, running the reads in between; fails after a few rounds,
    // which is what a view going back and forth between years it keeps losing would do.
    template <class Ask> auto settle(Ask ask) {
        for (int round = 0; round < 6; ++round) {
            auto answer = ask();
            if (!answer.isLoading()) {
                return answer;
            }
            executor.runAll();
        }
        ADD_FAILURE() << "the answer never settled";
        return ask();
    }
};

TEST_F(SnapshotProviderBudgetTest, AYearLetGoIsReadAgainWithTheSameRows) {
    const auto before = settle([&] { return provider->snapshot(Day(2022, 12, 31)); });
    ASSERT_TRUE(before.captured());
    const ItemSnapshotRows first = *before.captured()->items;

    for (const std::int64_t year : {2023, 2024}) {
        provider->loadYear(year);
        executor.runAll();
    }
    EXPECT_EQ(provider->loadedYears(), (std::set<std::int64_t>{2023, 2024}));
    EXPECT_LE(provider->residentRows(), provider->residentRowLimit());
    EXPECT_EQ(provider->loadedSnapshots(2022), nullptr);
    // The answer given before still holds its rows.
    EXPECT_EQ(idsOf(first), (std::vector<std::string>{"a", "b"}));

    heard.clear();
    EXPECT_TRUE(provider->snapshot(Day(2022, 12, 31)).isLoading());
    EXPECT_EQ(executor.pendingBackground(), 1u);
    const auto after = settle([&] { return provider->snapshot(Day(2022, 12, 31)); });
    ASSERT_TRUE(after.captured());
    EXPECT_EQ(after.captured()->resolvedDay, Day(2022, 6, 1));
    const ItemSnapshotRows& again = *after.captured()->items;
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t row = 0; row < first.size(); ++row) {
        EXPECT_EQ(*again[row], *first[row]);
    }
    EXPECT_GE(count(Change::storedYears), 1);
    EXPECT_EQ(provider->loadedYears().size(), 2u);
}

// A question needing more years than the budget holds is still answered: the years it waits for
// are not let go under it, for a range and for a day that looks back through years without a
// snapshot early enough.
TEST_F(SnapshotProviderBudgetTest, AQuestionWiderThanTheBudgetIsStillAnswered) {
    const Days range(Day(2022, 1, 1), Day(2024, 12, 31));
    EXPECT_TRUE(provider->series(range).isLoading());
    executor.runAll();
    // Each year is read once: none is let go before the range is answered.
    const auto series = provider->series(range);
    EXPECT_EQ(series.state, State::loaded);
    EXPECT_EQ(executor.pendingBackground(), 0u);
    EXPECT_EQ(daysOf(series.pairs),
              (std::vector<Day>{Day(2022, 6, 1), Day(2023, 6, 1), Day(2024, 6, 1)}));

    // Once answered, the range no longer holds its years: two reads later the years not used
    // since are let go, the older first.
    for (int read = 0; read < 2; ++read) {
        provider->storedSnapshotsChanged({2023});
        executor.runAll();
    }
    EXPECT_EQ(provider->loadedYears(), (std::set<std::int64_t>{2023, 2024}));

    // 2024 has nothing before March, so the lookup goes on to 2023: five rows between them.
    store({storedSnapshot(Day(2022, 6, 1), {"a", "b"}), storedSnapshot(Day(2023, 6, 1), {"c", "d"}),
           storedSnapshot(Day(2024, 6, 1), {"e", "f", "g"})});
    provider->attach(package);
    provider->loadYear(2022);
    const auto early = settle([&] { return provider->snapshot(Day(2024, 3, 1)); });
    ASSERT_TRUE(early.captured());
    EXPECT_EQ(early.captured()->resolvedDay, Day(2023, 6, 1));
    EXPECT_EQ(idsOf(*early.captured()->items), (std::vector<std::string>{"c", "d"}));
}

} // namespace
} // namespace tallyfern
