#pragma once

// Percent-encoding of file paths, as file URLs and the trash's info files carry them: every byte
// but ASCII letters, digits, "-", "_", ".", "~" and "/" is written as "%XX".

#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

[[nodiscard]] std::string percentEncodePath(std::string_view path);
// The path back; none when an escape is malformed or stands for a NUL byte.
[[nodiscard]] std::optional<std::string> percentDecodePath(std::string_view encoded);

} // namespace tallyfern
