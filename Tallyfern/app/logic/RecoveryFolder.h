#pragma once

// Where untitled documents autosave so that a crash or a kill loses nothing: one package per
// untitled document in a folder of the user's data, named "Untitled <id>.tallyfern". A copy is
// locked by the process whose document it is (PackageLock), so the copies a launch offers back
// are those no running Tallyfern holds. Qt-free.

#include <filesystem>
#include <vector>

namespace tallyfern::RecoveryFolder {

// A fresh place in `folder` for one untitled document's copy; nothing is made on disk.
[[nodiscard]] std::filesystem::path newCopyPath(const std::filesystem::path& folder);

// The copies in `folder` that no running Tallyfern holds, oldest first. Only folders named as
// copies are taken: a save's working copies beside them are not.
[[nodiscard]] std::vector<std::filesystem::path> unclaimedCopies(const std::filesystem::path& folder);

} // namespace tallyfern::RecoveryFolder
