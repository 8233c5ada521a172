#pragma once

// Percent-encoding of the parts of a request address that come from outside (tickers, crumbs).
// Everything but the unreserved characters of RFC 3986 (letters, digits, "-", ".", "_", "~") is
// encoded, byte by byte, so "&", "=", "+", "#", "/" and "," inside a value cannot change the
// address's structure.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyfern {

[[nodiscard]] std::string percentEncoded(std::string_view text);

// "name=value&name=value", names and values encoded.
[[nodiscard]] std::string
encodedQuery(const std::vector<std::pair<std::string, std::string>>& items);

// The text as exactly one path segment; nothing for "", "." and "..", which a server would read
// as no segment or as a step up the path.
[[nodiscard]] std::optional<std::string> encodedPathSegment(std::string_view text);

} // namespace tallyfern
