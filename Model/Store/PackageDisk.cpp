#include "Model/Store/PackageDisk.h"

#include "Platform/FileDescriptor.h"
#include "Platform/Trash.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace tallyfern {

namespace fs = std::filesystem;

namespace {

std::string describe(PackageIOError::Kind kind) {
    switch (kind) {
    case PackageIOError::Kind::notFound:
        return "The document could not be found.";
    case PackageIOError::Kind::notAPackage:
        return "The document is not a Tallyfern document package.";
    case PackageIOError::Kind::tooLarge:
        return "The document is larger than Tallyfern can open.";
    case PackageIOError::Kind::readFailed:
        return "The document could not be read.";
    case PackageIOError::Kind::writeFailed:
        return "The document could not be saved.";
    case PackageIOError::Kind::insidePackage:
        return "A document cannot be saved inside another document.";
    case PackageIOError::Kind::noTrash:
        return "The document it would replace cannot be moved to the Trash.";
    case PackageIOError::Kind::placeTaken:
        return "Another item was put at the document's place.";
    }
    return "The document could not be read.";
}

std::error_code errorCode(int value) {
    return {value, std::generic_category()};
}

[[noreturn]] void fail(PackageIOError::Kind kind, const fs::path& path, int error) {
    throw PackageIOError(kind, path, errorCode(error));
}

// Names of the save's working copies beside the document; a long name is cut so that the
// working names stay within the file system's limit. Each save's working copy and each old copy
// set aside has a name of its own ("-<pid>-<n>"), so that no save ever needs to clear a name an
// earlier one left behind.
std::string shortened(const std::string& name) {
    return name.substr(0, 200);
}
std::string replacedName(const std::string& name) {
    return "." + shortened(name) + ".replaced";
}
std::string uniqueName(const std::string& name, const char* kind) {
    static std::atomic<std::uint64_t> counter{0};
    return "." + shortened(name) + kind + std::to_string(::getpid()) + "-" +
           std::to_string(++counter);
}

// Removes a folder whatever else removes parts of it at the same time.
void removeTree(const fs::path& path) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::error_code error;
        fs::remove_all(path, error);
        if (!fs::exists(fs::symlink_status(path, error))) {
            return;
        }
    }
}

bool sameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

EntryIdentity identityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// What is at `name` in the folder `dirFd` (or at an absolute `name`), links not followed.
std::optional<EntryIdentity> identityAt(int dirFd, const std::string& name) {
    struct stat info {};
    if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return identityOf(info);
}

