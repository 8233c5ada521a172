#include "Model/Store/FileNode.h"

#include <algorithm>
#include <stdexcept>

namespace tallyfern {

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
        auto copy = makeFile(m_contents);
        copy->m_stored = m_stored;
        return copy;
    }
    auto copy = makeDirectory();
    for (const auto& [name, node] : m_children) {
        copy->m_children.emplace(name, node->copyTree());
    }
    return copy;
}

bool FileNode::sameContents(const FileNode& other) const {
    if (isRegularFile() || other.isRegularFile()) {
        return isRegularFile() && other.isRegularFile() && *m_contents == *other.m_contents;
    }
    if (m_children.size() != other.m_children.size()) {
        return false;
    }
    return std::equal(m_children.begin(), m_children.end(), other.m_children.begin(),
                      [](const auto& a, const auto& b) {
                          return a.first == b.first && a.second->sameContents(*b.second);
                      });
}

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
        return m_contents->size();
    }
    std::size_t count = 0;
    for (const auto& entry : m_children) {
        count += entry.second->byteCount();
    }
    return count;
}

} // namespace tallyfern
