#pragma once

// Binary property lists ("bplist00"), written and read straight from the value tree.
//
// Writing is deterministic: the same tree always gives the same bytes (equal strings, numbers and
// dates are stored once; dictionaries keep their key order). Integers take 1, 2, 4 or 8 bytes
// (negative ones 8), values above int64 16 bytes; strings are ASCII or UTF-16 big-endian. Null has
// no form in this format: writing it throws EncodingError.
//
// Reading treats the bytes as hostile: every offset, count and reference is checked against the
// file, nesting depth and expansion are capped, cycles are refused; any fault is a DecodingError
// (dataCorrupted), never a crash. Work and memory are bounded by the input's size: each object is
// decoded once and shared by every reference to it.

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <string>
#include <string_view>

namespace tallyfern::plist {

struct ReadLimits {
    std::size_t maxDepth = 512;
    // Objects in the tree with every reference followed; a smaller cap in proportion to the file
    // applies as well.
    std::size_t maxObjects = 50'000'000;
    // String and data bytes in the tree with every reference followed: what the records read from
    // it copy. A note repeated on every payment of a year of snapshots stays far below it.
    std::uint64_t maxExpandedPayload = std::uint64_t{512} << 20;
};

[[nodiscard]] std::string write(const Value& root);
[[nodiscard]] Value read(std::string_view bytes, const ReadLimits& limits = {});

template <class T> [[nodiscard]] std::string encode(const T& value) {
    return write(encodeToValue(value));
}
template <class T> [[nodiscard]] T decode(std::string_view bytes) {
    return decodeFromValue<T>(read(bytes));
}

} // namespace tallyfern::plist
