#include "Platform/Trash.h"

#include "Platform/FileDescriptor.h"
#include "Platform/PercentEncoding.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <system_error>
#include <vector>

namespace tallyfern {

namespace fs = std::filesystem;

namespace {

std::optional<struct stat> statOf(const fs::path& path, bool followLinks = false) {
    struct stat info {};
    const int result = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (result != 0) {
        return std::nullopt;
    }
    return info;
}

// A folder of the trash: made for the user alone when missing; it must then be a real folder
// (not a link), the user's own, on `device`.
bool ensureFolder(const fs::path& path, unsigned uid, unsigned long long device) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    const auto info = statOf(path);
    return info && S_ISDIR(info->st_mode) && info->st_uid == uid &&
           static_cast<unsigned long long>(info->st_dev) == device;
}

bool ensureTrashFolder(const fs::path& trash, unsigned uid, unsigned long long device) {
    return ensureFolder(trash, uid, device) && ensureFolder(trash / "files", uid, device) &&
           ensureFolder(trash / "info", uid, device);
}

// The device of the nearest existing folder at or above `path`.
std::optional<unsigned long long> deviceOfNearest(fs::path path) {
    for (;;) {
        if (const auto info = statOf(path, true)) {
            return static_cast<unsigned long long>(info->st_dev);
        }
        if (!path.has_relative_path()) {
            return std::nullopt;
        }
        path = path.parent_path();
    }
}

// Makes every missing folder down to `path` for the user alone (as the data home should be).
bool makeFolders(const fs::path& path) {
    fs::path at;
    for (const auto& part : path) {
        at /= part;
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    const auto info = statOf(path, true);
    return info && S_ISDIR(info->st_mode);
}

std::optional<fs::path> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

std::optional<fs::path> homeFolder() {
    if (auto home = absoluteFromEnvironment("HOME")) {
        return home;
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return fs::path(found->pw_dir);
    }
    return std::nullopt;
}

// "Budget.tallyfern", then "Budget 2.tallyfern", "Budget 3.tallyfern"…; a long name is cut so that
// the info file's name stays within the file system's limit.
std::string candidateName(const fs::path& original, int attempt) {
    std::string stem = original.stem().string();
    const std::string extension = original.extension().string();
    constexpr std::size_t kMaxStem = 180;
    if (stem.size() > kMaxStem) {
        std::size_t cut = kMaxStem;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) {
            --cut; // not inside a UTF-8 character
        }
        stem.resize(cut);
    }
    if (attempt > 1) {
        stem += " " + std::to_string(attempt);
    }
    return stem + extension;
}

std::string deletionDate(Instant at) {
    const auto seconds = static_cast<std::time_t>(std::floor(at.unixSeconds()));
    std::tm local {};
    ::localtime_r(&seconds, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
    return text.data();
}

int writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

void syncFolder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

} // namespace

Trash::Trash(Settings settings) : m_settings(std::move(settings)) {}

Trash::Settings Trash::userSettings() {
    Settings settings;
    settings.uid = ::getuid();
    if (auto data = absoluteFromEnvironment("XDG_DATA_HOME")) {
        settings.dataHome = std::move(data);
    } else if (auto home = homeFolder()) {
        settings.dataHome = *home / ".local" / "share";
    }
    return settings;
}

std::optional<TrashFolder> Trash::folderFor(const fs::path& item) const {
    const fs::path absolute = fs::absolute(item).lexically_normal();
    fs::path parent = absolute.has_filename() ? absolute.parent_path()
                                              : absolute.parent_path().parent_path();
    const auto info = statOf(parent, true);
    if (!info) {
        return std::nullopt;
    }
    const auto device = static_cast<unsigned long long>(info->st_dev);
    if (auto home = homeTrashFor(device)) {
        return home;
    }
    if (!m_settings.topDirectories) {
        return std::nullopt;
    }
    return topTrashFor(parent, device);
}

std::optional<TrashFolder> Trash::homeTrashFor(unsigned long long device) const {
    if (!m_settings.dataHome || !m_settings.dataHome->is_absolute()) {
        return std::nullopt;
    }
    const fs::path trash = *m_settings.dataHome / "Trash";
    // Made only for an item that it can take: on another disk the home trash is of no use.
    if (deviceOfNearest(trash) != device || !makeFolders(*m_settings.dataHome) ||
        !ensureTrashFolder(trash, m_settings.uid, device)) {
        return std::nullopt;
    }
    return TrashFolder{trash, {}};
}

std::optional<TrashFolder> Trash::topTrashFor(const fs::path& folder,
                                              unsigned long long device) const {
    std::error_code error;
    fs::path top = fs::canonical(folder, error);
    if (error) {
        return std::nullopt;
    }
    // The top of the file system: the highest folder above the item on the same device.
    while (top.has_relative_path()) {
        const auto above = statOf(top.parent_path(), true);
        if (!above || static_cast<unsigned long long>(above->st_dev) != device) {
            break;
        }
        top = top.parent_path();
    }
    const std::string uid = std::to_string(m_settings.uid);
    // A shared ".Trash" counts only as a real folder with the sticky bit: anything else could be
    // another user's trap.
    const auto shared = statOf(top / ".Trash");
    if (shared && S_ISDIR(shared->st_mode) && (shared->st_mode & S_ISVTX) != 0 &&
        static_cast<unsigned long long>(shared->st_dev) == device &&
        ensureTrashFolder(top / ".Trash" / uid, m_settings.uid, device)) {
        return TrashFolder{top / ".Trash" / uid, top};
    }
    const fs::path own = top / (".Trash-" + uid);
    if (ensureTrashFolder(own, m_settings.uid, device)) {
        return TrashFolder{own, top};
    }
    return std::nullopt;
}

TrashEntry Trash::reserve(const TrashFolder& folder, const fs::path& original,
                          Instant deletedAt) const {
    const fs::path absolute = fs::absolute(original).lexically_normal();
    fs::path named = absolute.has_filename() ? absolute : absolute.parent_path();
    std::string recorded = named.string();
    if (!folder.top.empty()) {
        // In a top trash the path is recorded from the top, so that the disk may be mounted
        // elsewhere.
        const fs::path relative = named.lexically_relative(folder.top);
        if (!relative.empty() && *relative.begin() != "..") {
            recorded = relative.string();
        }
    }
    const std::string contents = "[Trash Info]\nPath=" + percentEncodePath(recorded) +
                                 "\nDeletionDate=" + deletionDate(deletedAt) + "\n";
    for (int attempt = 1; attempt <= 10000; ++attempt) {
        const std::string name = candidateName(named.filename(), attempt);
        TrashEntry entry{folder.folder / "files" / name,
                         folder.folder / "info" / (name + ".trashinfo")};
        if (statOf(entry.file)) {
            continue; // an item whose info file is missing still holds the name
        }
        FileDescriptor info(::open(entry.info.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), entry.info.string());
        }
        int failure = writeAll(info.get(), contents);
        if (failure == 0 && ::fsync(info.get()) != 0) {
            failure = errno;
        }
        if (failure == 0 && info.close() != 0) {
            failure = errno;
        }
        if (failure != 0) {
            release(entry);
            throw std::system_error(failure, std::generic_category(), entry.info.string());
        }
        syncFolder(entry.info.parent_path());
        return entry;
    }
    throw std::system_error(EEXIST, std::generic_category(), folder.folder.string());
}

void Trash::release(const TrashEntry& entry) {
    ::unlink(entry.info.c_str());
}

bool Trash::moveToTrash(const fs::path& item, Instant deletedAt) const {
    TrashEntry moved;
    return !moveToTrash(item, deletedAt, moved);
}

std::error_code Trash::moveToTrash(const fs::path& item, Instant deletedAt,
                                   TrashEntry& moved) const {
    const auto folder = folderFor(item);
    if (!folder) {
        return std::make_error_code(std::errc::no_such_device);
    }
    TrashEntry entry;
    try {
        entry = reserve(*folder, item, deletedAt);
    } catch (const std::system_error& error) {
        return error.code();
    }
    if (const int failure = renameNoReplace(item, entry.file); failure != 0) {
        release(entry);
        return {failure, std::generic_category()};
    }
    syncFolder(entry.file.parent_path());
    moved = std::move(entry);
    return {};
}

int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return errno;
    }
    // A file system that cannot refuse by itself: checked first, then renamed.
    if (statOf(to)) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace tallyfern
