/*
 * Checks how two scenarios merge record by record, how yearly snapshot archives are joined, and
 * how conflict copies are folded into a document package. Hand-made scenarios pin single rules:
 * the later change wins, a tie keeps the local side, and a deletion record competes with the
 * change time of a record the other side still has. Seeded random pairs then compare the merged
 * items with a slow reference and repeat the merge under renamed ids. The conflict-copy tests pass
 * a scenario together with its package; shares and snapshots change inside the package, while the
 * merged scenario comes back in the result.
 */
#include "Model/Store/DocumentMerge.h"

#include "Model/Store/DocumentPackage.h"
#include "Platform/Clock.h"
#include "Platform/Coding/PropertyList.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

namespace tallyfern {
namespace {

using namespace test;
using DocumentMerge::merge;
using DocumentMerge::Stats;

// Times are in seconds, so 10 * kDay means ten days.
constexpr double kDay = 86400;
// About 9259 days after time zero, so deletion records with small times such as 200 are long past
// the 90-day limit here. Tests that place records at such times and check them merge at(1000)
// instead.
const Instant kNow{800'000'000};

Scenario emptyScenario() {
    return Scenario(ScenarioInfo("S", "Finances", Currency::USD), {}, {}, {}, {});
}

std::vector<std::string> itemIds(const Scenario& scenario) {
    std::vector<std::string> ids;
    for (const Item& item : scenario.items) {
        ids.push_back(item.itemId);
    }
    return ids;
}

// Both sides hold the same ids and times, so no record may be counted as added, updated or
// deleted. Only the clock makes a difference: ten days after 4000 the sample's deletion record
// stays, a hundred days after it has expired.
TEST(DocumentMergeTest, MergingACopyWithItselfChangesNothing) {
    const Scenario scenario = sampleScenario();
    const auto result = merge(scenario, scenario, Instant{4000 + 10 * kDay});
    EXPECT_EQ(result.scenario, scenario);
    EXPECT_EQ(result.stats, Stats{});

    const auto later = merge(scenario, scenario, Instant{4000 + 100 * kDay});
    EXPECT_TRUE(later.scenario.tombstones.empty());
    // Both sides carry the expired record, yet it counts once, because the two are joined by id
    // before the count.
    Stats pruned;
    pruned.tombstonesPruned = 1;
    EXPECT_EQ(later.stats, pruned);
}

// Two ids are in both copies. "tie" has time 500 on both sides and differs only in name, so the
// name shows which side was kept; "changed" has 100 locally and 200 remotely, so the remote record
// replaces the local one.
TEST(DocumentMergeTest, LaterChangeWinsAndTheLocalCopyWinsATie) {
    Scenario local = emptyScenario();
    Scenario remote = emptyScenario();
    Item tieLocal = testItem("tie", ItemSubtype::checking, 500);
    tieLocal.name = "local";
    Item tieRemote = tieLocal;
    tieRemote.name = "remote";
    Item older = testItem("changed", ItemSubtype::checking, 100);
    Item newer = testItem("changed", ItemSubtype::savings, 200);
    local.items = {tieLocal, older};
    // The opposite order to the local list. The result must still read "tie", "changed", since a
    // record found on both sides keeps its local position even when the remote content wins.
    remote.items = {newer, tieRemote};

    const auto result = merge(local, remote, kNow);
    EXPECT_EQ(itemIds(result.scenario), (std::vector<std::string>{"tie", "changed"}));
    EXPECT_EQ(result.scenario.items[0].name, "local");
    EXPECT_EQ(result.scenario.items[1].subtype, ItemSubtype::savings);
    // Only "changed" counts. Keeping the local record in a tie is no update.
    EXPECT_EQ(result.stats.itemsUpdated, 1);
    EXPECT_EQ(result.stats.itemsAdded, 0);
}

// A deletion record matters only for an item that one side lacks, and it wins only if it is later
// than the item's last change. With deletions at 200, an item changed at 100 goes, while those
// changed at 200 or 300 stay.
TEST(DocumentMergeTest, DeletionRecordsDecideAgainstTheLastChange) {
    Scenario local = emptyScenario();
    Scenario remote = emptyScenario();
    local.items = {testItem("removed-remotely", ItemSubtype::checking, 100),
                   testItem("changed-after-removal", ItemSubtype::checking, 300),
                   testItem("changed-at-removal", ItemSubtype::checking, 200),
                   testItem("in-both", ItemSubtype::checking, 100)};
    remote.items = {testItem("back-again", ItemSubtype::checking, 300),
                    testItem("stays-removed", ItemSubtype::checking, 100),
                    testItem("only-remote", ItemSubtype::checking, 100),
                    testItem("in-both", ItemSubtype::checking, 100)};
    // "in-both" is deleted at 900, long after its change at 100, but both copies still hold the
    // item, so the deletion record is not consulted.
    remote.tombstones = {Tombstone{"removed-remotely", at(200)},
                         Tombstone{"changed-after-removal", at(200)},
                         Tombstone{"changed-at-removal", at(200)}, Tombstone{"in-both", at(900)}};
    local.tombstones = {Tombstone{"back-again", at(200)}, Tombstone{"stays-removed", at(200)}};

    const auto result = merge(local, remote, at(1000));
    // Surviving local items come first in local order, then the remote ones the local copy lacked,
    // in remote order.
    EXPECT_EQ(itemIds(result.scenario),
              (std::vector<std::string>{"changed-after-removal", "changed-at-removal", "in-both",
                                        "back-again", "only-remote"}));
    // "removed-remotely" and "stays-removed". The second was already gone from the local copy, and
    // turning the remote item away counts as a deletion too.
    EXPECT_EQ(result.stats.itemsDeleted, 2);
    EXPECT_EQ(result.stats.itemsAdded, 2);
    // Four remote and two local records, all with different ids. Those of surviving items are kept
    // as well, since only age removes a deletion record.
    EXPECT_EQ(result.scenario.tombstones.size(), 6u);
}

// Each collection gets a change of its own kind, so a count booked under the wrong collection
// breaks the comparison of the whole Stats value. The dashboard falls because its deletion at 150
// is later than its change at 100.
TEST(DocumentMergeTest, EveryCollectionCountsItsOwnChanges) {
    Scenario local = emptyScenario();
    Scenario remote = emptyScenario();
    local.folders = {testFolder("f-old", 100)};
    remote.folders = {testFolder("f-old", 200), testFolder("f-new")};
    remote.tags = {testTag("t-new")};
    local.dashboards = {testDashboard("d-gone", 100)};
    remote.tombstones = {Tombstone{"d-gone", at(150)}};
    remote.noticeRules = {testRule("r-new")};
    local.projections = {testProjection("p", 300)};
    remote.projections = {testProjection("p", 400)};
    remote.merchants = {testMerchant("m-new")};

    const auto result = merge(local, remote, at(1000));
    Stats expected;
    expected.foldersUpdated = 1;
    expected.foldersAdded = 1;
    expected.tagsAdded = 1;
    expected.dashboardsDeleted = 1;
    expected.noticeRulesAdded = 1;
    expected.projectionsUpdated = 1;
    EXPECT_EQ(result.stats, expected);
    // The new merchant arrives although no field of the expected stats mentions it: merchants are
    // merged without being counted.
    EXPECT_EQ(result.scenario.merchants, remote.merchants);
    EXPECT_TRUE(result.scenario.dashboards.empty());
    EXPECT_EQ(result.scenario.projections[0].modified, at(400));
}

// The limit is inclusive and exact to the second: a record deleted exactly 90 days ago stays, one
// deleted a second earlier goes.
TEST(DocumentMergeTest, DeletionRecordsArePrunedAfterNinetyCalendarDays) {
    Scenario local = emptyScenario();
    const double now = 800'000'000 + 3600 * 13.5;
    local.tombstones = {Tombstone{"exactly-90", at(now - 90 * kDay)},
                        Tombstone{"a-second-more", at(now - 90 * kDay - 1)},
                        Tombstone{"recent", at(now - kDay)}};
    // With a constant offset, 90 calendar days last exactly 90 * 86400 seconds, so the same record
    // must fall out in all three zones. A cut at local midnight instead of the current time of day
    // would fail here.
    for (const int offset : {0, 5 * 3600, -8 * 3600}) {
        SCOPED_TRACE(offset);
        const FakeClock zone(Instant{}, offset);
        const auto result = merge(local, emptyScenario(), at(now), zone);
        ASSERT_EQ(result.scenario.tombstones.size(), 2u);
        EXPECT_EQ(result.scenario.tombstones[0].id, "exactly-90");
        EXPECT_EQ(result.scenario.tombstones[1].id, "recent");
        EXPECT_EQ(result.stats.tombstonesPruned, 1);
    }
}

// Ids may repeat within one list as well as across both. For "b" the times are 50 locally and 40
// and 60 remotely, so 60 remains. The order is that of first appearance, local list first, which
// gives a, b, c.
TEST(DocumentMergeTest, DeletionRecordsKeepTheLatestOfAnId) {
    Scenario local = emptyScenario();
    Scenario remote = emptyScenario();
    local.tombstones = {Tombstone{"a", at(300)}, Tombstone{"a", at(100)}, Tombstone{"b", at(50)}};
    remote.tombstones = {Tombstone{"b", at(40)}, Tombstone{"a", at(300)}, Tombstone{"c", at(10)},
                         Tombstone{"b", at(60)}};
    const auto result = merge(local, remote, at(1000));
    EXPECT_EQ(result.scenario.tombstones,
              (std::vector<Tombstone>{{"a", at(300)}, {"b", at(60)}, {"c", at(10)}}));
}

// The header is taken whole from the side changed later, not field by field. With equal times the
// local name stays; once the remote header is changed at 6000, its missing pinHash comes along too
// and is not filled in from the local one.
TEST(DocumentMergeTest, HeaderOfTheLaterChangeAndTheCurrentVersion) {
    Scenario local = sampleScenario();
    Scenario remote = sampleScenario();
    local.version = 3;
    remote.version = 9;
    remote.scenario.name = "Remote";
    EXPECT_EQ(merge(local, remote, kNow).scenario.scenario.name, "Finances");
    remote.scenario.modified = at(6000);
    remote.scenario.pinHash.reset();
    const auto result = merge(local, remote, kNow);
    EXPECT_EQ(result.scenario.scenario, remote.scenario);
    // Neither 3 nor 9: the merged scenario carries the current format version, whatever the two
    // sides say.
    EXPECT_EQ(result.scenario.version, 7);
}

// For a day on both sides the snapshot with more rows wins. The first snapshot of a day stands for
// its side: on 1 January the local one has 1 row and loses to 3 remote rows, although a later
// local duplicate has 5. The result is sorted by day, which the inputs are not.
TEST(DocumentMergeTest, SnapshotArchivesKeepOneSnapshotPerDay) {
    const SnapshotArchive local{{testSnapshot(Day(2024, 3, 1), false, 2),
                                 testSnapshot(Day(2024, 1, 1), false, 1),
                                 testSnapshot(Day(2024, 1, 1), false, 5)}};
    const SnapshotArchive remote{{testSnapshot(Day(2024, 3, 1), true, 2),
                                  testSnapshot(Day(2024, 1, 1), true, 3),
                                  testSnapshot(Day(2024, 2, 1), true, 1)}};
    const auto merged = DocumentMerge::mergeSnapshotArchive(local, remote);
    ASSERT_EQ(merged.snapshots.size(), 3u);
    EXPECT_EQ(merged.snapshots[0], remote.snapshots[1]); // more rows than the first local one
    EXPECT_EQ(merged.snapshots[1], remote.snapshots[2]);
    EXPECT_EQ(merged.snapshots[2], local.snapshots[0]); // a tie keeps the local one

    // Unsorted and with 1 May twice on purpose. A year that only one side has is taken over as it
    // is, so both the order and the duplicate must survive.
    const SnapshotArchive remoteOnly{{testSnapshot(Day(2023, 5, 1)), testSnapshot(Day(2023, 5, 1)),
                                      testSnapshot(Day(2023, 1, 1))}};
    const auto years = DocumentMerge::mergeSnapshotArchives(
        {{2024, local}, {2022, SnapshotArchive{}}}, {{2024, remote}, {2023, remoteOnly}});
    ASSERT_EQ(years.size(), 3u);
    EXPECT_EQ(years.at(2023), remoteOnly);
    EXPECT_EQ(years.at(2024), merged);
    // An empty year remains as a key with no snapshots.
    EXPECT_TRUE(years.at(2022).snapshots.empty());
}

// ---- Properties on generated pairs ----

struct Generated {
    Scenario local;
    Scenario remote;
};

// Draws twelve ids and decides for each which side has it. Both sides draw their own time from 10,
// 20 up to 200, so the same id can be older, newer or equally old on the other side.
template <class T, class Make>
void generateCollection(std::mt19937& random, std::vector<T>& local, std::vector<T>& remote,
                        const std::string& prefix, Make make) {
    std::uniform_int_distribution<int> presence(0, 3);
    std::uniform_int_distribution<int> time(1, 20);
    for (int i = 0; i < 12; ++i) {
        const std::string id = prefix + std::to_string(i);
        const int where = presence(random); // 0 neither, 1 local, 2 remote, 3 both
        // The two low bits of `where` are the two sides, so 3 passes both tests and 1 or 2 just
        // one.
        if (where & 1) {
            local.push_back(make(id, time(random) * 10.0));
        }
        if (where & 2) {
            remote.push_back(make(id, time(random) * 10.0));
        }
    }
    // Without the shuffles both lists would be in id order, and a merge that sorted by id could
    // pass unnoticed.
    std::shuffle(local.begin(), local.end(), random);
    std::shuffle(remote.begin(), remote.end(), random);
}

// All collections draw from one engine, so a seed gives the same pair on each run, and a changed
// or added call alters whatever is drawn after it. The standard leaves the distributions and the
// shuffle to the library, so another standard library may give other pairs for the same seed.
Generated generatePair(unsigned seed) {
    std::mt19937 random(seed);
    Generated pair{emptyScenario(), emptyScenario()};
    generateCollection(random, pair.local.items, pair.remote.items, "i",
                       [](const std::string& id, double t) {
                           Item item = testItem(id, ItemSubtype::checking, t);
                           // Puts the time into the content, so taking the wrong side shows in a
                           // plain comparison. At equal times both records are alike, which leaves
                           // the tie rule to the hand-made test.
                           item.name = "at " + std::to_string(t);
                           return item;
                       });
    generateCollection(random, pair.local.folders, pair.remote.folders, "f",
                       [](const std::string& id, double t) { return testFolder(id, t); });
    generateCollection(random, pair.local.tags, pair.remote.tags, "t",
                       [](const std::string& id, double t) { return testTag(id, t); });
    generateCollection(random, pair.local.merchants, pair.remote.merchants, "m",
                       [](const std::string& id, double t) { return testMerchant(id, t); });
    // Uses the prefix of the items, so that the deletion records hit item ids; the other
    // collections get none.
    generateCollection(random, pair.local.tombstones, pair.remote.tombstones, "i",
                       [](const std::string& id, double t) {
                           // The added 5 keeps deletions between the change times: 15, 25 up to
                           // 205 against 10 to 200. Equal times do not occur here and are covered
                           // by "changed-at-removal".
                           return Tombstone{id, at(t + 5)};
                       });
    return pair;
}

// The merge as plainly as it can be said, with no hash table.
std::vector<Item> referenceItems(const Scenario& local, const Scenario& remote) {
    // Gives the latest deletion of an id, or nothing if the list has none.
    const auto deletion = [](const std::vector<Tombstone>& list, const std::string& id) {
        std::optional<Instant> latest;
        for (const Tombstone& tombstone : list) {
            if (tombstone.id == id && (!latest || tombstone.deletedAt >= *latest)) {
                latest = tombstone.deletedAt;
            }
        }
        return latest;
    };
    const auto findIn = [](const std::vector<Item>& list, const std::string& id) {
        return std::find_if(list.begin(), list.end(),
                            [&](const Item& item) { return item.itemId == id; });
    };
    std::vector<Item> merged;
    // Looks only at the deletion records of the other side. A local item the remote copy lacks
    // stays if just the local list records its deletion, even a later one.
    for (const Item& item : local.items) {
        const auto other = findIn(remote.items, item.itemId);
        if (other != remote.items.end()) {
            merged.push_back(item.modified >= other->modified ? item : *other);
        } else if (const auto removed = deletion(remote.tombstones, item.itemId);
                   !removed || *removed <= item.modified) {
            merged.push_back(item);
        }
    }
    for (const Item& item : remote.items) {
        // Ids on both sides were settled in the first loop, and adding them again would make
        // duplicates.
        if (findIn(local.items, item.itemId) != local.items.end()) {
            continue;
        }
        if (const auto removed = deletion(local.tombstones, item.itemId);
            !removed || *removed <= item.modified) {
            merged.push_back(item);
        }
    }
    return merged;
}

template <class T, class IdOf> bool idsAreUnique(const std::vector<T>& list, IdOf idOf) {
    std::set<std::string> ids;
    for (const T& record : list) {
        // insert reports false in `second` when the id was already there.
        if (!ids.insert(idOf(record)).second) {
            return false;
        }
    }
    return true;
}

// Merging at(1000) is well within 90 days of the latest deletion at 205, so pruning plays no part
// and any difference comes from the merge rules.
TEST(DocumentMergeTest, PropertiesHoldOnGeneratedPairs) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Generated pair = generatePair(seed);
        // The local copy may hold an item together with a later deletion record for it. Merged
        // with itself, the id is on both sides, so the item must stay.
        const auto self = merge(pair.local, pair.local, at(1000));
        ASSERT_EQ(self.scenario, pair.local);
        ASSERT_EQ(self.stats, Stats{});

