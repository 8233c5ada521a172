#pragma once

// LZFSE compression of whole byte buffers, as used for the snapshot files.
//
// The stream is the published LZFSE format: a sequence of blocks, each opened by a four-byte
// magic ("bvx-" uncompressed, "bvxn" LZVN, "bvx1"/"bvx2" LZFSE compressed), closed by "bvx$".
// The decoder reads every kind of block and any number of them; the encoder writes LZVN for
// small input, LZFSE compressed blocks for larger input and uncompressed blocks wherever
// compression gains nothing.
//
// Decoding treats its input as hostile: every header field, table and length is checked, and
// any fault gives LzfseError. The decoded size is capped by the caller's limit and by a bound
// on the expansion ratio. The output is reserved once for the size the block headers declare,
// but never for more than a modest ratio of the stream's size; the memory written grows with the
// bytes actually produced. Both functions are pure and safe to call from any thread.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tallyfern::lzfse {

// A stream that is truncated, corrupt, or would decode to more than the limits allow.
class LzfseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Real LZFSE data stays far below this ratio (a megabyte of zeros is about 1 400 : 1); a stream
// that claims more is treated as a decompression bomb.
inline constexpr std::size_t kDefaultMaxExpansion = 4096;

struct DecodeLimits {
    // Decoded bytes at most.
    std::size_t maxOutput = 0;
    // Decoded bytes per byte of stream at most.
    std::size_t maxExpansion = kDefaultMaxExpansion;
};

// A complete LZFSE stream holding `data`.
[[nodiscard]] std::string compress(std::string_view data);

// The bytes held by a complete LZFSE stream; throws LzfseError when the stream is not valid or
// would decode to more than `maxOutput` bytes (or more than kDefaultMaxExpansion per stream byte).
[[nodiscard]] std::string decompress(std::string_view stream, std::size_t maxOutput);
[[nodiscard]] std::string decompress(std::string_view stream, const DecodeLimits& limits);

} // namespace tallyfern::lzfse
