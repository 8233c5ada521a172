#include "Quotes/QuoteCacheFile.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/Json.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace tallyfern {

namespace {

// Writes all bytes, resuming after interruptions and short writes.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Temporary file, flush, rename over the target, flush the folder: a crash leaves the old or the
// new file whole.
bool writeAtomically(const std::filesystem::path& folder, const std::filesystem::path& target,
                     std::string_view bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string temporary = (folder / ".quotes.json.XXXXXX").string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > QuoteCacheFile::kMaxFileBytes) {
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(stream.gcount()) != size) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

void QuoteCacheFile::Envelope::encode(KeyedEncoder& encoder) const {
    KeyedEncoder quotesEncoder = encoder.nestedKeyed("quotes");
    for (const auto& [key, quote] : quotes) {
        quotesEncoder.encode(key, quote);
    }
    encoder.encode(
        "probablyInvalidSymbols",
        std::vector<std::string>(probablyInvalidSymbols.begin(), probablyInvalidSymbols.end()));
}

QuoteCacheFile::Envelope QuoteCacheFile::Envelope::decode(const KeyedDecoder& decoder) {
    Envelope envelope;
    const KeyedDecoder quotesDecoder = decoder.nestedKeyed("quotes");
    for (const std::string& key : quotesDecoder.keys()) {
        envelope.quotes.insert_or_assign(key, quotesDecoder.decode<FetchedQuote>(key));
    }
    for (auto& key : decoder.decode<std::vector<std::string>>("probablyInvalidSymbols")) {
        envelope.probablyInvalidSymbols.insert(std::move(key));
    }
    return envelope;
}

QuoteCacheFile::QuoteCacheFile(const std::filesystem::path& cachesFolder)
    : m_folder(cachesFolder), m_path(cachesFolder / kFileName) {}

bool QuoteCacheFile::isWritable() const {
    std::lock_guard lock(m_stateMutex);
    return m_writable;
}

std::string QuoteCacheFile::encoded(const Envelope& envelope) {
    return json::encode(envelope);
}

QuoteCacheFile::Envelope QuoteCacheFile::decoded(std::string_view text) {
    return json::decode<Envelope>(text);
}

QuoteCacheFile::Loaded QuoteCacheFile::load() {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(m_path, error);
    if (error || status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    if (const auto bytes = readWhole(m_path)) {
        try {
            return {decoded(*bytes), std::nullopt};
        } catch (const std::exception&) {
            // unreadable: moved aside below
        }
    }
    Loaded loaded;
    loaded.movedAsideTo = moveAside();
    if (!loaded.movedAsideTo) {
        std::lock_guard lock(m_stateMutex);
        m_writable = false; // never replace a file we could neither read nor move
    }
    return loaded;
}

std::optional<std::filesystem::path> QuoteCacheFile::moveAside() {
    constexpr int kMaxAttempts = 100;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::string name = attempt == 1
                                     ? std::string("quotes-unreadable.json")
                                     : "quotes-unreadable-" + std::to_string(attempt) + ".json";
        const std::filesystem::path aside = m_folder / name;
        if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            syncFolder(m_folder);
            return aside;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void QuoteCacheFile::submit(std::string bytes) {
    std::lock_guard lock(m_stateMutex);
    m_pending = std::move(bytes);
}

void QuoteCacheFile::writePending() {
    std::lock_guard writeLock(m_writeMutex);
    std::optional<std::string> bytes;
    {
        std::lock_guard lock(m_stateMutex);
        if (!m_writable) {
            return;
        }
        bytes.swap(m_pending);
    }
    if (bytes) {
        (void)writeAtomically(m_folder, m_path, *bytes);
    }
}

} // namespace tallyfern