std::optional<EntryIdentity> identityOfDescriptor(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return identityOf(info);
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<pid>-<n>", as uniqueName() ends a name.
bool uniqueEnding(std::string_view text) {
    const auto dash = text.find('-');
    return dash != std::string_view::npos && allDigits(text.substr(0, dash)) &&
           allDigits(text.substr(dash + 1));
}

StoredFile storedFileOf(const struct stat& info) {
    return StoredFile{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                      static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

bool entryExists(int dirFd, const std::string& name) {
    struct stat info {};
    return ::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// ---- Copies a save could not remove ----

// A working copy or old version that a save of this process made or moved away itself and then
// could not remove, the disk refusing (a folder turned read-only meanwhile). Known by identity,
// so that nothing else that comes to its name is ever taken for it.
struct Leftover {
    EntryIdentity folder; // the folder it lies in, whatever that folder is called by then
    std::string name;
    EntryIdentity copy;
};

// The leftovers of the process, which the next save in their folder removes; a failed save names
// those still there. Saves of several documents run on several threads.
class Leftovers {
public:
    static Leftovers& shared() {
        static Leftovers leftovers;
        return leftovers;
    }
    void remember(Leftover leftover) {
        const std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(leftover));
    }
    // Those in `folder`, taken out: the caller remembers again what it cannot remove.
    std::vector<Leftover> takeIn(const EntryIdentity& folder) {
        const std::lock_guard lock(m_mutex);
        std::vector<Leftover> taken;
        std::erase_if(m_items, [&](Leftover& item) {
            if (item.folder != folder) {
                return false;
            }
            taken.push_back(std::move(item));
            return true;
        });
        return taken;
    }
    [[nodiscard]] std::vector<Leftover> in(const EntryIdentity& folder) const {
        const std::lock_guard lock(m_mutex);
        std::vector<Leftover> found;
        std::ranges::copy_if(m_items, std::back_inserter(found),
                             [&](const Leftover& item) { return item.folder == folder; });
        return found;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Leftover> m_items;
};

// Lets the owner into every folder of a copy the program made, so that it can be removed after
// all: a folder turned read-only beneath it keeps its entries otherwise. Folders only: the copy's
// files may be links to the document's own, whose modes stay as they are.
void openFoldersOf(const fs::path& path) {
    std::error_code error;
    const auto widen = [&](const fs::path& folder) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    };
    if (!fs::is_directory(fs::symlink_status(path, error))) {
        return;
    }
    widen(path);
    fs::recursive_directory_iterator walk(path, fs::directory_options::skip_permission_denied,
                                          error);
    for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        if (walk->is_directory(error) && !walk->is_symlink(error)) {
            widen(walk->path());
        }
    }
}

// Removes the copy at `name` in `dirFd` that this process made (it is `copy`); true once nothing
// of it is there.
bool removeOwnTree(int dirFd, const std::string& name, const fs::path& path,
                   const EntryIdentity& copy) {
    removeTree(path);
    if (identityAt(dirFd, name) != copy) {
        return true;
    }
    openFoldersOf(path);
    removeTree(path);
    return identityAt(dirFd, name) != copy;
}

// ---- Reading ----

class PackageReader {
public:
    PackageReader(const PackageReadLimits& limits, ReadHook* hook)
        : m_limits(limits), m_hook(hook) {}

    std::shared_ptr<FileNode> readFolder(int fd, const fs::path& path, std::size_t depth) {
        const int listFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (listFd < 0) {
            fail(PackageIOError::Kind::readFailed, path, errno);
        }
        DIR* listing = ::fdopendir(listFd);
        if (!listing) {
            const int error = errno;
            ::close(listFd);
            fail(PackageIOError::Kind::readFailed, path, error);
        }
        std::unique_ptr<DIR, int (*)(DIR*)> closer(listing, ::closedir);
        auto folder = FileNode::makeDirectory();
        while (true) {
            errno = 0;
            const dirent* entry = ::readdir(listing);
            if (!entry) {
                if (errno != 0) {
                    fail(PackageIOError::Kind::readFailed, path, errno);
                }
                break;
            }
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            if (++m_entries > m_limits.maxEntries) {
                fail(PackageIOError::Kind::tooLarge, path, EFBIG);
            }
            if (auto node = readEntry(fd, name, path / name, depth, fileCap(path, name, depth),
                                      isSnapshotFile(path, name, depth))) {
                folder->setChild(name, std::move(node));
            }
        }
        return folder;
    }

private:
    // Nothing for entries that are not folders or regular files, or that vanished meanwhile.
    // The size cap of a file by what it is: the scenario and snapshot years may be large.
    std::uint64_t fileCap(const fs::path& folder, const std::string& name, std::size_t depth) const {
        const bool known = (depth == 0 && name == "scenario.plist") ||
                           (depth == 1 && folder.filename() == "snapshots");
        return known ? m_limits.maxFileBytes : std::min(m_limits.maxFileBytes, m_limits.maxOtherFileBytes);
    }

    // Snapshot year files are the large ones that are read only when a year is asked for: they
    // stay on disk (PinnedFile) while there is room for their descriptors.
    static bool isSnapshotFile(const fs::path& folder, const std::string& name, std::size_t depth) {
        return depth == 1 && folder.filename() == "snapshots" && name.ends_with(".plist");
    }

    std::shared_ptr<FileNode> readEntry(int folderFd, const std::string& name, const fs::path& path,
                                        std::size_t depth, std::uint64_t cap, bool pinnable) {
        struct stat info {};
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                return nullptr;
            }
            fail(PackageIOError::Kind::readFailed, path, errno);
        }
        if (S_ISDIR(info.st_mode)) {
            if (depth + 1 > m_limits.maxDepth) {
                fail(PackageIOError::Kind::tooLarge, path, ELOOP);
            }
            FileDescriptor sub(
                ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.valid()) {
                if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) {
                    return nullptr; // replaced by something else since the listing
                }
                fail(PackageIOError::Kind::readFailed, path, errno);
            }
            return readFolder(sub.get(), path, depth + 1);
        }
        if (S_ISREG(info.st_mode)) {
            return readFile(folderFd, name, path, cap, pinnable);
        }
        return nullptr; // links, pipes, sockets and devices are not part of a document
    }

    std::shared_ptr<FileNode> readFile(int folderFd, const std::string& name,
                                       const fs::path& path, std::uint64_t cap, bool pinnable) {
        if (m_hook) {
            if (const int injected = m_hook->beforeOpen(path)) {
                fail(PackageIOError::Kind::readFailed, path, injected);
            }
        }
        FileDescriptor file(
            ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file.valid()) {
            if (errno == ENOENT || errno == ELOOP) {
                return nullptr;
            }
            fail(PackageIOError::Kind::readFailed, path, errno);
        }
        struct stat info {};
        if (::fstat(file.get(), &info) != 0) {
            fail(PackageIOError::Kind::readFailed, path, errno);
        }
        if (!S_ISREG(info.st_mode)) {
            return nullptr;
        }
        const auto claimed = static_cast<std::uint64_t>(info.st_size);
        if (claimed > cap || claimed > m_limits.maxTotalBytes - std::min(m_bytes, m_limits.maxTotalBytes)) {
            fail(PackageIOError::Kind::tooLarge, path, EFBIG);
        }
        if (pinnable && PinnedFile::tryReserve()) {
            m_bytes += claimed;
            std::shared_ptr<const PinnedFile> pinned;
            try {
                pinned = std::make_shared<const PinnedFile>(std::move(file), storedFileOf(info));
            } catch (...) {
                PinnedFile::release();
                throw;
            }
            return FileNode::makePinnedFile(std::move(pinned));
        }
        BoundedRead read = readToEnd(file.get(), cap, static_cast<std::size_t>(claimed));
        if (read.error != 0) {
            fail(PackageIOError::Kind::readFailed, path, read.error);
        }
        m_bytes += read.bytes.size();
        if (read.tooLarge || m_bytes > m_limits.maxTotalBytes) {
            fail(PackageIOError::Kind::tooLarge, path, EFBIG);
        }
        const bool whole = read.bytes.size() == claimed;
        auto node = FileNode::makeFile(std::move(read.bytes));
        if (whole) {
            node->markStored(storedFileOf(info));
        }
        return node;
    }

    PackageReadLimits m_limits;
    ReadHook* m_hook;
    std::size_t m_entries = 0;
    std::uint64_t m_bytes = 0;
};

// ---- Writing ----

using Misplaced = PackageIOError::Misplaced;

