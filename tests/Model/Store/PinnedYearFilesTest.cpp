/*
 * Tests how year files under a document's snapshots folder are kept on disk through an open file
 * instead of being loaded with the rest of the package. The tests write a small document, read it
 * into a tree, change the folder behind that tree, then ask a DocumentPackage for the year or save
 * it again. They check that the year still reads as it was or is reported as changed, and that
 * saves carry its bytes along. The number of open pinned files is shared by the whole process, so
 * the tests that touch it compare with an earlier value or give back what they claimed.
 */
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"

#include "Platform/Coding/PropertyList.h"
#include "Platform/Lzfse.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace tallyfern {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Encodes to a property list first and compresses the result. It builds the stored file and also
// the expected bytes in a later comparison, so equal snapshots have to give equal bytes.
std::string yearFileBytes(const std::vector<Snapshot>& snapshots) {
    return lzfse::compress(plist::encode(SnapshotArchive{snapshots}));
}

// Both days lie in 2024, so the list belongs in 2024.plist alone. Written data and expectations
// share this one list.
const std::vector<Snapshot>& yearSnapshots() {
    static const std::vector<Snapshot> snapshots = {testSnapshot(Day(2024, 1, 7), false, 3),
                                                    testSnapshot(Day(2024, 1, 14), false, 3)};
    return snapshots;
}

// A document on disk with a scenario, a share file and one year file.
fs::path writeDocument(const TempDir& dir, const std::string& name = "Doc.tallyfern") {
    auto root = FileNode::makeDirectory();
    root->setChild("scenario.plist", FileNode::makeFile(plist::encode(sampleScenario())));
    auto shares = FileNode::makeDirectory();
    shares->setChild("item-2.plist", FileNode::makeFile(std::string(500, 's')));
    root->setChild("shares", shares);
    auto snapshots = FileNode::makeDirectory();
    snapshots->setChild("2024.plist", FileNode::makeFile(yearFileBytes(yearSnapshots())));
    root->setChild("snapshots", snapshots);
    const fs::path document = dir.path() / name;
    writePackage(*root, document);
    return document;
}

// The tree must have a snapshots folder, as its child is dereferenced unchecked.
std::shared_ptr<FileNode> yearNode(const FileNode& tree, const std::string& name = "2024.plist") {
    return tree.child("snapshots")->child(name);
}

// Writes new bytes into a file in place, keeping its inode, as another program might, and gives
// it a modification time of its own.
void writeInPlace(const fs::path& path, const std::string& bytes) {
    writeFile(path, bytes); // truncates and writes the same inode
    // One billion seconds after the epoch falls in 2001, well away from the time the file was
    // first written. Without it, a quick rewrite could end up with the same timestamp as the first
    // write.
    const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// If stat fails, the test is marked failed and 0 comes back, since info starts zeroed.
std::uint64_t inodeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return static_cast<std::uint64_t>(info.st_ino);
}

