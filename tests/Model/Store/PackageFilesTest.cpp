/*
 * Checks how a DocumentPackage keeps share lists and yearly snapshots as files in an in-memory
 * tree of FileNode folders. The tests fill a package through its own setters or plant raw bytes
 * straight into the tree, then read back through the package and look at file names, bytes and the
 * set-aside list. Share files are plain property lists, one per item; snapshot files are
 * LZFSE-compressed property lists found by the year in their name. The rule running through both
 * groups is that a file that cannot be read is renamed rather than overwritten, and that reading
 * leaves the tree as it was. Taking the set-aside list empties it, so where a test takes it
 * matters.
 */
#include "Model/Store/DocumentPackage.h"

#include "Model/Records/RecordTesting.h"
#include "Model/Store/ShareArchive.h"
#include "Platform/Lzfse.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tallyfern {
namespace {

using namespace test;

// A write with neither argument is used here as a way to get at the tree. The node returned is the
// package's live one, not a copy, and is null when the root has no such child.
std::shared_ptr<FileNode> folderOf(DocumentPackage& package, std::string_view name) {
    return package.write(std::nullopt, std::nullopt)->child(name);
}

// A missing folder gives the same empty list as an empty one, so a test that must tell them apart
// has to use folderOf. The names come in the order of the children, which the expectations below
// rely on: "+" sorts before the digits, so "+2024.plist" precedes "2023.plist".
std::vector<std::string> namesIn(DocumentPackage& package, std::string_view folder) {
    std::vector<std::string> names;
    if (const auto node = folderOf(package, folder)) {
        for (const auto& entry : node->children()) {
            names.push_back(entry.first);
        }
    }
    return names;
}

// Builds the bytes of a readable year file the way the package stores them: encoded as a property
// list first, then compressed. Tests use it to plant such a file under a name the package itself
// would not choose.
std::string yearFileBytes(const std::vector<Snapshot>& snapshots) {
    return lzfse::compress(plist::encode(SnapshotArchive{snapshots}));
}

// Plants a file behind the package's back: neither the name nor the bytes are checked, which is
// how damaged files and odd names get in. It works because the tree handed out by write is the one
// the package reads later.
void putFile(DocumentPackage& package, std::string_view folder, std::string_view name,
             std::string bytes) {
    auto root = package.write(std::nullopt, std::nullopt);
    auto parent = root->child(folder);
    if (!parent) {
        parent = FileNode::makeDirectory();
        // The new folder is attached while still empty. Root and parent then share the same node,
        // so the file added next is visible from the root too.
        root->setChild(folder, parent);
    }
    parent->setChild(name, FileNode::makeFile(std::move(bytes)));
}

// Keeps the order of the snapshots, so comparing its result checks their order as well as their
// days.
std::vector<Day> daysOf(const std::vector<Snapshot>& snapshots) {
    std::vector<Day> days;
    for (const Snapshot& snapshot : snapshots) {
        days.push_back(snapshot.day);
    }
    return days;
}

// ---- Share files ----

TEST(ShareFilesTest, EmptyListOnANewPackageMakesOnlyTheFolder) {
    DocumentPackage package;
    package.setShares({}, "item-1");
    // Asks for the node itself, since namesIn would also return an empty list if the folder had
    // never been made.
    const auto shares = folderOf(package, "shares");
    ASSERT_TRUE(shares && shares->isDirectory());
    EXPECT_TRUE(shares->children().empty());
}

TEST(ShareFilesTest, WrittenListReadsBackAndAnEmptyListRemovesTheFile) {
    DocumentPackage package;
    package.setShares(testShares(3), "item-1");
    EXPECT_EQ(package.shares("item-1"), testShares(3));
    // The reported size is that of the encoded property list as it stands; share files are not
    // compressed, unlike the year files.
    EXPECT_EQ(package.sharesFileSize("item-1"),
              static_cast<std::int64_t>(plist::encode(ShareArchive{testShares(3)}).size()));
    package.setShares({}, "item-1");
    EXPECT_EQ(namesIn(package, "shares"), std::vector<std::string>{});
    EXPECT_EQ(package.sharesFileSize("item-1"), 0);
    EXPECT_TRUE(package.shares("item-1").empty());
    // The file dropped by the empty list was readable, so it is simply removed and nothing is
    // reported as set aside.
    EXPECT_TRUE(package.takeSetAsideFiles().empty());
}

// A well-formed property list that lacks the expected key makes shares() throw. This differs from
// snapshot years, where an unreadable file reads as no archive.
TEST(ShareFilesTest, FileWithoutItsListFailsToRead) {
    DocumentPackage package;
    putFile(package, "shares", "item-1.plist", plist::write(dictionary({{"x", integer(1)}})));
    try {
        (void)package.shares("item-1");
        // Reached when no exception came. A DecodingError of another kind fails the check in the
        // handler, and an exception of another type leaves the test body, which GoogleTest also
        // counts as a failure.
        ADD_FAILURE() << "read succeeded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
    }
}

TEST(ShareFilesTest, ListingTakesPlistFilesNamedBySafeIds) {
    DocumentPackage package;
    package.setShares(testShares(1), "item-1");
    package.setShares(testShares(2), "item-2");
    // Three names that must not become ids: one with another extension, one whose id would be
    // empty, and a set-aside file, whose name contains ".plist" but does not end in it.
    putFile(package, "shares", "notes.txt", "x");
    putFile(package, "shares", ".plist", "x");
    putFile(package, "shares", "item-2.plist.unreadable", "x");
    EXPECT_EQ(package.shareItemIds(), (std::set<std::string>{"item-1", "item-2"}));
    // A new package has no shares folder yet; listing it gives an empty set and not an error.
    EXPECT_EQ(DocumentPackage().shareItemIds(), std::set<std::string>{});
}

// An id becomes part of a file name, so empty ids, dot names, separators, a line break and a
// drive-like prefix are refused. The refusal is quiet: writing and removing do nothing, reading
// gives an empty list and the size is 0, with no exception for the caller to handle.
TEST(ShareFilesTest, IdsThatAreNoSafeFileNameAreNeverWritten) {
    DocumentPackage package;
    putFile(package, "shares", "ok.plist", plist::encode(ShareArchive{testShares(1)}));
    for (const std::string id : {"", ".", "..", "../ok", "a/b", "line\nbreak", "..\\x", "C:x"}) {
        SCOPED_TRACE(id);
        package.setShares(testShares(2), id);
        EXPECT_TRUE(package.shares(id).empty());
        EXPECT_EQ(package.sharesFileSize(id), 0);
        package.removeShares(id);
    }
    EXPECT_EQ(namesIn(package, "shares"), std::vector<std::string>{"ok.plist"});
    // The root still holds just the shares folder, so an id such as "../ok" did not place a file
    // one level up either.
    EXPECT_EQ(package.write(std::nullopt, std::nullopt)->children().size(), 1u);
}

// Both ways of losing a damaged file are tried: storing a new list over it and removing it. Each
// must move the old bytes to a new name first.
TEST(ShareFilesTest, UnreadableShareFileIsSetAsideNeverReplacedOrRemoved) {
    DocumentPackage package;
    putFile(package, "shares", "item-1.plist", "damaged");
    // Occupies the first set-aside name, so the next damaged file of item-1 has to take
    // "item-1.plist.unreadable-2" instead of overwriting what was kept earlier.
    putFile(package, "shares", "item-1.plist.unreadable", "damaged earlier");
    putFile(package, "shares", "item-2.plist", "damaged too");

    package.setShares(testShares(2), "item-1");
    EXPECT_EQ(package.shares("item-1"), testShares(2));
    package.removeShares("item-2");

    EXPECT_EQ(namesIn(package, "shares"),
              (std::vector<std::string>{"item-1.plist", "item-1.plist.unreadable",
                                        "item-1.plist.unreadable-2", "item-2.plist.unreadable"}));
    const auto shares = folderOf(package, "shares");
    EXPECT_EQ(*shares->child("item-1.plist.unreadable-2")->contents(), "damaged");
    EXPECT_EQ(*shares->child("item-2.plist.unreadable")->contents(), "damaged too");
    const auto setAside = package.takeSetAsideFiles();
    // Two entries for three damaged files: the one planted under its set-aside name was not moved
    // by this package and is not reported.
    ASSERT_EQ(setAside.size(), 2u);
    EXPECT_EQ(setAside[0].folder, "shares");
    EXPECT_EQ(setAside[0].originalName, "item-1.plist");
    EXPECT_EQ(setAside[0].keptAs, "item-1.plist.unreadable-2");
    EXPECT_FALSE(setAside[0].reason.empty());
    EXPECT_EQ(setAside[1].keptAs, "item-2.plist.unreadable");
    // Taking the list hands it over and clears it, so the same file is not reported twice.
    EXPECT_TRUE(package.takeSetAsideFiles().empty());
}

TEST(ShareFilesTest, FileWhereTheFolderBelongsIsSetAside) {
    DocumentPackage package;
    package.write(std::nullopt, std::nullopt)->setChild("shares", FileNode::makeFile("odd"));
    package.setShares(testShares(1), "item-1");
    EXPECT_EQ(package.shares("item-1"), testShares(1));
    const auto setAside = package.takeSetAsideFiles();
    ASSERT_EQ(setAside.size(), 1u);
    // An empty folder name means the root of the package: here the item moved was itself standing
    // in the place of the shares folder.
    EXPECT_EQ(setAside[0].folder, "");
    EXPECT_EQ(setAside[0].keptAs, "shares.unreadable");
}

TEST(ShareFilesTest, PythonReadsTheShareFiles) {
    if (!havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    std::vector<Share> shares = testShares(2);
    // Only the second share gets notes. The first then has no "n" key at all, which the script
    // prints as None through s.get('n').
    shares[1].setNotes("Dividend reinvested");
    shares[1].setYearOnly(true);
    const auto printed = runPython(
        "import plistlib, sys\n"
        "d = plistlib.loads(sys.stdin.buffer.read())\n"
        "print(list(d.keys()), [(s['id'], s['c'], s['d'], s.get('n')) for s in d['s']])\n",
        {}, plist::encode(ShareArchive{shares}));
    ASSERT_TRUE(printed);
    // The quotes around '1' and '2024-01-01' are part of the check: counts and days are stored as
    // strings, not as property list numbers or dates.
    EXPECT_EQ(*printed, "['s'] [('share-0', '1', '2024-01-01', None), "
                        "('share-1', '2', '2024-01-02', 'Dividend reinvested')]\n");
}

// ---- Snapshot files ----

TEST(SnapshotFilesTest, YearFileIsOneLzfseStreamOfABinaryPropertyList) {
    DocumentPackage package;
    std::vector<Snapshot> weekly;
    // Twenty weeks from January 7 end on May 19, 2024, so the snapshots all land in one year file.
    // They are marked as imported, which keeps weekly pruning out of the picture.
    for (int week = 0; week < 20; ++week) {
        weekly.push_back(testSnapshot(Day(2024, 1, 7).addingWeeks(week), true, 5));
    }
    package.setImportedSnapshots(weekly);
    const std::string stored = *folderOf(package, "snapshots")->child("2024.plist")->contents();
    // LZFSE blocks start with "bvx" and the stream ends with the marker "bvx$". Finding them at
    // the very ends shows that no header or trailer is wrapped around the stream.
    EXPECT_EQ(stored.substr(0, 3), "bvx");
    EXPECT_EQ(stored.substr(stored.size() - 4), "bvx$"); // nothing of ours after the stream
    const std::string plist = lzfse::decompress(stored, stored.size() * 1000);
    EXPECT_EQ(plist.substr(0, 8), "bplist00");
    EXPECT_LT(stored.size(), plist.size() / 2);
    // The skip comes after the checks on the stream, so those still run on a machine without
    // Python.
    if (!havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    const auto printed = runPython("import plistlib, sys\n"
                                   "d = plistlib.loads(sys.stdin.buffer.read())\n"
                                   "print(list(d.keys()), len(d['ss']))\n",
                                   {}, plist);
    ASSERT_TRUE(printed);
    EXPECT_EQ(*printed, "['ss'] 20\n");
}

// The name without its extension must parse as a whole number. A leading plus sign is accepted; no
// digits, a lone minus sign, letters, another extension or a number beyond 64 bits leave the file
// out of the list.
TEST(SnapshotFilesTest, YearsComeFromTheFileNames) {
    DocumentPackage package;
    putFile(package, "snapshots", "2023.plist", yearFileBytes({testSnapshot(Day(2023, 1, 2))}));
    putFile(package, "snapshots", "+2024.plist", yearFileBytes({testSnapshot(Day(2024, 1, 2))}));
    putFile(package, "snapshots", "abcd.plist", "x");
    putFile(package, "snapshots", ".plist", "x");
    putFile(package, "snapshots", "2025.json", "x");
    // About 10^20, while a signed 64-bit year ends near 9.2 * 10^18; the overflow must drop the
    // file instead of wrapping to some other year.
    putFile(package, "snapshots", "99999999999999999999.plist", "x");
    putFile(package, "snapshots", "-.plist", "x");
    EXPECT_EQ(package.snapshotYears(), (std::vector<std::int64_t>{2023, 2024}));
    EXPECT_EQ(DocumentPackage().snapshotYears(), std::vector<std::int64_t>{});
}

// "+2024.plist" and "007.plist" stand for the years 2024 and 7. Reads must find them by the parsed
// number, because building "7.plist" from the year would miss the file.
TEST(SnapshotFilesTest, NonCanonicalNamesReadAndWriteAsTheirYear) {
    DocumentPackage package;
    putFile(package, "snapshots", "+2024.plist", yearFileBytes({testSnapshot(Day(2024, 3, 1))}));
    putFile(package, "snapshots", "007.plist", yearFileBytes({testSnapshot(Day(7, 5, 1))}));
    EXPECT_EQ(package.snapshotYears(), (std::vector<std::int64_t>{7, 2024}));
    EXPECT_TRUE(package.hasSnapshot(Day(2024, 3, 1)));
    EXPECT_TRUE(package.hasSnapshot(Day(7, 5, 1)));
    ASSERT_TRUE(package.snapshotArchive(7));

    package.setImportedSnapshots({testSnapshot(Day(2024, 2, 1), true)});
    EXPECT_EQ(daysOf(package.snapshots(2024)),
              (std::vector<Day>{Day(2024, 2, 1), Day(2024, 3, 1)}));
    // Writing 2024 replaced "+2024.plist" with the plain name, while "007.plist" keeps its odd
    // name because nothing was written to year 7.
    EXPECT_EQ(namesIn(package, "snapshots"), (std::vector<std::string>{"007.plist", "2024.plist"}));
    package.removeSnapshot(Day(7, 5, 1));
    // Removing the last snapshot of year 7 must delete the file under the name it really has.
    EXPECT_EQ(namesIn(package, "snapshots"), std::vector<std::string>{"2024.plist"});
}

// Names such as "2025", "+2025" and "02025" parse to the same year, so one year can be spread over
// several files. Reads merge them, and the first write to the year folds them into a single
// plainly named file.
TEST(SnapshotFilesTest, SeveralFilesOfOneYearReadTogetherAndAreWrittenAsOne) {
    DocumentPackage package;
    putFile(package, "snapshots", "2025.plist",
            yearFileBytes({testSnapshot(Day(2025, 3, 2), true)}));
    putFile(package, "snapshots", "+2025.plist",
            yearFileBytes({testSnapshot(Day(2025, 1, 5), true)}));
    putFile(package, "snapshots", "02025.plist",
            yearFileBytes({testSnapshot(Day(2025, 2, 9), true)}));
    putFile(package, "snapshots", "+7.plist", "damaged");
    putFile(package, "snapshots", "7.plist", yearFileBytes({testSnapshot(Day(7, 6, 1), true)}));

    EXPECT_EQ(package.snapshotYears(), (std::vector<std::int64_t>{7, 2025}));
    EXPECT_EQ(package.snapshots(2025).size(), 3u);
    EXPECT_EQ(package.allSnapshotArchives().at(2025).snapshots.size(), 3u);
    // February 9 is stored in "02025.plist"; a lookup that opened just "2025.plist" would find
    // nothing on or before February 28.
    EXPECT_EQ(package.snapshotAsOf(Day(2025, 2, 28))->day, Day(2025, 2, 9));
    EXPECT_EQ(daysOf(package.snapshotsIn(Day(2025, 1, 1), Day(2025, 12, 31))),
              (std::vector<Day>{Day(2025, 1, 5), Day(2025, 2, 9), Day(2025, 3, 2)}));
    // The damaged "+7.plist" does not hide the snapshots of the readable "7.plist".
    EXPECT_TRUE(package.hasSnapshot(Day(7, 6, 1)));

    (void)package.write(std::nullopt, testSnapshot(Day(2025, 4, 6)));
    package.setImportedSnapshots({testSnapshot(Day(7, 7, 1), true)});
    EXPECT_EQ(namesIn(package, "snapshots"),
              (std::vector<std::string>{"+7.plist.unreadable", "2025.plist", "7.plist"}));
    EXPECT_EQ(
        daysOf(package.snapshots(2025)),
        (std::vector<Day>{Day(2025, 1, 5), Day(2025, 2, 9), Day(2025, 3, 2), Day(2025, 4, 6)}));
    EXPECT_EQ(daysOf(package.snapshots(7)), (std::vector<Day>{Day(7, 6, 1), Day(7, 7, 1)}));
    const auto setAside = package.takeSetAsideFiles();
    // Just the damaged file is set aside. The readable extra files of 2025 disappear without a
    // report, since their snapshots now live in the merged file.
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(setAside[0].originalName, "+7.plist");
}

// Follows a damaged year through reads, a removal and a write. The bytes stay under their own name
// until something has to be stored in that year.
TEST(SnapshotFilesTest, DamagedYearReadsAsNoneAndIsNeverLost) {
    DocumentPackage package;
    putFile(package, "snapshots", "2024.plist", "not lzfse at all");
    EXPECT_FALSE(package.snapshotArchive(2024));
    EXPECT_TRUE(package.snapshots(2024).empty());
    EXPECT_FALSE(package.hasSnapshot(Day(2024, 1, 1)));
    EXPECT_TRUE(package.allSnapshotArchives().empty());
    package.removeSnapshot(Day(2024, 1, 1));
    // Removing a day from an unreadable year leaves the file where it is. Removing a damaged share
    // file, in contrast, sets it aside.
    EXPECT_EQ(namesIn(package, "snapshots"), std::vector<std::string>{"2024.plist"});
    EXPECT_TRUE(package.takeSetAsideFiles().empty());

    (void)package.write(std::nullopt, testSnapshot(Day(2024, 6, 3)));
    // The capture needs the name "2024.plist", so the damaged file moves out of the way first and
    // the year starts again with the captured day alone.
    EXPECT_EQ(namesIn(package, "snapshots"),
              (std::vector<std::string>{"2024.plist", "2024.plist.unreadable"}));
    EXPECT_EQ(daysOf(package.snapshots(2024)), std::vector<Day>{Day(2024, 6, 3)});
    EXPECT_EQ(*folderOf(package, "snapshots")->child("2024.plist.unreadable")->contents(),
              "not lzfse at all");
    const auto setAside = package.takeSetAsideFiles();
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(setAside[0].folder, "snapshots");
    EXPECT_EQ(setAside[0].originalName, "2024.plist");
}

// One good and one damaged file of a year: the good file's snapshots are served and the damaged
// file is named, so the year is never taken for a whole one; reading changes nothing.
TEST(SnapshotFilesTest, PartlyDamagedYearServesItsReadableFileAndNamesTheDamagedOnes) {
    DocumentPackage package;
    putFile(package, "snapshots", "2024.plist",
            yearFileBytes({testSnapshot(Day(2024, 2, 4)), testSnapshot(Day(2024, 3, 3))}));
    putFile(package, "snapshots", "+2024.plist", "not lzfse at all");
    putFile(package, "snapshots", "02024.plist", yearFileBytes({testSnapshot(Day(2024, 5, 5))}));
    putFile(package, "snapshots", "2023.plist", yearFileBytes({testSnapshot(Day(2023, 5, 5))}));
    package.write(std::nullopt, std::nullopt)
        ->child("snapshots")
        ->setChild("+02024.plist", FileNode::makeDirectory());

    const SnapshotYearRead year = package.readSnapshotYear(2024);
    ASSERT_TRUE(year.archive);
    // The merged snapshots are sorted by day and not by file: "02024.plist" comes before
    // "2024.plist" by name, yet its May 5 follows February 4 and March 3.
    EXPECT_EQ(daysOf(year.archive->snapshots),
              (std::vector<Day>{Day(2024, 2, 4), Day(2024, 3, 3), Day(2024, 5, 5)}));
    EXPECT_FALSE(year.isComplete());
    std::vector<std::string> unreadableNames;
    for (const UnreadableYearFile& file : year.unreadable) {
        unreadableNames.push_back(file.name);
        EXPECT_FALSE(file.reason.empty()) << file.name;
    }
    // The folder planted as "+02024.plist" counts as an unreadable file of the year, because its
    // name still parses to 2024.
    EXPECT_EQ(unreadableNames, (std::vector<std::string>{"+02024.plist", "+2024.plist"}));

    // The callers that only want snapshots still get the readable ones.
    EXPECT_EQ(package.snapshotArchive(2024)->snapshots, year.archive->snapshots);
    EXPECT_EQ(package.allSnapshotArchives().at(2024).snapshots, year.archive->snapshots);
    EXPECT_TRUE(package.hasSnapshot(Day(2024, 3, 3)));

    // Having an archive and being complete are separate answers. A year without files has no
    // archive but is complete, as nothing was missed; a year with just a damaged file has no
    // archive and is incomplete. A caller that looks at the archive alone cannot tell these two
    // apart.
    struct Case {
        const char* name;
        std::int64_t year;
        bool hasArchive;
        bool complete;
    };
    putFile(package, "snapshots", "2022.plist", "damaged");
    const Case others[] = {
        {"readable year", 2023, true, true},
        {"year without files", 2021, false, true},
        {"year with only a damaged file", 2022, false, false},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.name);
        const SnapshotYearRead read = package.readSnapshotYear(c.year);
        EXPECT_EQ(read.archive.has_value(), c.hasArchive);
        EXPECT_EQ(read.isComplete(), c.complete);
    }

    EXPECT_TRUE(package.takeSetAsideFiles().empty());
    EXPECT_EQ(namesIn(package, "snapshots"),
              (std::vector<std::string>{"+02024.plist", "+2024.plist", "02024.plist", "2022.plist",
                                        "2023.plist", "2024.plist"}));

    // Writing the year still sets the damaged files aside, and the year then reads whole.
    (void)package.write(std::nullopt, testSnapshot(Day(2024, 6, 2)));
    // The damaged file and the folder are both moved; the readable "02024.plist" is merged instead
    // and so is not counted.
    EXPECT_EQ(package.takeSetAsideFiles().size(), 2u);
    EXPECT_EQ(*folderOf(package, "snapshots")->child("+2024.plist.unreadable")->contents(),
              "not lzfse at all");
    const SnapshotYearRead rewritten = package.readSnapshotYear(2024);
    EXPECT_TRUE(rewritten.isComplete());
    // Three readable snapshots plus the captured June 2. The days fall in different weeks, so
    // pruning takes none of them.
    EXPECT_EQ(rewritten.archive->snapshots.size(), 4u);
}

// The days alone: every readable file's days with their imported flags, the files whose days
// cannot be read named (a fault among the rows goes unseen), and an answer that holds until a
// file of its year changes.
TEST(SnapshotFilesTest, TheDaysOfAYearReadAloneHoldUntilAFileOfTheYearChanges) {
    using StoredDay = SnapshotArchive::StoredDay;
    DocumentPackage package;
    putFile(package, "snapshots", "2024.plist",
            yearFileBytes({testSnapshot(Day(2024, 2, 4)), testSnapshot(Day(2024, 3, 3), true)}));
    putFile(package, "snapshots", "+2024.plist", "not lzfse at all");
    // A row whose day and imported flag are sound but whose item list holds an empty dictionary.
    // Reading the days succeeds on it, while decoding the whole snapshot fails.
    Value rowWithoutId = storedForm(testSnapshot(Day(2024, 5, 5), true));
    rowWithoutId.set("i", Value::array()).append(Value::dictionary());
    Value faultyRows = Value::dictionary();
    faultyRows.set("ss", Value::array()).append(std::move(rowWithoutId));
    putFile(package, "snapshots", "02024.plist", lzfse::compress(plist::write(faultyRows)));
    putFile(package, "snapshots", "2023.plist", yearFileBytes({testSnapshot(Day(2023, 5, 5))}));

    const SnapshotYearDays days = package.readSnapshotYearDays(2024);
    // Again ordered by day across the files, with May 5 taken from the file that a whole read
    // rejects.
    EXPECT_EQ(days.days,
              (std::vector<StoredDay>{
                  {Day(2024, 2, 4), false}, {Day(2024, 3, 3), true}, {Day(2024, 5, 5), true}}));
    ASSERT_EQ(days.unreadable.size(), 1u);
    EXPECT_EQ(days.unreadable[0].name, "+2024.plist");
    EXPECT_EQ(package.readSnapshotYear(2024).unreadable.size(), 2u); // the rows fail a whole read
    EXPECT_TRUE(days.contains(Day(2024, 5, 5)));
    EXPECT_FALSE(days.contains(Day(2024, 5, 6)));
    // hasSnapshot agrees with the days read alone: May 5 counts as present although its rows
    // cannot be decoded.
    EXPECT_TRUE(package.hasSnapshot(Day(2024, 5, 5)));

    EXPECT_TRUE(package.isCurrent(days));
    package.setImportedSnapshots({testSnapshot(Day(2023, 6, 1), true)});
    EXPECT_TRUE(package.isCurrent(days)); // another year
    // Adds a file directly to the tree, without a package setter. The earlier answer must still be
    // seen as outdated, so the check cannot depend on the setters announcing their changes.
    putFile(package, "snapshots", "+02024.plist", yearFileBytes({testSnapshot(Day(2024, 7, 7))}));
    EXPECT_FALSE(package.isCurrent(days));

    const SnapshotYearDays again = package.readSnapshotYearDays(2024);
    EXPECT_TRUE(again.contains(Day(2024, 7, 7)));
    EXPECT_TRUE(package.isCurrent(again));
    package.removeSnapshot(Day(2024, 7, 7));
    // A removal outdates the answer just as an added file does; the caller has to read the days
    // again.
    EXPECT_FALSE(package.isCurrent(again));
    EXPECT_FALSE(package.readSnapshotYearDays(2024).contains(Day(2024, 7, 7)));
    EXPECT_EQ(package.readSnapshotYearDays(2023).days,
              (std::vector<StoredDay>{{Day(2023, 5, 5), false}, {Day(2023, 6, 1), true}}));
}

// Captures are not the only writers: importing into a year and replacing its archive go through
// the same setting aside of damaged files.
TEST(SnapshotFilesTest, ImportsAndMergedYearsSetDamagedFilesAsideToo) {
    DocumentPackage package;
    putFile(package, "snapshots", "2023.plist", "damaged");
    // The first nine bytes of a real year file, so the damage is a stream cut short and not
    // foreign text.
    putFile(package, "snapshots", "2022.plist", yearFileBytes({{}}).substr(0, 9));
    package.setImportedSnapshots({testSnapshot(Day(2023, 4, 1), true)});
    package.replaceSnapshotArchives({{2022, SnapshotArchive{{testSnapshot(Day(2022, 1, 1))}}}});
    EXPECT_EQ(package.takeSetAsideFiles().size(), 2u);
    EXPECT_EQ(namesIn(package, "snapshots"),
              (std::vector<std::string>{"2022.plist", "2022.plist.unreadable", "2023.plist",
                                        "2023.plist.unreadable"}));
}

TEST(SnapshotFilesTest, ImportedSnapshotsMergeIntoTheirYears) {
    DocumentPackage package;
    package.setImportedSnapshots(
        {testSnapshot(Day(2024, 3, 1), true, 1), testSnapshot(Day(2024, 2, 1), true, 1)});
    package.setImportedSnapshots(
        {testSnapshot(Day(2024, 3, 1), true, 2), testSnapshot(Day(2025, 1, 2), true)});
    // March was passed before February, but an import stores its year in order of days.
    EXPECT_EQ(daysOf(package.snapshots(2024)),
              (std::vector<Day>{Day(2024, 2, 1), Day(2024, 3, 1)}));
    // The second import of March 1 replaced the first, so there are two items and not one, while
    // February 1, absent from that import, stayed.
    EXPECT_EQ(package.snapshots(2024)[1].items.size(), 2u);
    EXPECT_EQ(daysOf(package.snapshots(2025)), std::vector<Day>{Day(2025, 1, 2)});

    package.setImportedSnapshots(
        {testSnapshot(Day(2026, 5, 5), true, 1), testSnapshot(Day(2026, 5, 5), true, 3)});
    ASSERT_EQ(package.snapshots(2026).size(), 1u);
    // When one import names a day twice, the later entry wins: three items, not one.
    EXPECT_EQ(package.snapshots(2026)[0].items.size(), 3u);

    // Imports are not pruned: four in one week stay.
    package.setImportedSnapshots({testSnapshot(Day(2027, 1, 4), true),
                                  testSnapshot(Day(2027, 1, 5), true),
                                  testSnapshot(Day(2027, 1, 6), true)});
    // January 4 to 6, 2027 run from Monday to Wednesday; captures on those days would leave just
    // the last.
    EXPECT_EQ(package.snapshots(2027).size(), 3u);
}

// An import in two steps: each year read once and encoded without touching the tree, then put in
// place together, and not at all over a year whose files changed in between.
TEST(SnapshotFilesTest, APreparedImportGoesInOnlyOverTheFilesItRead) {
    DocumentPackage written;
    written.setImportedSnapshots({testSnapshot(Day(2023, 3, 1)), testSnapshot(Day(2024, 3, 1))});
    putFile(written, "snapshots", "+2024.plist", yearFileBytes({testSnapshot(Day(2024, 4, 1))}));
    // Keeps the starting tree so that both halves of the test can begin from their own copy of it.
    const auto tree = written.write(std::nullopt, std::nullopt).tree;
    const std::vector<Snapshot> imported{testSnapshot(Day(2024, 3, 1), true, 2),
                                         testSnapshot(Day(2025, 1, 1), true)};

    // A package built on a copied tree has decoded nothing yet, so its count of decoded files
    // starts at zero, whatever the first package still holds in memory.
    DocumentPackage package(tree->copyTree());
    PreparedSnapshotImport prepared = package.prepareImportedSnapshots(imported);
    EXPECT_EQ(package.yearFilesDecoded(), 2u); // both files of 2024; 2025 has none
    ASSERT_EQ(prepared.years.size(), 2u);
    // The days as they were before the import: March 1 is still marked as not imported, although
    // the prepared year will replace it.
    EXPECT_EQ(prepared.years[0].storedDays,
              (std::vector<SnapshotArchive::StoredDay>{{Day(2024, 3, 1), false},
                                                       {Day(2024, 4, 1), false}}));
    EXPECT_TRUE(prepared.years[1].storedDays.empty());
    // Preparing left the tree alone: "2025.plist" is not there and "+2024.plist" has not been
    // merged yet.
    EXPECT_EQ(namesIn(package, "snapshots"),
              (std::vector<std::string>{"+2024.plist", "2023.plist", "2024.plist"}));
    // An empty list means that no year was left unwritten. It must be kept apart from
    // std::nullopt, which means that the whole import was refused.
    EXPECT_EQ(package.installImportedSnapshots(prepared), std::vector<UnwrittenYear>{});
    // The count has not moved since preparation, so installing uses the bytes already encoded and
    // does not decode the year files again.
    EXPECT_EQ(package.yearFilesDecoded(), 2u);
    EXPECT_EQ(namesIn(package, "snapshots"),
              (std::vector<std::string>{"2023.plist", "2024.plist", "2025.plist"}));
    EXPECT_EQ(daysOf(package.snapshots(2024)),
              (std::vector<Day>{Day(2024, 3, 1), Day(2024, 4, 1)}));
    // The imported March 1 took the place of the stored one that was not imported; the year does
    // not hold the day twice.
    EXPECT_TRUE(package.snapshots(2024)[0].imported);

    DocumentPackage changed(tree->copyTree());
    prepared = changed.prepareImportedSnapshots(imported);
    (void)changed.write(std::nullopt, testSnapshot(Day(2025, 1, 6)));
    // Declared without a reference, so this is a copy of the entries and does not follow later
    // changes to the folder.
    const auto before = folderOf(changed, "snapshots")->children();
    // The capture created a 2025 file where preparation had found none. That one change refuses
    // the whole import, including 2024, whose files are still as they were read.
    EXPECT_EQ(changed.installImportedSnapshots(prepared), std::nullopt);
    EXPECT_EQ(folderOf(changed, "snapshots")->children(), before);
}

TEST(SnapshotFilesTest, RemovingTheLastSnapshotRemovesTheYear) {
    DocumentPackage package;
    package.setImportedSnapshots({testSnapshot(Day(2024, 3, 1)), testSnapshot(Day(2023, 3, 1)),
                                  testSnapshot(Day(2023, 4, 1))});
    package.removeSnapshot(Day(2024, 3, 1));
    // Taking out the only snapshot of 2024 removes its file, so the year leaves the list instead
    // of staying as an empty archive.
    EXPECT_EQ(package.snapshotYears(), std::vector<std::int64_t>{2023});
    package.removeSnapshot(Day(2023, 3, 1));
    EXPECT_EQ(daysOf(package.snapshots(2023)), std::vector<Day>{Day(2023, 4, 1)});
    package.removeSnapshot(Day(2023, 9, 9));
    // No snapshot has this day, so the removal changes nothing.
    EXPECT_EQ(package.snapshots(2023).size(), 1u);
}

// Replacing works per year and does not merge: years in the map are stored exactly as passed, and
// 2021, which is not in it, stays.
TEST(SnapshotFilesTest, ReplacingArchivesWritesThemAsGiven) {
    DocumentPackage package;
    package.setImportedSnapshots({testSnapshot(Day(2021, 3, 1))});
    const std::vector<Snapshot> unordered{testSnapshot(Day(2023, 5, 1)),
                                          testSnapshot(Day(2023, 1, 1))};
    package.replaceSnapshotArchives(
        {{2022, SnapshotArchive{}}, {2023, SnapshotArchive{unordered}}});
    EXPECT_EQ(package.snapshotYears(), (std::vector<std::int64_t>{2021, 2022, 2023}));
    ASSERT_TRUE(package.snapshotArchive(2022));
    // An empty archive given explicitly still gets a file, so the year exists with no snapshots.
    // Removing the last snapshot of a year, by contrast, drops the year.
    EXPECT_TRUE(package.snapshotArchive(2022)->snapshots.empty());
    // May stays before January: neither the write nor the read back sorts a year stored this way.
    EXPECT_EQ(package.snapshots(2023), unordered);
    EXPECT_EQ(package.allSnapshotArchives().size(), 3u);
}

TEST(SnapshotFilesTest, CaptureReplacesItsDayAndKeepsTheLatestOfEachWeek) {
    DocumentPackage package;
    package.setImportedSnapshots({testSnapshot(Day(2024, 6, 4), true)});
    (void)package.write(std::nullopt, testSnapshot(Day(2024, 6, 3), false, 1)); // Monday
    (void)package.write(std::nullopt, testSnapshot(Day(2024, 6, 3), false, 2));
    // The imported Tuesday plus one Monday: the second capture of June 3 replaced the first, as
    // its two items show.
    ASSERT_EQ(package.snapshots(2024).size(), 2u);
    EXPECT_EQ(package.snapshots(2024)[0].items.size(), 2u);

    (void)package.write(std::nullopt, testSnapshot(Day(2024, 6, 5))); // Wednesday
    const auto kept = package.snapshots(2024);
    // Wednesday's capture pushes out Monday's, since both are captures of the same week. The
    // imported Tuesday lies in that week too but is exempt.
    EXPECT_EQ(daysOf(kept), (std::vector<Day>{Day(2024, 6, 4), Day(2024, 6, 5)}));
    EXPECT_TRUE(kept[0].imported);
    EXPECT_FALSE(kept[1].imported);
}

// A capture keeps its year decoded in memory only when the year was held so before: a year
// read for the history stays ready for its next read, any other is let go once written.
TEST(SnapshotFilesTest, ACaptureKeepsItsYearDecodedOnlyWhenItWasHeld) {
    struct Case {
        const char* name;
        bool readBefore;
        std::size_t decodedByTheCapture;
        std::size_t decodedByTheReadAfter;
    };
    // A year never read is decoded once by the capture, which needs the old snapshots to merge
    // with, and once more by the read after it. A year read before is served from memory both
    // times, hence 0 and 0.
    for (const Case& c : {Case{"never read", false, 1, 1}, Case{"read before", true, 0, 0}}) {
        SCOPED_TRACE(c.name);
        DocumentPackage written;
        written.setImportedSnapshots({testSnapshot(Day(2024, 6, 4), true)});
        // Starts from a copied tree, because the package that did the import could still hold the
        // year decoded and spoil the count.
        DocumentPackage package(written.write(std::nullopt, std::nullopt).tree->copyTree());
        if (c.readBefore) {
            ASSERT_EQ(package.snapshots(2024).size(), 1u);
        }
        // Taken after the optional read, so the decoding done by that read is not charged to the
        // capture.
        std::size_t decoded = package.yearFilesDecoded();

        (void)package.write(std::nullopt, testSnapshot(Day(2024, 6, 5)));
        EXPECT_EQ(package.yearFilesDecoded() - decoded, c.decodedByTheCapture);
        decoded = package.yearFilesDecoded();
        EXPECT_EQ(daysOf(package.snapshots(2024)),
                  (std::vector<Day>{Day(2024, 6, 4), Day(2024, 6, 5)}));
        EXPECT_EQ(package.yearFilesDecoded() - decoded, c.decodedByTheReadAfter);
    }
}

TEST(SnapshotFilesTest, CaptureNeverReplacesAnImportedSnapshotOfItsDay) {
    DocumentPackage package;
    package.setImportedSnapshots({testSnapshot(Day(2024, 6, 4), true, 5)});
    (void)package.write(std::nullopt, testSnapshot(Day(2024, 6, 4), false, 1));
    const auto kept = package.snapshots(2024);
    // Captured and imported snapshots of one day stand side by side, the imported one first. A day
    // is therefore not a unique key within a year.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0].imported);
    EXPECT_EQ(kept[0].items.size(), 5u);
    EXPECT_FALSE(kept[1].imported);
}

// A capture that cannot be stored (a share count that is no number cannot be written) is left
// out, the year keeps what it had, and the save says why instead of losing it silently.
TEST(SnapshotFilesTest, CaptureThatCannotBeStoredIsReportedAndTheSaveGoesOn) {
    DocumentPackage package;
    const Snapshot earlier = testSnapshot(Day(2024, 6, 3));
    EXPECT_FALSE(package.write(std::nullopt, earlier).snapshotError);

    Item broken = testItem("item-x", ItemSubtype::savings);
    broken.shareHistory = ShareHistory::discrete;
    broken.summary =
        ShareSummary{Day(2024, 6, 1), Day(2024, 6, 1), Decimal(1) / Decimal(0), Decimal(5), 0};
    // June 10 is a week after June 3, so if this capture were stored, the year would show two
    // snapshots and not one in place of the other.
    const Snapshot capture = Snapshot::capture({broken}, {}, Day(2024, 6, 10), std::nullopt);
    // Copied before the failing save, so the comparison below shows the year file unchanged byte
    // for byte, not merely equal once decoded.
    const std::string yearBefore = *folderOf(package, "snapshots")->child("2024.plist")->contents();
    const PackageWrite written = package.write(std::nullopt, capture);
    ASSERT_TRUE(written.snapshotError);
    EXPECT_EQ(written.snapshotError->domain(), DocumentError::kPackageDomain);
    EXPECT_EQ(written.snapshotError->code(), DocumentPackage::kSnapshotNotSavedCode);
    EXPECT_EQ(written.snapshotError->localizedDescription(),
              "The snapshot of " + Day(2024, 6, 10).description() + " could not be saved.");
    EXPECT_TRUE(written.snapshotError->failureReason());
    EXPECT_EQ(*written->child("snapshots")->child("2024.plist")->contents(), yearBefore);
    EXPECT_EQ(package.snapshots(2024), std::vector<Snapshot>{earlier});
}

TEST(SnapshotFilesTest, LookupsAcrossYears) {
    DocumentPackage package;
    package.setImportedSnapshots({testSnapshot(Day(2025, 2, 1)), testSnapshot(Day(2024, 12, 30)),
                                  testSnapshot(Day(2024, 6, 1)), testSnapshot(Day(2022, 1, 1))});
    // 2025 has a file, but its first day is February 1. The search must go back to 2024 and take
    // that year's latest day, December 30, not June 1.
    EXPECT_EQ(package.snapshotAsOf(Day(2025, 1, 10))->day, Day(2024, 12, 30));
    EXPECT_EQ(package.snapshotAsOf(Day(2025, 2, 1))->day, Day(2025, 2, 1));
    // 2023 has no file at all, so the search passes over it to 2022.
    EXPECT_EQ(package.snapshotAsOf(Day(2023, 7, 7))->day, Day(2022, 1, 1));
    EXPECT_FALSE(package.snapshotAsOf(Day(2021, 12, 31)));
    // Both ends of the range are included, and the days come out in order across the years.
    EXPECT_EQ(daysOf(package.snapshotsIn(Day(2022, 1, 1), Day(2024, 12, 30))),
              (std::vector<Day>{Day(2022, 1, 1), Day(2024, 6, 1), Day(2024, 12, 30)}));
    EXPECT_TRUE(package.snapshotsIn(Day(2023, 1, 1), Day(2023, 12, 31)).empty());
}

TEST(SnapshotFilesTest, BackgroundReadsSeeWholeYearsWhileTheMainThreadWrites) {
    DocumentPackage package;
    package.setImportedSnapshots({testSnapshot(Day(2024, 1, 1))});
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    std::thread reader([&] {
        while (!done) {
            const auto archive = package.snapshotArchive(2024);
            // January 1 is stored before the thread starts and the loop below only adds later
            // days, so a year read whole must begin with it. A missing or empty archive, or
            // another first day, means the reader saw a write halfway.
            if (!archive || archive->snapshots.empty() ||
                archive->snapshots.front().day != Day(2024, 1, 1)) {
                ++badReads;
            }
        }
    });
    // Adds January 3 to February 10, 39 days that stay within 2024; with January 1 the year ends
    // at 40 snapshots.
    for (int day = 2; day <= 40; ++day) {
        package.setImportedSnapshots({testSnapshot(Day(2024, 1, 1).addingDays(day))});
    }
    // Must be set before the join, or the reader would loop forever. Avoid ASSERT macros between
    // starting the thread and joining it: they return from the test, and destroying a joinable
    // std::thread ends the program.
    done = true;
    reader.join();
    EXPECT_EQ(badReads, 0);
    EXPECT_EQ(package.snapshots(2024).size(), 40u);
}

} // namespace
} // namespace tallyfern
