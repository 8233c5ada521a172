/*
 * Checks when the provider keeps a query's result, when it runs the query again, and which result
 * it lets go when full. A counting query adds one to a counter in the fixture on every run, so a
 * test tells a hit from a fresh run by that counter and reads the number of entries beside it. The
 * fixture refreshes the provider with two items before each test, so a query about today answers 2
 * without a stored file. The last tests exercise the insertion-ordered map by itself, with
 * distinct and with colliding hashes.
 */
#include "Model/Store/ProviderTestSupport.h"

#include "Model/Snapshots/InsertionOrderedMap.h"
#include "Model/Store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyfern {

namespace test {

// A query that counts how often it runs and answers the number of rows it got, or nothing while
// they are not there. The counter takes no part in equality.
struct CountingQuery {
    using Output = std::optional<std::size_t>;

    Timeframe timeframe = Timeframe::day(kProviderToday);
    int id = 0;
    // Null unless set. evaluate() writes through it, so a query must be given a counter before it
    // is run.
    int* runs = nullptr;

    // A point answers with its number of rows, a series with its number of entries. An answer that
    // is neither, as while a year is being read, gives nullopt.
    [[nodiscard]] Output evaluate(const ItemSnapshotProvider& provider) const {
        ++*runs;
        const auto answer = provider.rows(timeframe);
        if (const auto* point = answer.asPoint()) {
            return point->items->size();
        }
        if (const auto* series = answer.asSeries()) {
            return series->entries.size();
        }
        return std::nullopt;
    }
    [[nodiscard]] Output loadingOutput() const { return std::nullopt; }
    // A kept nullopt would go on answering after the year has arrived, so an output without a
    // value must not pass for a finished one.
    [[nodiscard]] static bool isSettled(const Output& output) { return output.has_value(); }

    friend bool operator==(const CountingQuery& a, const CountingQuery& b) {
        return a.timeframe == b.timeframe && a.id == b.id;
    }
};

// The same contents under another type.
struct OtherQuery : CountingQuery {
    friend bool operator==(const OtherQuery& a, const OtherQuery& b) {
        return static_cast<const CountingQuery&>(a) == static_cast<const CountingQuery&>(b);
    }
};

} // namespace test
} // namespace tallyfern

// Stands between the two namespace blocks because a std::hash specialization cannot be written
// inside tallyfern, and it has to be seen before a test first evaluates the query.
template <> struct std::hash<tallyfern::test::CountingQuery> {
    std::size_t operator()(const tallyfern::test::CountingQuery& query) const noexcept {
        // Built from the two fields that equality compares, so equal queries hash alike even when
        // they count into different counters.
        return std::hash<tallyfern::Timeframe>{}(query.timeframe) ^ std::hash<int>{}(query.id);
    }
};
template <> struct std::hash<tallyfern::test::OtherQuery> {
    std::size_t operator()(const tallyfern::test::OtherQuery& query) const noexcept {
        // Gives the same hash as the base type does for equal contents, so the hash cannot keep
        // the two types apart in a cache.
        return std::hash<tallyfern::test::CountingQuery>{}(query);
    }
};

namespace tallyfern {
namespace {

using namespace test;
using Change = SnapshotProvider::Change;
using Policy = SnapshotProvider::CachePolicy;

class SnapshotProviderCacheTest : public ProviderFixture {
protected:
    SnapshotProviderCacheTest() { provider->refresh({testItem("a"), testItem("b")}, {}); }

    // Queries with different ids ask for the same rows but are different keys, so a test can make
    // as many entries as it wants from today's rows.
    CountingQuery query(int id = 0) {
        return CountingQuery{Timeframe::day(kProviderToday), id, &runs};
    }
    std::optional<std::size_t> evaluate(const CountingQuery& q, Policy policy = Policy::cached,
                                        const ItemSnapshotRows& overlay = {}) {
        return provider->evaluate(q, overlay, policy);
    }