        const auto result = merge(pair.local, pair.remote, at(1000));
        const Scenario& merged = result.scenario;
        ASSERT_TRUE(idsAreUnique(merged.items, [](const Item& r) { return r.itemId; }));
        ASSERT_TRUE(idsAreUnique(merged.folders, [](const Folder& r) { return r.folderId; }));
        ASSERT_TRUE(idsAreUnique(merged.tags, [](const Tag& r) { return r.tagId; }));
        ASSERT_TRUE(idsAreUnique(merged.merchants, [](const Merchant& r) { return r.merchantId; }));
        ASSERT_TRUE(idsAreUnique(merged.tombstones, [](const Tombstone& r) { return r.id; }));

        const auto reference = referenceItems(pair.local, pair.remote);
        ASSERT_EQ(merged.items, reference);
        // Checks the change times on their own as well, so the result does not rest on what the
        // comparison of two items covers.
        for (std::size_t i = 0; i < reference.size(); ++i) {
            ASSERT_EQ(merged.items[i].modified, reference[i].modified);
        }

        // Merging the result again with either copy changes nothing more.
        ASSERT_EQ(merge(merged, pair.remote, at(1000)).scenario.items, merged.items);
        ASSERT_EQ(merge(merged, merged, at(1000)).scenario, merged);
    }
}