TEST(PinnedYearFilesTest, YearFilesStayOnDiskAndOutliveWhatHappensToTheFolder) {
    struct Case {
        const char* name;
        // Runs between reading the tree and asking for the year, so whatever it does to the folder
        // happens while the year file is held open.
        std::function<void(const fs::path& document, const FileNode& tree)> afterReading;
    };
    const Case cases[] = {
        {"left alone", [](const fs::path&, const FileNode&) {}},
        {"folder renamed",
         [](const fs::path& document, const FileNode&) {
             fs::rename(document, document.parent_path() / "Moved.tallyfern");
         }},
        {"folder removed", [](const fs::path& document, const FileNode&) { fs::remove_all(document); }},
        {"saved over without the year",
         [](const fs::path& document, const FileNode&) {
             auto other = FileNode::makeDirectory();
             other->setChild("scenario.plist", FileNode::makeFile("other"));
             writePackage(*other, document);
         }},
        {"year file replaced by another program",
         [](const fs::path& document, const FileNode&) {
             // The rename puts a different inode at the year's name. The one that was read then
             // has no name left and lives on only through the open file, unlike with writeInPlace,
             // which changes that very inode.
             const fs::path year = document / "snapshots" / "2024.plist";
             writeFile(document / "snapshots" / "new", "replacement");
             fs::rename(document / "snapshots" / "new", year);
         }},
        {"saved itself",
         [](const fs::path& document, const FileNode& tree) { writePackage(tree, document); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path document = writeDocument(dir);
        // Taken before afterReading runs, because some cases remove or replace this file.
        const std::string stored = readFile(document / "snapshots" / "2024.plist");
        const std::size_t pinnedBefore = PinnedFile::openCount();
        {
            // The block ends the life of the tree, the package and the trees written from it, so
            // that the count after it shows whether the year file was closed.
            const auto tree = readPackage(document);
            ASSERT_TRUE(yearNode(*tree)->pinned());
            EXPECT_FALSE(tree->child("scenario.plist")->pinned());
            EXPECT_FALSE(tree->child("shares")->child("item-2.plist")->pinned());
            // Of the document's three files only the year file takes a descriptor, hence one more
            // than before.
            EXPECT_EQ(PinnedFile::openCount(), pinnedBefore + 1);

            c.afterReading(document, *tree);

            DocumentPackage package(tree);
            const SnapshotYearRead year = package.readSnapshotYear(2024);
            EXPECT_TRUE(year.isComplete());
            ASSERT_TRUE(year.archive);
            EXPECT_EQ(year.archive->snapshots, yearSnapshots());

            // Save As: the bytes are copied from the file held open.
            const fs::path copy = dir.path() / "Copy.tallyfern";
            // With neither a scenario nor a snapshot passed, the written tree holds what was read.
            // In the removed-folder case nothing is left at the old path to copy from.
            writePackage(*package.write(std::nullopt, std::nullopt), copy);
            EXPECT_EQ(readFile(copy / "snapshots" / "2024.plist"), stored);
            // Saved again where it is: linked, not written.
            writePackage(*package.write(std::nullopt, std::nullopt), copy);
            EXPECT_EQ(readFile(copy / "snapshots" / "2024.plist"), stored);
        }
        EXPECT_EQ(PinnedFile::openCount(), pinnedBefore);
    }
}

TEST(PinnedYearFilesTest, ASaveOverItsOwnDocumentLinksTheUnchangedYear) {
    TempDir dir;
    const fs::path document = writeDocument(dir);
    // Hard links share an inode, so finding the same number after the save shows the year was
    // linked and not written anew.
    const auto inode = inodeOf(document / "snapshots" / "2024.plist");
    DocumentPackage package(readPackage(document));
    writePackage(*package.write(sampleScenario(), std::nullopt), document);
    EXPECT_EQ(inodeOf(document / "snapshots" / "2024.plist"), inode);
    EXPECT_TRUE(DocumentPackage(readPackage(document)).readSnapshotYear(2024).isComplete());
}

// Another program writes the year file in place after the document was read: reading the year
// must not give snapshots other than the ones the document was read with, and no save may drop
// what the file now holds.
TEST(PinnedYearFilesTest, AYearFileWrittenInPlaceIsReportedAndItsBytesKept) {
    // A well-formed file for the same year, so decoding would succeed; only noticing the change
    // can keep these snapshots from being returned.
    const std::string changed = yearFileBytes({testSnapshot(Day(2024, 6, 2), false, 1)});
    const std::string kChangedReason =
        "The file was changed by another program after the document was opened.";
    for (const bool capture : {false, true}) {
        SCOPED_TRACE(capture ? "a capture writes the year" : "the year is left as it is");
        TempDir dir;
        const fs::path document = writeDocument(dir);
        DocumentPackage package(readPackage(document));
        // Has to come after readPackage, or the changed bytes would simply be the ones the
        // document was read with.
        writeInPlace(document / "snapshots" / "2024.plist", changed);

        const SnapshotYearRead year = package.readSnapshotYear(2024);
        EXPECT_FALSE(year.archive);
        EXPECT_EQ(year.unreadable, (std::vector<UnreadableYearFile>{{"2024.plist", kChangedReason}}));

        const fs::path copy = dir.path() / "Copy.tallyfern";
        // 7 July falls in 2024 too, so the capture needs the name 2024.plist for itself and the
        // changed bytes have to move to another name.
        const auto captured =
            capture ? std::optional<Snapshot>(testSnapshot(Day(2024, 7, 7))) : std::nullopt;
        const PackageWrite written = package.write(std::nullopt, captured);
        EXPECT_FALSE(written.snapshotError);
        // One written tree is saved twice, first to a new place and then over the document it came
        // from, so its year bytes must still be available for the second save.
        writePackage(*written, copy);
        writePackage(*written, document);
        for (const fs::path& saved : {copy, document}) {
            if (capture) {
                EXPECT_EQ(readFile(saved / "snapshots" / "2024.plist.unreadable"), changed);
                // The new year file holds the capture alone: neither the two original snapshots
                // nor the other program's one are merged in.
                const auto reread = DocumentPackage(readPackage(saved)).readSnapshotYear(2024);
                ASSERT_TRUE(reread.archive);
                EXPECT_EQ(reread.archive->snapshots,
                          std::vector<Snapshot>{testSnapshot(Day(2024, 7, 7))});
            } else {
                EXPECT_EQ(readFile(saved / "snapshots" / "2024.plist"), changed);
            }
        }
        if (capture) {
            // One entry is expected despite two saves, as package.write ran once.
            const auto setAside = package.takeSetAsideFiles();
            ASSERT_EQ(setAside.size(), 1u);
            EXPECT_EQ(setAside[0].keptAs, "2024.plist.unreadable");
            EXPECT_EQ(setAside[0].reason, kChangedReason);
        }
    }
}

// A background read of a year kept on disk goes on while the main thread captures into another
// year and saves the document over itself again and again (each save replaces the folder).
TEST(PinnedYearFilesTest, BackgroundReadsOfAYearOnDiskSurviveSavesOverTheDocument) {
    TempDir dir;
    const fs::path document = writeDocument(dir);
    DocumentPackage package(readPackage(document));
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> badReads{0};
    std::thread reader([&] {
        // The second condition guarantees at least one read even if all the saves finish before
        // this thread gets going.
        while (!done || reads == 0) {
            const SnapshotYearRead year = package.readSnapshotYear(2024);
            if (!year.isComplete() || !year.archive || year.archive->snapshots != yearSnapshots()) {
                ++badReads;
            }
            ++reads;
        }
    });
    for (int week = 0; week < 20; ++week) {
        // Weeks 0 to 19 run from 5 January to 18 May 2025, so each capture goes into 2025 and
        // leaves the year being read unchanged.
        const Day day = Day(2025, 1, 5).addingDays(7 * week);
        writePackage(*package.write(sampleScenario(), testSnapshot(day)), document);
    }
    // Must precede the join, since the reader loops until it sees this.
    done = true;
    reader.join();
    EXPECT_EQ(badReads, 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(readFile(document / "snapshots" / "2024.plist"),
              yearFileBytes(yearSnapshots()));
    EXPECT_TRUE(DocumentPackage(readPackage(document)).readSnapshotYear(2025).isComplete());
}

TEST(PinnedYearFilesTest, BeyondTheDescriptorCapYearFilesAreReadIntoMemory) {
    TempDir dir;
    const fs::path document = writeDocument(dir);
    int claimed = 0;
    // Takes slots until none is left, so readPackage cannot pin the year file. The number is
    // counted rather than assumed, as other files may already be open.
    while (PinnedFile::tryReserve()) {
        ++claimed;
    }
    EXPECT_EQ(PinnedFile::openCount(), PinnedFile::kMaxOpen);
    const auto tree = readPackage(document);
    // Gives back exactly what was claimed, and before any assertion that could end the test early,
    // so later tests find the count as it was.
    for (int i = 0; i < claimed; ++i) {
        PinnedFile::release();
    }
    EXPECT_FALSE(yearNode(*tree)->pinned());
    EXPECT_EQ(*yearNode(*tree)->contents(), readFile(document / "snapshots" / "2024.plist"));
    // A pinned year would now be reported as changed. This one was loaded into memory, so the read
    // below still gives the original snapshots.
    writeInPlace(document / "snapshots" / "2024.plist", "overwritten");
    const SnapshotYearRead year = DocumentPackage(tree).readSnapshotYear(2024);
    ASSERT_TRUE(year.archive);
    EXPECT_EQ(year.archive->snapshots, yearSnapshots());
}

} // namespace
} // namespace tallyfern