    int runs = 0;
};

TEST_F(SnapshotProviderCacheTest, CachedRunsOnceBypassedEveryTime) {
    EXPECT_EQ(evaluate(query()), 2u);
    EXPECT_EQ(evaluate(query()), 2u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(provider->cachedResultCount(), 1u);

    EXPECT_EQ(evaluate(query(1), Policy::bypassed), 2u);
    EXPECT_EQ(evaluate(query(1), Policy::bypassed), 2u);
    // One cached run and two bypassed ones. The bypassed results leave no entry behind, so the
    // count stays at 1.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(provider->cachedResultCount(), 1u);

    // With caching off the cached policy stores nothing either: two equal calls take the runs from
    // 3 to 5, while the entry made earlier stays counted.
    provider->setCachingEnabled(false);
    (void)evaluate(query(2));
    (void)evaluate(query(2));
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(provider->cachedResultCount(), 1u);
}

TEST_F(SnapshotProviderCacheTest, OverlaysThatDifferInOneAmountAreTwoEntries) {
    const auto whatIf = [](int amount) {
        return makeRows({ItemSnapshot::balance("w", "What if", ItemSubtype::checking, Currency::USD,
                                               kProviderToday, amount)});
    };
    EXPECT_EQ(evaluate(query(), Policy::cached, whatIf(1)), 3u);
    EXPECT_EQ(evaluate(query(), Policy::cached, whatIf(2)), 3u);
    EXPECT_EQ(evaluate(query(), Policy::cached, whatIf(2)), 3u); // equal rows, other objects
    EXPECT_EQ(evaluate(query(), Policy::cached, {}), 2u);
    // Four calls make three keys: amount 1, amount 2 and no overlay. The answers alone would not
    // show a mix-up of the two amounts, since both are 3.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(provider->cachedResultCount(), 3u);
}

TEST_F(SnapshotProviderCacheTest, QueriesOfTwoTypesNeverShareAnEntry) {
    const CountingQuery counting = query();
    OtherQuery other;
    // Copies timeframe, id and counter, which leaves the type as the one difference between the
    // two queries.
    static_cast<CountingQuery&>(other) = counting;
    (void)evaluate(counting);
    (void)provider->evaluate(other, {}, Policy::cached);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(provider->cachedResultCount(), 2u);
}

TEST_F(SnapshotProviderCacheTest, LoadingIsNotCachedUntilTheYearArrives) {
    store({storedSnapshot(Day(2025, 1, 5), {"a"})});
    provider->attach(package);
    // No snapshot lies on 1 February, so once 2025 is read the answer comes from 5 January and its
    // single row.
    const CountingQuery stored{Timeframe::day(Day(2025, 2, 1)), 0, &runs};
    EXPECT_EQ(evaluate(stored), std::nullopt);
    EXPECT_EQ(evaluate(stored), std::nullopt);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(provider->cachedResultCount(), 0u);

    heard.clear();
    executor.runAll();
    EXPECT_EQ(count(Change::pipelineCache), 1); // the views that got `loading` ask again
    EXPECT_EQ(evaluate(stored), 1u);
    EXPECT_EQ(evaluate(stored), 1u);
    // Two runs while loading and one after the year arrived. The last evaluation is a hit.
    EXPECT_EQ(runs, 3);
}

TEST_F(SnapshotProviderCacheTest, AFullCacheEvictsTheOldestEntryEvenWhenItWasJustHit) {
    for (int id = 0; id < static_cast<int>(SnapshotProvider::kCacheLimit); ++id) {
        (void)evaluate(query(id));
    }
    EXPECT_EQ(provider->cachedResultCount(), SnapshotProvider::kCacheLimit);
    const int filled = runs;
    (void)evaluate(query(0)); // a hit does not move it
    EXPECT_EQ(runs, filled);

    (void)evaluate(query(1000));
    EXPECT_EQ(provider->cachedResultCount(), SnapshotProvider::kCacheLimit);
    (void)evaluate(query(1000));
    (void)evaluate(query(255));
    // Query 1000 took the place of query 0 and cost the one extra run. Asked again it is a hit,
    // and so is query 255.
    EXPECT_EQ(runs, filled + 1);
    (void)evaluate(query(0)); // evicted: runs again (and evicts query 1)
    EXPECT_EQ(runs, filled + 2);
    (void)evaluate(query(2));
    // Query 2 is still a hit, so bringing query 0 back removed one entry and no more.
    EXPECT_EQ(runs, filled + 2);
}

TEST_F(SnapshotProviderCacheTest, EveryRefreshEmptiesTheCacheAndOnlyEmptyingIsAnnounced) {
    heard.clear();
    (void)evaluate(query(0));
    (void)evaluate(query(1));
    EXPECT_EQ(count(Change::pipelineCache), 0);

    provider->refresh({testItem("a"), testItem("b")}, {}); // the same rows
    EXPECT_EQ(provider->cachedResultCount(), 0u);
    EXPECT_EQ(count(Change::pipelineCache), 1);
    // Equal rows are not announced as a change of the live rows, although the cache was emptied.
    EXPECT_EQ(count(Change::liveRows), 0);
    (void)evaluate(query(0));
    // Two runs filled the cache and the third shows that the entry of query 0 is really gone.
    EXPECT_EQ(runs, 3);
}

TEST_F(SnapshotProviderCacheTest, AttachEmptiesTheCache) {
    (void)evaluate(query(0));
    // A result worked out with one package attached must not answer for the next.
    provider->attach(package);
    EXPECT_EQ(provider->cachedResultCount(), 0u);
}

// ---- The map under the cache ----

TEST(InsertionOrderedMapTest, KeepsFirstInsertionOrder) {
    InsertionOrderedMap<std::string, int> map;
    map.insertOrAssign("b", 1);
    map.insertOrAssign("a", 2);
    map.insertOrAssign("c", 3);
    map.insertOrAssign("b", 4); // keeps its place
    std::vector<std::pair<std::string, int>> entries(map.begin(), map.end());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"b", 4}, {"a", 2}, {"c", 3}}));
    ASSERT_NE(map.find("a"), nullptr);
    EXPECT_EQ(*map.find("a"), 2);
    EXPECT_EQ(map.find("z"), nullptr);

    map.removeFirst();
    EXPECT_EQ(map.find("b"), nullptr);
    EXPECT_EQ(map.begin()->first, "a");
    map.insertOrAssign("b", 5); // back, at the end
    EXPECT_EQ(std::prev(map.end())->first, "b");

    map.clear();
    EXPECT_TRUE(map.empty());
    map.removeFirst(); // nothing to remove
    // An insertion after the clear and the removal from an empty map shows that neither left a
    // wrong size behind.
    map.insertOrAssign("x", 1);
    EXPECT_EQ(map.size(), 1u);
}

// Keys whose hashes collide stay apart, and removing the oldest leaves its hash-mates alone.
TEST(InsertionOrderedMapTest, CollidingKeys) {
    struct SameHash {
        // Puts every key under hash 7, so comparing the keys is the one way to tell them apart.
        std::size_t operator()(int) const { return 7; }
    };
    InsertionOrderedMap<int, std::string, SameHash> map;
    map.insertOrAssign(1, "one");
    map.insertOrAssign(2, "two");
    map.insertOrAssign(3, "three");
    map.removeFirst();
    EXPECT_EQ(map.find(1), nullptr);
    EXPECT_EQ(*map.find(2), "two");
    // This form of find takes a hash and a test in place of a key. Hash 7 leads to all remaining
    // keys and the test picks 3; with hash 8 the same test finds nothing, because the hash has to
    // match first.
    EXPECT_EQ(*map.find(7, [](int key) { return key == 3; }), "three");
    EXPECT_EQ(map.find(8, [](int key) { return key == 3; }), nullptr);
}

} // namespace
} // namespace tallyfern
