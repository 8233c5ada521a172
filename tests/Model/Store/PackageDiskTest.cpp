#include "Model/Store/PackageDisk.h"

#include "StoreTestSupport.h"
#include "TrashTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include "Platform/FileDescriptor.h"
#include "Platform/Trash.h"

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tallyfern {
namespace {

namespace fs = std::filesystem;
using test::StepHook;
using test::TempDir;

std::shared_ptr<FileNode> makeTree(const std::string& scenario, int shareCount) {
    auto root = FileNode::makeDirectory();
    root->setChild("scenario.plist", FileNode::makeFile(scenario));
    auto shares = FileNode::makeDirectory();
    for (int i = 0; i < shareCount; ++i) {
        shares->setChild("item" + std::to_string(i) + ".plist",
                         FileNode::makeFile(std::string(100 + i, static_cast<char>('a' + i))));
    }
    root->setChild("shares", shares);
    auto snapshots = FileNode::makeDirectory();
    snapshots->setChild("2024.plist", FileNode::makeFile(std::string(3000, 'z')));
    root->setChild("snapshots", snapshots);
    root->setChild("empty", FileNode::makeDirectory());
    root->setChild("zero-length", FileNode::makeFile(""));
    return root;
}

std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(FileNodeTest, EntryNamesAndSafeComponents) {
    struct Case {
        const char* name;
        std::string text;
        bool validEntry;
        bool safe;
    };
    const Case cases[] = {
        {"record id", "AbC-_0123456789abcdefgh", true, true},
        {"year file", "-12.plist", true, true},
        {"empty", "", false, false},
        {"dot", ".", false, false},
        {"dot dot", "..", false, false},
        {"separator", "a/b", false, false},
        {"nul", std::string("a\0b", 3), false, false},
        {"newline", "a\nb", true, false},
        {"backslash", "a\\b", true, false},
        {"colon", "C:x", true, false},
        {"only dots", "...", true, false},
        {"hidden file", ".hidden", true, true},
        {"255 bytes", std::string(255, 'x'), true, true},
        {"256 bytes", std::string(256, 'x'), false, false},
        {"non-ASCII", "caf\xc3\xa9", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidEntryName(c.text), c.validEntry);
        EXPECT_EQ(isSafePathComponent(c.text), c.safe);
    }
}

TEST(FileNodeTest, ChildrenReplaceAndCopiesShareBytes) {
    auto root = makeTree("one", 2);
    EXPECT_EQ(root->fileCount(), 5u);
    auto copy = root->copyTree();
    EXPECT_TRUE(copy->sameContents(*root));
    EXPECT_EQ(copy->child("scenario.plist")->contents(), root->child("scenario.plist")->contents());
    EXPECT_TRUE(copy->child("scenario.plist")->sharesBytesWith(*root->child("scenario.plist")));

    copy->setChild("scenario.plist", FileNode::makeFile("two"));
    EXPECT_FALSE(copy->sameContents(*root));
    EXPECT_EQ(*root->child("scenario.plist")->contents(), "one");
    EXPECT_TRUE(copy->removeChild("scenario.plist"));
    EXPECT_FALSE(copy->removeChild("scenario.plist"));
    EXPECT_EQ(copy->child("scenario.plist"), nullptr);

    EXPECT_THROW(root->setChild("../x", FileNode::makeFile("")), std::logic_error);
    EXPECT_THROW(root->child("scenario.plist")->setChild("x", FileNode::makeFile("")),
                 std::logic_error);
    EXPECT_FALSE(FileNode::makeFile("")->sameContents(*FileNode::makeDirectory()));
}

// A save written on another thread writes a frozen copy: what the tree does afterwards leaves the
// copy as it was, and what the save learns of each file (where it is stored) reaches the tree,
// so that the next save links the files rather than writing them again.
TEST(FileNodeTest, AFrozenCopyKeepsTheTreeAsItWasAndSharesItsFiles) {
    auto root = makeTree("one", 2);
    const auto asItWas = root->copyTree();
    const auto frozen = root->frozenCopy();
    EXPECT_TRUE(frozen->sameContents(*root));

    root->setChild("scenario.plist", FileNode::makeFile("two"));
    root->child("shares")->setChild("item9.plist", FileNode::makeFile("new"));
    EXPECT_TRUE(root->child("snapshots")->removeChild("2024.plist"));
    EXPECT_TRUE(frozen->sameContents(*asItWas));
    EXPECT_FALSE(frozen->sameContents(*root));

    const auto share = root->child("shares")->child("item0.plist");
    EXPECT_EQ(frozen->child("shares")->child("item0.plist"), share);
    frozen->child("shares")->child("item0.plist")->markStored(StoredFile{1, 2, 100, 3, 4});
    EXPECT_EQ(share->stored(), (StoredFile{1, 2, 100, 3, 4}));
}

TEST(PackageDiskTest, SavesAndReadsBackTheSameTree) {
    TempDir dir;
    const fs::path document = dir.path() / "Budget.tallyfern";
    const auto first = makeTree("first", 3);
    writePackage(*first, document);
    EXPECT_TRUE(readPackage(document)->sameContents(*first));

    const auto second = makeTree("second", 1);
    writePackage(*second, document);
    EXPECT_TRUE(readPackage(document)->sameContents(*second));
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"Budget.tallyfern"});
}

