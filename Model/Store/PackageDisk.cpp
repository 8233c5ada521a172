#include "Model/Store/PackageDisk.h"

#include "Platform/FileDescriptor.h"
#include "Platform/Trash.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

StoredFile storedFileOf(const struct stat& info) {
    return StoredFile{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                      static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

bool entryExists(int dirFd, const std::string& name) {
    struct stat info {};
    return ::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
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

class PackageWriter {
public:
    // With `trash`, a Save As: whatever is at the target is another document, which goes to the
    // trash and is never removed. Without it, a save in place: what is at the target is the
    // document's own old version.
    PackageWriter(SaveHook* hook, const fs::path& target, std::optional<OldCopy>* setAside,
                  const Trash* trash, Instant deletedAt, int heldFolder = -1)
        : m_hook(hook), m_setAside(setAside), m_trash(trash), m_deletedAt(deletedAt),
          m_heldFolder(heldFolder),
          m_parent(target.parent_path()), m_name(target.filename().string()),
          m_replaced(replacedName(m_name)) {}

    void save(const FileNode& root) {
        m_parentFd = FileDescriptor(::open(m_parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_parentFd.valid()) {
            fail(PackageIOError::Kind::writeFailed, m_parent, errno);
        }
        restoreInterruptedSave();
        const bool documentExists = entryExists(m_parentFd.get(), m_name);
        std::optional<TrashFolder> trashFolder;
        if (documentExists && m_trash) {
            // Refused before anything is written: the document it would replace has no trash.
            trashFolder = m_trash->folderFor(m_parent / m_name);
            if (!trashFolder) {
                fail(PackageIOError::Kind::noTrash, m_parent / m_name, EXDEV);
            }
        }
        if (documentExists) {
            m_documentFd = FileDescriptor(::openat(m_parentFd.get(), m_name.c_str(),
                                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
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
            moveIntoPlace();
        } else if (trashFolder) {
            replaceIntoTrash(*trashFolder);
        } else {
            swapIntoPlace();
        }
    }

private:
    // A save stopped between the two renames of the fallback leaves the old document aside
    // and nothing under its own name: put it back first.
    void restoreInterruptedSave() {
        if (entryExists(m_parentFd.get(), m_name) || !entryExists(m_parentFd.get(), m_replaced)) {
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
        m_copyFd = FileDescriptor(::openat(m_parentFd.get(), m_saving.c_str(),
                                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!m_copyFd.valid()) {
            const int error = errno;
            ::unlinkat(m_parentFd.get(), m_saving.c_str(), AT_REMOVEDIR); // made empty just now
            m_saving.clear();
            fail(PackageIOError::Kind::writeFailed, copyPath, error);
        }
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
        struct stat opened {};
        struct stat found {};
        return m_documentFd.valid() && ::fstat(m_documentFd.get(), &opened) == 0 &&
               ::fstatat(m_parentFd.get(), name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
               sameEntry(found, opened);
    }

    // Another program moved the document away and may have put something else at its name:
    // the save goes no further, and what is at the name is left alone.
    [[noreturn]] void movedAway() {
        removeOwnCopy(m_parent / m_saving);
        fail(PackageIOError::Kind::notFound, m_parent / m_name, ENOENT);
    }

    // The document's own old version: swapped out in one step, and removed (or left to the
    // caller) once the new copy is in its place. Only the very folder the save found at the
    // document's name is swapped out: one another program put there meanwhile stays.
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
            if (!exchangeUnsupported(error)) {
                removeOwnCopy(m_parent / m_saving);
                throw;
            }
            replaceByRenaming();
            return;
        }
        if (!documentAt(m_saving)) {
            // Another folder came to the name between the check and the swap: swapped back, it
            // is at its name again and the new copy under the working name, which is removed.
            ::renameat2(m_parentFd.get(), m_saving.c_str(), m_parentFd.get(), m_name.c_str(),
                        RENAME_EXCHANGE);
            ::fsync(m_parentFd.get());
            movedAway();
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
            rename(SaveStep::renameAside, m_name, m_replaced);
        } catch (...) {
            removeOwnCopy(m_parent / m_saving);
            throw;
        }
        if (!documentAt(m_replaced)) {
            // Another folder came to the name between the check and the rename: it goes back.
            (void)renameNoReplace(m_parent / m_replaced, m_parent / m_name);
            ::fsync(m_parentFd.get());
            movedAway();
        }
        try {
            syncParent();
            rename(SaveStep::renameIntoPlace, m_saving, m_name);
        } catch (...) {
            ::renameat(m_parentFd.get(), m_replaced.c_str(), m_parentFd.get(), m_name.c_str());
            removeOwnCopy(m_parent / m_saving);
            throw;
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
        try {
            step(SaveStep::exchange, target, [&] {
                return ::renameat2(AT_FDCWD, entry.file.c_str(), m_parentFd.get(), m_name.c_str(),
                                   RENAME_EXCHANGE);
            });
        } catch (const PackageIOError& error) {
            if (!exchangeUnsupported(error)) {
                removeOwnCopy(entry.file);
                Trash::release(entry);
                throw;
            }
            replaceIntoTrashByRenaming(trash, entry);
            return;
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
            Trash::release(newCopy);
        };
        const TrashEntry replaced = reserveEntry(trash, target, giveUpNewCopy);
        try {
            step(SaveStep::moveToTrash, replaced.file,
                 [&] { return setErrno(renameNoReplace(target, replaced.file)); });
        } catch (...) {
            Trash::release(replaced);
            giveUpNewCopy();
            throw;
        }
        try {
            syncQuietly(replaced.file.parent_path());
            step(SaveStep::renameIntoPlace, target,
                 [&] { return setErrno(renameNoReplace(newCopy.file, target)); });
        } catch (...) {
            // Put back where it was; should even that fail, it stays in the trash, whole.
            if (renameNoReplace(replaced.file, target) == 0) {
                Trash::release(replaced);
            }
            giveUpNewCopy();
            throw;
        }
        Trash::release(newCopy);
        syncParent();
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

    void moveIntoPlace() {
        try {
            rename(SaveStep::renameIntoPlace, m_saving, m_name, true);
        } catch (...) {
            removeOwnCopy(m_parent / m_saving);
            throw;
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
        const OldCopy copy{m_parent / aside};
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
    // folder at `path` is that very copy.
    void removeOwnCopy(const fs::path& path) {
        struct stat made {};
        struct stat found {};
        if (m_saving.empty() || !m_copyFd.valid() || ::fstat(m_copyFd.get(), &made) != 0 ||
            ::lstat(path.c_str(), &found) != 0 || !sameEntry(made, found)) {
            return;
        }
        removeTree(path);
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
    fs::path m_parent;
    std::string m_name;
    std::string m_saving; // this save's working copy; empty until it is made
    std::string m_replaced;
    FileDescriptor m_parentFd;
    FileDescriptor m_documentFd; // the document being replaced, whose unchanged files are linked
    FileDescriptor m_copyFd;     // the new copy, which alone a failure removes
};

fs::path documentPath(const fs::path& path) {
    fs::path absolute = fs::absolute(path).lexically_normal();
    if (!absolute.has_filename()) {
        absolute = absolute.parent_path();
    }
    return absolute;
}

} // namespace

PackageIOError::PackageIOError(Kind kind, std::filesystem::path path, std::error_code code)
    : std::runtime_error(describe(kind)), m_kind(kind), m_path(std::move(path)), m_code(code) {}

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
                    Instant deletedAt, SaveHook* hook) {
    PackageWriter writer(hook, saveTarget(root, path), nullptr, &trash, deletedAt);
    writer.save(root);
}

void removeOldCopy(const OldCopy& copy) {
    removeTree(copy.path);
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