// Every record id and deletion-record id passed through `rename`.
Scenario renamed(Scenario scenario, const std::function<std::string(const std::string&)>& rename) {
    // Takes the scenario by value, so the caller's pair stays as it was. Dashboards, notice rules
    // and projections keep their ids; generatePair leaves those lists empty.
    for (Item& item : scenario.items) {
        item.itemId = rename(item.itemId);
    }
    for (Folder& folder : scenario.folders) {
        folder.folderId = rename(folder.folderId);
    }
    for (Tag& tag : scenario.tags) {
        tag.tagId = rename(tag.tagId);
    }
    for (Merchant& merchant : scenario.merchants) {
        merchant.merchantId = rename(merchant.merchantId);
    }
    for (Tombstone& tombstone : scenario.tombstones) {
        tombstone.id = rename(tombstone.id);
    }
    return scenario;
}

// The merge keeps its ids in hash tables; other ids fall into other buckets, so a result that
// followed a table's order would come out differently once the ids are renamed and back.
TEST(DocumentMergeTest, ResultDoesNotDependOnHashOrder) {
    // Turns "i10" into "x01i-23757": reversed, with 3 * 7919 at the end. Equal ids stay equal, so
    // a deletion record still finds its item.
    const auto disguise = [](const std::string& id) {
        return "x" + std::string(id.rbegin(), id.rend()) + "-" + std::to_string(id.size() * 7919);
    };
    const auto reveal = [](const std::string& id) {
        // Takes what lies between the leading "x" and the first "-", which works because generated
        // ids contain no "-". For "x01i-23757" that is "01i", reversed to "i10".
        const std::string reversed = id.substr(1, id.find('-') - 1);
        return std::string(reversed.rbegin(), reversed.rend());
    };
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Generated pair = generatePair(seed);
        const auto plain = merge(pair.local, pair.remote, at(1000));
        const auto disguised =
            merge(renamed(pair.local, disguise), renamed(pair.remote, disguise), at(1000));
        ASSERT_EQ(renamed(disguised.scenario, reveal), plain.scenario);
        ASSERT_EQ(disguised.stats, plain.stats);
    }
}