TEST(PackageDiskTest, ReadingPassesOverLinksPipesAndSockets) {
    TempDir dir;
    const fs::path document = dir.path() / "Doc.tallyfern";
    writePackage(*makeTree("s", 1), document);
    test::writeFile(dir.path() / "outside.txt", "secret");
    fs::create_symlink(dir.path() / "outside.txt", document / "linked.plist");
    fs::create_directory_symlink(dir.path(), document / "linked-folder");
    ASSERT_EQ(::mkfifo((document / "pipe").c_str(), 0600), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (document / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A device node (the null device) can only be made with the right privileges.
    const bool madeDevice =
        ::mknod((document / "device").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;

    const auto tree = readPackage(document);
    ::close(listening);
    EXPECT_EQ(tree->child("linked.plist"), nullptr);
    EXPECT_EQ(tree->child("linked-folder"), nullptr);
    EXPECT_EQ(tree->child("pipe"), nullptr);
    EXPECT_EQ(tree->child("socket"), nullptr);
    if (madeDevice) {
        EXPECT_EQ(tree->child("device"), nullptr);
    }
    EXPECT_TRUE(tree->sameContents(*makeTree("s", 1)));
}

TEST(PackageDiskTest, ReadingRefusesWhatIsNotAWholePackage) {
    TempDir dir;
    const fs::path document = dir.path() / "Doc.tallyfern";
    writePackage(*makeTree("s", 2), document);
    test::writeFile(dir.path() / "plain-file", "x");

    struct Case {
        const char* name;
        fs::path path;
        PackageReadLimits limits;
        PackageIOError::Kind expected;
    };
    const Case cases[] = {
        {"missing", dir.path() / "nothing.tallyfern", {}, PackageIOError::Kind::notFound},
        {"a plain file", dir.path() / "plain-file", {}, PackageIOError::Kind::notAPackage},
        {"file over the size bound",
         document,
         {.maxFileBytes = 2000},
         PackageIOError::Kind::tooLarge},
        {"total over the bound", document, {.maxTotalBytes = 3100}, PackageIOError::Kind::tooLarge},
        {"too many entries", document, {.maxEntries = 4}, PackageIOError::Kind::tooLarge},
        {"too deep", document, {.maxDepth = 0}, PackageIOError::Kind::tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)readPackage(c.path, c.limits);
            ADD_FAILURE() << "read succeeded";
        } catch (const PackageIOError& error) {
            EXPECT_EQ(error.kind(), c.expected);
        }
    }
}

TEST(PackageDiskTest, UnreadableFileRefusesTheDocument) {
    // The system refuses one share file, as it would a file without read permission.
    struct RefuseOneFile : ReadHook {
        int beforeOpen(const fs::path& path) override {
            return path.filename() == "item0.plist" ? EACCES : 0;
        }
    } refuse;
    TempDir dir;
    const fs::path document = dir.path() / "Doc.tallyfern";
    writePackage(*makeTree("s", 1), document);
    try {
        (void)readPackage(document, {}, &refuse);
        ADD_FAILURE() << "read succeeded";
    } catch (const PackageIOError& error) {
        EXPECT_EQ(error.kind(), PackageIOError::Kind::readFailed);
        EXPECT_EQ(error.code().value(), EACCES);
        EXPECT_STREQ(error.what(), "The document could not be read.");
    }
}

TEST(PackageDiskTest, SavingThroughALinkReplacesTheLinkedDocument) {
    TempDir dir;
    const fs::path real = dir.path() / "Real.tallyfern";
    writePackage(*makeTree("old", 1), real);
    fs::create_directory_symlink(real, dir.path() / "Link.tallyfern");
    writePackage(*makeTree("new", 1), dir.path() / "Link.tallyfern");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "Link.tallyfern"));
    EXPECT_TRUE(readPackage(real)->sameContents(*makeTree("new", 1)));
}

