#pragma once

// The in-memory form of a document package: a tree of folders and regular files.
//
// Policies:
// - A folder maps entry names to child nodes, kept sorted by name; a file holds immutable bytes
//   that several trees may share, so copying a tree (copyTree) copies only its folders and a file
//   is replaced, never changed in place. Readers may therefore keep a file's bytes after letting
//   go of the tree's lock and decode them at leisure.
// - Entry names follow the file system's rule for one directory entry (isValidEntryName); names
//   that come from data (item ids, years) must also pass isSafePathComponent before they get
//   here.
// - A tree is not thread-safe by itself: its owner (DocumentPackage) guards it with its lock.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

class FileNode {
public:
    using Children = std::map<std::string, std::shared_ptr<FileNode>, std::less<>>;

    [[nodiscard]] static std::shared_ptr<FileNode> makeDirectory();
    [[nodiscard]] static std::shared_ptr<FileNode> makeFile(std::string contents);
    [[nodiscard]] static std::shared_ptr<FileNode>
    makeFile(std::shared_ptr<const std::string> contents);

    [[nodiscard]] bool isDirectory() const { return !m_contents; }
    [[nodiscard]] bool isRegularFile() const { return static_cast<bool>(m_contents); }

    // A file's bytes; nothing for a folder.
    [[nodiscard]] const std::string* contents() const { return m_contents.get(); }
    [[nodiscard]] const std::shared_ptr<const std::string>& sharedContents() const {
        return m_contents;
    }

    // The file on disk known to hold this file's bytes, if any. Set by reading and saving; bytes
    // shared by copies of the tree share it too.
    [[nodiscard]] std::optional<StoredFile> stored() const { return m_stored; }
    void markStored(const StoredFile& file) const { m_stored = file; }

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

    // Same kind, same bytes, same names with equal children.
    [[nodiscard]] bool sameContents(const FileNode& other) const;

    // Number of regular files and their bytes in the whole tree.
    [[nodiscard]] std::size_t fileCount() const;
    [[nodiscard]] std::size_t byteCount() const;

private:
    FileNode() = default;

    std::shared_ptr<const std::string> m_contents; // set for a file
    Children m_children;
    mutable std::optional<StoredFile> m_stored;
};

} // namespace tallyfern
