#pragma once

// LZVN, the byte-oriented LZ77 code of "bvxn" blocks. Each opcode byte carries up to three
// literals and a match (small, medium, large or previous distance), or a run of literals, or a
// match at the previous distance; 0x06 ends the stream, 0x0e and 0x16 do nothing. Not part of
// the API.

#include "Platform/LzfseDetail.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallyfern::lzfse::detail {

// Decodes the payload of one LZVN block into `out`, up to its end-of-stream opcode; the current
// block of `out` bounds the decoded size. Matches may reach into earlier blocks.
void decodeLzvn(const std::uint8_t* payload, std::size_t size, OutputBuffer& out);

// The LZVN payload for `data`, end-of-stream opcode included.
[[nodiscard]] std::string encodeLzvn(std::string_view data);

} // namespace tallyfern::lzfse::detail
