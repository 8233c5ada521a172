#include "Platform/PercentEncoding.h"
#include "Platform/Trash.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace tallyfern {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// 13 December 2026 12:00:00 UTC.
const Instant kDeletedAt = Instant::fromUnixSeconds(1797163200);

fs::path makeDocument(const fs::path& path, const std::string& scenario) {
    fs::create_directories(path / "shares");
    test::writeFile(path / "scenario.plist", scenario);
    return path;
}

// The Path a .trashinfo records, decoded.
std::optional<std::string> recordedPath(const fs::path& info) {
    const std::string text = test::readFile(info);
    const auto at = text.find("\nPath=");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const auto end = text.find('\n', at + 1);
    return percentDecodePath(text.substr(at + 6, end - at - 6));
}

unsigned permissionsOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A home without ~/.local/share, as for a user who has only ever opened documents: the home
// trash is made where the freedesktop.org layout puts it, for the user alone, and each entry
// records the item's own path, so that a trash tool puts it back there.
TEST(TrashTest, TheHomeTrashIsMadeWhenMissingAndEachEntryRecordsItsOwnPath) {
    TempDir dir;
    const fs::path dataHome = dir.path() / "home" / ".local" / "share";
    const Trash trash(Trash::Settings{dataHome, ::getuid()});
    const fs::path folder = dir.path() / "My Documents";
    const fs::path first = makeDocument(folder / "Budget 2026 ü.tallyfern", "first");
    ASSERT_TRUE(trash.moveToTrash(first, kDeletedAt));
    const fs::path second = makeDocument(first, "second"); // the same name again

    ASSERT_TRUE(trash.moveToTrash(second, kDeletedAt));
    EXPECT_FALSE(fs::exists(first));
    const fs::path home = dataHome / "Trash";
    for (const fs::path& made : {home, home / "files", home / "info"}) {
        EXPECT_EQ(permissionsOf(made), 0700u) << made;
    }
    const struct {
        const char* name;
        const char* scenario;
    } entries[] = {{"Budget 2026 ü.tallyfern", "first"}, {"Budget 2026 ü 2.tallyfern", "second"}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(test::readFile(home / "files" / entry.name / "scenario.plist"), entry.scenario);
        const fs::path info = home / "info" / (std::string(entry.name) + ".trashinfo");
        EXPECT_EQ(test::readFile(info),
                  "[Trash Info]\nPath=" + percentEncodePath(first.string()) +
                      "\nDeletionDate=2026-12-13T12:00:00\n");
        EXPECT_EQ(recordedPath(info), first.string());
    }
    EXPECT_NE(percentEncodePath(first.string()).find("My%20Documents/Budget%202026%20%C3%BC"),
              std::string::npos);
}

// A caller that must check what it moved learns the entry the item went to, or why it stayed:
// no trash for it, or the system's error, with nothing left reserved in the trash.
TEST(TrashTest, AMoveTellsWhereTheItemWentOrWhyItStayed) {
    TempDir dir;
    const fs::path dataHome = dir.path() / "share";
    const fs::path document = makeDocument(dir.path() / "Budget.tallyfern", "moved");
    TrashEntry moved;
    EXPECT_EQ(Trash(Trash::Settings{std::nullopt, ::getuid(), false})
                  .moveToTrash(document, kDeletedAt, moved),
              std::errc::no_such_device);

    const Trash trash(Trash::Settings{dataHome, ::getuid()});
    EXPECT_EQ(trash.moveToTrash(dir.path() / "Gone.tallyfern", kDeletedAt, moved),
              std::errc::no_such_file_or_directory);
    EXPECT_TRUE(fs::is_empty(dataHome / "Trash" / "info"));
    ASSERT_FALSE(trash.moveToTrash(document, kDeletedAt, moved));
    EXPECT_EQ(test::readFile(moved.file / "scenario.plist"), "moved");
    EXPECT_EQ(recordedPath(moved.info), document.string());
    EXPECT_FALSE(fs::exists(document));
}

