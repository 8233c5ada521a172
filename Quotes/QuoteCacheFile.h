#pragma once

// The quote cache file "quotes.json" in a caches folder: JSON {"quotes": {key: quote, …},
// "probablyInvalidSymbols": [key, …]}, both members required.
//
// Policies:
// - Writes are atomic (a temporary file beside the cache, flushed to disk, then renamed over it)
//   and serialised: whatever the order in which background writes run, the newest submitted
//   content is the last one written, and a write never starts from content older than the file.
// - A cache that exists but cannot be read (too large, not JSON, a member or a quote that does not
//   decode) is never deleted or overwritten: it is moved aside to "quotes-unreadable.json" (or
//   "-2", "-3"… when that name is taken) and the service starts empty. When it cannot even be
//   moved aside, the service does not write the cache for the rest of its life.
// - Write failures are ignored; the next write tries again with the whole store.

#include "Quotes/FetchedQuote.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tallyfern {

class QuoteCacheFile {
public:
    static constexpr std::string_view kFileName = "quotes.json";
    // The cache of a few thousand symbols is far below this; a larger file is not ours.
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024 * 1024;

    struct Envelope {
        std::map<std::string, FetchedQuote> quotes;
        std::set<std::string> probablyInvalidSymbols;

        void encode(KeyedEncoder& encoder) const;
        static Envelope decode(const KeyedDecoder& decoder);
        friend bool operator==(const Envelope&, const Envelope&) = default;
    };

    struct Loaded {
        Envelope envelope; // empty unless the file was read
        // Where an unreadable cache was moved; nothing when there was none.
        std::optional<std::filesystem::path> movedAsideTo;
    };

    explicit QuoteCacheFile(const std::filesystem::path& cachesFolder);

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] bool isWritable() const;

    // Reads the cache once, at the start; moves an unreadable one aside.
    Loaded load();

    // Compact JSON of an envelope; throws EncodingError for a value JSON cannot hold.
    [[nodiscard]] static std::string encoded(const Envelope& envelope);
    [[nodiscard]] static Envelope decoded(std::string_view text);

    // Makes bytes the newest content, for writePending() on a background thread to write.
    void submit(std::string bytes);
    // Writes the newest submitted content if it has not been written yet. Thread-safe.
    void writePending();

private:
    std::optional<std::filesystem::path> moveAside();

    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    mutable std::mutex m_stateMutex;
    std::optional<std::string> m_pending;
    bool m_writable = true;
    std::mutex m_writeMutex; // held for a whole write, so writes never overlap
};

} // namespace tallyfern