// ---- Conflict copies ----

class ConflictCopiesTest : public ::testing::Test {
protected:
    const FakeClock m_zone;

    // Stores the scenario alone; shares and snapshots are added by the test. The caller owns the
    // package and must keep it alive during mergeConflictCopies, which is given plain pointers to
    // the copies.
    static std::unique_ptr<DocumentPackage> packageWith(const Scenario& scenario) {
        auto package = std::make_unique<DocumentPackage>();
        (void)package->write(scenario, std::nullopt);
        return package;
    }
};

// Shares follow the item version that wins. "kept" was changed later in the copy, 300 against 100,
// so its three shares replace the single local one; the dropped item loses its shares, and
// "not-an-item" brings none because no merged item has that id.
TEST_F(ConflictCopiesTest, ItemsOnlyInACopyKeepTheirSharesAndDroppedItemsLoseThem) {
    Scenario local = emptyScenario();
    local.items = {testItem("kept", ItemSubtype::checking, 100),
                   testItem("removed-in-copy", ItemSubtype::checking, 100)};
    auto package = packageWith(local);
    package->setShares(testShares(1), "kept");
    package->setShares(testShares(1), "removed-in-copy");
    package->setImportedSnapshots({testSnapshot(Day(2024, 1, 1))});

    Scenario remote = emptyScenario();
    remote.items = {testItem("kept", ItemSubtype::checking, 300),
                    testItem("new-in-copy", ItemSubtype::checking, 100)};
    remote.tombstones = {Tombstone{"removed-in-copy", at(200)}};
    auto copy = packageWith(remote);
    copy->setShares(testShares(3), "kept");
    copy->setShares(testShares(2), "new-in-copy");
    copy->setShares(testShares(2), "not-an-item");
    copy->setImportedSnapshots({testSnapshot(Day(2024, 2, 1)), testSnapshot(Day(2023, 2, 1))});

    const auto result =
        DocumentMerge::mergeConflictCopies(local, *package, {copy.get()}, at(1000), m_zone);
    EXPECT_EQ(itemIds(result.scenario), (std::vector<std::string>{"kept", "new-in-copy"}));
    ASSERT_EQ(result.copies.size(), 1u);
    EXPECT_EQ(result.copies[0].outcome, DocumentMerge::CopyOutcome::merged);
    EXPECT_EQ(package->shareItemIds(), (std::set<std::string>{"kept", "new-in-copy"}));
    EXPECT_EQ(package->shares("kept"), testShares(3));
    EXPECT_EQ(package->shares("new-in-copy"), testShares(2));
    EXPECT_EQ(package->snapshotYears(), (std::vector<std::int64_t>{2023, 2024}));
    // The year 2024 is on both sides with different days, so both snapshots remain.
    EXPECT_EQ(package->snapshots(2024).size(), 2u);
}

