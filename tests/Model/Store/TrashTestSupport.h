#pragma once

// The trash as the document-package tests see it: its entries as a trash tool lists them, and
// restoring one as a trash tool does.

#include "Platform/PercentEncoding.h"
#include "Platform/Trash.h"
#include "TestSupport.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tallyfern::test {

// ---- The trash ----

// One entry of a trash folder as a trash tool lists it: the item in "files/" and the path its
// info file records (decoded; empty when unreadable).
struct TrashListing {
    std::filesystem::path file;
    std::filesystem::path info;
    std::string recordedPath;
};

inline std::vector<TrashListing> trashEntries(const std::filesystem::path& trash) {
    std::vector<TrashListing> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(trash / "info", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        constexpr std::string_view kEnding = ".trashinfo";
        if (!name.ends_with(kEnding)) {
            continue;
        }
        TrashListing entry{trash / "files" / name.substr(0, name.size() - kEnding.size()),
                           it->path(), {}};
        const std::string text = readFile(it->path());
        if (const auto at = text.find("\nPath="); at != std::string::npos) {
            const auto end = text.find('\n', at + 1);
            entry.recordedPath = percentDecodePath(text.substr(at + 6, end - at - 6)).value_or("");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Restores an entry as a trash tool does: the item back to the path its info records, then the
// info file removed. False when something is at that path already.
inline bool restoreFromTrash(const TrashListing& entry) {
    const std::filesystem::path to = entry.recordedPath;
    if (to.empty() || std::filesystem::exists(std::filesystem::symlink_status(to))) {
        return false;
    }
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::rename(entry.file, to);
    std::filesystem::remove(entry.info);
    return true;
}

} // namespace tallyfern::test
