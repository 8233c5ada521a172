#include "Tallyfern/imports/logic/ImportFile.h"

#include "ExpenseFinder/TextOps.h"
#include "Platform/FileDescriptor.h"
#include "Tallyfern/imports/logic/CsvText.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace tallyfern::csv {
namespace {

ImportText failed(std::string failure) {
    return ImportText{std::nullopt, std::move(failure)};
}

std::string systemReason(int error) {
    switch (error) {
    case ENOENT:
        return "The file does not exist.";
    case EACCES:
    case EPERM:
        return "You don't have permission to read the file.";
    default:
        return std::string("The file could not be read (") + std::strerror(error) + ").";
    }
}

std::string tooLargeReason() {
    return "The file is larger than " + std::to_string(ImportLimits::kMaxFileBytes >> 20) +
           " MB, too large for an import.";
}

} // namespace

ImportText decodeImportBytes(std::string bytes) {
    if (bytes.size() > ImportLimits::kMaxFileBytes) {
        return failed(tooLargeReason());
    }
    if (std::string_view(bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.erase(0, kByteOrderMark.size());
    }
    // UTF-16 text without a byte-order mark is well-formed UTF-8 when its characters are ASCII,
    // every other byte a NUL; no CSV file holds a NUL.
    if (!textops::isValidUtf8(bytes) || bytes.find('\0') != std::string::npos) {
        return failed("The file is not UTF-8 text. Save it as UTF-8 CSV and try again.");
    }
    return ImportText{std::move(bytes), {}};
}

ImportText readImportFile(const std::string& path) {
    // Non-blocking, so that opening a pipe does not wait for a writer; regular files ignore it.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) {
        return failed(systemReason(errno));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return failed(systemReason(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return failed("It is not a regular file.");
    }
    if (static_cast<std::size_t>(status.st_size) > ImportLimits::kMaxFileBytes) {
        return failed(tooLargeReason());
    }
    BoundedRead read = readToEnd(file.get(), ImportLimits::kMaxFileBytes,
                                 static_cast<std::size_t>(status.st_size));
    if (read.tooLarge) {
        return failed(tooLargeReason());
    }
    if (read.error != 0) {
        return failed(systemReason(read.error));
    }
    return decodeImportBytes(std::move(read.bytes));
}

std::optional<std::vector<std::string_view>> fileLines(std::string_view text) {
    // Each line is at most two pieces ("\r", an empty piece, "\n"), plus the piece after a final
    // break: cutting past that many pieces means more lines than the limit.
    constexpr std::size_t kMaxPieces = 2 * ImportLimits::kMaxLines + 1;
    std::vector<std::string_view> lines = splitLines(text, kMaxPieces);
    if (lines.size() > kMaxPieces) {
        return std::nullopt;
    }
    const auto breakAfter = [&](std::string_view piece) {
        const std::size_t end = static_cast<std::size_t>(piece.data() - text.data()) + piece.size();
        return end < text.size() ? text[end] : '\0';
    };
    std::size_t count = lines.size();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The empty piece between the halves of "\r\n".
        if (lines[i].empty() && breakAfter(lines[i - 1]) == '\r' && breakAfter(lines[i]) == '\n') {
            --count;
        }
    }
    if (lines.size() > 1 && lines.back().empty()) {
        --count; // after the final line break
    }
    if (count > ImportLimits::kMaxLines) {
        return std::nullopt;
    }
    return lines;
}

std::string tooManyLinesMessage() {
    return "The file has more than " + std::to_string(ImportLimits::kMaxLines) +
           " lines. Split it into smaller files and import them one at a time.";
}

std::string tooManyFieldsReason() {
    return "Too many fields (more than " + std::to_string(ImportLimits::kMaxFields) + ")";
}

} // namespace tallyfern::csv
