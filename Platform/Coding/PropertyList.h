#pragma once

// Binary property lists ("bplist00"), written and read straight from the value tree.
//
// Writing is deterministic: the same tree always gives the same bytes (equal strings, numbers and
// dates are stored once; dictionaries keep their key order). Integers take 1, 2, 4 or 8 bytes
// (negative ones 8), values above int64 16 bytes; strings are ASCII or UTF-16 big-endian. Null has
// no form in this format: writing it throws EncodingError.
//
// Reading treats the bytes as hostile: every offset, count and reference is checked against the
// file, nesting depth and object count are capped, cycles are refused; any fault is a
// DecodingError (dataCorrupted), never a crash. Work is bounded by the input's size.

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <string>
#include <string_view>

namespace tallyfern::plist {

struct ReadLimits {
    std::size_t maxDepth = 512;
    std::size_t maxObjects = 50'000'000;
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
