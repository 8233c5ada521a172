#include "Platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace tallyfern {

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

int FileDescriptor::close() {
    return ::close(std::exchange(m_fd, -1));
}

BoundedRead readToEnd(int fd, std::size_t maxBytes, std::size_t sizeHint) {
    BoundedRead read;
    read.bytes.reserve(std::min(sizeHint, maxBytes));
    char buffer[1 << 16];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            read.error = errno;
            return read;
        }
        if (count == 0) {
            return read;
        }
        read.bytes.append(buffer, static_cast<std::size_t>(count));
        if (read.bytes.size() > maxBytes) {
            read.tooLarge = true;
            return read;
        }
    }
}

} // namespace tallyfern
