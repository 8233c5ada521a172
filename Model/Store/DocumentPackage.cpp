/*
 * Keeps item share files in an in-memory folder tree and provides the tree helpers that the
 * package's other operations build on. An item id becomes a checked file name, then the lookup or
 * change runs under the package lock. Readers go through fileBytes(), which creates nothing, while
 * writers go through makeFolder(), which creates the root and the folder on demand. Before a write
 * or removal replaces a file, a trial decode decides whether the old one is dropped or renamed and
 * recorded until takeSetAsideFiles() collects it.
 */
#include "Model/Store/DocumentPackage.h"

#include "Model/Store/ShareArchive.h"
#include "Platform/Coding/PropertyList.h"

#include <stdexcept>

namespace tallyfern {

namespace {

constexpr std::string_view kPlistSuffix = ".plist";

// The share file of an item, when the id can name one.
std::optional<std::string> shareFileName(std::string_view itemId) {
    // The id is checked alone and then again with its suffix, because the longer name is the one
    // stored: "a1" becomes "a1.plist".
    if (!isSafePathComponent(itemId)) {
        return std::nullopt;
    }
    std::string name(itemId);
    name += kPlistSuffix;
    if (!isValidEntryName(name)) {
        return std::nullopt;
    }
    return name;
}

// Why a share file cannot be read, or nothing when it can.
std::optional<std::string> shareFileProblem(const FileNode& node) {
    if (!node.isRegularFile()) {
        return "A folder stands where a share file belongs.";
    }
    try {
        (void)plist::decode<ShareArchive>(*node.contents());
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

} // namespace

DocumentPackage::DocumentPackage(std::shared_ptr<FileNode> tree) : m_tree(std::move(tree)) {
    // A null tree is accepted and means nothing has been read; rejecting a plain file lets the
    // other methods look up children without checking again.
    if (m_tree && !m_tree->isDirectory()) {
        throw std::invalid_argument("A document package is a folder.");
    }
}

// Takes no lock itself, so callers must hold it. A missing tree, a missing entry and a file of
// that name all give null.
std::shared_ptr<FileNode> DocumentPackage::folder(std::string_view name) const {
    if (!m_tree) {
        return nullptr;
    }
    auto node = m_tree->child(name);
    return node && node->isDirectory() ? node : nullptr;
}

std::shared_ptr<const std::string> DocumentPackage::fileBytes(std::string_view folderName,
                                                              std::string_view name) const {
    std::lock_guard lock(m_lock);
    const auto parent = folder(folderName);
    const auto node = parent ? parent->child(name) : nullptr;
    return node && node->isRegularFile() ? node->contents() : nullptr;
}

// Creates the tree on first use, so only operations that may change the package call it; lookups
// use folder().
FileNode& DocumentPackage::root() {
    if (!m_tree) {
        m_tree = FileNode::makeDirectory();
    }
    return *m_tree;
}

FileNode& DocumentPackage::makeFolder(std::string_view name) {
    FileNode& top = root();
    if (auto existing = top.child(name)) {
        if (existing->isDirectory()) {
            return *existing;
        }
        // Renaming the file frees its name for the new folder.
        setAside(top, "", std::string(name), "A file stands where a folder belongs.");
    }
    auto made = FileNode::makeDirectory();
    top.setChild(name, made);
    return *made;
}

void DocumentPackage::setAside(FileNode& parent, std::string_view folderName,
                               const std::string& name, std::string reason) {
    auto node = parent.child(name);
    if (!node) {
        return;
    }
    // Only the first 200 bytes of the name are kept. "a.plist" becomes "a.plist.unreadable", and
    // if that is taken, "a.plist.unreadable-2", then "-3".
    const std::string base = name.substr(0, 200) + ".unreadable";
    std::string keptAs = base;
    for (int attempt = 2; parent.child(keptAs); ++attempt) {
        keptAs = base + "-" + std::to_string(attempt);
    }
    parent.removeChild(name);
    parent.setChild(keptAs, std::move(node));
    m_setAside.push_back(SetAsideFile{std::string(folderName), name, keptAs, std::move(reason)});
}

std::vector<SetAsideFile> DocumentPackage::takeSetAsideFiles() {
    std::lock_guard lock(m_lock);
    // Emptying the list in the same step, under the lock, hands out each record once.
    return std::exchange(m_setAside, {});
}

// ---- Share files ----

std::vector<Share> DocumentPackage::shares(std::string_view itemId) const {
    const auto name = shareFileName(itemId);
    if (!name) {
        return {};
    }
    // The lock is already released when this returns; the shared bytes stay valid for decoding
    // even if the tree changes.
    const auto bytes = fileBytes(kSharesFolderName, *name);
    if (!bytes) {
        return {};
    }
    return plist::decode<ShareArchive>(*bytes).shares;
}

bool DocumentPackage::setShares(const std::vector<Share>& shares, std::string_view itemId) {
    const auto name = shareFileName(itemId);
    if (!name) {
        return false;
    }
    std::lock_guard lock(m_lock);
    FileNode& sharesFolder = makeFolder(kSharesFolderName);
    if (shares.empty()) {
        // Locks again on the same thread, which works because the mutex is recursive.
        removeShares(itemId);
        return true;
    }
    std::string bytes;
    try {
        // Encoding comes before the old file is touched, so a failure here cannot lose it.
        bytes = plist::encode(ShareArchive{shares});
    } catch (const std::exception&) {
        return false; // the old file, if any, stays
    }
    if (const auto existing = sharesFolder.child(*name)) {
        if (auto problem = shareFileProblem(*existing)) {
            // Once set aside, the old entry no longer holds the name, so setChild() below cannot
            // replace it.
            setAside(sharesFolder, kSharesFolderName, *name, std::move(*problem));
        }
    }
    sharesFolder.setChild(*name, FileNode::makeFile(std::move(bytes)));
    return true;
}

void DocumentPackage::removeShares(std::string_view itemId) {
    const auto name = shareFileName(itemId);
    if (!name) {
        return;
    }
    std::lock_guard lock(m_lock);
    const auto sharesFolder = folder(kSharesFolderName);
    const auto existing = sharesFolder ? sharesFolder->child(*name) : nullptr;
    if (!existing) {
        return;
    }
    if (auto problem = shareFileProblem(*existing)) {
        setAside(*sharesFolder, kSharesFolderName, *name, std::move(*problem));
    } else {
        sharesFolder->removeChild(*name);
    }
}

std::int64_t DocumentPackage::sharesFileSize(std::string_view itemId) const {
    const auto name = shareFileName(itemId);
    const auto bytes = name ? fileBytes(kSharesFolderName, *name) : nullptr;
    // An empty file and a missing one both give 0.
    return bytes ? static_cast<std::int64_t>(bytes->size()) : 0;
}

std::shared_ptr<const std::string> DocumentPackage::shareFileBytes(std::string_view itemId) const {
    const auto name = shareFileName(itemId);
    return name ? fileBytes(kSharesFolderName, *name) : nullptr;
}

void DocumentPackage::restoreShareFile(std::string_view itemId,
                                       std::shared_ptr<const std::string> bytes) {
    const auto name = shareFileName(itemId);
    if (!name) {
        return;
    }
    std::lock_guard lock(m_lock);
    if (!bytes) {
        // Uses folder() rather than makeFolder(), so removing a file never creates the folder.
        if (const auto sharesFolder = folder(kSharesFolderName)) {
            sharesFolder->removeChild(*name);
        }
        return;
    }
    makeFolder(kSharesFolderName).setChild(*name, FileNode::makeFile(std::move(bytes)));
}

std::set<std::string> DocumentPackage::shareItemIds() const {
    std::lock_guard lock(m_lock);
    std::set<std::string> ids;
    const auto sharesFolder = folder(kSharesFolderName);
    if (!sharesFolder) {
        return ids;
    }
    for (const auto& [name, node] : sharesFolder->children()) {
        // Files set aside end in ".unreadable" or a counter, so they are not listed as items.
        if (!node->isRegularFile() || !name.ends_with(kPlistSuffix)) {
            continue;
        }
        // Undoes shareFileName(): "a1.plist" has 8 characters, less 6 for the suffix, leaving
        // "a1".
        std::string id = name.substr(0, name.size() - kPlistSuffix.size());
        if (isSafePathComponent(id)) {
            ids.insert(std::move(id));
        }
    }
    return ids;
}

} // namespace tallyfern