// Without an absolute data home there is no home trash: nothing goes to a "Trash" beside the
// working folder, and the item stays where it is.
TEST(TrashTest, NoHomeMeansNoTrashNeverOneBesideTheWorkingFolder) {
    TempDir dir;
    const fs::path working = dir.path() / "working";
    fs::create_directories(working);
    const fs::path document = makeDocument(dir.path() / "Budget.tallyfern", "kept");
    const fs::path before = fs::current_path();
    fs::current_path(working);
    for (const auto& dataHome : {std::optional<fs::path>(), std::optional<fs::path>("share")}) {
        const Trash trash(Trash::Settings{dataHome, ::getuid(), false});
        EXPECT_FALSE(trash.folderFor(document));
        EXPECT_FALSE(trash.moveToTrash(document, kDeletedAt));
    }
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(working));
    EXPECT_EQ(test::readFile(document / "scenario.plist"), "kept");
}

// An item on another disk than the home trash goes to the trash at the top of its own disk, its
// path recorded from there; where no such trash may be made it has none, and stays.
TEST(TrashTest, AnItemOnAnotherDiskGoesToItsOwnDisksTrashOrNowhere) {
    TempDir dir; // on a memory disk where there is one
    const fs::path dataHome = fs::temp_directory_path() /
                              ("tallyfern-trash-home-" + std::to_string(::getpid()));
    struct stat a {};
    struct stat b {};
    fs::create_directories(dataHome);
    if (::stat(dir.path().c_str(), &a) != 0 || ::stat(dataHome.c_str(), &b) != 0 ||
        a.st_dev == b.st_dev) {
        fs::remove_all(dataHome);
        GTEST_SKIP() << "no second file system to try";
    }
    const fs::path document = makeDocument(dir.path() / "Budget.tallyfern", "away");

    const Trash withoutTop(Trash::Settings{dataHome, ::getuid(), false});
    EXPECT_FALSE(withoutTop.folderFor(document));
    EXPECT_FALSE(withoutTop.moveToTrash(document, kDeletedAt));
    EXPECT_EQ(test::readFile(document / "scenario.plist"), "away");
    EXPECT_FALSE(fs::exists(dataHome / "Trash")) << "made on a disk that cannot take the item";

    // The top of the memory disk: its own ".Trash-<uid>", removed again if this test made it.
    const Trash trash(Trash::Settings{dataHome, ::getuid(), true});
    const auto folder = trash.folderFor(document);
    ASSERT_TRUE(folder);
    const bool madeHere = fs::is_empty(folder->folder / "files");
    EXPECT_FALSE(folder->top.empty());
    EXPECT_EQ(folder->folder.parent_path(), folder->top);
    const TrashEntry entry = trash.reserve(*folder, document, kDeletedAt);
    ASSERT_EQ(renameNoReplace(document, entry.file), 0);
    EXPECT_EQ(recordedPath(entry.info), document.lexically_relative(folder->top).string());
    EXPECT_EQ(test::readFile(entry.file / "scenario.plist"), "away");
    fs::remove_all(entry.file);
    Trash::release(entry);
    if (madeHere && folder->folder.filename().string().starts_with(".Trash-")) {
        fs::remove_all(folder->folder);
    }
    fs::remove_all(dataHome);
}

TEST(TrashTest, PathsArePercentEncodedAndDecodedBack) {
    struct Case {
        const char* name;
        std::string path;
        std::string encoded;
    };
    const Case cases[] = {
        {"plain", "/home/ana/Budget.tallyfern", "/home/ana/Budget.tallyfern"},
        {"space and percent", "/a b/100%.tallyfern", "/a%20b/100%25.tallyfern"},
        {"non-ASCII", "/é", "/%C3%A9"},
        {"reserved characters", "/a#b?c&d(1)", "/a%23b%3Fc%26d%281%29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(percentEncodePath(c.path), c.encoded);
        EXPECT_EQ(percentDecodePath(c.encoded), c.path);
    }
    for (const std::string malformed : {"/a%2", "/a%", "/a%zz", "/a%00"}) {
        EXPECT_FALSE(percentDecodePath(malformed)) << malformed;
    }
}

TEST(TrashTest, RenameNoReplaceNeverReplacesWhatIsThere) {
    TempDir dir;
    const fs::path from = makeDocument(dir.path() / "A.tallyfern", "a");
    const fs::path empty = dir.path() / "Empty";
    fs::create_directories(empty);
    EXPECT_EQ(renameNoReplace(from, empty), EEXIST);
    EXPECT_TRUE(fs::exists(from / "scenario.plist"));
    EXPECT_EQ(renameNoReplace(from, dir.path() / "B.tallyfern"), 0);
    EXPECT_EQ(test::readFile(dir.path() / "B.tallyfern" / "scenario.plist"), "a");
}

} // namespace
} // namespace tallyfern
