/*
 * Checks how a day's capture is paired with the one before it, and how the year and day loaders
 * turn stored snapshots into results. The pairing is tested directly on vectors, while the loaders
 * share the fixture's provider and executor. Queued work stays pending until a test runs the
 * executor, so a test can look at the state in between or let a newer request overtake an older
 * one. Tests that add snapshots to an open table follow the store with storedSnapshotsChanged,
 * which names the year to read again.
 */
#include "Tallyfern/history/logic/HistoryDayLoader.h"
#include "Tallyfern/history/logic/HistoryYearLoader.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/ProviderTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::storedSnapshot;

// Reduces a snapshot to its day so that a missing snapshot and an expected day can be compared in
// one EXPECT_EQ, with nullopt standing for no snapshot.
std::optional<Day> dayOf(const std::optional<Snapshot>& snapshot) {
    return snapshot ? std::optional(snapshot->day) : std::nullopt;
}

TEST(HistoryDayCapturesTest, FindsTheDayAndTheOneBefore) {
    const Snapshot lastOf2024 = storedSnapshot(Day(2024, 12, 27), {"late"});
    const Snapshot otherOf2024 = storedSnapshot(Day(2024, 12, 30), {"earlier-in-file"});
    // File order, not day order, decides: the last entry of 2024's file is the 27th.
    const std::vector<Snapshot> year2024 = {otherOf2024, lastOf2024};
    // An empty current means the day has no capture. The id of the first item is needed because
    // two captures of one day have equal days: only "first" against "second" tells which of them
    // was taken.
    struct Case {
        const char* name;
        std::vector<Snapshot> sameYear;
        Day day;
        std::optional<Day> current;
        std::optional<Day> prior;
        std::optional<std::string> currentFirstId;
    };
    const Case cases[] = {
        {"a later capture further down the file is passed over",
         {storedSnapshot(Day(2025, 3, 1), {"a"}), storedSnapshot(Day(2025, 3, 7), {"b"}),
          storedSnapshot(Day(2025, 3, 14), {"c"})},
         Day(2025, 3, 7),
         Day(2025, 3, 7),
         Day(2025, 3, 1),
         "b"},
        {"the first capture of a year compares with the previous year's last in file order",
         {storedSnapshot(Day(2025, 1, 3), {"a"}), storedSnapshot(Day(2025, 1, 10), {"b"})},
         Day(2025, 1, 3),
         Day(2025, 1, 3),
         Day(2024, 12, 27),
         "a"},
        {"two captures of one day: the first is the day's",
         {storedSnapshot(Day(2025, 2, 1), {"x"}), storedSnapshot(Day(2025, 3, 7), {"first"}),
          storedSnapshot(Day(2025, 3, 7), {"second"})},
         Day(2025, 3, 7),
         Day(2025, 3, 7),
         Day(2025, 2, 1),
         "first"},
        {"a day without a capture has none, but its prior is still found",
         {storedSnapshot(Day(2025, 3, 1), {"a"})},
         Day(2025, 3, 5),
         std::nullopt,
         Day(2025, 3, 1),
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The same expectations run for each entry, so the trace is what tells a failure's case
        // apart from the others.
        SCOPED_TRACE(c.name);
        // The 2024 list is passed each time, but it decides the result just for January 3, which
        // has no earlier entry in its own year. The other cases find their prior within 2025, so
        // they also show that the previous year does not override a nearer capture.
        const auto captures = findDayCaptures(c.sameYear, &year2024, c.day);
        EXPECT_EQ(dayOf(captures.current), c.current);
        EXPECT_EQ(dayOf(captures.prior), c.prior);
        if (c.currentFirstId) {
            // A fatal check is needed here because the next line dereferences the optional; on
            // failure it leaves the test, and the remaining cases do not run.
            ASSERT_TRUE(captures.current);
            EXPECT_EQ(captures.current->items.front()->itemId(), *c.currentFirstId);
        }
    }
    // The earliest capture of a year whose previous year has no file stands alone.
    const std::vector<Snapshot> none;
    const std::vector<Snapshot> only = {storedSnapshot(Day(2025, 1, 3), {"a"})};
    // No entry of 2025 comes before January 3, so the previous year has to be consulted. An empty
    // list then stands for a year without captures, and the prior stays empty.
    EXPECT_TRUE(needsPreviousYear(only, Day(2025, 1, 3)));
    EXPECT_EQ(findDayCaptures(only, &none, Day(2025, 1, 3)).prior, std::nullopt);
}

class HistoryLoaderTest : public test::ProviderFixture {
protected:
    // Each test starts with the fixture's package attached. A test that needs another package, or
    // none, attaches again before it creates its loader.
    HistoryLoaderTest() { provider->attach(package); }
    const CurrencyFormatter& formatter = CurrencyFormatter::shared("en_US");
};

TEST_F(HistoryLoaderTest, YearTableShowsTheNewestYearAndDropsAStaleBuild) {
    // The snapshot of January 3 holds items in two currencies and so yields two rows, EUR before
    // USD. With the single row of January 10 that makes three rows for 2025, and the 2024 snapshot
    // adds none.
    store({storedSnapshot(Day(2024, 6, 1), {"a"}), storedSnapshot(Day(2025, 1, 3), {"a", "eur"}),
           storedSnapshot(Day(2025, 1, 10), {"a"})});
    HistoryYearLoader loader(*provider, executor);
    int changes = 0;
    loader.setChangeHandler([&] { ++changes; });
    loader.show();
    // The years and the selection are already known when show returns, before the executor has run
    // anything. Just the rows have to wait for the queued work.
    EXPECT_EQ(loader.selectedYear(), 2025);
    EXPECT_EQ(loader.years(), (std::vector<std::int64_t>{2024, 2025}));
    EXPECT_TRUE(loader.isLoading());
    executor.runAll();
    EXPECT_FALSE(loader.isLoading());
    // One row per snapshot and currency, in file order.
    ASSERT_EQ(loader.rows().size(), 3U);
    EXPECT_EQ(loader.rows()[0].currency(), Currency::EUR);
    EXPECT_EQ(loader.rows()[1].currency(), Currency::USD);
    EXPECT_EQ(loader.rows()[2].day(), Day(2025, 1, 10));
    // The number of notifications is left open; the test requires no more than that the handler
    // was called.
    EXPECT_GT(changes, 0);

    // 2025 is read again and its build starts; the user chooses 2024 before it finishes.
    store({storedSnapshot(Day(2025, 1, 17), {"a"})});
    provider->storedSnapshotsChanged({2025});
    executor.runBackground(); // the read of 2025
    executor.runMain();       // 2025 arrives and its build is queued
    // The order of steps matters: the build of 2025 must be queued but not yet run when the
    // selection changes. The following runAll then finishes both the old build and the new year's
    // work, and the single row of 2024 shows that the late 2025 result did not replace it.
    loader.selectYear(2024);
    executor.runAll();
    EXPECT_EQ(loader.selectedYear(), 2024);
    ASSERT_EQ(loader.rows().size(), 1U);
    EXPECT_EQ(loader.rows()[0].day(), Day(2024, 6, 1));
}

TEST_F(HistoryLoaderTest, YearTableFollowsNewSnapshotsWithoutShowingProgressAgain) {
    store({storedSnapshot(Day(2025, 1, 3), {"a"})});
    HistoryYearLoader loader(*provider, executor);
    loader.show();
    executor.runAll();
    ASSERT_EQ(loader.rows().size(), 1U);

    store({storedSnapshot(Day(2025, 1, 10), {"a"})});
    provider->storedSnapshotsChanged({2025});
    // Nothing has run since the notification, so this is the state a user sees while the year is
    // read again: no progress and the one old row. The second row appears after runAll.
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(loader.rows().size(), 1U); // the old rows stay until the new ones are built
    executor.runAll();
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(loader.rows().size(), 2U);
}

// A capture or an import that writes a year the document did not hold reaches the open table:
// "No History" gives way to the first year, and a later year joins the year menu.
TEST_F(HistoryLoaderTest, ANewYearReachesTheOpenTable) {
    // The table is opened on an empty package, so there is no year to select until the first
    // notification brings one.
    HistoryYearLoader loader(*provider, executor);
    loader.show();
    executor.runAll();
    ASSERT_TRUE(loader.years().empty());

    store({storedSnapshot(Day(2025, 1, 3), {"a"})});
    provider->storedSnapshotsChanged({2025});
    executor.runAll();
    EXPECT_EQ(loader.years(), (std::vector<std::int64_t>{2025}));
    EXPECT_EQ(loader.selectedYear(), 2025);
    EXPECT_EQ(loader.rows().size(), 1U);

    // A newer year does not move the selection. 2025 stays selected although opening the table
    // afresh would choose the newest year, 2026.
    store({storedSnapshot(Day(2026, 1, 2), {"a"})});
    provider->storedSnapshotsChanged({2026});
    executor.runAll();
    EXPECT_EQ(loader.years(), (std::vector<std::int64_t>{2025, 2026}));
    EXPECT_EQ(loader.selectedYear(), 2025);
}

TEST_F(HistoryLoaderTest, UnreadableYearIsNamedAndOtherYearsStayReachable) {
    store({storedSnapshot(Day(2024, 6, 1), {"a"})});
    // The damaged year is the newest one, so it is what the table opens on. It stays listed and
    // selected with no rows and is flagged as unreadable, rather than being skipped in favour of
    // 2024.
    damageYear(2025);
    HistoryYearLoader loader(*provider, executor);
    loader.show();
    executor.runAll();
    EXPECT_EQ(loader.selectedYear(), 2025);
    EXPECT_TRUE(loader.rows().empty());
    EXPECT_TRUE(loader.isSelectedYearUnreadable());
    EXPECT_EQ(loader.years(), (std::vector<std::int64_t>{2024, 2025}));
    loader.selectYear(2024);
    executor.runAll();
    EXPECT_EQ(loader.rows().size(), 1U);
    EXPECT_FALSE(loader.isSelectedYearUnreadable());
}

TEST_F(HistoryLoaderTest, YearTableWithoutPackageShowsNoHistory) {
    // Undoes the attachment made by the fixture's constructor before the loader is created.
    provider->attach(nullptr);
    HistoryYearLoader loader(*provider, executor);
    loader.show();
    executor.runAll();
    EXPECT_TRUE(loader.years().empty());
    EXPECT_EQ(loader.selectedYear(), std::nullopt);
    EXPECT_FALSE(loader.isLoading());
}

// Today's row is the live document: the year of today is listed and shows it whether or not the
// package holds a file for that year, and a document without items shows a row of zeros in its
// currency.
TEST_F(HistoryLoaderTest, YearTableShowsTodayWhetherOrNotTheYearHasAFile) {
    // The storedRows field counts the rows expected ahead of today's. It is 0 when history ends in
    // 2024, because that year's row does not belong to the selected 2025.
    struct Case {
        const char* name;
        bool attached;
        std::vector<Snapshot> stored;
        std::vector<std::string> liveIds;
        std::vector<std::int64_t> years;
        std::vector<Currency> todayCurrencies;
        std::size_t storedRows;
    };
    const Case cases[] = {
        {"a new document: no package, no items", false, {}, {}, {2025}, {Currency::EUR}, 0},
        {"history ends last year", true,
         {storedSnapshot(Day(2024, 12, 20), {"a"})}, {"a"}, {2024, 2025}, {Currency::USD}, 0},
        {"today's capture replaced by the live rows", true,
         {storedSnapshot(Day(2025, 3, 3), {"a"}), storedSnapshot(test::kProviderToday, {"a"})},
         {"a", "eur"}, {2025}, {Currency::EUR, Currency::USD}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh package for each case keeps one case's snapshots out of the next.
        auto files = std::make_shared<DocumentPackage>();
        store(*files, c.stored);
        provider->attach(c.attached ? files : nullptr);
        const LiveToday live{storedSnapshot(test::kProviderToday, c.liveIds, false),
                             Currency::EUR};
        // The callback refers to live, which is declared before the loader and therefore outlives
        // it.
        HistoryYearLoader loader(*provider, executor, [&live] { return live; });
        loader.show();
        executor.runAll();
        EXPECT_EQ(loader.years(), c.years);
        EXPECT_EQ(loader.selectedYear(), 2025);
        // In the last case this is 1 + 2 = 3: the row of March 3 and the live EUR and USD rows.
        // Showing the stored capture of today as well would give a fourth.
        ASSERT_EQ(loader.rows().size(), c.storedRows + c.todayCurrencies.size());
        for (std::size_t i = 0; i < c.todayCurrencies.size(); ++i) {
            // Today's rows follow the stored ones, so the live currencies start at index
            // storedRows.
            const SnapshotSummary& row = loader.rows()[c.storedRows + i];
            EXPECT_EQ(row.day(), test::kProviderToday);
            EXPECT_EQ(row.currency(), c.todayCurrencies[i]);
        }
    }
}

TEST_F(HistoryLoaderTest, DayComparesAcrossTheYearBoundary) {
    // January 3 is the first capture of 2025, so its comparison needs the 2024 file, whose last
    // entry is December 27, not December 20. Item "b" is absent there and is reported as added.
    store({storedSnapshot(Day(2024, 12, 20), {"a"}), storedSnapshot(Day(2024, 12, 27), {"a"}),
           storedSnapshot(Day(2025, 1, 3), {"a", "b"})});
    HistoryDayLoader loader(*provider, executor, clock, formatter);
    loader.load(Day(2025, 1, 3), Currency::USD);
    EXPECT_TRUE(loader.isLoading());
    executor.runAll();
    EXPECT_FALSE(loader.isLoading());
    const auto& result = loader.result();
    ASSERT_TRUE(result.diff);
    EXPECT_EQ(result.diff->prior(), Day(2024, 12, 27));
    EXPECT_EQ(dayOf(result.prior), Day(2024, 12, 27));
    // A result with a comparison carries no summary; the totals are for a day that has nothing to
    // compare with.
    EXPECT_FALSE(result.summary);
    ASSERT_TRUE(result.diffRows.contains(DiffSection::added));
    EXPECT_EQ(result.diffRows.at(DiffSection::added).front().id, "added-b");
    EXPECT_FALSE(result.narrative.empty());
}

TEST_F(HistoryLoaderTest, DayWithoutAnEarlierCaptureShowsItsTotals) {
    // The 2023 capture is there to show that the search goes back one year at most: 2024 has no
    // captures, so the day counts as having no earlier one.
    store({storedSnapshot(Day(2023, 5, 1), {"a"}), storedSnapshot(Day(2025, 1, 3), {"a"})});
    HistoryDayLoader loader(*provider, executor, clock, formatter);
    loader.load(Day(2025, 1, 3), Currency::USD);
    executor.runAll();
    const auto& result = loader.result();
    EXPECT_FALSE(result.diff);
    ASSERT_TRUE(result.summary);
    // Only the non-zero lines, without cents.
    EXPECT_EQ(result.summaryLines,
              (std::vector<HistorySummaryLine>{{"Net Worth", "$100"}, {"Accounts", "$100"}}));

    // The same loader is used again for a day without a capture, so the snapshot and totals of
    // January 3 must be gone from the result.
    loader.load(Day(2025, 1, 4), Currency::USD);
    executor.runAll();
    EXPECT_FALSE(loader.result().snapshot);
    EXPECT_FALSE(loader.result().summary);
}

TEST_F(HistoryLoaderTest, OvertakenDayLoadIsDropped) {
    store({storedSnapshot(Day(2025, 1, 3), {"a"}), storedSnapshot(Day(2025, 1, 10), {"a"})});
    HistoryDayLoader loader(*provider, executor, clock, formatter);
    loader.load(Day(2025, 1, 3), Currency::USD);
    executor.runBackground();
    executor.runMain(); // the year arrives; the first day's computation is queued
    loader.load(Day(2025, 1, 10), Currency::USD);
    executor.runAll();
    ASSERT_TRUE(loader.result().snapshot);
    EXPECT_EQ(loader.result().snapshot->day, Day(2025, 1, 10));
    // The comparison also tells the two days apart: January 10 has January 3 as its prior, while
    // January 3 has none.
    EXPECT_TRUE(loader.result().diff);
}

} // namespace
} // namespace tallyfern
