#pragma once

// An owned POSIX file descriptor, and reading an open file to its end within a size bound.

#include <cstddef>
#include <string>
#include <utility>

namespace tallyfern {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }
    // Closes now and reports the error of close, which may carry a deferred write error.
    int close();

private:
    int m_fd;
};

struct BoundedRead {
    std::string bytes;
    int error = 0;         // the errno of a failed read; 0 otherwise
    bool tooLarge = false; // more than the bound was there to read

    [[nodiscard]] bool ok() const { return error == 0 && !tooLarge; }
};

// Reads from the descriptor until its end, retrying interrupted reads. Stops as soon as more than
// `maxBytes` have arrived: a file may grow while it is read, so its measured size is only a hint
// (`sizeHint`, to reserve room).
[[nodiscard]] BoundedRead readToEnd(int fd, std::size_t maxBytes, std::size_t sizeHint = 0);

} // namespace tallyfern
