#pragma once

// The in-memory form of a document package: a tree of folders and regular files.
//
// Policies:
// - A folder maps entry names to child nodes, kept sorted by name; a file holds immutable bytes
//   that several trees may share, so copying a tree (copyTree) copies only its folders and a file
//   is replaced, never changed in place. Readers may therefore keep a file's bytes (or its node)
//   after letting go of the tree's lock and decode them at leisure.
// - A file's bytes are either in memory or, for a large file read from disk, left on disk in a
//   PinnedFile: the file stays open read-only from the moment the package was read, so its bytes
//   are there whatever later happens to the package folder (renamed, replaced by a save, moved
//   aside, removed). contents() then reads them, and checks that they are still the ones the
//   package read (see PinnedFile).
// - Entry names follow the file system's rule for one directory entry (isValidEntryName); names
//   that come from data (item ids, years) must also pass isSafePathComponent before they get
//   here.
// - A tree is not thread-safe by itself: its owner (DocumentPackage) guards it with its lock.

#include "Platform/FileDescriptor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace tallyfern {

// One directory entry name as the file system takes it: 1 to 255 bytes, no "/" or NUL, not "."
// or "..".
[[nodiscard]] bool isValidEntryName(std::string_view name);

// A name made from data that may become one path component: a valid entry name that is also
// free of control characters, backslashes and colons, and not only dots or spaces.
[[nodiscard]] bool isSafePathComponent(std::string_view name);

// Which file on disk holds a file node's bytes, as fstat tells it. A file whose size and
// modification time are unchanged under the same device and inode still holds those bytes (files
// of a package are replaced, never written in place), so a save may link it instead of writing.
struct StoredFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    friend bool operator==(const StoredFile&, const StoredFile&) = default;
};

// The file identity of an open descriptor; nothing when fstat fails.
[[nodiscard]] std::optional<StoredFile> storedFileOfDescriptor(int fd);

// A pinned file's bytes could not be read, or are no longer the ones the package read.
class FileReadError : public std::runtime_error {
public:
    enum class Kind {
        changed,   // written in place by another program since the package was read
        readFailed // the system failed the read; code() tells why
    };
    FileReadError(Kind kind, std::error_code code);
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] std::error_code code() const { return m_code; }

private:
    Kind m_kind;
    std::error_code m_code;
};

// A regular file held open read-only, whose bytes are read when asked rather than kept in memory.
//
// The open descriptor pins the file itself (its inode), not its name: a save that links it into
// the new package, replaces the package around it or removes the old package leaves its bytes
// readable. What it does not survive unnoticed is another program writing the same file in place.
// So read() compares the file's identity (device, inode, size and modification time, as fstat
// tells it) with the one taken when the package was read, before and after reading, and throws
// FileReadError (changed) instead of giving bytes that differ from those the document was read
// from; the document reports such a file as unreadable. Saving copies whatever the file now holds
// (copyChunk), so that its bytes are never dropped from the document either.
//
// Each pinned file holds one descriptor. At most kMaxOpen are held in the process; beyond that the
// package reader keeps the file's bytes in memory instead (tryReserve fails).
class PinnedFile {
public:
    static constexpr std::size_t kMaxOpen = 256;

    // Claims one of the kMaxOpen places; false when all are taken. A successful claim is given
    // back by the PinnedFile made with it, or by release() when none is made.
    [[nodiscard]] static bool tryReserve();
    static void release();
    // How many places are claimed now.
    [[nodiscard]] static std::size_t openCount();

    // Takes over an open descriptor, under a place claimed with tryReserve(); `identity` is what
    // fstat told of it when its package was read.
    PinnedFile(FileDescriptor&& fd, const StoredFile& identity);
    ~PinnedFile();
    PinnedFile(const PinnedFile&) = delete;
    PinnedFile& operator=(const PinnedFile&) = delete;

    [[nodiscard]] const StoredFile& identity() const { return m_identity; }
    [[nodiscard]] std::uint64_t size() const { return m_identity.size; }

