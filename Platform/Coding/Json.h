#pragma once

// JSON text over the value tree (nlohmann-json's SAX parser does the lexing; the writer is ours, to
// match Python's output byte for byte).
//
// Writing is compact (no spaces or line breaks) with object keys sorted by code point, matching
// Python's json.dumps(v, sort_keys=True, separators=(',', ':'), ensure_ascii=False). Numbers made
// by Value::number and reals read from JSON keep their exact text; other reals are written in the
// shortest text that reads back to the same double. Dates are written as seconds since 2001 (a
// number); data as base64 text. Non-finite reals and NaN decimals throw EncodingError.
//
// Reading caps nesting depth and keeps every number's exact text; malformed text is a
// DecodingError (dataCorrupted) naming the byte offset in its path-free description.

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <string>
#include <string_view>

namespace tallyfern::json {

struct ReadLimits {
    std::size_t maxDepth = 512;
};

[[nodiscard]] std::string write(const Value& root);
[[nodiscard]] Value read(std::string_view text, const ReadLimits& limits = {});

template <class T> [[nodiscard]] std::string encode(const T& value) {
    return write(encodeToValue(value));
}
template <class T> [[nodiscard]] T decode(std::string_view text) {
    return decodeFromValue<T>(read(text));
}

} // namespace tallyfern::json
