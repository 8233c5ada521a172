/*
 * Checks how the provider answers for a day, for a range of days and for today's live rows, and
 * when it reads a year to do so. A lookup that needs an unread year queues a background read and
 * returns loading; the result is delivered on the main thread, and the caller then has to ask
 * again. The tests follow that path: ask, run the executor, ask once more. Announcements collect
 * in a list that a test can clear before the step it counts. Attaching drops loaded years and open
 * reads, and a write is made known to the provider by naming its years.
 */
#include "Model/Store/ProviderTestSupport.h"

#include "Model/Store/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;
using Change = SnapshotProvider::Change;
using State = SnapshotProvider::SeriesEntry::State;

// Passes the two days on unchecked, so a test can also ask for a range whose first day comes after
// its last.
Days daysFrom(const Day& first, const Day& last) {
    return Days(first, last);
}

class SnapshotProviderTest : public ProviderFixture {};

TEST_F(SnapshotProviderTest, WithoutAPackageOnlyTodayIsAnswered) {
    provider->refresh({testItem("a"), testItem("b")}, {});
    EXPECT_TRUE(provider->snapshot(Day(2025, 1, 1)).isUnavailable());
    EXPECT_EQ(provider->series(daysFrom(Day(2024, 1, 1), Day(2025, 1, 1))).state,
              State::unavailable);
    EXPECT_EQ(provider->rows(Timeframe::day(Day(2025, 3, 1))).asLoading(), Loading::unavailable);

    const auto today = provider->rows(Timeframe::day(kProviderToday));
    ASSERT_TRUE(today.asPoint());
    EXPECT_EQ(idsOf(*today.asPoint()->items), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(today.asPoint()->resolvedDay, kProviderToday);
    // Without a package there is no read that could change the answer, so it is unavailable and
    // not loading, and nothing is queued.
    EXPECT_EQ(executor.pendingBackground(), 0u);

    // The provider holds the document's package weakly: once the document lets it go, there is
    // none.
    store({storedSnapshot(Day(2025, 1, 5), {"a"})});
    provider->attach(package);
    package.reset();
    EXPECT_TRUE(provider->snapshot(Day(2025, 2, 1)).isUnavailable());
    EXPECT_EQ(executor.pendingBackground(), 0u);
}

TEST_F(SnapshotProviderTest, FirstLookupOfAYearStartsExactlyOneRead) {
    store({storedSnapshot(Day(2025, 3, 3), {"a"})});
    provider->attach(package);

    EXPECT_TRUE(provider->snapshot(Day(2025, 3, 5)).isLoading());
    EXPECT_EQ(executor.pendingBackground(), 1u);
    EXPECT_EQ(provider->loadingYears(), (std::set<std::int64_t>{2025}));
    // Another day of the same year finds the year already loading and queues no second read.
    EXPECT_TRUE(provider->snapshot(Day(2025, 3, 6)).isLoading());
    EXPECT_EQ(executor.pendingBackground(), 1u);

    heard.clear();
    executor.runAll();
    EXPECT_EQ(provider->loadedYears(), (std::set<std::int64_t>{2025}));
    EXPECT_TRUE(provider->loadingYears().empty());
    // One read was delivered, so each change is announced once, although two lookups were waiting
    // for it.
    EXPECT_EQ(count(Change::storedYears), 1);
    EXPECT_EQ(count(Change::pipelineCache), 1);

    const auto entry = provider->snapshot(Day(2025, 3, 5));
    ASSERT_TRUE(entry.captured());
    // 5 March has no snapshot of its own. The entry names the day its rows come from, not the day
    // asked for.
    EXPECT_EQ(entry.captured()->resolvedDay, Day(2025, 3, 3));
    EXPECT_EQ(executor.pendingBackground(), 0u);
}

TEST_F(SnapshotProviderTest, LatestSnapshotOnOrBeforeADay) {
    store({storedSnapshot(Day(2024, 12, 30), {"old"}), storedSnapshot(Day(2025, 3, 3), {"mar3"}),
           storedSnapshot(Day(2025, 3, 20), {"mar20"}), storedSnapshot(Day(2026, 1, 5), {"next"})});
    provider->attach(package);
    // Load every year first; each lookup then reads only memory.
    for (const Day day : {Day(2025, 3, 2), Day(2026, 6, 1), Day(2024, 12, 31)}) {
        // One round may not be enough: 2 March 2025 needs 2025, finds nothing that early, and then
        // needs 2024. Asking and running take turns until the answer is final.
        while (provider->snapshot(day).isLoading()) {
            executor.runAll();
        }
    }
    struct Case {
        const char* name;
        Day asked;
        std::optional<Day> resolved;
    };
    // The first case asks for today itself, 10 March, and gets the stored 3 March: snapshot()
    // looks at stored days, where rows() gives the live rows for today.
    const Case cases[] = {
        {"between two snapshots: the earlier", Day(2025, 3, 10), Day(2025, 3, 3)},
        {"on a snapshot's day: that one", Day(2025, 3, 20), Day(2025, 3, 20)},
        {"before the year's first: the previous year's last", Day(2025, 3, 2), Day(2024, 12, 30)},
        {"after today: stored, not live", Day(2025, 12, 31), Day(2025, 3, 20)},
        {"nothing early enough in its year: the year before", Day(2026, 1, 4), Day(2025, 3, 20)},
        {"before every snapshot: none", Day(2024, 12, 29), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = provider->snapshot(c.asked);
        if (!c.resolved) {
            // The earliest snapshot is of 30 December 2024 and no older year has a file, so 29
            // December has nothing to fall back on.
            EXPECT_TRUE(entry.isUnavailable());
            continue;
        }
        ASSERT_TRUE(entry.captured());
        EXPECT_EQ(entry.captured()->resolvedDay, *c.resolved);
        // The rows carry the stored day as well. They are not moved to the day asked for.
        EXPECT_EQ(entry.captured()->items->front()->day(), *c.resolved);
    }
    EXPECT_EQ(executor.pendingBackground(), 0u);
}

TEST_F(SnapshotProviderTest, ADayLookupReadsTheNewestYearFirstAndOlderOnlyWhenNeeded) {
    // There is no file for 2024, so a lookup that finds nothing in 2025 has to pass over that gap
    // to 2023.
    store({storedSnapshot(Day(2023, 5, 1), {"a"}), storedSnapshot(Day(2025, 3, 3), {"b"})});
    provider->attach(package);
    EXPECT_TRUE(provider->snapshot(Day(2025, 3, 4)).isLoading());
    executor.runAll();
    ASSERT_TRUE(provider->snapshot(Day(2025, 3, 4)).captured());
    // 3 March already answers 4 March, so 2023 stays unread.
    EXPECT_EQ(provider->loadedYears(), (std::set<std::int64_t>{2025}));

    EXPECT_TRUE(provider->snapshot(Day(2025, 1, 1)).isLoading()); // goes on to 2023
    executor.runAll();
    const auto older = provider->snapshot(Day(2025, 1, 1));
    ASSERT_TRUE(older.captured());
    EXPECT_EQ(older.captured()->resolvedDay, Day(2023, 5, 1));
}

TEST_F(SnapshotProviderTest, AYearWithNothingEarlierAndNoOlderFilesIsUnavailable) {
    store({storedSnapshot(Day(2025, 3, 3), {"a"})});
    provider->attach(package);
    EXPECT_TRUE(provider->snapshot(Day(2025, 2, 1)).isLoading());
    executor.runAll();
    // Loading turns into unavailable once 2025 is known to start on 3 March and no older year is
    // left to read.
    EXPECT_TRUE(provider->snapshot(Day(2025, 2, 1)).isUnavailable());
}

TEST_F(SnapshotProviderTest, SameLatestDayGoesToTheFirstInFileOrder) {
    store({storedSnapshot(Day(2025, 3, 3), {"imported"}, true)});
    package->write(std::nullopt, storedSnapshot(Day(2025, 3, 3), {"captured"}, false));
    provider->attach(package);
    (void)provider->snapshot(Day(2025, 3, 4));
    executor.runAll();
    const auto entry = provider->snapshot(Day(2025, 3, 4));
    ASSERT_TRUE(entry.captured());
    // Both snapshots are of 3 March. The first one answers alone; the rows of the second are not
    // added to it.
    EXPECT_EQ(idsOf(*entry.captured()->items), (std::vector<std::string>{"imported"}));
}

// A damaged file is reported, loads as a year without snapshots, is not read again, and the
// lookup goes on with older years.
TEST_F(SnapshotProviderTest, UnreadableYearIsReportedAndSkipped) {
    store({storedSnapshot(Day(2023, 6, 1), {"a"})});
    damageYear(2024);
    provider->attach(package);

    EXPECT_TRUE(provider->snapshot(Day(2024, 6, 1)).isLoading());
    executor.runAll();
    EXPECT_EQ(provider->unreadableYears(), (std::set<std::int64_t>{2024}));
    EXPECT_EQ(count(Change::unreadableYears), 1);
    // Counting the year as loaded is what lets the next lookup move on to 2023 and not wait for
    // 2024 again.
    EXPECT_TRUE(provider->loadedYears().contains(2024));

    EXPECT_TRUE(provider->snapshot(Day(2024, 6, 1)).isLoading()); // now 2023
    executor.runAll();
    const auto entry = provider->snapshot(Day(2024, 6, 1));
    ASSERT_TRUE(entry.captured());
    EXPECT_EQ(entry.captured()->resolvedDay, Day(2023, 6, 1));
    EXPECT_EQ(executor.pendingBackground(), 0u);

    // A missing year is no damaged one.
    EXPECT_FALSE(provider->unreadableYears().contains(2023));
    // The next attach forgets the report with the year.
    provider->attach(package);
    EXPECT_TRUE(provider->unreadableYears().empty());
}

TEST_F(SnapshotProviderTest, UnreadableYearClearsOnceAWriteMakesItReadable) {
    damageYear(2025);
    provider->attach(package);
    (void)provider->snapshot(Day(2025, 3, 1));
    executor.runAll();
    ASSERT_EQ(provider->unreadableYears(), (std::set<std::int64_t>{2025}));

    // The capture sets the damaged file aside and writes a new one.
    package->write(std::nullopt, storedSnapshot(Day(2025, 3, 2), {"new"}, false));
    EXPECT_EQ(package->takeSetAsideFiles().size(), 1u);
    // The write went to the package, so the provider is told which year to read again. The report
    // is gone once that reload has run.
    provider->storedSnapshotsChanged({2025});
    executor.runAll();
    EXPECT_TRUE(provider->unreadableYears().empty());
    const auto entry = provider->snapshot(Day(2025, 3, 5));
    ASSERT_TRUE(entry.captured());
    EXPECT_EQ(entry.captured()->resolvedDay, Day(2025, 3, 2));
}

// A capture or an import that writes a year the package did not hold is announced, so that the
// views listing the years see it; a year never asked for is not read for it.
TEST_F(SnapshotProviderTest, AWriteIntoAYearNotReadIsAnnounced) {
    provider->attach(package);
    heard.clear();
    package->write(std::nullopt, storedSnapshot(Day(2026, 1, 2), {"new"}, false));
    provider->storedSnapshotsChanged({2026});
    EXPECT_EQ(count(Change::storedYears), 1);
    EXPECT_EQ(executor.pendingBackground(), 0u);
    // A year that was not read gives a null pointer here, which differs from a year that was read
    // and holds no snapshots.
    EXPECT_FALSE(provider->loadedSnapshots(2026));
}

// One file of the year reads and another does not: the year serves what it could read and is
// reported until a write sets the damaged file aside.
TEST_F(SnapshotProviderTest, PartlyUnreadableYearServesItsReadableSnapshotsAndIsReported) {
    // 2025 gets two good snapshots. The write() below is given nothing to store and serves to
    // reach the snapshots folder, where an unreadable second file is put beside the good one.
    store({storedSnapshot(Day(2024, 12, 1), {"old"}), storedSnapshot(Day(2025, 1, 5), {"jan"}),
           storedSnapshot(Day(2025, 2, 2), {"feb"})});
    package->write(std::nullopt, std::nullopt)
        ->child(DocumentPackage::kSnapshotsFolderName)
        ->setChild("+2025.plist", FileNode::makeFile("not a snapshot file"));
    provider->attach(package);

    EXPECT_TRUE(provider->snapshot(Day(2025, 3, 1)).isLoading());
    heard.clear();
    executor.runAll();
    EXPECT_EQ(provider->unreadableYears(), (std::set<std::int64_t>{2025}));
    EXPECT_EQ(count(Change::unreadableYears), 1);
    ASSERT_TRUE(provider->loadedSnapshots(2025));
    EXPECT_EQ(provider->loadedSnapshots(2025)->size(), 2u);

    const auto entry = provider->snapshot(Day(2025, 3, 1));
    ASSERT_TRUE(entry.captured());
    EXPECT_EQ(entry.captured()->resolvedDay, Day(2025, 2, 2));
    EXPECT_EQ(idsOf(*entry.captured()->items), (std::vector<std::string>{"feb"}));
    const auto series = provider->series(daysFrom(Day(2025, 1, 1), Day(2025, 12, 31)));
    EXPECT_EQ(series.state, State::loaded);
    // A range that ends before it starts is unavailable and not an empty series, even though its
    // year is loaded.
    EXPECT_EQ(
        provider->rows(Timeframe::range(daysFrom(Day(2025, 12, 31), Day(2025, 1, 1)))).asLoading(),
        Loading::unavailable);
    EXPECT_EQ(daysOf(series.pairs), (std::vector<Day>{Day(2025, 1, 5), Day(2025, 2, 2)}));
    // No read of 2024 is waiting: 2 February is early enough for 1 March, and the range lies
    // within 2025.
    EXPECT_EQ(executor.pendingBackground(), 0u);

    // Reading deleted nothing; the capture sets the damaged file aside, and the reload clears
    // the report while keeping every snapshot.
    EXPECT_TRUE(package->takeSetAsideFiles().empty());
    package->write(std::nullopt, storedSnapshot(Day(2025, 3, 2), {"new"}, false));
    EXPECT_EQ(package->takeSetAsideFiles().size(), 1u);
    heard.clear();
    provider->storedSnapshotsChanged({2025});
    executor.runAll();
    EXPECT_TRUE(provider->unreadableYears().empty());
    // Taking a year off the report is announced just as putting it there was.
    EXPECT_EQ(count(Change::unreadableYears), 1);
    // January and February as before, and the new 2 March.
    EXPECT_EQ(provider->loadedSnapshots(2025)->size(), 3u);
}

TEST_F(SnapshotProviderTest, Series) {
    store({storedSnapshot(Day(2024, 12, 1), {"a"}), storedSnapshot(Day(2025, 1, 5), {"b"}),
           storedSnapshot(Day(2025, 2, 5), {"c"})});
    provider->attach(package);

    // No stored year falls into this range, which makes it unavailable. March 2025 at the end of
    // the test is different: its year is loaded and has no snapshot in that month, so the state is
    // loaded and the pairs are empty.
    EXPECT_EQ(provider->series(daysFrom(Day(2020, 1, 1), Day(2021, 12, 31))).state,
              State::unavailable);

    // 2025 loaded, 2024 absent: what 2025 gives, and `loading` for queries.
    (void)provider->snapshot(Day(2025, 2, 1));
    executor.runAll();
    // The range touches two years, of which 2025 is loaded, so it yields 5 January and stays
    // loading; 5 February lies past its end. The missing 2024 is read by the runAll() further
    // down.
    const auto partial = provider->series(daysFrom(Day(2024, 6, 1), Day(2025, 1, 31)));
    EXPECT_TRUE(partial.isLoading());
    EXPECT_EQ(daysOf(partial.pairs), (std::vector<Day>{Day(2025, 1, 5)}));
    // rows() holds the partial pairs back, so a query cannot take one of two days for the whole
    // range.
    EXPECT_EQ(
        provider->rows(Timeframe::range(daysFrom(Day(2024, 6, 1), Day(2025, 1, 31)))).asLoading(),
        Loading::loading);
    executor.runAll();

    const auto whole = provider->series(daysFrom(Day(2024, 6, 1), Day(2025, 1, 31)));
    EXPECT_EQ(whole.state, State::loaded);
    EXPECT_EQ(daysOf(whole.pairs), (std::vector<Day>{Day(2024, 12, 1), Day(2025, 1, 5)}));
    const auto answer =
        provider->rows(Timeframe::range(daysFrom(Day(2024, 6, 1), Day(2025, 1, 31))));
    ASSERT_TRUE(answer.asSeries());
    EXPECT_EQ(answer.asSeries()->entries.size(), 2u);

    const auto empty = provider->series(daysFrom(Day(2025, 3, 1), Day(2025, 3, 31)));
    EXPECT_EQ(empty.state, State::loaded);
    EXPECT_TRUE(empty.pairs.empty());
}

TEST_F(SnapshotProviderTest, ARangeStartsAllItsReadsButRunsOnlyAFewAtOnceNewestFirst) {
    std::vector<Snapshot> years;
    for (int year = 2016; year <= 2025; ++year) {
        years.push_back(storedSnapshot(Day(year, 6, 1), {"a"}));
    }
    store(years);
    for (const std::size_t slots : {std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE(slots);
        // Each pass has a provider with its own limit but shares the executor, so the runAll() at
        // the end of a pass must leave the queue empty for the next.
        SnapshotProvider limited(clock, executor, slots);
        ASSERT_EQ(limited.maxConcurrentLoads(), slots);
        limited.attach(package);

        const Days tenYears = daysFrom(Day(2016, 1, 1), Day(2025, 12, 31));
        EXPECT_TRUE(limited.series(tenYears).isLoading());
        // All ten years count as loading from the first call, although the executor has been given
        // no more than the allowed number of reads.
        EXPECT_EQ(limited.loadingYears().size(), 10u);
        EXPECT_EQ(executor.pendingBackground(), slots);
        EXPECT_TRUE(limited.series(tenYears).isLoading());
        EXPECT_EQ(executor.pendingBackground(), slots); // asking again starts nothing more

        executor.runBackground();
        EXPECT_EQ(executor.pendingBackground(), 0u); // nothing starts off the main thread
        executor.runMain();
        std::set<std::int64_t> newest;
        // Counts down from 2025 until there are as many years as slots: 2025 and 2024 for two,
        // 2023 as well for three.
        for (std::int64_t year = 2025; newest.size() < slots; --year) {
            newest.insert(year);
        }
        EXPECT_EQ(limited.loadedYears(), newest); // the recent past comes first
        // The deliveries freed their slots, and the next waiting years have taken them.
        EXPECT_EQ(executor.pendingBackground(), slots);

        executor.runAll();
        const auto all = limited.series(tenYears);
        EXPECT_EQ(all.state, State::loaded);
        EXPECT_EQ(all.pairs.size(), 10u);
    }
}

TEST_F(SnapshotProviderTest, CurrencyNarrowing) {
    store({storedSnapshot(Day(2025, 1, 5), {"usd-1", "eur-1", "usd-2"}),
           storedSnapshot(Day(2025, 2, 5), {"usd-3"})});
    provider->attach(package);
    (void)provider->snapshot(Day(2025, 3, 1));
    executor.runAll();

    const auto eur = provider->snapshot(Day(2025, 1, 31), Currency::EUR);
    ASSERT_TRUE(eur.captured());
    EXPECT_EQ(idsOf(*eur.captured()->items), (std::vector<std::string>{"eur-1"}));
    // The day is found before the rows are narrowed, so a currency without rows on 5 January does
    // not send the lookup to another snapshot.
    const auto gbp = provider->snapshot(Day(2025, 1, 31), Currency::GBP);
    ASSERT_TRUE(gbp.captured()); // the day stays, with no rows
    EXPECT_EQ(gbp.captured()->resolvedDay, Day(2025, 1, 5));
    EXPECT_TRUE(gbp.captured()->items->empty());

    // Narrowed to EUR, 5 January keeps one of its three rows and 5 February keeps none.
    const auto usd = provider->series(daysFrom(Day(2025, 1, 1), Day(2025, 2, 28)), Currency::EUR);
    ASSERT_EQ(usd.pairs.size(), 2u); // an emptied pair stays
    EXPECT_EQ(idsOf(*usd.pairs[0].items), (std::vector<std::string>{"eur-1"}));
    EXPECT_TRUE(usd.pairs[1].items->empty());
}

TEST_F(SnapshotProviderTest, AnswersShareTheLoadedRows) {
    store({storedSnapshot(Day(2025, 1, 5), {"a", "b"})});
    provider->attach(package);
    (void)provider->snapshot(Day(2025, 3, 1));
    executor.runAll();
    const auto year = provider->loadedSnapshots(2025);
    const auto point = provider->rows(Timeframe::day(Day(2025, 2, 1)));
    ASSERT_TRUE(point.asPoint());
    // Compares addresses and not contents: with no currency and no overlay the answer points into
    // the loaded year, and no rows are copied.
    EXPECT_EQ(point.asPoint()->items.get(), &year->front().items);
    const auto series = provider->series(daysFrom(Day(2025, 1, 1), Day(2025, 1, 31)));
    EXPECT_EQ(series.pairs.front().items.get(), &year->front().items);
}

// ---- Live rows ----

TEST_F(SnapshotProviderTest, RefreshPublishesLiveRowsOnlyWhenTheyChange) {
    Item tagged = testItem("tagged");
    tagged.tagIds = {"t1", "t2"};
    Item euro = testItem("euro");
    euro.currency = Currency::EUR;
    euro.tagIds = {"t2"};
    const std::vector<Item> items = {testItem("plain"), tagged, euro};

    provider->refresh(items, {});
    EXPECT_EQ(count(Change::liveRows), 1);
    EXPECT_EQ(count(Change::pipelineCache), 1);
    // The same items again leave the live rows unannounced at 1, while the cache is emptied a
    // second time.
    provider->refresh(items, {});
    EXPECT_EQ(count(Change::liveRows), 1);
    EXPECT_EQ(count(Change::pipelineCache), 2);

    EXPECT_EQ(idsOf(*provider->snapshots()), (std::vector<std::string>{"plain", "tagged", "euro"}));
    // An empty set of tags means no filter. It does not ask for the rows without tags.
    EXPECT_EQ(idsOf(provider->snapshots(SnapshotProvider::TagIds{})),
              (std::vector<std::string>{"plain", "tagged", "euro"}));
    // One shared tag is enough: the row with t1 and t2 is found by t2 alone.
    EXPECT_EQ(idsOf(provider->snapshots(SnapshotProvider::TagIds{"t2"})),
              (std::vector<std::string>{"tagged", "euro"}));
    EXPECT_EQ(idsOf(provider->snapshots(Currency::USD, SnapshotProvider::TagIds{})),
              (std::vector<std::string>{"plain", "tagged"}));
    // Currency and tag must both fit. The euro row lacks t1, and the row that has t1 is in USD.
    EXPECT_EQ(idsOf(provider->snapshots(Currency::EUR, SnapshotProvider::TagIds{"t1"})),
              (std::vector<std::string>{}));

    Item priced = testItem("tagged", ItemSubtype::stock);
    // The new list replaces the old one, so a single row is left, and it takes its price from the
    // map entry under the item's id.
    provider->refresh({priced}, {{"tagged", MarketPrice{Decimal(9), Currency::USD}}});
    EXPECT_EQ(count(Change::liveRows), 2);
    EXPECT_EQ(provider->snapshots()->front()->marketPrice(), Decimal(9));
    EXPECT_EQ(provider->snapshots()->front()->day(), kProviderToday);
}

TEST_F(SnapshotProviderTest, TodayIsLiveRowsFollowedByTheOverlay) {
    provider->refresh({testItem("a")}, {});
    const ItemSnapshotRows overlay = makeRows({ItemSnapshot::balance(
        "whatif", "What if", ItemSubtype::checking, Currency::USD, kProviderToday, 5)});
    const auto answer = provider->rows(Timeframe::day(kProviderToday), overlay);
    ASSERT_TRUE(answer.asPoint());
    EXPECT_EQ(idsOf(*answer.asPoint()->items), (std::vector<std::string>{"a", "whatif"}));
    // The overlay was added to that one answer. The live rows themselves must stay as they were,
    // or a what-if row would show up in later answers.
    EXPECT_EQ(idsOf(*provider->snapshots()), (std::vector<std::string>{"a"}));
}

// Live rows follow the clock to the new day without waiting for the next refresh.
TEST_F(SnapshotProviderTest, LiveRowsMoveToTheNewDayAfterMidnight) {
    provider->refresh({testItem("a")}, {});
    heard.clear();
    // 86400 seconds are one day, which takes the clock from 10 to 11 March.
    clock.advance(86400);
    const Day tomorrow(2025, 3, 11);

    const auto answer = provider->rows(Timeframe::day(tomorrow));
    ASSERT_TRUE(answer.asPoint());
    EXPECT_EQ(answer.asPoint()->resolvedDay, tomorrow);
    EXPECT_EQ(answer.asPoint()->items->front()->day(), tomorrow);
    // The lookup itself noticed the new day and moved the rows, so it also has to announce them
    // and the emptied cache.
    EXPECT_EQ(count(Change::liveRows), 1);
    EXPECT_EQ(count(Change::pipelineCache), 1);
    EXPECT_EQ(provider->snapshots()->front()->day(), tomorrow);
    EXPECT_EQ(count(Change::liveRows), 1); // once per new day
}

// ---- Attach, stale reads, reloads ----

TEST_F(SnapshotProviderTest, AttachDropsTheReadsOfThePreviousPackage) {
    store({storedSnapshot(Day(2025, 1, 5), {"old"})});
    auto other = std::make_shared<DocumentPackage>();
    // Both packages hold the same day, so the id of the row is what shows whose read was used.
    store(*other, {storedSnapshot(Day(2025, 1, 5), {"new"})});

    provider->attach(package);
    EXPECT_TRUE(provider->snapshot(Day(2025, 2, 1)).isLoading());
    provider->attach(other);
    EXPECT_TRUE(provider->loadingYears().empty());
    EXPECT_TRUE(provider->snapshot(Day(2025, 2, 1)).isLoading()); // the same year, anew
    // Attaching does not take the old read out of the queue. Its result has to be recognised as
    // belonging to the previous package when it is delivered.
    EXPECT_EQ(executor.pendingBackground(), 2u);

    executor.runBackground();
    heard.clear();
    EXPECT_EQ(executor.runMain(), 2u); // the old read comes back first and is dropped
    // Two deliveries ran and one was announced, so the dropped read changed nothing that a view
    // could see.
    EXPECT_EQ(count(Change::storedYears), 1);
    const auto entry = provider->snapshot(Day(2025, 2, 1));
    ASSERT_TRUE(entry.captured());
    EXPECT_EQ(idsOf(*entry.captured()->items), (std::vector<std::string>{"new"}));
    EXPECT_EQ(provider->documentPackage(), other);
}

TEST_F(SnapshotProviderTest, AttachForgetsLoadedYears) {
    store({storedSnapshot(Day(2025, 1, 5), {"a"})});
    provider->attach(package);
    (void)provider->snapshot(Day(2025, 2, 1));
    executor.runAll();
    ASSERT_FALSE(provider->loadedYears().empty());
    heard.clear();
    // Attaching the very same package counts as a new start too: its year is dropped and has to be
    // read again.
    provider->attach(package);
    EXPECT_TRUE(provider->loadedYears().empty());
    EXPECT_EQ(provider->loadedSnapshots(2025), nullptr);
    EXPECT_EQ(count(Change::pipelineCache), 1);
    EXPECT_TRUE(provider->snapshot(Day(2025, 2, 1)).isLoading());
}

TEST_F(SnapshotProviderTest, ReadsThatOutliveTheProviderAreDropped) {
    store({storedSnapshot(Day(2025, 1, 5), {"a"})});
    provider->attach(package);
    (void)provider->snapshot(Day(2025, 2, 1));
    provider.reset();
    // Both steps still run, the background read and its delivery. The delivery must find out that
    // the provider is gone before it touches it.
    EXPECT_EQ(executor.runAll(), 2u);
}

TEST_F(SnapshotProviderTest, ARowSourceOfAGoneProviderIsUnavailable) {
    provider->refresh({testItem("a")}, {});
    // The source may outlive its provider, so it has to notice the loss at each call. The same
    // question gives live rows before the reset and unavailable after it.
    const ItemSnapshotProvider source = provider->rowSource();
    ASSERT_TRUE(source.rows(Timeframe::day(kProviderToday)).asPoint());
    provider.reset();
    EXPECT_EQ(source.rows(Timeframe::day(kProviderToday)).asLoading(), Loading::unavailable);
}

// Snapshots written after a year was loaded show without reading the document again.
TEST_F(SnapshotProviderTest, WrittenSnapshotsReachALoadedYear) {
    store({storedSnapshot(Day(2025, 1, 5), {"a"})});
    provider->attach(package);
    const Days january = daysFrom(Day(2025, 1, 1), Day(2025, 1, 31));
    (void)provider->series(january);
    executor.runAll();

    package->write(std::nullopt, storedSnapshot(Day(2025, 1, 20), {"b"}, false));
    provider->storedSnapshotsChanged({2025, 2019});
    // Until the new read arrives the year answers with what it had, never `loading`.
    const auto before = provider->series(january);
    EXPECT_EQ(before.state, State::loaded);
    // The package already holds 20 January, but the year still serves the list read before the
    // write.
    EXPECT_EQ(daysOf(before.pairs), (std::vector<Day>{Day(2025, 1, 5)}));
    EXPECT_EQ(executor.pendingBackground(), 1u); // 2019 was never loaded: nothing to reload

    executor.runAll();
    EXPECT_EQ(daysOf(provider->series(january).pairs),
              (std::vector<Day>{Day(2025, 1, 5), Day(2025, 1, 20)}));
}

TEST_F(SnapshotProviderTest, AWriteDuringAReadMakesThatReadStale) {
    store({storedSnapshot(Day(2025, 1, 5), {"a"})});
    provider->attach(package);
    (void)provider->snapshot(Day(2025, 2, 1));
    // This read saw 5 January alone, and its result is waiting for the main thread when the write
    // comes.
    executor.runBackground(); // read before the write
    package->write(std::nullopt, storedSnapshot(Day(2025, 1, 20), {"b"}, false));
    // Makes the waiting result out of date. Accepted as it is, it would leave the year loaded
    // without 20 January, and the lookup below would resolve to 5 January.
    provider->storedSnapshotsChanged({2025});
    executor.runAll();
    const auto entry = provider->snapshot(Day(2025, 2, 1));
    ASSERT_TRUE(entry.captured());
    EXPECT_EQ(entry.captured()->resolvedDay, Day(2025, 1, 20));
}

} // namespace
} // namespace tallyfern
