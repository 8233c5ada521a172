// Truncated and bit-flipped scenario, share and snapshot files: every read ends in a clear error
// or an orderly result, and no write loses what was there.

#include "Model/Store/DocumentError.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ShareArchive.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Lzfse.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tallyfern {
namespace {

using namespace test;

// Every truncation, and one flipped bit at every byte (all eight bits over the first and last
// 16 bytes, where the headers and trailers are).
void forEachDamagedCopy(const std::string& bytes,
                        const std::function<void(const std::string&)>& check) {
    // Starts with an empty file and stops one byte short, so the undamaged bytes are never passed
    // on. For 100 bytes there are 100 truncations, 32 × 8 = 256 flips at the edges and 68 in
    // between, 424 calls in all.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        check(bytes.substr(0, length));
    }
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // Adding 16 to the index, and not subtracting it from the size, keeps the unsigned
        // arithmetic from wrapping for input shorter than 16 bytes.
        const bool edge = index < 16 || index + 16 >= bytes.size();
        for (int bit = 0; bit < 8; ++bit) {
            // Between the edges the bit follows from the position: byte 20 has only bit 4 flipped.
            // Neighbouring bytes thus test different bits without eight calls each.
            if (!edge && bit != static_cast<int>(index % 8)) {
                continue;
            }
            std::string flipped = bytes;
            flipped[index] = static_cast<char>(flipped[index] ^ (1 << bit));
            check(flipped);
        }
    }
}

// Builds a tree that holds just this one file, either at the root when folder is empty or one
// folder down. Each call makes new nodes, so one damaged copy cannot affect the next.
std::shared_ptr<FileNode> treeWithFile(std::string_view folder, std::string_view name,
                                       std::string bytes) {
    auto root = FileNode::makeDirectory();
    if (folder.empty()) {
        root->setChild(name, FileNode::makeFile(std::move(bytes)));
        return root;
    }
    auto parent = FileNode::makeDirectory();
    parent->setChild(name, FileNode::makeFile(std::move(bytes)));
    root->setChild(folder, parent);
    return root;
}

TEST(PackageDamageTest, DamagedScenarioFileGivesADecodingOrReadError) {
    Scenario scenario = sampleScenario();
    scenario.items[0].summary = ShareSummary{Day(2024, 1, 1), Day(2024, 1, 1), 1, 1, 3};
    scenario.items[0].shareHistory = ShareHistory::discrete;
    int refused = 0;
    // A damaged copy may still read, as when the flip only alters a value. An exception of any
    // type other than the two caught here escapes and fails the test.
    forEachDamagedCopy(plist::encode(scenario), [&](const std::string& bytes) {
        try {
            (void)DocumentPackage(treeWithFile("", "scenario.plist", bytes)).readData();
        } catch (const DecodingError&) {
            ++refused;
        } catch (const DocumentReadError&) {
            ++refused;
        }
    });
    // The loop accepts successful reads, so without this count a reader that refused nothing would
    // pass.
    EXPECT_GT(refused, 1000);
}

TEST(PackageDamageTest, DamagedShareFileGivesADecodingErrorAndIsSetAsideOnWrite) {
    const std::string bytes = plist::encode(ShareArchive{testShares(3)});
    int refused = 0;
    forEachDamagedCopy(bytes, [&](const std::string& damaged) {
        DocumentPackage package(treeWithFile("shares", "item.plist", damaged));
        bool readable = true;
        try {
            (void)package.shares("item");
        } catch (const DecodingError&) {
            readable = false;
            ++refused;
        }
        package.setShares(testShares(1), "item");
        // Replacing the shares sets the old file aside only if it could not be read. A damaged
        // file that still decodes is simply replaced.
        const auto setAside = package.takeSetAsideFiles();
        // A failed ASSERT in this lambda returns from the lambda only, so the remaining copies are
        // still checked.
        ASSERT_EQ(setAside.size(), readable ? 0u : 1u);
        if (!readable) {
            const auto kept = package.write(std::nullopt, std::nullopt)
                                  ->child("shares")
                                  ->child("item.plist.unreadable");
            ASSERT_TRUE(kept);
            // The file set aside must hold the damaged bytes exactly, not a re-encoded form of
            // them.
            ASSERT_EQ(*kept->contents(), damaged);
        }
    });
    EXPECT_GT(refused, 100);
}