// Having no shares is a state that can win too. The copy's "emptied-in-copy" is newer, 200 against
// 100, so the local shares go; the other item is newer locally, 300 against 200, and keeps them.
TEST_F(ConflictCopiesTest, ItemEmptiedLaterInACopyDoesNotGetItsOldSharesBack) {
    Scenario local = emptyScenario();
    local.items = {testItem("emptied-in-copy", ItemSubtype::checking, 100),
                   testItem("emptied-earlier-in-copy", ItemSubtype::checking, 300)};
    auto package = packageWith(local);
    package->setShares(testShares(2), "emptied-in-copy");
    package->setShares(testShares(2), "emptied-earlier-in-copy");

    Scenario remote = emptyScenario();
    remote.items = {testItem("emptied-in-copy", ItemSubtype::checking, 200),
                    testItem("emptied-earlier-in-copy", ItemSubtype::checking, 200)};
    auto copy = packageWith(remote);

    const auto result =
        DocumentMerge::mergeConflictCopies(local, *package, {copy.get()}, at(1000), m_zone);
    EXPECT_EQ(result.copies.at(0).outcome, DocumentMerge::CopyOutcome::merged);
    EXPECT_EQ(result.scenario.items.at(0).modified, at(200));
    EXPECT_TRUE(package->shares("emptied-in-copy").empty());
    EXPECT_EQ(package->shares("emptied-earlier-in-copy"), testShares(2));
    EXPECT_TRUE(package->takeSetAsideFiles().empty());
}