// Every entry under `folder` with its bytes ("/" for a folder, "-> target" for a link).
std::map<std::string, std::string> treeOf(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            tree[name] = "/";
        } else {
            tree[name] = test::readFile(entry.path());
        }
    }
    return tree;
}

TEST(PackageDiskTest, NoSaveWritesInsideAnotherPackage) {
    TempDir dir;
    const fs::path outer = dir.path() / "Sample.tallyfern";
    writePackage(*makeTree("outer", 1), outer);
    fs::create_directories(outer / "shares" / "deeper");
    fs::create_directory_symlink(outer, dir.path() / "shortcut");
    fs::create_directory_symlink(outer / "shares", dir.path() / "Notes.tallyfern");
    struct Case {
        const char* name;
        fs::path destination;
    };
    const Case cases[] = {
        {"straight into the package", outer / "Copy.tallyfern"},
        {"deeper inside it", outer / "shares" / "deeper" / "Copy.tallyfern"},
        {"through a link to the package", dir.path() / "shortcut" / "Copy.tallyfern"},
        {"as a link that leads inside it", dir.path() / "Notes.tallyfern"},
        {"by a name with dots", dir.path() / "x" / ".." / "Sample.tallyfern" / "Copy.tallyfern"},
    };
    const auto before = treeOf(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            writePackage(*makeTree("copy", 1), c.destination);
            ADD_FAILURE() << "saved inside the package";
        } catch (const PackageIOError& error) {
            EXPECT_EQ(error.kind(), PackageIOError::Kind::insidePackage);
            EXPECT_STREQ(error.what(), "A document cannot be saved inside another document.");
        }
        EXPECT_EQ(treeOf(dir.path()), before);
    }
    // Beside the package, and as the package itself, a save goes through.
    writePackage(*makeTree("beside", 1), dir.path() / "Beside.tallyfern");
    writePackage(*makeTree("again", 1), outer);
    EXPECT_TRUE(readPackage(outer)->sameContents(*makeTree("again", 1)));
    EXPECT_EQ(enclosingPackage(outer / "a" / "b.tallyfern"), outer);
    EXPECT_EQ(enclosingPackage(outer), std::nullopt);
}

TEST(PackageDiskTest, FullDiskFailsTheSaveAndLeavesTheDocumentAsItWas) {
    TempDir dir;
    const fs::path document = dir.path() / "Doc.tallyfern";
    const auto old = makeTree("old", 2);
    writePackage(*old, document);
    const auto bigger = makeTree(std::string(3 << 20, 'n'), 4);

    StepHook counter;
    writePackage(*bigger, dir.path() / "Count.tallyfern", &counter);
    // Any step that writes the new copy may meet the full disk: making a folder or a file,
    // writing, or syncing. The steps from the move into place on are not writes.
    const auto intoPlace =
        std::find(counter.seen.begin(), counter.seen.end(), SaveStep::renameIntoPlace);
    ASSERT_NE(intoPlace, counter.seen.end());
    int writeSteps = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(intoPlace - counter.seen.begin()); ++i) {
        ++writeSteps;
        SCOPED_TRACE("failing step " + std::to_string(i));
        StepHook hook;
        hook.failAt = static_cast<int>(i);
        hook.error = ENOSPC;
        try {
            writePackage(*bigger, document, &hook);
            ADD_FAILURE() << "save succeeded";
        } catch (const PackageIOError& error) {
            EXPECT_EQ(error.kind(), PackageIOError::Kind::writeFailed);
            EXPECT_EQ(error.code().value(), ENOSPC);
        }
        EXPECT_TRUE(readPackage(document)->sameContents(*old));
        EXPECT_EQ(entriesOf(dir.path()),
                  (std::set<std::string>{"Count.tallyfern", "Doc.tallyfern"}));
    }
    EXPECT_GT(writeSteps, 16);
}

