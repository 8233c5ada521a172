/*
 * Keeps a document package as a tree of nodes: directories with named children, and files whose
 * bytes sit in memory or are read on demand through an open descriptor. A pinned file compares its
 * identity (device, inode, size and modification time) before and after a full read, so a file
 * found changed gives an error instead of mixed bytes. A process-wide count limits how many pinned
 * files are open, and a slot must be reserved before one is constructed. Copies of a tree share
 * the byte holders, which lets sharesBytesWith() compare files without reading them.
 */
#include "Model/Store/FileNode.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace tallyfern {

namespace {

std::atomic<std::size_t> pinnedCount{0};

const char* describe(FileReadError::Kind kind) {
    return kind == FileReadError::Kind::changed
               ? "The file was changed by another program after the document was opened."
               : "The file could not be read from the disk.";
}

} // namespace

// On failure errno is left as fstat() set it, because PinnedFile::read() puts it in its exception.
std::optional<StoredFile> storedFileOfDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return StoredFile{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::uint64_t>(info.st_size),
                      static_cast<std::int64_t>(info.st_mtim.tv_sec),
                      static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

FileReadError::FileReadError(Kind kind, std::error_code code)
    : std::runtime_error(describe(kind)), m_kind(kind), m_code(code) {}

// When another thread changes the count first, compare_exchange_weak() reloads it into `count` and
// the limit is tested again, so two threads after the last slot cannot both get it.
bool PinnedFile::tryReserve() {
    std::size_t count = pinnedCount.load();
    while (count < kMaxOpen) {
        if (pinnedCount.compare_exchange_weak(count, count + 1)) {
            return true;
        }
    }
    return false;
}

void PinnedFile::release() {
    pinnedCount.fetch_sub(1);
}

std::size_t PinnedFile::openCount() {
    return pinnedCount.load();
}

// Takes over a slot the caller got from tryReserve(): the constructor does not count itself, but
// the destructor releases. Without the reservation the unsigned count would fall too low and could
// wrap around.
PinnedFile::PinnedFile(FileDescriptor&& fd, const StoredFile& identity) : m_identity(identity) {
    m_fd = std::move(fd);
}

PinnedFile::~PinnedFile() {
    release();
}

std::string PinnedFile::read() const {
    const auto check = [&] {
        const auto now = storedFileOfDescriptor(m_fd.get());
        if (!now) {
            throw FileReadError(FileReadError::Kind::readFailed, {errno, std::generic_category()});
        }
        if (*now != m_identity) {
            throw FileReadError(FileReadError::Kind::changed, {});
        }
    };
    check();
    std::string bytes(static_cast<std::size_t>(m_identity.size), '\0');
    std::size_t done = 0;
    // pread() may return fewer bytes than asked, so the loop goes on from `done`: of 10 bytes, a
    // first read of 6 leaves 4 to fetch from offset 6. The descriptor's own position is not moved,
    // so reads do not disturb one another.
    while (done < bytes.size()) {
        const ssize_t count = ::pread(m_fd.get(), bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(done));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileReadError(FileReadError::Kind::readFailed, {errno, std::generic_category()});
        }
        if (count == 0) {
            throw FileReadError(FileReadError::Kind::changed, {}); // shorter than it was
        }
        done += static_cast<std::size_t>(count);
    }
    check(); // a write during the read shows in the modification time
    return bytes;
}

// Returns 0 or an errno value instead of throwing, and does not compare the file's identity. The
// chunk can be shorter than `maxBytes` and is empty at the end of the file, so the next offset has
// to follow from the chunk's size.
int PinnedFile::copyChunk(std::uint64_t offset, std::size_t maxBytes, std::string& chunk) const {
    chunk.resize(maxBytes);
    while (true) {
        const ssize_t count =
            ::pread(m_fd.get(), chunk.data(), maxBytes, static_cast<off_t>(offset));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            chunk.clear();
            return error;
        }
        chunk.resize(static_cast<std::size_t>(count));
        return 0;
    }
}

bool isValidEntryName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") {
        return false;
    }
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool isSafePathComponent(std::string_view name) {
    if (!isValidEntryName(name)) {
        return false;
    }
    const bool hasForbidden = std::any_of(name.begin(), name.end(), [](char c) {
        // Without the cast, a UTF-8 byte above 0x7f could be negative where char is signed and
        // would be refused by the test against 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || c == '\\' || c == ':';
    });
    const bool onlyDotsOrSpaces = name.find_first_not_of(". ") == std::string_view::npos;
    return !hasForbidden && !onlyDotsOrSpaces;
}

std::shared_ptr<FileNode> FileNode::makeDirectory() {
    return std::shared_ptr<FileNode>(new FileNode());
}

std::shared_ptr<FileNode> FileNode::makeFile(std::string contents) {
    return makeFile(std::make_shared<const std::string>(std::move(contents)));
}

