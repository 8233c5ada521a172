#pragma once

// Reading a document package from disk into a FileNode tree, and writing a tree back so that a
// crash at any moment leaves either the old or the new document whole.
//
// Reading takes folders and regular files only: symbolic links, pipes, sockets and devices
// inside the package are passed over (and are therefore gone after the next save). Sizes, entry
// counts and depth are bounded; a package beyond the bounds, or one with an entry that cannot be
// read, is refused whole rather than half-loaded. Snapshot files ("snapshots/*.plist") are not
// read into memory: each stays open as a PinnedFile (FileNode.h) and is read when its year is,
// up to PinnedFile::kMaxOpen of them in the process; the files beyond are read as the others are.
//
// Saving makes a complete new copy beside the document under a working name of its own
// (".<name>.saving-<pid>-<n>"): files the document already holds unchanged at the same place are
// hard links to them (written after all where the file system refuses links), the others are
// written and synced (a pinned file's bytes copied from the file it holds open, as they are now);
// then every folder is synced and the copy takes the document's place:
// - In place (writePackage), the copy and the document exchange places in one step (renameat2
//   with RENAME_EXCHANGE); the old version, now under the working name, is removed by the save or
//   later by its caller. Where the file system cannot swap, the old document is first renamed
//   aside (".<name>.replaced") and the new copy renamed into place; should the program stop
//   between the two renames, reading finds the old document aside and the next save puts it back
//   before doing anything else.
// - As another document (writePackageAs, Save As over it), the document already there goes to the
//   trash, its own path recorded: the new copy moves into a reserved trash entry and then
//   exchanges places with the document, so that at every moment each of the two is whole at the
//   document's path, beside it or in the trash. Where the trash cannot take the document, the save
//   is refused (noTrash) before anything is written. Only the item the caller names (the one the
//   user agreed to replace) is replaced: anything else at the name, there before the save or come
//   while it runs, refuses the save (placeTaken) and stays where it is.
// Each step that moves whatever is at the document's name checks afterwards that it moved what it
// meant to. Should another program have put something else there meanwhile, that item is put
// back (by a swap with the new copy, or a rename when the name is free) and the put-back checked
// in turn; what cannot be put back is named in the error (PackageIOError::misplaced()), never
// left hidden without a word.
// A save removes only what a save of this process wrote itself: its new copy when it fails, and
// the old version it moved away from the document's name itself. Where the disk keeps such a
// copy from going (its folder turned read-only meanwhile), the process remembers it by identity,
// and the next save in that folder removes it first (unless a window or another process holds it
// open); a save that fails names those of them still beside the document
// (PackageIOError::leftBehind()). Whatever else an earlier save left behind (a working copy, an
// old version, an old name of the fallback, another process's or one of a program that stopped)
// is never removed; a stopped save's leftovers stay beside the document under their hidden names.
//
// No save writes inside another document: a destination with a "<name>.tallyfern" folder among
// the folders that hold it, by their names as given or as the links lead, is refused
// (insidePackage) before anything is written.
//
// Errors are PackageIOError, whose what() is a fixed English text; the path and the system error
// travel beside it. Reading and writing block and are meant for the thread that owns the
// document.

#include "Model/Store/FileNode.h"
#include "Platform/Instant.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tallyfern {

class Trash;

// The ending of a document package's folder name.
inline constexpr std::string_view kDocumentPackageExtension = ".tallyfern";

class PackageIOError : public std::runtime_error {
public:
    enum class Kind {
        notFound,
        notAPackage,
        tooLarge,
        readFailed,
        writeFailed,
        insidePackage,
        noTrash,    // a Save As would replace a document that cannot go to the trash
        placeTaken, // something the save was not told to replace is at the document's name
    };

    // A folder that a failed save moved and could not put back, and where it is now.
    struct Misplaced {
        enum class What {
            document, // the document being saved
            replaced, // the document a Save As was to replace
            other,    // an item another program put at the document's name
        };
        What what;
        std::filesystem::path now;
        friend bool operator==(const Misplaced&, const Misplaced&) = default;
    };

    PackageIOError(Kind kind, std::filesystem::path path, std::error_code code,
                   std::vector<Misplaced> misplaced = {},
                   std::vector<std::filesystem::path> leftBehind = {});

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] std::error_code code() const { return m_code; }
    // Empty unless the save left something away from its place.
    [[nodiscard]] const std::vector<Misplaced>& misplaced() const { return m_misplaced; }
    // The working copies and old versions of this process's saves that the disk kept from being
    // removed, still beside the document after the failed save (its own half-made copy among
    // them): the next save there that can remove them does.
    [[nodiscard]] const std::vector<std::filesystem::path>& leftBehind() const {
        return m_leftBehind;
    }

private:
    Kind m_kind;
    std::filesystem::path m_path;
    std::error_code m_code;
    std::vector<Misplaced> m_misplaced;
    std::vector<std::filesystem::path> m_leftBehind;
};

// One item on disk, known by identity whatever its name: what a Save As may replace.
struct EntryIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const EntryIdentity&, const EntryIdentity&) = default;
};

// What a save to `path` would replace now: the item at that name, or where a link there leads;
// none when the name is free. Taken when the user is asked, and handed to writePackageAs().
[[nodiscard]] std::optional<EntryIdentity> entryAt(const std::filesystem::path& path);

