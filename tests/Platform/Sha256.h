#pragma once

// SHA-256 (FIPS 180-4) for the tests that compare decoded data with published digests.

#include <string>
#include <string_view>

namespace tallyfern::test {

// The digest of `data` as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view data);

} // namespace tallyfern::test