TEST(PackageDiskTest, FailedSwapKeepsTheDocumentAndAFailedFallbackPutsItBack) {
    TempDir dir;
    const fs::path document = dir.path() / "Doc.tallyfern";
    const auto old = makeTree("old", 1);
    writePackage(*old, document);

    StepHook counter;
    counter.noExchange = true;
    writePackage(*old, document, &counter);
    const auto& seen = counter.seen;
    const auto renameIntoPlace = std::find(seen.begin(), seen.end(), SaveStep::renameIntoPlace);
    ASSERT_NE(renameIntoPlace, seen.end());

    const std::pair<int, bool> failures[] = {
        {static_cast<int>(std::find(seen.begin(), seen.end(), SaveStep::exchange) - seen.begin()),
         false},
        {static_cast<int>(renameIntoPlace - seen.begin()), true},
    };
    for (const auto& [step, fallback] : failures) {
        StepHook hook;
        hook.noExchange = fallback;
        hook.failAt = step;
        hook.error = EIO;
        EXPECT_THROW(writePackage(*makeTree("new", 3), document, &hook), PackageIOError);
        EXPECT_TRUE(readPackage(document)->sameContents(*old));
        EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"Doc.tallyfern"});
    }
}

// A hook that opens the new copy when it is announced, as the application does to lock it.
class HoldNewCopy final : public test::StepHook {
public:
    void beforeReplacing(const fs::path& newCopy) override {
        announced = newCopy;
        held = std::make_unique<FileDescriptor>(::open(newCopy.c_str(), O_RDONLY | O_DIRECTORY));
        complete = fs::exists(newCopy / "scenario.plist");
    }
    std::optional<fs::path> announced;
    std::unique_ptr<FileDescriptor> held;
    bool complete = false;
};

bool sameFolder(int fd, const fs::path& path) {
    struct stat a {};
    struct stat b {};
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
           a.st_dev == b.st_dev;
}

TEST(PackageDiskTest, TheNewCopyIsAnnouncedCompleteAndBecomesTheDocument) {
    for (const bool noExchange : {false, true}) {
        SCOPED_TRACE(noExchange ? "renaming aside" : "swapping");
        TempDir dir;
        const fs::path document = dir.path() / "Doc.tallyfern";
        HoldNewCopy first;
        writePackage(*makeTree("first", 1), document, &first); // no document yet: moved in
        ASSERT_TRUE(first.held && first.held->valid());
        EXPECT_TRUE(first.complete);
        EXPECT_NE(*first.announced, document);
        EXPECT_TRUE(sameFolder(first.held->get(), document));

        HoldNewCopy second;
        second.noExchange = noExchange;
        writePackage(*makeTree("second", 2), document, &second);
        ASSERT_TRUE(second.held && second.held->valid());
        EXPECT_TRUE(second.complete);
        EXPECT_TRUE(sameFolder(second.held->get(), document));
        EXPECT_FALSE(sameFolder(first.held->get(), document));

        // A save that fails before the swap announces nothing.
        HoldNewCopy failing;
        failing.failAt = 1;
        failing.error = ENOSPC;
        EXPECT_THROW(writePackage(*makeTree("third", 2), document, &failing), PackageIOError);
        EXPECT_FALSE(failing.announced);
    }
}

// The names beside the document other than its own: what saves left there.
std::set<std::string> besideDocument(const fs::path& document) {
    auto names = entriesOf(document.parent_path());
    names.erase(document.filename().string());
    return names;
}

TEST(PackageDiskTest, ASaveThatLeavesTheOldCopyToItsCallerNamesItAndRemoveOldCopyRemovesIt) {
    for (const bool noExchange : {false, true}) {
        SCOPED_TRACE(noExchange ? "renaming aside" : "swapping");
        TempDir dir;
        const fs::path document = dir.path() / "Doc.tallyfern";
        std::optional<OldCopy> oldCopy;
        // A first save replaces nothing, so nothing is set aside.
        writePackage(*makeTree("old", 2), document, nullptr, &oldCopy);
        EXPECT_FALSE(oldCopy);

        StepHook hook;
        hook.noExchange = noExchange;
        const auto next = makeTree("new", 3);
        writePackage(*next, document, &hook, &oldCopy);
        ASSERT_TRUE(oldCopy);
        EXPECT_EQ(oldCopy->path.parent_path(), dir.path());
        EXPECT_EQ(besideDocument(document), std::set<std::string>{oldCopy->path.filename().string()});
        EXPECT_TRUE(oldCopy->path.filename().string().starts_with(".Doc.tallyfern."));
        EXPECT_TRUE(readPackage(document)->sameContents(*next));
        EXPECT_TRUE(readPackage(oldCopy->path)->sameContents(*makeTree("old", 2)));

        removeOldCopy(*oldCopy);
        EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"Doc.tallyfern"});
        EXPECT_TRUE(readPackage(document)->sameContents(*next));
        removeOldCopy(*oldCopy); // already gone: nothing to do
    }
}

