/*
 * Names the packages that hold untitled documents and finds those left behind, relying on the file
 * name, the entry's type and the package lock.
 */
#include "Tallyfern/app/logic/RecoveryFolder.h"

#include "Model/Records/IDGenerator.h"
#include "Tallyfern/document/logic/PackageLock.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace tallyfern::RecoveryFolder {
namespace {

constexpr std::string_view kPrefix = "Untitled ";
constexpr std::string_view kExtension = ".tallyfern";

bool namedAsCopy(const std::string& name) {
    // The length test demands an id between the two parts: the bare 19 characters of "Untitled
    // .tallyfern" are refused.
    return name.starts_with(kPrefix) && name.ends_with(kExtension) &&
           name.size() > kPrefix.size() + kExtension.size();
}

} // namespace

std::filesystem::path newCopyPath(const std::filesystem::path& folder) {
    return folder / (std::string(kPrefix) + IDGenerator::newID() + std::string(kExtension));
}

std::vector<std::filesystem::path> unclaimedCopies(const std::filesystem::path& folder) {
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    std::error_code error;
    // The error_code forms do not throw for file system errors: a folder that cannot be opened
    // gives an empty list. Entry checks use their own code, so one failing entry does not end the
    // walk.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const auto& path = it->path();
        std::error_code statError;
        // is_directory follows links, so links need the separate test.
        if (!namedAsCopy(path.filename().string()) || !it->is_directory(statError) ||
            it->is_symlink(statError)) {
            continue;
        }
        // Held by a running Tallyfern: that document is still open there.
        if (!PackageLock::tryLock(path).lock) {
            continue;
        }
        found.emplace_back(it->last_write_time(statError), path);
    }
    // Pairs sort by time, then by path.
    std::ranges::sort(found);
    std::vector<std::filesystem::path> copies;
    for (auto& entry : found) {
        copies.push_back(std::move(entry.second));
    }
    return copies;
}

} // namespace tallyfern::RecoveryFolder
