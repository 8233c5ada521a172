#include "Tallyfern/review/logic/StatementStaging.h"

#include <algorithm>
#include <unordered_set>

namespace tallyfern {

namespace {

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

} // namespace

std::string StagedFile::displayName() const {
    return path.filename().string();
}

std::string StagingOutcome::refusalText() const {
    if (withoutName == 0) {
        return {};
    }
    if (withoutName == 1) {
        return "1 item without a file name was left out.";
    }
    return std::to_string(withoutName) + " items without a file name were left out.";
}

std::string StatementStaging::identityOf(const std::filesystem::path& path) {
    // No filesystem call: staging does not touch the files, and absolute() on a relative path
    // only joins the working folder.
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    if (error) {
        absolute = path;
    }
    return absolute.lexically_normal().string();
}

bool StatementStaging::hasFileName(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return !isBlank(name) && name != "." && name != "..";
}

StagingOutcome StatementStaging::addFiles(const std::vector<std::filesystem::path>& batch) {
    StagingOutcome outcome;
    std::unordered_set<std::string> staged;
    staged.reserve(m_files.size() + batch.size());
    for (const StagedFile& file : m_files) {
        staged.insert(identityOf(file.path));
    }
    for (const auto& path : batch) {
        if (!hasFileName(path)) {
            ++outcome.withoutName;
            continue;
        }
        if (!staged.insert(identityOf(path)).second) {
            ++outcome.alreadyStaged;
            continue;
        }
        m_files.push_back({Uuid::random(), path});
        ++outcome.added;
    }
    return outcome;
}

bool StatementStaging::remove(const Uuid& id) {
    return std::erase_if(m_files, [&](const StagedFile& file) { return file.id == id; }) > 0;
}

std::vector<std::filesystem::path> StatementStaging::paths() const {
    std::vector<std::filesystem::path> result;
    result.reserve(m_files.size());
    for (const StagedFile& file : m_files) {
        result.push_back(file.path);
    }
    return result;
}

} // namespace tallyfern