// No save removes anything it did not write itself: an old copy whose removal never ran, a
// working copy of a save that stopped, a folder that once held a replaced document (and now holds
// what a trash tool restored there), the fallback's old name. Each stays whole however often the
// document is saved, with or without the swap.
TEST(PackageDiskTest, ASaveNeverRemovesWhatAnEarlierSaveLeftBehind) {
    for (const bool noExchange : {false, true}) {
        SCOPED_TRACE(noExchange ? "renaming aside" : "swapping");
        TempDir dir;
        const fs::path document = dir.path() / "Doc.tallyfern";
        writePackage(*makeTree("first", 1), document);
        std::optional<OldCopy> notRemoved;
        writePackage(*makeTree("second", 2), document, nullptr, &notRemoved);
        ASSERT_TRUE(notRemoved);
        const std::pair<std::string, std::string> leftovers[] = {
            {notRemoved->path.filename().string(), "first"},
            {".Doc.tallyfern.saving", "an interrupted save"},
            {".Doc.tallyfern.saving-1-1", "another interrupted save"},
            {".Doc.tallyfern.old-7-3", "an old copy of an earlier version"},
            {".Doc.tallyfern.old-7-4-trash/Doc.tallyfern", "restored from the trash"},
            {".Doc.tallyfern.replaced", "the fallback's old name"},
        };
        for (const auto& [name, scenario] : leftovers) {
            if (name != notRemoved->path.filename().string()) {
                fs::create_directories((dir.path() / name).parent_path());
                writePackage(*makeTree(scenario, 1), dir.path() / name);
            }
        }
        for (int save = 0; save < 3; ++save) {
            StepHook hook;
            hook.noExchange = noExchange;
            writePackage(*makeTree("save " + std::to_string(save), 2), document, &hook);
            EXPECT_TRUE(readPackage(document)->sameContents(*makeTree("save " + std::to_string(save), 2)));
        }
        for (const auto& [name, scenario] : leftovers) {
            SCOPED_TRACE(name);
            // The fallback's name is taken for its saves; what was there is kept under another.
            if (noExchange && name == ".Doc.tallyfern.replaced") {
                continue;
            }
            ASSERT_TRUE(fs::exists(dir.path() / name));
            EXPECT_TRUE(readPackage(dir.path() / name)->sameContents(*makeTree(scenario, 1)));
        }
        if (noExchange) {
            int kept = 0;
            for (const auto& name : besideDocument(document)) {
                kept += name.starts_with(".Doc.tallyfern.old-") &&
                        readPackage(dir.path() / name)->sameContents(*makeTree("the fallback's old name", 1));
            }
            EXPECT_EQ(kept, 1);
        }
    }
}

// Turns the document's folder, and every folder in it, read-only just before the chosen step
// of a save (its `nth` of that kind), which then meets the refusal from the system itself.
class FolderTurnsReadOnly final : public StepHook {
public:
    FolderTurnsReadOnly(fs::path folder, SaveStep at, int nth)
        : m_folder(std::move(folder)), m_at(at), m_nth(nth) {}
    int beforeStep(SaveStep step, const fs::path& path) override {
        if (step == m_at && --m_nth == 0) {
            test::setFolderWritable(m_folder, false, true);
        }
        return StepHook::beforeStep(step, path);
    }

private:
    fs::path m_folder;
    SaveStep m_at;
    int m_nth;
};

