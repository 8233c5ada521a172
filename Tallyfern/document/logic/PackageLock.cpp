#include "Tallyfern/document/logic/PackageLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>

namespace tallyfern {

DocumentInUseError::DocumentInUseError(std::filesystem::path path)
    : std::runtime_error("The document is open in Tallyfern elsewhere."), m_path(std::move(path)) {}

DocumentLostError::DocumentLostError(std::filesystem::path lastPath)
    : std::runtime_error("The document could not be found."), m_lastPath(std::move(lastPath)) {}

PackageLock::Attempt PackageLock::tryLock(const std::filesystem::path& path) {
    Attempt attempt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return attempt;
    }
    std::unique_ptr<PackageLock> lock(new PackageLock(fd));
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno == EWOULDBLOCK) {
        attempt.heldElsewhere = true;
        return attempt;
    }
    // Any other failure: a file system without such locks. The descriptor still follows moves.
    attempt.lock = std::move(lock);
    return attempt;
}

bool PackageLock::isAt(const std::filesystem::path& path) const {
    struct stat held {};
    struct stat there {};
    return ::fstat(m_fd.get(), &held) == 0 && ::stat(path.c_str(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

std::optional<std::filesystem::path>
PackageLock::currentPath(const std::filesystem::path& openedAt) const {
    if (isAt(openedAt)) {
        return openedAt;
    }
    const std::string link = "/proc/self/fd/" + std::to_string(m_fd.get());
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return std::nullopt;
    }
    const std::filesystem::path reported(std::string(buffer.data(), static_cast<std::size_t>(length)));
    // A removed folder is reported with " (deleted)" after its last name; the check by identity
    // below refuses it, and any other name that is not this very folder.
    if (!reported.is_absolute() || !isAt(reported)) {
        return std::nullopt;
    }
    return reported;
}

} // namespace tallyfern