// Three copies give no usable scenario: one is empty, one has a dictionary without any keys, one
// is of a newer format. The fourth has a readable scenario but a damaged share file and a damaged
// snapshot year, so its item is merged and two problems are reported.
TEST_F(ConflictCopiesTest, CopiesThatCannotBeReadAreReportedAndTakeNoPart) {
    Scenario local = emptyScenario();
    local.items = {testItem("a")};
    auto package = packageWith(local);
    package->setShares(testShares(1), "a");
    // write hands out the live tree, so a comparison with the earlier state needs a copy made
    // before the merge.
    const auto before = package->write(std::nullopt, std::nullopt)->copyTree();

    DocumentPackage missing;
    auto undecodable = FileNode::makeDirectory();
    undecodable->setChild("scenario.plist", FileNode::makeFile(plist::write(Value::dictionary())));
    DocumentPackage undecodableCopy(undecodable);
    auto newer = FileNode::makeDirectory();
    Value v8 = Value::dictionary();
    v8.set("v", Value::integer(8));
    newer->setChild("scenario.plist", FileNode::makeFile(plist::write(v8)));
    DocumentPackage newerCopy(newer);

    Scenario remote = emptyScenario();
    remote.items = {testItem("b")};
    auto partly = packageWith(remote);
    partly->setShares(testShares(1), "b");
    // Changing the tree that write returns changes the package itself, which is how the damaged
    // files get in.
    partly->write(std::nullopt, std::nullopt)
        ->child("shares")
        ->setChild("b.plist", FileNode::makeFile("damaged"));
    auto snapshots = FileNode::makeDirectory();
    snapshots->setChild("2020.plist", FileNode::makeFile("damaged"));
    partly->write(std::nullopt, std::nullopt)->setChild("snapshots", snapshots);

    const auto result = DocumentMerge::mergeConflictCopies(
        local, *package, {&missing, &undecodableCopy, &newerCopy, partly.get()}, at(1000), m_zone);
    // The results come in the order in which the copies were passed.
    ASSERT_EQ(result.copies.size(), 4u);
    EXPECT_EQ(result.copies[0].outcome, DocumentMerge::CopyOutcome::unreadable);
    EXPECT_EQ(result.copies[1].outcome, DocumentMerge::CopyOutcome::unreadable);
    EXPECT_EQ(result.copies[2].outcome, DocumentMerge::CopyOutcome::unreadable);
    EXPECT_EQ(result.copies[3].outcome, DocumentMerge::CopyOutcome::partlyUnreadable);
    EXPECT_EQ(result.copies[3].problems.size(), 2u);
    EXPECT_EQ(itemIds(result.scenario), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(package->shareItemIds(), std::set<std::string>{"a"});
    // Holds although the result has gained item "b": the merge does not store the scenario in the
    // package, so the caller has to write `result.scenario`.
    EXPECT_TRUE(package->write(std::nullopt, std::nullopt)->sameContents(*before));
}

// The document's 2024 reads but cannot be written back. A copy that brings 2024 snapshots the
// document lacks cannot be merged whole and must stay; a copy that holds the same 2024 (synced
// before the conflict) loses nothing by it and is merged.
TEST_F(ConflictCopiesTest, SnapshotsACopyBringsThatCannotBeWrittenKeepTheCopy) {
    const auto unwritable = fixturesDir() / "packages" / "unwritable-year-file.tallyfern";
    struct Case {
        const char* name;
        bool sameYearAsTheDocument;
        DocumentMerge::CopyOutcome outcome;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"a new snapshot of that year",
         false,
         DocumentMerge::CopyOutcome::partlyUnreadable,
         {"The snapshots of 2024 could not be written: Null cannot be stored in a property "
          "list."}},
        {"that year as the document has it", true, DocumentMerge::CopyOutcome::merged, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case, because the merge adds the 2023 snapshot to the package.
        DocumentPackage package(readPackage(unwritable));
        const Scenario local = package.readData();
        // Returns the bytes by value, so `yearBefore` cannot change along with the package.
        const auto year2024 = [&] {
            const auto snapshots = package.write(std::nullopt, std::nullopt)->child("snapshots");
            return *snapshots->child("2024.plist")->contents();
        };
        const std::string yearBefore = year2024();
        std::unique_ptr<DocumentPackage> copy =
            c.sameYearAsTheDocument ? std::make_unique<DocumentPackage>(readPackage(unwritable))
                                    : packageWith(local);
        if (!c.sameYearAsTheDocument) {
            EXPECT_TRUE(copy->setImportedSnapshots({testSnapshot(Day(2024, 5, 5))}).empty());
        }
        // Both copies also bring a 2023 snapshot. It must arrive in either case, so trouble with
        // one year does not hold back another.
        EXPECT_TRUE(copy->setImportedSnapshots({testSnapshot(Day(2023, 5, 5))}).empty());

        const auto result =
            DocumentMerge::mergeConflictCopies(local, package, {copy.get()}, at(1000), m_zone);
        ASSERT_EQ(result.copies.size(), 1u);
        EXPECT_EQ(result.copies[0].outcome, c.outcome);
        EXPECT_EQ(result.copies[0].problems, c.problems);
        EXPECT_EQ(package.snapshots(2023).size(), 1u);
        EXPECT_EQ(year2024(), yearBefore);
    }
}

// The second copy meets the result of the first, not the original document. "b" comes from the
// first copy and is removed again by the deletion record in the second; merged separately against
// the local scenario, it would have stayed.
TEST_F(ConflictCopiesTest, CopiesMergeOneAfterAnother) {
    Scenario local = emptyScenario();
    local.items = {testItem("a", ItemSubtype::checking, 100)};
    auto package = packageWith(local);
    Scenario first = emptyScenario();
    first.items = {testItem("a", ItemSubtype::savings, 200), testItem("b")};
    Scenario second = emptyScenario();
    second.items = {testItem("c")};
    second.tombstones = {Tombstone{"b", at(500)}};
    auto firstCopy = packageWith(first);
    auto secondCopy = packageWith(second);
    const auto result = DocumentMerge::mergeConflictCopies(
        local, *package, {firstCopy.get(), secondCopy.get()}, at(1000), m_zone);
    EXPECT_EQ(itemIds(result.scenario), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(result.scenario.items[0].subtype, ItemSubtype::savings);
    EXPECT_EQ(result.copies.size(), 2u);
}

} // namespace
} // namespace tallyfern