// A copy a save made, or the old version it set aside, that a folder turned read-only keeps
// from being removed is named in every failed save while it stays, and the first save once the
// folder takes changes again removes it; another process's working copy stays.
TEST(PackageDiskTest, ACopyAReadOnlyFolderKeptIsNamedUntilTheNextSaveThereRemovesIt) {
    struct Case {
        const char* name;
        std::optional<SaveStep> at; // none: the old version set aside is what stays
        int nth;
        bool noExchange;
    };
    const Case kCases[] = {
        {"the new copy, half written", SaveStep::createFile, 3, false},
        {"the new copy, at the swap", SaveStep::exchange, 1, false},
        {"the new copy, as the fallback renames the document aside", SaveStep::renameAside, 1,
         true},
        {"the old version set aside", std::nullopt, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        test::OrdinaryUser user(dir.path());
        const fs::path document = dir.path() / "Doc.tallyfern";
        const fs::path othersCopy = dir.path() / ".Doc.tallyfern.saving-1-1";
        writePackage(*makeTree("old", 2), document);
        writePackage(*makeTree("another process's", 1), othersCopy);

        std::vector<fs::path> named;
        if (c.at) {
            FolderTurnsReadOnly hook(dir.path(), *c.at, c.nth);
            hook.noExchange = c.noExchange;
            try {
                writePackage(*makeTree("new", 4), document, &hook);
                ADD_FAILURE() << "saved in a read-only folder";
            } catch (const PackageIOError& error) {
                EXPECT_EQ(error.code().value(), EACCES);
                named = error.leftBehind();
            }
            EXPECT_TRUE(readPackage(document)->sameContents(*makeTree("old", 2)));
        } else {
            std::optional<OldCopy> oldCopy;
            writePackage(*makeTree("new", 4), document, nullptr, &oldCopy);
            ASSERT_TRUE(oldCopy);
            test::setFolderWritable(dir.path(), false, true);
            removeOldCopy(*oldCopy);
        }
        auto beside = besideDocument(document);
        ASSERT_EQ(beside.erase(othersCopy.filename().string()), 1U);
        ASSERT_EQ(beside.size(), 1U);
        const fs::path left = dir.path() / *beside.begin();
        EXPECT_TRUE(isWorkingName(left));
        if (c.at) {
            EXPECT_EQ(named, std::vector<fs::path>{left});
        }

        // Still read-only: the next save fails, and names the copy.
        try {
            writePackage(*makeTree("later", 1), document);
            ADD_FAILURE() << "saved in a read-only folder";
        } catch (const PackageIOError& error) {
            EXPECT_EQ(error.leftBehind(), std::vector<fs::path>{left});
        }

        // The folder takes changes again (the folders inside it stay as they are). A save while
        // something holds the copy open leaves it; the next save removes it, and nothing else.
        test::setFolderWritable(dir.path(), true, false);
        {
            const FileDescriptor held(::open(left.c_str(), O_RDONLY | O_DIRECTORY));
            ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
            writePackage(*makeTree("held", 1), document);
            EXPECT_TRUE(fs::exists(left));
        }
        writePackage(*makeTree("last", 3), document);
        EXPECT_TRUE(readPackage(document)->sameContents(*makeTree("last", 3)));
        EXPECT_EQ(besideDocument(document), std::set<std::string>{othersCopy.filename().string()});
        EXPECT_TRUE(readPackage(othersCopy)->sameContents(*makeTree("another process's", 1)));
    }
}

// Another program moves the document away and puts a folder of its own at the document's name
// while a save runs: the save fails as moved, and that folder stays at the name, untouched, and
// the moved document as it was. It comes when the new copy is announced (before the save checks
// what is at the name), at the very step that swaps or renames the document away (after the
// check), or before the save begins while its caller holds the document.
class StrangerAtTheName final : public test::StepHook {
public:
    StrangerAtTheName(fs::path document, std::optional<SaveStep> atStep)
        : m_document(std::move(document)), m_atStep(atStep) {}
    void beforeReplacing(const fs::path&) override {
        if (!m_atStep) {
            arrive();
        }
    }
    int beforeStep(SaveStep step, const fs::path& path) override {
        if (m_atStep == step) {
            arrive();
        }
        return test::StepHook::beforeStep(step, path);
    }
    void arrive() {
        if (arrived) {
            return;
        }
        arrived = true;
        fs::rename(m_document, m_document.parent_path() / "Moved.tallyfern");
        fs::create_directory(m_document);
        test::writeFile(m_document / "theirs.txt", "another program's");
    }
    bool arrived = false;

private:
    fs::path m_document;
    std::optional<SaveStep> m_atStep;
};

TEST(PackageDiskTest, ASaveNeverHidesAFolderAnotherProgramPutAtTheDocumentsName) {
    struct Case {
        const char* name;
        bool noExchange;
        std::optional<SaveStep> atStep;
        bool beforeTheSave = false;
    };
    const Case cases[] = {
        {"swapping, announced", false, std::nullopt},
        {"swapping, at the swap", false, SaveStep::exchange},
        {"renaming aside, announced", true, std::nullopt},
        {"renaming aside, at the swap tried", true, SaveStep::exchange},
        {"renaming aside, at the rename", true, SaveStep::renameAside},
        {"before the save, the caller holding the document", false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path document = dir.path() / "Doc.tallyfern";
        const fs::path moved = dir.path() / "Moved.tallyfern";
        const auto old = makeTree("old", 2);
        writePackage(*old, document);
        const FileDescriptor held(::open(document.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        StrangerAtTheName hook(document, c.atStep);
        hook.noExchange = c.noExchange;
        if (c.beforeTheSave) {
            hook.arrive();
        }
        try {
            writePackage(*makeTree("new", 3), document, &hook, nullptr, held.get());
            ADD_FAILURE() << "the save went through";
        } catch (const PackageIOError& error) {
            EXPECT_EQ(error.kind(), PackageIOError::Kind::notFound);
        }
        ASSERT_TRUE(hook.arrived);
        ASSERT_EQ(entriesOf(document), std::set<std::string>{"theirs.txt"});
        EXPECT_EQ(test::readFile(document / "theirs.txt"), "another program's");
        EXPECT_TRUE(readPackage(moved)->sameContents(*old));
        EXPECT_TRUE(sameFolder(held.get(), moved));
        EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"Doc.tallyfern", "Moved.tallyfern"}));
    }
}

// The caller removes an old copy on another thread while the next save runs: neither gets in
// the other's way.
TEST(PackageDiskTest, AnOldCopyRemovedWhileTheNextSaveRunsFailsNeither) {
    TempDir dir;
    const fs::path document = dir.path() / "Doc.tallyfern";
    writePackage(*makeTree("start", 400), document);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::optional<OldCopy> earlier;
        writePackage(*makeTree("edit " + std::to_string(round), 400), document, nullptr, &earlier);
        ASSERT_TRUE(earlier);

        const auto next = makeTree("next " + std::to_string(round), 399);
        std::optional<OldCopy> later;
        std::thread removal([copy = *earlier] { removeOldCopy(copy); });
        EXPECT_NO_THROW(writePackage(*next, document, nullptr, &later));
        removal.join();

        ASSERT_TRUE(later);
        EXPECT_FALSE(fs::exists(earlier->path));
        EXPECT_EQ(besideDocument(document), std::set<std::string>{later->path.filename().string()});
        EXPECT_TRUE(readPackage(document)->sameContents(*next));
        removeOldCopy(*later);
    }
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"Doc.tallyfern"});
}

