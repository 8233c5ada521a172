#include "ExpenseFinder/StatementFile.h"

#include "ExpenseFinder/TextOps.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyfern {
namespace {

std::string couldNotOpen(std::string_view fileName, std::string_view reason) {
    std::string message =
        "The file \u201C" + std::string(fileName) + "\u201D couldn\u2019t be opened";
    if (!reason.empty()) {
        message += " because ";
        message += reason;
    }
    return message + ".";
}

std::string reasonFor(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "there is no such file";
    case EACCES:
    case EPERM:
        return "you don\u2019t have permission to view it";
    case EISDIR:
        return "it is a folder";
    default:
        return "";
    }
}

std::string tooLarge(std::string_view fileName) {
    return couldNotOpen(fileName, "it is larger than " +
                                      std::to_string(StatementFile::kMaxSize >> 20) +
                                      " MB, too large for a statement");
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

StatementFile::Outcome StatementFile::decode(std::string bytes, std::string_view fileName) {
    if (bytes.size() > kMaxSize) {
        return Failure{tooLarge(fileName)};
    }
    if (!textops::isValidUtf8(bytes)) {
        return Failure{couldNotOpen(fileName, "it isn\u2019t UTF-8 text")};
    }
    return bytes;
}

StatementFile::Outcome StatementFile::read(const std::filesystem::path& path) {
    const std::string fileName = path.filename().string();
    // Non-blocking, so that a named pipe chosen by mistake cannot hang the open.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        return Failure{couldNotOpen(fileName, reasonFor(errno))};
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return Failure{couldNotOpen(fileName, reasonFor(errno))};
    }
    if (S_ISDIR(info.st_mode)) {
        return Failure{couldNotOpen(fileName, reasonFor(EISDIR))};
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure{couldNotOpen(fileName, "it isn\u2019t a regular file")};
    }
    if (static_cast<std::size_t>(info.st_size) > kMaxSize) {
        return Failure{tooLarge(fileName)};
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    while (true) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Failure{couldNotOpen(fileName, reasonFor(errno))};
        }
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
        // The file may have grown since it was measured.
        if (bytes.size() > kMaxSize) {
            return Failure{tooLarge(fileName)};
        }
    }
    return decode(std::move(bytes), fileName);
}

} // namespace tallyfern
