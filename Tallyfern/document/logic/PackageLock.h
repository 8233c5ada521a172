#pragma once

// The hold an open document keeps on its package folder for as long as it is open: an advisory
// lock that tells every other Tallyfern (another process, another window) that the document is
// being edited here, and a descriptor that stays on the package when it is moved or renamed.
//
// - The lock is flock(2) on the package folder itself, so it ends with its descriptor: closing
//   the document, or the process ending in any way, releases it. A save replaces the package
//   folder by a new one; the saver locks the new copy before it takes the document's place, so
//   the lock passes on without a gap.
// - Where the file system keeps no such locks, the hold still follows the package; only the
//   warning to other processes is lost.
// - currentPath() answers where the package is now: the path it was opened at while that still
//   names it, else the place the system reports for the descriptor (a move within the same file
//   system), else nothing (deleted, or moved to another disk, which copies and deletes).
// Qt-free. A lock is taken on any thread (an opening reads the package in the background) and
// is then used on the main thread only.

#include "Platform/FileDescriptor.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tallyfern {

// Another process or window has the document open for editing.
class DocumentInUseError : public std::runtime_error {
public:
    explicit DocumentInUseError(std::filesystem::path path);
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The package is neither where it was nor anywhere the system can tell.
class DocumentLostError : public std::runtime_error {
public:
    explicit DocumentLostError(std::filesystem::path lastPath);
    [[nodiscard]] const std::filesystem::path& lastPath() const { return m_lastPath; }

private:
    std::filesystem::path m_lastPath;
};

class PackageLock {
public:
    struct Attempt {
        std::unique_ptr<PackageLock> lock; // none when held elsewhere or not a folder
        bool heldElsewhere = false;
    };

    // Opens the folder at `path` and locks it without waiting.
    [[nodiscard]] static Attempt tryLock(const std::filesystem::path& path);

    // Where the package is now; `openedAt` is where the document believes it is.
    [[nodiscard]] std::optional<std::filesystem::path>
    currentPath(const std::filesystem::path& openedAt) const;
    // True when `path` names the very folder held (whatever link or other name leads there).
    [[nodiscard]] bool isAt(const std::filesystem::path& path) const;
    // The descriptor kept on the folder, for a save to check that the folder at the document's
    // name is still this one.
    [[nodiscard]] int descriptor() const { return m_fd.get(); }

private:
    explicit PackageLock(int fd) : m_fd(fd) {}

    FileDescriptor m_fd;
};

} // namespace tallyfern
