#pragma once

// The user's trash, laid out as freedesktop.org lays a Trash out, so that any file
// manager lists what Tallyfern put there and restores it to where it was.
//
// - An item goes to the trash of its own file system, by a rename and never by a copy: the home
//   trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) when it lies on the home trash's
//   file system; otherwise the trash at the top of its own file system, $topdir/.Trash/$uid when
//   $topdir/.Trash is a real folder with the sticky bit, else $topdir/.Trash-$uid. The folders are
//   made when missing, for the user alone. Without any of them the item has no trash, and callers
//   refuse what would have put it there.
// - There is no home trash without an absolute $XDG_DATA_HOME or home folder: nothing is ever put
//   in a folder that depends on the working directory.
// - An entry is the item in "files/" and, in "info/", "<name>.trashinfo" recording the item's own
//   path (percent-encoded, PercentEncoding.h; absolute in the home trash, from $topdir in a top trash) and its
//   deletion date. The info file is made first and exclusively: it reserves the name.
// Qt-free; blocking; any thread.

#include "Platform/Instant.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace tallyfern {

// One trash folder (holding "files/" and "info/") and the top of the file system it serves (empty
// for the home trash).
struct TrashFolder {
    std::filesystem::path folder;
    std::filesystem::path top;
};

// A reserved or filled entry of a trash folder.
struct TrashEntry {
    std::filesystem::path file; // where the item goes: "<trash>/files/<name>"
    std::filesystem::path info; // "<trash>/info/<name>.trashinfo"
};

class Trash {
public:
    struct Settings {
        // $XDG_DATA_HOME, or ~/.local/share; none: no home trash.
        std::optional<std::filesystem::path> dataHome;
        unsigned uid = 0;
        // The trash folders at the top of other file systems; tests turn them off to stand for
        // a disk where none can be made.
        bool topDirectories = true;
    };

    explicit Trash(Settings settings);

    // The settings of the user running the process, from $XDG_DATA_HOME and $HOME (or the
    // password database); relative values are ignored.
    [[nodiscard]] static Settings userSettings();

    // The trash folder that can take `item` by a rename, made when missing; none when there is no
    // such trash.
    [[nodiscard]] std::optional<TrashFolder> folderFor(const std::filesystem::path& item) const;

    // Reserves an entry in `folder` for the item whose own place is `original`: a name free in
    // both "files/" and "info/", and the info file written and synced. The caller then renames
    // the item to `file`, or gives the entry up with release(). Throws std::system_error.
    [[nodiscard]] TrashEntry reserve(const TrashFolder& folder, const std::filesystem::path& original,
                                     Instant deletedAt) const;
    // Gives up a reserved entry whose item never arrived: removes its info file only.
    static void release(const TrashEntry& entry);

    // Moves `item` to its trash, its own path recorded. False, with the item where it was, when
    // there is no trash for it or the move fails.
    bool moveToTrash(const std::filesystem::path& item, Instant deletedAt) const;
    // The same, filling `moved` with the entry the item went to; else why it stayed (ENODEV:
    // there is no trash for it).
    [[nodiscard]] std::error_code moveToTrash(const std::filesystem::path& item, Instant deletedAt,
                                              TrashEntry& moved) const;

private:
    std::optional<TrashFolder> homeTrashFor(unsigned long long device) const;
    std::optional<TrashFolder> topTrashFor(const std::filesystem::path& folder,
                                           unsigned long long device) const;

    Settings m_settings;
};

// Renames `from` to `to` only when nothing is at `to` (a folder renamed over an empty one would
// otherwise replace it); 0 or the errno value.
[[nodiscard]] int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace tallyfern