// Checked against each file's size before it is read. The caps sit far above what years of real
// use make (a scenario of a few thousand items is a few megabytes) and keep a package that claims
// more, sparse files included, from being read into memory and written again at every save.
struct PackageReadLimits {
    // The scenario file and the snapshot year files.
    std::uint64_t maxFileBytes = std::uint64_t{64} << 20;
    // Share files, and files the program does not know but carries along.
    std::uint64_t maxOtherFileBytes = std::uint64_t{16} << 20;
    std::uint64_t maxTotalBytes = std::uint64_t{512} << 20;
    std::size_t maxEntries = 200'000;
    std::size_t maxDepth = 32;
};

// Watches a read file by file; tests use it to make a file unreadable whoever runs them.
class ReadHook {
public:
    virtual ~ReadHook() = default;
    // Called before each file is opened with its path; a non-zero errno value makes the open fail
    // as if the system had returned it.
    virtual int beforeOpen(const std::filesystem::path& path) = 0;
};

[[nodiscard]] std::shared_ptr<FileNode> readPackage(const std::filesystem::path& path,
                                                    const PackageReadLimits& limits = {},
                                                    ReadHook* hook = nullptr);

// The steps of a save, in the order they happen for one file or folder.
enum class SaveStep {
    makeFolder,
    createFile,
    writeFile, // once per chunk written
    linkFile,  // an unchanged file linked from the document (an error: links refused, so written)
    syncFile,
    syncFolder,
    exchange,        // swapping the new copy with the document
    renameAside,     // the fallback: the document moved aside
    renameIntoPlace, // the new copy (or, when recovering, the old one) moved to the document's
                     // name; a merged conflict copy written to as it went to the trash put back
    removeOld,
    reserveTrashEntry, // Save As over another document: an entry of the trash reserved for it
    moveToTrash,       // an item renamed into the trash: the new copy, or (without a swap) the
                       // document it replaces; after a save, each conflict copy it merged
    putBack, // an item moved from the document's name that was not the one meant goes back there
};

// Watches a save step by step; tests use it to stop or fail a save at any step.
class SaveHook {
public:
    virtual ~SaveHook() = default;
    // Called before each step with the path it acts on; a non-zero errno value makes the step
    // fail as if the system had returned it.
    virtual int beforeStep(SaveStep step, const std::filesystem::path& path) = 0;
    // Called once the new copy is complete and synced, just before it takes the document's
    // place, with the new copy's path. The application locks the new copy here, so that its
    // lock on the document passes to the new package without a moment unlocked.
    virtual void beforeReplacing(const std::filesystem::path& newCopy) { (void)newCopy; }
};

// The old version of a document that a save in place replaced and set aside, left for its caller
// to remove.
struct OldCopy {
    std::filesystem::path path;
    EntryIdentity identity; // the folder set aside: nothing else that comes to its name is removed
};

// Saves the tree in place as the package at `path` (made when missing): what is there is the
// document's own old version. On failure the document on disk is left exactly as it was and the
// new copy is removed. A `path` inside another package is refused (insidePackage, with that
// package's path) and nothing is written.
//
// Only the folder the save finds at `path` as it begins is swapped out (or renamed aside), and
// only while it is still there: should another program move the document away and put something
// else at its name meanwhile, the save fails (notFound), removes its new copy and leaves what is
// at the name as it is (put back, should it have come between the check and the swap; named in
// misplaced() when even that cannot be done, as is the document left aside by a failed fallback
// whose name something else took). With
// `heldFolder`, a descriptor the caller keeps on the document's folder (its lock), the save is
// refused the same way before anything is written when that folder is not the one at `path`.
//
// Without `setAside` the save removes the old version before it returns. With it, the save leaves
// it and names it there (nothing when no document was replaced, or it could not be set aside),
// so that the caller can remove it off its own thread with removeOldCopy(). A process that forks
// and runs on in the child must not have such a removal running on another thread (the child
// would inherit whatever lock that thread holds); only the application asks for it.
void writePackage(const FileNode& root, const std::filesystem::path& path, SaveHook* hook = nullptr,
                  std::optional<OldCopy>* setAside = nullptr, int heldFolder = -1);

// Saves the tree as a new document at `path` (Save As). `replacing` is the item there the user
// agreed to replace (entryAt() when asked); none: the name was free. That item is another
// document, which goes to `trash` as deleted at `deletedAt` and is never removed; refused
// (noTrash) before anything is written when the trash cannot take it. Anything else found at the
// name refuses the save (placeTaken) and is left there; a name found free is simply taken.
// Otherwise as writePackage().
void writePackageAs(const FileNode& root, const std::filesystem::path& path, const Trash& trash,
                    Instant deletedAt, std::optional<EntryIdentity> replacing,
                    SaveHook* hook = nullptr);

// Removes an old copy a save set aside; on any thread, at the same time as a later save of the
// same document (each old copy has a name of its own, which no later save touches). Quiet: a copy
// the disk keeps from going stays, and the next save beside it removes it (or names it when it
// fails).
void removeOldCopy(const OldCopy& copy);

// Whether `path` names one of the hidden folders a save works under beside a document (its new
// copy, the fallback's name, an old version set aside): never a place to save a document at.
[[nodiscard]] bool isWorkingName(const std::filesystem::path& path);

// The package folder that holds `path` (by the names given, or where the links lead), if any;
// `path` itself does not count.
[[nodiscard]] std::optional<std::filesystem::path>
enclosingPackage(const std::filesystem::path& path);

} // namespace tallyfern