TEST(PackageDamageTest, DamagedYearFileReadsAsNoneAndACaptureKeepsIt) {
    std::vector<Snapshot> year;
    for (int week = 0; week < 3; ++week) {
        // Gives snapshots for 7, 14 and 21 January 2024, each in a week of its own.
        year.push_back(testSnapshot(Day(2024, 1, 7).addingWeeks(week), false, 2));
    }
    const std::string bytes = lzfse::compress(plist::encode(SnapshotArchive{year}));
    int unreadable = 0;
    forEachDamagedCopy(bytes, [&](const std::string& damaged) {
        DocumentPackage package(treeWithFile("snapshots", "2024.plist", damaged));
        // An unreadable year gives no archive and does not throw, unlike the shares above.
        const auto archive = package.snapshotArchive(2024);
        unreadable += archive ? 0 : 1;
        (void)package.write(std::nullopt, testSnapshot(Day(2024, 6, 2)));
        // The write before this one adds the capture. This one passes nothing new and is used to
        // get the resulting tree.
        const auto snapshots = package.write(std::nullopt, std::nullopt)->child("snapshots");
        if (archive) {
            // A damaged day may fall in the capture's week, or share a week with another.
            std::vector<Snapshot> kept = archive->snapshots;
            kept.push_back(testSnapshot(Day(2024, 6, 2)));
            // The expected count comes from running the same pruning over the snapshots that were
            // read plus the capture, since a flipped date can make two of them share a week.
            ASSERT_EQ(package.snapshots(2024).size(),
                      Snapshot::pruned(kept, Day(2024, 6, 2)).size());
        } else {
            ASSERT_EQ(*snapshots->child("2024.plist.unreadable")->contents(), damaged);
            // With the damaged file set aside, the capture is the only snapshot left in the year.
            ASSERT_EQ(package.snapshots(2024).size(), 1u);
        }
    });
    EXPECT_GT(unreadable, 200);
}

// A damaged second file of a year never hides behind the readable first one: either it reads,
// or the year comes back with the first file's snapshots and the damaged file named.
TEST(PackageDamageTest, DamagedSecondFileOfAYearIsReportedBesideTheFirst) {
    const std::vector<Snapshot> first{testSnapshot(Day(2024, 1, 7)), testSnapshot(Day(2024, 2, 4))};
    const std::string bytes =
        lzfse::compress(plist::encode(SnapshotArchive{{testSnapshot(Day(2024, 3, 3), true, 2)}}));
    int reported = 0;
    forEachDamagedCopy(bytes, [&](const std::string& damaged) {
        // "+2024.plist" also counts as a file of the year 2024, which is how one year comes to
        // have two files.
        auto root = treeWithFile("snapshots", "+2024.plist", damaged);
        root->child("snapshots")
            ->setChild("2024.plist",
                       FileNode::makeFile(lzfse::compress(plist::encode(SnapshotArchive{first}))));
        const SnapshotYearRead year = DocumentPackage(root).readSnapshotYear(2024);
        ASSERT_TRUE(year.archive);
        // Must come before the comparison below, which reads first.size() elements from the
        // archive without checking its length.
        ASSERT_GE(year.archive->snapshots.size(), first.size());
        ASSERT_TRUE(std::equal(first.begin(), first.end(), year.archive->snapshots.begin()));
        // A complete year means that the damaged copy decoded, so nothing is left to report for
        // it.
        if (year.isComplete()) {
            return;
        }
        ++reported;
        ASSERT_EQ(year.archive->snapshots, first);
        ASSERT_EQ(year.unreadable.size(), 1u);
        ASSERT_EQ(year.unreadable[0].name, "+2024.plist");
    });
    EXPECT_GT(reported, 100);
}

TEST(PackageDamageTest, DamagedShareFileDuringReadingCountsAsNoEntries) {
    Scenario scenario = sampleScenario();
    scenario.items[0].shareHistory = ShareHistory::cumulative;
    // The scenario file carries a summary of its own. The unreadable share file must not fail the
    // read, and this stored summary must not be kept in its place: the item comes back with none.
    scenario.items[0].summary = ShareSummary{Day(2024, 1, 1), Day(2024, 1, 1), 1, 1, 1};
    auto root = treeWithFile("shares", "item-1.plist", "\x01\x02 damaged");
    root->setChild("scenario.plist", FileNode::makeFile(plist::encode(scenario)));
    const Scenario read = DocumentPackage(root).readData();
    EXPECT_FALSE(read.items[0].summary);
}

} // namespace
} // namespace tallyfern