    // The file's bytes, exactly the ones its package read; throws FileReadError otherwise.
    // Safe on any thread (pread).
    [[nodiscard]] std::string read() const;
    // Up to `maxBytes` of what the file holds now, from `offset`; empty at its end. Returns the
    // errno of a failed read, else 0.
    int copyChunk(std::uint64_t offset, std::size_t maxBytes, std::string& chunk) const;

private:
    FileDescriptor m_fd;
    StoredFile m_identity;
};

class FileNode {
public:
    using Children = std::map<std::string, std::shared_ptr<FileNode>, std::less<>>;

    [[nodiscard]] static std::shared_ptr<FileNode> makeDirectory();
    [[nodiscard]] static std::shared_ptr<FileNode> makeFile(std::string contents);
    [[nodiscard]] static std::shared_ptr<FileNode>
    makeFile(std::shared_ptr<const std::string> contents);

    // A file whose bytes stay on disk. Its identity is also the stored file (stored()).
    [[nodiscard]] static std::shared_ptr<FileNode> makePinnedFile(std::shared_ptr<const PinnedFile> file);

    [[nodiscard]] bool isDirectory() const { return !m_contents && !m_pinned; }
    [[nodiscard]] bool isRegularFile() const { return !isDirectory(); }

    // A file's bytes; nothing for a folder. A pinned file's are read from disk at each call (so a
    // reader should call it outside the tree's lock), and it throws FileReadError when they
    // cannot be read or are no longer the ones read with the package.
    [[nodiscard]] std::shared_ptr<const std::string> contents() const;
    // The pinned file holding a file's bytes; null when they are in memory, and for a folder.
    [[nodiscard]] const std::shared_ptr<const PinnedFile>& pinned() const { return m_pinned; }
    // The number of bytes of a file (for a pinned file, as read with its package); 0 for a folder.
    [[nodiscard]] std::uint64_t size() const;
    // Both are files whose bytes are the same shared bytes or the same pinned file: certainly
    // equal, without reading them.
    [[nodiscard]] bool sharesBytesWith(const FileNode& other) const;

    // The file on disk known to hold this file's bytes, if any. Set by reading and saving; bytes
    // shared by copies of the tree share it too. Safe on any thread: a save writing a frozen
    // tree in the background marks the file nodes it shares with the live tree.
    [[nodiscard]] std::optional<StoredFile> stored() const;
    void markStored(const StoredFile& file) const;

    // A folder's entries (always empty for a file).
    [[nodiscard]] const Children& children() const { return m_children; }
    [[nodiscard]] std::shared_ptr<FileNode> child(std::string_view name) const;

    // Adds or replaces an entry of a folder; throws std::logic_error for a file node, an invalid
    // name or a missing node.
    void setChild(std::string_view name, std::shared_ptr<FileNode> node);
    // Whether an entry of that name was there.
    bool removeChild(std::string_view name);

    // A new tree with the same folders and names, sharing the files' bytes.
    [[nodiscard]] std::shared_ptr<FileNode> copyTree() const;
    // A new tree with copies of the folders and the very same file nodes. Files are replaced in a
    // tree, never changed, so the copy keeps the tree as it is now whatever later happens to it:
    // it can be written to disk on another thread.
    [[nodiscard]] std::shared_ptr<FileNode> frozenCopy() const;

    // Same kind, same bytes, same names with equal children. A pinned file that cannot be read
    // equals only itself.
    [[nodiscard]] bool sameContents(const FileNode& other) const;

    // Number of regular files and their bytes in the whole tree.
    [[nodiscard]] std::size_t fileCount() const;
    [[nodiscard]] std::size_t byteCount() const;

private:
    FileNode() = default;

    std::shared_ptr<const std::string> m_contents; // set for a file kept in memory
    std::shared_ptr<const PinnedFile> m_pinned;    // set for a file kept on disk
    Children m_children;
    mutable std::mutex m_storedLock;
    mutable std::optional<StoredFile> m_stored;
};

} // namespace tallyfern