std::shared_ptr<FileNode> FileNode::makeFile(std::shared_ptr<const std::string> contents) {
    if (!contents) {
        throw std::logic_error("A file node needs contents.");
    }
    auto node = std::shared_ptr<FileNode>(new FileNode());
    node->m_contents = std::move(contents);
    return node;
}

std::shared_ptr<FileNode> FileNode::makePinnedFile(std::shared_ptr<const PinnedFile> file) {
    if (!file) {
        throw std::logic_error("A file node needs contents.");
    }
    auto node = std::shared_ptr<FileNode>(new FileNode());
    node->m_stored = file->identity();
    node->m_pinned = std::move(file);
    return node;
}

// A pinned file is read anew on each call, which may throw FileReadError, and the node keeps no
// copy. A file in memory hands out its shared bytes, and a directory gives null.
std::shared_ptr<const std::string> FileNode::contents() const {
    if (m_pinned) {
        return std::make_shared<const std::string>(m_pinned->read());
    }
    return m_contents;
}

std::uint64_t FileNode::size() const {
    if (m_pinned) {
        return m_pinned->size();
    }
    return m_contents ? m_contents->size() : 0;
}

// Compares holders, not bytes: equal text in two separate strings gives false, while a file node
// and its copyTree() copy give true. Two directories give false, having no contents.
bool FileNode::sharesBytesWith(const FileNode& other) const {
    if (m_pinned || other.m_pinned) {
        return m_pinned == other.m_pinned;
    }
    return m_contents && m_contents == other.m_contents;
}

std::shared_ptr<FileNode> FileNode::child(std::string_view name) const {
    const auto found = m_children.find(name);
    return found == m_children.end() ? nullptr : found->second;
}

void FileNode::setChild(std::string_view name, std::shared_ptr<FileNode> node) {
    if (isRegularFile() || !node || !isValidEntryName(name)) {
        throw std::logic_error("Invalid package entry.");
    }
    const auto found = m_children.find(name);
    if (found != m_children.end()) {
        found->second = std::move(node);
    } else {
        m_children.emplace(std::string(name), std::move(node));
    }
}

bool FileNode::removeChild(std::string_view name) {
    const auto found = m_children.find(name);
    if (found == m_children.end()) {
        return false;
    }
    m_children.erase(found);
    return true;
}

std::shared_ptr<FileNode> FileNode::copyTree() const {
    if (isRegularFile()) {
        auto copy = std::shared_ptr<FileNode>(new FileNode());
        copy->m_contents = m_contents;
        copy->m_pinned = m_pinned;
        copy->m_stored = stored();
        return copy;
    }
    auto copy = makeDirectory();
    for (const auto& [name, node] : m_children) {
        copy->m_children.emplace(name, node->copyTree());
    }
    return copy;
}

// Copies the directories but shares the file nodes, so a later markStored() on a file is seen
// through both trees. It has to be called on a directory: a file would give an empty one.
std::shared_ptr<FileNode> FileNode::frozenCopy() const {
    auto copy = makeDirectory();
    for (const auto& [name, node] : m_children) {
        copy->m_children.emplace(name, node->isDirectory() ? node->frozenCopy() : node);
    }
    return copy;
}

std::optional<StoredFile> FileNode::stored() const {
    std::lock_guard lock(m_storedLock);
    return m_stored;
}

void FileNode::markStored(const StoredFile& file) const {
    std::lock_guard lock(m_storedLock);
    m_stored = file;
}

// Bytes are read only when the holders differ and the sizes match. A file that cannot be read
// counts as different.
bool FileNode::sameContents(const FileNode& other) const {
    if (isRegularFile() || other.isRegularFile()) {
        if (!isRegularFile() || !other.isRegularFile()) {
            return false;
        }
        if (sharesBytesWith(other)) {
            return true;
        }
        if (size() != other.size()) {
            return false;
        }
        try {
            return *contents() == *other.contents();
        } catch (const FileReadError&) {
            return false;
        }
    }
    // The counts must match first, because std::equal() below is given no end for the second
    // range.
    if (m_children.size() != other.m_children.size()) {
        return false;
    }
    return std::equal(m_children.begin(), m_children.end(), other.m_children.begin(),
                      [](const auto& a, const auto& b) {
                          return a.first == b.first && a.second->sameContents(*b.second);
                      });
}

// Directories do not count themselves, so an empty tree gives 0.
std::size_t FileNode::fileCount() const {
    if (isRegularFile()) {
        return 1;
    }
    std::size_t count = 0;
    for (const auto& entry : m_children) {
        count += entry.second->fileCount();
    }
    return count;
}

std::size_t FileNode::byteCount() const {
    if (isRegularFile()) {
        return static_cast<std::size_t>(size());
    }
    std::size_t count = 0;
    for (const auto& entry : m_children) {
        count += entry.second->byteCount();
    }
    return count;
}

} // namespace tallyfern