// A name a save moves folders to and from: beside the document, through the descriptor of the
// folder that holds it, or an absolute path (an entry of the trash).
struct Spot {
    int dir;
    std::string name;
    fs::path path;
};

class PackageWriter {
public:
    // With `trash`, a Save As: what is at the target is another document, `replacing` when the
    // user agreed to replace it, which goes to the trash and is never removed. Without it, a save
    // in place: what is at the target is the document's own old version.
    PackageWriter(SaveHook* hook, const fs::path& target, std::optional<OldCopy>* setAside,
                  const Trash* trash, Instant deletedAt, int heldFolder = -1,
                  std::optional<EntryIdentity> replacing = std::nullopt)
        : m_hook(hook), m_setAside(setAside), m_trash(trash), m_deletedAt(deletedAt),
          m_heldFolder(heldFolder), m_replacing(replacing), m_parent(target.parent_path()),
          m_name(target.filename().string()), m_replaced(replacedName(m_name)) {}

    // A failure names the copies of this process's saves that are still beside the document
    // after it, its own included, which the disk kept it from removing.
    void save(const FileNode& root) {
        try {
            saveInFolder(root);
        } catch (const PackageIOError& error) {
            std::vector<fs::path> left = leftBehind();
            if (left.empty()) {
                throw;
            }
            throw PackageIOError(error.kind(), error.path(), error.code(), error.misplaced(),
                                 std::move(left));
        }
    }

private:
    void saveInFolder(const FileNode& root) {
        m_parentFd = FileDescriptor(::open(m_parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_parentFd.valid()) {
            fail(PackageIOError::Kind::writeFailed, m_parent, errno);
        }
        m_folder = identityOfDescriptor(m_parentFd.get());
        removeLeftovers();
        restoreInterruptedSave();
        m_found = identityAt(m_parentFd.get(), m_name);
        if (m_found) {
            m_documentFd = FileDescriptor(::openat(
                m_parentFd.get(), m_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (m_documentFd.valid()) {
                m_found = identityOfDescriptor(m_documentFd.get());
            }
        }
        if (m_trash && m_found && m_found != m_replacing) {
            // Not what the user agreed to replace: it stays, and nothing is written.
            fail(PackageIOError::Kind::placeTaken, m_parent / m_name, EEXIST);
        }
        const bool documentExists = m_found.has_value();
        std::optional<TrashFolder> trashFolder;
        if (documentExists && m_trash) {
            // Refused before anything is written: the document it would replace has no trash.
            trashFolder = m_trash->folderFor(m_parent / m_name);
            if (!trashFolder) {
                fail(PackageIOError::Kind::noTrash, m_parent / m_name, EXDEV);
            }
        }
        if (m_heldFolder >= 0 && !sameFolder(m_heldFolder, m_documentFd)) {
            // The document the caller holds left the name before the save began.
            movedAway();
        }
        try {
            writeNewCopy(root);
        } catch (...) {
            removeOwnCopy(m_parent / m_saving);
            throw;
        }
        if (m_hook) {
            m_hook->beforeReplacing(m_parent / m_saving);
        }
        if (!documentExists) {
            moveIntoPlace(beside(m_saving));
        } else if (trashFolder) {
            replaceIntoTrash(*trashFolder);
        } else {
            swapIntoPlace();
        }
    }

    // What earlier saves of this process made or moved away here and could not remove goes
    // first, now that the folder may take it; a copy some window or process holds stays.
    void removeLeftovers() {
        if (!m_folder) {
            return;
        }
        for (Leftover& leftover : Leftovers::shared().takeIn(*m_folder)) {
            const FileDescriptor copy(::openat(m_parentFd.get(), leftover.name.c_str(),
                                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!copy.valid()) {
                if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) {
                    Leftovers::shared().remember(std::move(leftover));
                }
                continue;
            }
            if (identityOfDescriptor(copy.get()) != leftover.copy) {
                continue; // gone, and something else has its name now
            }
            if (::flock(copy.get(), LOCK_EX | LOCK_NB) != 0 ||
                !removeOwnTree(m_parentFd.get(), leftover.name, m_parent / leftover.name,
                               leftover.copy)) {
                Leftovers::shared().remember(std::move(leftover));
            }
        }
    }

    // The leftovers of this process beside the document, as they are now.
    std::vector<fs::path> leftBehind() const {
        std::vector<fs::path> paths;
        if (!m_folder) {
            return paths;
        }
        for (const Leftover& leftover : Leftovers::shared().in(*m_folder)) {
            if (identityAt(m_parentFd.get(), leftover.name) == leftover.copy) {
                paths.push_back(m_parent / leftover.name);
            }
        }
        return paths;
    }

    // A save stopped between the two renames of the fallback leaves the old document aside
    // and nothing under its own name: put it back first.
    void restoreInterruptedSave() {
        if (entryExists(m_parentFd.get(), m_name) || !entryExists(m_parentFd.get(), m_replaced)) {
            return;
        }
        if (m_heldFolder >= 0 &&
            identityAt(m_parentFd.get(), m_replaced) != identityOfDescriptor(m_heldFolder)) {
            // Not the document its caller holds: another version left there, which stays.
            return;
        }
        rename(SaveStep::renameIntoPlace, m_replaced, m_name, true);
        syncParent();
    }

    // The working copy gets a name no other save uses; one left by an earlier save that stopped
    // is passed over, never cleared.
    void writeNewCopy(const FileNode& root) {
        for (int attempt = 0;; ++attempt) {
            m_saving = uniqueName(m_name, ".saving-");
            const fs::path copyPath = m_parent / m_saving;
            if (m_hook) {
                if (const int injected = m_hook->beforeStep(SaveStep::makeFolder, copyPath)) {
                    m_saving.clear();
                    fail(PackageIOError::Kind::writeFailed, copyPath, injected);
                }
            }
            if (::mkdirat(m_parentFd.get(), m_saving.c_str(), 0755) == 0) {
                break;
            }
            const int error = errno;
            if (error != EEXIST || attempt >= 100) {
                m_saving.clear();
                fail(PackageIOError::Kind::writeFailed, copyPath, error);
            }
        }
        const fs::path copyPath = m_parent / m_saving;
        const auto made = identityAt(m_parentFd.get(), m_saving);
        m_copyFd = FileDescriptor(::openat(m_parentFd.get(), m_saving.c_str(),
                                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!m_copyFd.valid()) {
            const int error = errno;
            // Made empty just now; where it cannot go, the next save removes it.
            if (::unlinkat(m_parentFd.get(), m_saving.c_str(), AT_REMOVEDIR) != 0 && made) {
                remember(m_saving, *made);
            }
            m_saving.clear();
            fail(PackageIOError::Kind::writeFailed, copyPath, error);
        }
        m_copy = identityOfDescriptor(m_copyFd.get());
        writeFolder(m_copyFd.get(), root, copyPath, fs::path());
        step(SaveStep::syncFolder, copyPath, [&] { return ::fsync(m_copyFd.get()); });
        syncParent();
    }

    void writeFolder(int folderFd, const FileNode& folder, const fs::path& path,
                     const fs::path& relative) {
        for (const auto& entry : folder.children()) {
            const std::string& name = entry.first;
            const auto& node = entry.second;
            const fs::path childPath = path / name;
            if (node->isRegularFile()) {
                if (!linkUnchanged(folderFd, name, *node, relative / name, childPath)) {
                    writeFile(folderFd, name, *node, childPath);
                }
                continue;
            }
            step(SaveStep::makeFolder, childPath,
                 [&] { return ::mkdirat(folderFd, name.c_str(), 0755); });
            FileDescriptor sub(
                ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.valid()) {
                fail(PackageIOError::Kind::writeFailed, childPath, errno);
            }
            writeFolder(sub.get(), *node, childPath, relative / name);
            step(SaveStep::syncFolder, childPath, [&] { return ::fsync(sub.get()); });
        }
    }

    // A file whose bytes the document already holds at the same place goes into the new copy as
    // a hard link to it: nothing to write or sync. False when it must be written (changed, never
    // saved, or the file system refuses the link).
    bool linkUnchanged(int folderFd, const std::string& name, const FileNode& node,
                       const fs::path& relative, const fs::path& path) {
        const std::optional<StoredFile> stored = node.stored();
        if (!stored || !m_documentFd.valid()) {
            return false;
        }
        struct stat info {};
        if (::fstatat(m_documentFd.get(), relative.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || storedFileOf(info) != *stored) {
            return false;
        }
        // An error injected here stands for a file system that refuses the link.
        if (m_hook && m_hook->beforeStep(SaveStep::linkFile, path) != 0) {
            return false;
        }
        return ::linkat(m_documentFd.get(), relative.c_str(), folderFd, name.c_str(), 0) == 0;
    }

    void writeFile(int folderFd, const std::string& name, const FileNode& node,
                   const fs::path& path) {
        FileDescriptor file;
        step(SaveStep::createFile, path, [&] {
            file = FileDescriptor(::openat(folderFd, name.c_str(),
                                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                           0644));
            return file.valid() ? 0 : -1;
        });
        constexpr std::size_t kChunk = std::size_t{1} << 20;
        if (const auto& pinned = node.pinned()) {
            // Whatever the file holds now, changed by another program or not: a save never
            // drops a file's bytes.
            std::string chunk;
            for (std::uint64_t offset = 0;; offset += chunk.size()) {
                if (const int error = pinned->copyChunk(offset, kChunk, chunk)) {
                    fail(PackageIOError::Kind::writeFailed, path, error);
                }
                if (chunk.empty()) {
                    break;
                }
                step(SaveStep::writeFile, path, [&] { return writeAll(file.get(), chunk); });
            }
        } else {
            const std::string& contents = *node.contents();
            for (std::size_t offset = 0; offset < contents.size(); offset += kChunk) {
                const std::string_view chunk = std::string_view(contents).substr(offset, kChunk);
                step(SaveStep::writeFile, path, [&] { return writeAll(file.get(), chunk); });
            }
        }
        step(SaveStep::syncFile, path, [&] { return ::fsync(file.get()); });
        struct stat info {};
        if (::fstat(file.get(), &info) == 0) {
            node.markStored(storedFileOf(info));
        }
        if (file.close() != 0) {
            fail(PackageIOError::Kind::writeFailed, path, errno);
        }
    }

    static int writeAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t count = ::write(fd, bytes.data(), bytes.size());
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return -1;
            }
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
        return 0;
    }

    static bool sameFolder(int a, const FileDescriptor& b) {
        struct stat first {};
        struct stat second {};
        return b.valid() && ::fstat(a, &first) == 0 && ::fstat(b.get(), &second) == 0 &&
               sameEntry(first, second);
    }

    // Whether the folder at `name` beside the document is the document this save found at its
    // name when it began (and, for its caller, the one it holds).
    bool documentAt(const std::string& name) const {
        return m_documentFd.valid() && m_found && identityAt(m_parentFd.get(), name) == m_found;
    }

    Spot beside(const std::string& name) const { return {m_parentFd.get(), name, m_parent / name}; }
    static Spot inTrash(const TrashEntry& entry) {
        return {AT_FDCWD, entry.file.string(), entry.file};
    }

    // Another program moved the document away and may have put something else at its name:
    // the save goes no further, and what is at the name is left alone.
    [[noreturn]] void movedAway() {
        removeOwnCopy(m_parent / m_saving);
        fail(PackageIOError::Kind::notFound, m_parent / m_name, ENOENT);
    }

    // A step meant to move the document (for a Save As, the item to replace) away from its name
    // moved something else to `hidden`: another program put it there in between. It goes back,
    // `giveUp` clears what the save made, and the save fails with `kind`, naming what could not
    // be put back.
    template <class GiveUp>
    [[noreturn]] void putBackAndFail(const Spot& hidden, PackageIOError::Kind kind, GiveUp giveUp) {
        std::vector<Misplaced> misplaced;
        if (putBack(hidden)) {
            removeOwnCopy(hidden.path); // swapped there in return
        } else {
            misplaced.push_back({whatIs(hidden), hidden.path});
        }
        giveUp();
        throw PackageIOError(kind, m_parent / m_name,
                             errorCode(kind == PackageIOError::Kind::notFound ? ENOENT : EEXIST),
                             std::move(misplaced));
    }

    // `hidden` holds something other than the new copy, moved there from the document's name by
    // mistake: it goes back to the name, by a swap with the new copy should that be there, or by a
    // rename while the name is free. Another program may move things at the name meanwhile, so
    // each try is checked and the next starts from what is there then. False when something else
    // holds the name (or the tries run out): what was moved stays at `hidden`.
    bool putBack(const Spot& hidden) {
        constexpr int kTries = 4;
        const auto nothingForeign = [&] {
            const auto there = identityAt(hidden.dir, hidden.name);
            return !there || there == m_copy;
        };
        for (int attempt = 0; attempt < kTries && !nothingForeign(); ++attempt) {
            const auto atName = identityAt(m_parentFd.get(), m_name);
            if (atName && atName != m_copy) {
                return false;
            }
            if (m_hook && m_hook->beforeStep(SaveStep::putBack, m_parent / m_name) != 0) {
                return false;
            }
            if (atName) {
                (void)::renameat2(hidden.dir, hidden.name.c_str(), m_parentFd.get(), m_name.c_str(),
                                  RENAME_EXCHANGE);
            } else {
                (void)renameNoReplace(hidden.path, m_parent / m_name);
            }
            ::fsync(m_parentFd.get());
        }
        return nothingForeign();
    }

    Misplaced::What whatIs(const Spot& spot) const {
        if (m_found && identityAt(spot.dir, spot.name) == m_found) {
            return m_trash ? Misplaced::What::replaced : Misplaced::What::document;
        }
        return Misplaced::What::other;
    }

    // A failed step's error, naming what the save left away from its place; something at the
    // name that refused the step means the place was taken.
    PackageIOError failedStep(const PackageIOError& error, std::vector<Misplaced> misplaced) const {
        const int code = error.code().value();
        if (code == EEXIST || code == ENOTEMPTY) {
            return PackageIOError(PackageIOError::Kind::placeTaken, m_parent / m_name, error.code(),
                                  std::move(misplaced));
        }
        return PackageIOError(error.kind(), error.path(), error.code(), std::move(misplaced));
    }

    static bool isMissing(const PackageIOError& error) { return error.code().value() == ENOENT; }

    // The document's own old version: swapped out in one step, and removed (or left to the
    // caller) once the new copy is in its place. Only the very folder the save found at the
    // document's name is swapped out: one another program put there meanwhile goes back.
    void swapIntoPlace() {
        const fs::path target = m_parent / m_name;
        if (!documentAt(m_name)) {
            movedAway();
        }
        try {
            step(SaveStep::exchange, target, [&] {
                return ::renameat2(m_parentFd.get(), m_saving.c_str(), m_parentFd.get(),
                                   m_name.c_str(), RENAME_EXCHANGE);
            });
        } catch (const PackageIOError& error) {
            if (exchangeUnsupported(error)) {
                replaceByRenaming();
                return;
            }
            if (isMissing(error)) {
                movedAway();
            }
            removeOwnCopy(m_parent / m_saving);
            throw;
        }
        if (!documentAt(m_saving)) {
            // Another folder came to the name between the check and the swap.
            putBackAndFail(beside(m_saving), PackageIOError::Kind::notFound,
                           [&] { removeOwnCopy(m_parent / m_saving); });
        }
        // The old document now has the working name.
        syncParent();
        removeOld(m_saving);
    }

    static bool exchangeUnsupported(const PackageIOError& error) {
        const int code = error.code().value();
        return code == EINVAL || code == ENOSYS || code == ENOTSUP;
    }

    void replaceByRenaming() {
        if (!documentAt(m_name)) {
            movedAway();
        }
        try {
            keepStaleReplacedCopy();
            rename(SaveStep::renameAside, m_name, m_replaced, true);
        } catch (const PackageIOError& error) {
            if (isMissing(error)) {
                movedAway();
            }
            removeOwnCopy(m_parent / m_saving);
            throw;
        }
        if (!documentAt(m_replaced)) {
            // Another folder came to the name between the check and the rename.
            putBackAndFail(beside(m_replaced), PackageIOError::Kind::notFound,
                           [&] { removeOwnCopy(m_parent / m_saving); });
        }
        try {
            syncParent();
            rename(SaveStep::renameIntoPlace, m_saving, m_name, true);
        } catch (const PackageIOError& error) {
            // The document goes back to its name; should something else hold it by now, the
            // document stays aside, named in the error, and the next save puts it back.
            std::vector<Misplaced> misplaced;
            if (!putBack(beside(m_replaced))) {
                misplaced.push_back({whatIs(beside(m_replaced)), m_parent / m_replaced});
            }
            removeOwnCopy(m_parent / m_saving);
            throw failedStep(error, std::move(misplaced));
        }
        syncParent();
        removeOld(m_replaced);
    }

    // An old version a stopped save left under the fallback's fixed name while the document is
    // in place: it moves to a name of its own and is kept, so that the name is free.
    void keepStaleReplacedCopy() {
        if (!entryExists(m_parentFd.get(), m_replaced)) {
            return;
        }
        const std::string kept = uniqueName(m_name, ".old-");
        if (const int error = renameNoReplace(m_parent / m_replaced, m_parent / kept)) {
            fail(PackageIOError::Kind::writeFailed, m_parent / m_replaced, error);
        }
    }

    // Save As over another document: the new copy goes into a reserved entry of the trash, then
    // the two exchange places in one step, so that at every moment the other document is at its
    // path or in the trash under its own path, and the new copy whole beside it or in the trash.
    // Only the item the user agreed to replace goes to the trash: anything else found at the name
    // refuses the save, and one that came in the moment of the swap goes back.
    void replaceIntoTrash(const TrashFolder& trash) {
        const fs::path target = m_parent / m_name;
        const TrashEntry entry = reserveEntry(trash, target, [&] { removeOwnCopy(m_parent / m_saving); });
        try {
            step(SaveStep::moveToTrash, entry.file,
                 [&] { return setErrno(renameNoReplace(m_parent / m_saving, entry.file)); });
        } catch (const PackageIOError& error) {
            Trash::release(entry);
            removeOwnCopy(m_parent / m_saving);
            throw PackageIOError(PackageIOError::Kind::noTrash, target, error.code());
        }
        const auto giveUp = [&] {
            removeOwnCopy(entry.file);
            releaseIfEmpty(entry);
        };
        const auto atName = identityAt(m_parentFd.get(), m_name);
        if (!atName) {
            takeFreeName(entry);
            return;
        }
        if (atName != m_found) {
            giveUp();
            fail(PackageIOError::Kind::placeTaken, target, EEXIST);
        }
        try {
            step(SaveStep::exchange, target, [&] {
                return ::renameat2(AT_FDCWD, entry.file.c_str(), m_parentFd.get(), m_name.c_str(),
                                   RENAME_EXCHANGE);
            });
        } catch (const PackageIOError& error) {
            if (exchangeUnsupported(error)) {
                replaceIntoTrashByRenaming(trash, entry);
                return;
            }
            if (isMissing(error)) {
                takeFreeName(entry);
                return;
            }
            giveUp();
            throw;
        }
        if (identityAt(AT_FDCWD, entry.file.string()) != m_found) {
            // Another item came to the name between the check and the swap: never trashed.
            putBackAndFail(inTrash(entry), PackageIOError::Kind::placeTaken, giveUp);
        }
        syncParent();
        syncQuietly(entry.file.parent_path());
    }

    // Without a swap: the other document goes to an entry of its own, then the new copy leaves
    // its entry for the document's name. Stopped in between, both are in the trash, whole.
    void replaceIntoTrashByRenaming(const TrashFolder& trash, const TrashEntry& newCopy) {
        const fs::path target = m_parent / m_name;
        auto giveUpNewCopy = [&] {
            removeOwnCopy(newCopy.file);
            releaseIfEmpty(newCopy);
        };
        const TrashEntry replaced = reserveEntry(trash, target, giveUpNewCopy);
        try {
            step(SaveStep::moveToTrash, replaced.file,
                 [&] { return setErrno(renameNoReplace(target, replaced.file)); });
        } catch (const PackageIOError& error) {
            Trash::release(replaced);
            if (isMissing(error)) {
                takeFreeName(newCopy);
                return;
            }
            giveUpNewCopy();
            throw;
        }
        if (identityAt(AT_FDCWD, replaced.file.string()) != m_found) {
            // Another item came to the name between the check and the rename: never trashed.
            putBackAndFail(inTrash(replaced), PackageIOError::Kind::placeTaken, [&] {
                releaseIfEmpty(replaced);
                giveUpNewCopy();
            });
        }
        try {
            syncQuietly(replaced.file.parent_path());
            step(SaveStep::renameIntoPlace, target,
                 [&] { return setErrno(renameNoReplace(newCopy.file, target)); });
        } catch (const PackageIOError& error) {
            // Put back where it was; should even that fail, it stays in the trash, whole, and
            // the error says so.
            std::vector<Misplaced> misplaced;
            if (!putBack(inTrash(replaced))) {
                misplaced.push_back({whatIs(inTrash(replaced)), replaced.file});
            }
            releaseIfEmpty(replaced);
            giveUpNewCopy();
            throw failedStep(error, std::move(misplaced));
        }
        Trash::release(newCopy);
        syncParent();
    }

    // The item to replace left the name before it could go to the trash: nothing is replaced,
    // and the new copy leaves its trash entry for the free name.
    void takeFreeName(const TrashEntry& newCopy) {
        try {
            moveIntoPlace(inTrash(newCopy));
        } catch (...) {
            releaseIfEmpty(newCopy);
            throw;
        }
        Trash::release(newCopy);
    }

    // A reserved entry whose item is not (or no longer) there is given up; one that holds an
    // item keeps the info file that says where it belongs.
    static void releaseIfEmpty(const TrashEntry& entry) {
        if (!identityAt(AT_FDCWD, entry.file.string())) {
            Trash::release(entry);
        }
    }

    template <class GiveUp>
    TrashEntry reserveEntry(const TrashFolder& trash, const fs::path& target, GiveUp giveUp) {
        try {
            if (m_hook) {
                if (const int injected = m_hook->beforeStep(SaveStep::reserveTrashEntry, target)) {
                    throw std::system_error(injected, std::generic_category());
                }
            }
            return m_trash->reserve(trash, target, m_deletedAt);
        } catch (const std::system_error& error) {
            giveUp();
            throw PackageIOError(PackageIOError::Kind::noTrash, target, error.code());
        }
    }

    static int setErrno(int error) {
        errno = error;
        return error == 0 ? 0 : -1;
    }

    static void syncQuietly(const fs::path& folder) {
        FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.valid()) {
            ::fsync(fd.get());
        }
    }

    // To a name that was free; refused (placeTaken) when something came to it meanwhile.
    void moveIntoPlace(const Spot& from) {
        try {
            step(SaveStep::renameIntoPlace, m_parent / m_name,
                 [&] { return setErrno(renameNoReplace(from.path, m_parent / m_name)); });
        } catch (const PackageIOError& error) {
            removeOwnCopy(from.path);
            throw failedStep(error, {});
        }
        syncParent();
    }

    // With `noReplace`, refused when something is at `to` meanwhile.
    void rename(SaveStep kind, const std::string& from, const std::string& to,
                bool noReplace = false) {
        step(kind, m_parent / to, [&] {
            if (noReplace) {
                return setErrno(renameNoReplace(m_parent / from, m_parent / to));
            }
            return ::renameat(m_parentFd.get(), from.c_str(), m_parentFd.get(), to.c_str());
        });
    }

    void syncParent() {
        step(SaveStep::syncFolder, m_parent, [&] { return ::fsync(m_parentFd.get()); });
    }

    // The save has succeeded by now. The old version of the document, at `name`, is removed here
    // or by the caller: only when it is the very folder this save found at the document's name
    // and moved away itself. One left behind (the program stopped) is never removed by another
    // save.
    void removeOld(const std::string& name) {
        const fs::path path = m_parent / name;
        if (m_hook && m_hook->beforeStep(SaveStep::removeOld, path) != 0) {
            return;
        }
        if (!documentAt(name)) {
            return;
        }
        std::string aside = name;
        if (name == m_replaced) {
            // The fallback's name is shared by every save: the old copy takes one of its own.
            aside = uniqueName(m_name, ".old-");
            if (renameNoReplace(m_parent / name, m_parent / aside) != 0) {
                return;
            }
        }
        const OldCopy copy{m_parent / aside, *m_found};
        if (m_setAside) {
            *m_setAside = copy;
            return;
        }
        // Removed here rather than on a thread of its own: a process that forks (tests that kill
        // a save, helpers started from the application) must never copy a thread that holds the
        // allocator's lock. The old copy shares its unchanged files with the new one, so this is
        // mostly unlinking.
        removeOldCopy(copy);
    }

    // Removes the new copy this save made, wherever it now is, after a failure: only when the
    // folder at `path` is that very copy. One beside the document that the disk keeps from going
    // is removed by the next save here, and named in this save's failure meanwhile.
    void removeOwnCopy(const fs::path& path) {
        struct stat made {};
        struct stat found {};
        if (m_saving.empty() || !m_copyFd.valid() || ::fstat(m_copyFd.get(), &made) != 0 ||
            ::lstat(path.c_str(), &found) != 0 || !sameEntry(made, found)) {
            return;
        }
        const EntryIdentity copy = identityOf(made);
        if (path.parent_path() != m_parent) {
            removeTree(path); // in the trash, where its entry tells what it is
            return;
        }
        const std::string name = path.filename().string();
        if (!removeOwnTree(m_parentFd.get(), name, path, copy)) {
            remember(name, copy);
        }
    }

    void remember(const std::string& name, const EntryIdentity& copy) {
        if (m_folder) {
            Leftovers::shared().remember(Leftover{*m_folder, name, copy});
        }
    }

    template <class Action> void step(SaveStep kind, const fs::path& path, Action action) {
        if (m_hook) {
            if (const int injected = m_hook->beforeStep(kind, path)) {
                fail(PackageIOError::Kind::writeFailed, path, injected);
            }
        }
        if (action() != 0) {
            fail(PackageIOError::Kind::writeFailed, path, errno);
        }
    }

    SaveHook* m_hook;
    std::optional<OldCopy>* m_setAside; // the caller removes the old copy; none: the save does
    const Trash* m_trash;               // a Save As: what the document replaces goes there
    Instant m_deletedAt;
    int m_heldFolder; // the document as its caller holds it; -1: whatever is at the name
    std::optional<EntryIdentity> m_replacing; // a Save As: what the user agreed to replace
    fs::path m_parent;
    std::string m_name;
    std::string m_saving; // this save's working copy; empty until it is made
    std::string m_replaced;
    FileDescriptor m_parentFd;
    FileDescriptor m_documentFd; // the document being replaced, whose unchanged files are linked
    FileDescriptor m_copyFd;     // the new copy, which alone a failure removes
    std::optional<EntryIdentity> m_found; // what was at the document's name as the save began
    std::optional<EntryIdentity> m_copy;  // the new copy, wherever it is moved
    std::optional<EntryIdentity> m_folder; // the folder that holds the document
};

fs::path documentPath(const fs::path& path) {
    fs::path absolute = fs::absolute(path).lexically_normal();
    if (!absolute.has_filename()) {
        absolute = absolute.parent_path();
    }
    return absolute;
}

} // namespace

PackageIOError::PackageIOError(Kind kind, std::filesystem::path path, std::error_code code,
                               std::vector<Misplaced> misplaced,
                               std::vector<std::filesystem::path> leftBehind)
    : std::runtime_error(describe(kind)), m_kind(kind), m_path(std::move(path)), m_code(code),
      m_misplaced(std::move(misplaced)), m_leftBehind(std::move(leftBehind)) {}

std::shared_ptr<FileNode> readPackage(const fs::path& path, const PackageReadLimits& limits,
                                      ReadHook* hook) {
    fs::path source = documentPath(path);
    struct stat info {};
    if (::lstat(source.c_str(), &info) != 0 && errno == ENOENT) {
        // An interrupted save may have left the document aside under its working name.
        const fs::path aside = source.parent_path() / replacedName(source.filename().string());
        if (::lstat(aside.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            source = aside;
        }
    }
    FileDescriptor root(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) {
        const int error = errno;
        if (error == ENOENT) {
            fail(PackageIOError::Kind::notFound, path, error);
        }
        if (error == ENOTDIR) {
            fail(PackageIOError::Kind::notAPackage, path, error);
        }
        fail(PackageIOError::Kind::readFailed, path, error);
    }
    PackageReader reader(limits, hook);
    return reader.readFolder(root.get(), source, 0);
}

namespace {

// Where a save of `path` really goes: through a link to where it points, keeping the link; never
// inside a package, by a name or a link.
fs::path saveTarget(const FileNode& root, const fs::path& path) {
    if (!root.isDirectory()) {
        throw std::logic_error("A document package is a folder.");
    }
    fs::path target = documentPath(path);
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::error_code error;
        fs::path resolved = fs::canonical(target, error);
        if (error) {
            throw PackageIOError(PackageIOError::Kind::writeFailed, path, error);
        }
        target = resolved;
    }
    for (const fs::path& destination : {fs::path(path), target}) {
        if (const auto outer = enclosingPackage(destination)) {
            throw PackageIOError(PackageIOError::Kind::insidePackage, *outer,
                                 std::make_error_code(std::errc::operation_not_permitted));
        }
    }
    return target;
}

} // namespace

void writePackage(const FileNode& root, const fs::path& path, SaveHook* hook,
                  std::optional<OldCopy>* setAside, int heldFolder) {
    if (setAside) {
        setAside->reset();
    }
    PackageWriter writer(hook, saveTarget(root, path), setAside, nullptr, Instant{}, heldFolder);
    writer.save(root);
}

void writePackageAs(const FileNode& root, const fs::path& path, const Trash& trash,
                    Instant deletedAt, std::optional<EntryIdentity> replacing, SaveHook* hook) {
    PackageWriter writer(hook, saveTarget(root, path), nullptr, &trash, deletedAt, -1, replacing);
    writer.save(root);
}

std::optional<EntryIdentity> entryAt(const fs::path& path) {
    const fs::path target = documentPath(path);
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Through a link, as a save goes: what it replaces is where the link leads.
    struct stat linked {};
    if (S_ISLNK(info.st_mode) && ::stat(target.c_str(), &linked) == 0) {
        info = linked;
    }
    return identityOf(info);
}

bool isWorkingName(const fs::path& path) {
    fs::path named = path;
    if (!named.has_filename()) {
        named = named.parent_path();
    }
    const std::string name = named.filename().string();
    if (name.size() < 2 || name.front() != '.') {
        return false;
    }
    const std::string_view rest = std::string_view(name).substr(1);
    if (rest.ends_with(".replaced")) {
        return rest.size() > std::string_view(".replaced").size();
    }
    for (const std::string_view kind : {".saving-", ".old-"}) {
        const auto at = rest.rfind(kind);
        if (at != std::string_view::npos && at > 0 && uniqueEnding(rest.substr(at + kind.size()))) {
            return true;
        }
    }
    return false;
}

void removeOldCopy(const OldCopy& copy) {
    const fs::path folder = copy.path.parent_path();
    const std::string name = copy.path.filename().string();
    if (copy.identity == EntryIdentity{}) {
        removeTree(copy.path);
        return;
    }
    const FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid()) {
        return;
    }
    if (identityAt(folderFd.get(), name) != copy.identity ||
        removeOwnTree(folderFd.get(), name, copy.path, copy.identity)) {
        return;
    }
    if (const auto folderIdentity = identityOfDescriptor(folderFd.get())) {
        Leftovers::shared().remember(Leftover{*folderIdentity, name, copy.identity});
    }
}

std::optional<fs::path> enclosingPackage(const fs::path& path) {
    const fs::path given = documentPath(path);
    auto packageAmong = [](const fs::path& folder) -> std::optional<fs::path> {
        for (fs::path at = folder; at.has_relative_path(); at = at.parent_path()) {
            if (at.filename().string().ends_with(kDocumentPackageExtension)) {
                return at;
            }
        }
        return std::nullopt;
    };
    if (auto named = packageAmong(given.parent_path())) {
        return named;
    }
    // Where the links lead: a link to a package's folder puts the save inside it all the same.
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(given.parent_path(), error);
    return error ? std::nullopt : packageAmong(resolved);
}

} // namespace tallyfern