// Save As over another document that no trash can take (no home trash, none on its disk): refused
// before a single step, the document and its folder as they were. Where nothing is replaced, no
// trash is needed.
TEST(PackageDiskTest, AReplaceWithoutATrashIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    const fs::path document = dir.path() / "Doc.tallyfern";
    const auto other = makeTree("another document", 2);
    writePackage(*other, document);
    const auto before = entriesOf(dir.path());
    const Trash none(Trash::Settings{std::nullopt, ::getuid(), false});
    StepHook steps;
    try {
        writePackageAs(*makeTree("new", 1), document, none, Instant{}, entryAt(document), &steps);
        ADD_FAILURE() << "replaced without a trash";
    } catch (const PackageIOError& error) {
        EXPECT_EQ(error.kind(), PackageIOError::Kind::noTrash);
        EXPECT_EQ(error.path(), document);
    }
    EXPECT_TRUE(steps.seen.empty());
    EXPECT_EQ(entriesOf(dir.path()), before);
    EXPECT_TRUE(readPackage(document)->sameContents(*other));

    writePackageAs(*makeTree("new", 1), dir.path() / "Fresh.tallyfern", none, Instant{},
                   std::nullopt);
    EXPECT_TRUE(readPackage(dir.path() / "Fresh.tallyfern")->sameContents(*makeTree("new", 1)));
}

