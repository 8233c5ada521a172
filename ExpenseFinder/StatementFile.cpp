#include "ExpenseFinder/StatementFile.h"

#include "ExpenseFinder/TextOps.h"
#include "Platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyfern {
namespace {

std::string couldNotOpen(std::string_view fileName, std::string_view reason) {
    const std::string end = reason.empty() ? "." : " because " + std::string(reason) + ".";
    return "The file \u201C" + std::string(fileName) + "\u201D couldn\u2019t be opened" + end;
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

// Text files hold no NUL byte and, of the other control characters, only tabs, line and page
// breaks (and the old end-of-file mark, Ctrl-Z); images, archives and spreadsheets all do.
bool isBinary(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' &&
               byte != '\r' && byte != 0x1A;
    });
}

} // namespace

StatementFile::Outcome StatementFile::decode(std::string bytes, std::string_view fileName) {
    if (bytes.size() > kMaxSize) {
        return Failure{tooLarge(fileName)};
    }
    // UTF-16 (a spreadsheet's "Unicode text") is text despite its NUL bytes; it fails on encoding.
    const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    if (!utf16 && isBinary(bytes)) {
        return Failure{couldNotOpen(fileName, "it holds binary data, not text")};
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
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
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
    BoundedRead read = readToEnd(file.get(), kMaxSize, static_cast<std::size_t>(info.st_size));
    if (read.error != 0) {
        return Failure{couldNotOpen(fileName, reasonFor(read.error))};
    }
    if (read.tooLarge) {
        return Failure{tooLarge(fileName)};
    }
    return decode(std::move(read.bytes), fileName);
}

} // namespace tallyfern
