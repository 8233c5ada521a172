#pragma once

// A keyed hash for tables filled from outside data (dictionary keys of documents and web
// answers). The key is drawn at random once per process, so keys crafted to collide in one run
// collide in no other, and no input can turn a table's inserts into scans.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tallyfern {

// SipHash-1-3 of the bytes under the process's random key.
[[nodiscard]] std::uint64_t keyedHash(std::string_view bytes);

struct KeyedStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return static_cast<std::size_t>(keyedHash(text));
    }
};

} // namespace tallyfern
