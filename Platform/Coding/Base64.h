#pragma once

// Base64 (RFC 4648) for data values in JSON text and for record ids. Decoding is strict: the
// standard alphabet, padding to a multiple of four, no whitespace, zero unused bits.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::base64 {

[[nodiscard]] std::string encode(std::span<const std::uint8_t> bytes);
// The URL-safe alphabet ("-" and "_") without padding.
[[nodiscard]] std::string encodeURLSafeUnpadded(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

} // namespace tallyfern::base64
