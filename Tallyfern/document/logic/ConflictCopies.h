#pragma once

// The sibling copies that file-sync tools leave beside a package when two machines changed it:
//   <stem>.sync-conflict-<date>-<time>-<id>.tallyfern
//   <stem> (conflicted copy <date>).tallyfern
//   <stem> (<host>'s conflicted copy <date>).tallyfern
// Names are matched by hand, not by a pattern engine, since they come from the disk.

#include "Model/Store/PackageDisk.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace tallyfern::ConflictCopies {

inline constexpr std::string_view kPackageExtension = kDocumentPackageExtension;

// Whether `candidate` (a file name) is a conflict copy of the package named `packageName`.
[[nodiscard]] bool isConflictCopyName(std::string_view packageName, std::string_view candidate);

// The conflict copies beside the package, in a stable order (by file name). Only folders count;
// links and files are passed over. An unreadable folder gives none.
[[nodiscard]] std::vector<std::filesystem::path> find(const std::filesystem::path& package);

} // namespace tallyfern::ConflictCopies