// Save As over another document failing at each of its steps: until the new copy has taken the
// document's place, the document is where it was and the trash and the folder as they were;
// after, the new copy is in place and the other document in the trash under its own path.
TEST(PackageDiskTest, AReplaceFailingAtAnyStepLeavesTheOtherDocumentAndTheTrashAsTheyWere) {
    const auto other = makeTree("another document", 2);
    const auto next = makeTree("new", 3);
    for (const bool noExchange : {false, true}) {
        SCOPED_TRACE(noExchange ? "renaming aside" : "swapping");
        int sawKept = 0;
        int sawReplaced = 0;
        for (int failAt = 0;; ++failAt) {
            SCOPED_TRACE("failed at step " + std::to_string(failAt));
            TempDir dir;
            const fs::path document = dir.path() / "Doc.tallyfern";
            const fs::path trashFolder = dir.path() / "data" / "Trash";
            const Trash trash(Trash::Settings{dir.path() / "data", ::getuid()});
            writePackage(*other, document);
            StepHook hook;
            hook.noExchange = noExchange;
            hook.failAt = failAt;
            hook.error = EIO;
            bool failed = false;
            try {
                writePackageAs(*next, document, trash, Instant{}, entryAt(document), &hook);
            } catch (const PackageIOError&) {
                failed = true;
            }
            EXPECT_EQ(besideDocument(document), std::set<std::string>{"data"});
            const auto listed = test::trashEntries(trashFolder);
            if (readPackage(document)->sameContents(*other)) {
                EXPECT_TRUE(failed);
                EXPECT_TRUE(listed.empty());
                EXPECT_TRUE(fs::is_empty(trashFolder / "files"));
                ++sawKept;
            } else {
                EXPECT_TRUE(readPackage(document)->sameContents(*next));
                ASSERT_EQ(listed.size(), 1u);
                EXPECT_EQ(listed[0].recordedPath, document.string());
                EXPECT_TRUE(readPackage(listed[0].file)->sameContents(*other));
                ++sawReplaced;
            }
            if (!failed || ::testing::Test::HasFailure()) {
                break;
            }
        }
        EXPECT_GT(sawKept, 10);
        EXPECT_GE(sawReplaced, 1);
    }
}

// Saves `next` over the document in a child process that is killed at step `killAt`; returns
// whether the child was killed (false: the save finished before that step). With `setAside` the
// child leaves the old copy to a removal that never runs, as when the application quits first.
bool saveInChildKilledAt(const FileNode& next, const fs::path& document, int killAt,
                         bool noExchange, bool setAside = false) {
    return test::killedInChild(killAt, noExchange, [&](SaveHook& hook) {
        std::optional<OldCopy> oldCopy;
        writePackage(next, document, &hook, setAside ? &oldCopy : nullptr);
    });
}

TEST(PackageDiskTest, KilledAtAnyStepOfASaveLeavesTheOldOrTheNewDocument) {
    const auto old = makeTree("old scenario", 2);
    const auto next = makeTree(std::string(1 << 20, 'N') + "more", 3);
    for (const auto& [noExchange, setAside] :
         {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(noExchange ? "renaming aside" : "swapping");
        SCOPED_TRACE(setAside ? "old copy left to the caller" : "old copy removed by the save");
        int sawOld = 0;
        int sawNew = 0;
        int killAt = 0;
        for (;; ++killAt) {
            SCOPED_TRACE("killed at step " + std::to_string(killAt));
            TempDir dir;
            const fs::path document = dir.path() / "Doc.tallyfern";
            writePackage(*old, document);
            const bool killed = saveInChildKilledAt(*next, document, killAt, noExchange, setAside);

            const auto reopened = readPackage(document);
            const bool isOld = reopened->sameContents(*old);
            const bool isNew = reopened->sameContents(*next);
            EXPECT_TRUE(isOld || isNew);
            sawOld += isOld;
            sawNew += isNew;

            // The next save goes through and removes nothing the interrupted one left behind.
            auto leftovers = besideDocument(document);
            if (!fs::exists(document)) {
                leftovers.erase(".Doc.tallyfern.replaced"); // put back in place, not removed
            }
            writePackage(*old, document);
            EXPECT_TRUE(readPackage(document)->sameContents(*old));
            const auto after = besideDocument(document);
            EXPECT_TRUE(std::includes(after.begin(), after.end(), leftovers.begin(), leftovers.end()));
            if (!killed || ::testing::Test::HasFailure()) {
                break;
            }
        }
        EXPECT_GT(killAt, 15);
        EXPECT_GT(sawOld, 10);
        EXPECT_GE(sawNew, 2);
    }
}

TEST(PackageDiskTest, FirstSaveKilledLeavesNoDocumentOrAWholeOne) {
    const auto next = makeTree("new", 1);
    for (int killAt = 0;; ++killAt) {
        TempDir dir;
        const fs::path document = dir.path() / "New.tallyfern";
        const bool killed = saveInChildKilledAt(*next, document, killAt, false);
        if (fs::exists(document)) {
            EXPECT_TRUE(readPackage(document)->sameContents(*next));
        } else {
            EXPECT_THROW((void)readPackage(document), PackageIOError);
        }
        if (!killed) {
            break;
        }
    }
}

} // namespace
} // namespace tallyfern
