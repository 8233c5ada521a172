#pragma once

// What a second launch of Tallyfern sends the running one over the local socket: the documents
// it was asked to open, as absolute paths.
//
// The bytes are "TALLYFERN-OPEN/1", a NUL, then each path followed by a NUL, then one more NUL.
// Paths are bytes as the file system has them (any byte but NUL), so no path can break the
// framing. The reader bounds what it takes (kMaxBytes in all, kMaxPaths paths, each absolute and
// at most kMaxPathBytes long) and answers incomplete until the closing NUL arrives, so a reader
// of a stream feeds it what it has so far. Qt-free.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::InstanceMessage {

inline constexpr std::string_view kHeader = "TALLYFERN-OPEN/1";
inline constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxPaths = 256;
inline constexpr std::size_t kMaxPathBytes = 4096;

[[nodiscard]] std::string encode(const std::vector<std::string>& paths);

struct Decoded {
    enum class Status { incomplete, invalid, complete };
    Status status = Status::incomplete;
    std::vector<std::string> paths; // when complete
};

[[nodiscard]] Decoded decode(std::string_view bytes);

} // namespace tallyfern::InstanceMessage
