// Feeds arbitrary bytes to the LZFSE decoder, and checks that the encoder's stream of the same
// bytes decodes back to them.

#include "Model/Store/DocumentPackage.h"
#include "Platform/Lzfse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The cap the program reads snapshot files with.
    constexpr std::size_t kLimit = tallyfern::DocumentPackage::kMaxSnapshotFileBytes;
    try {
        const std::string decoded = tallyfern::lzfse::decompress(input, kLimit);
        if (decoded.size() > kLimit) {
            std::abort();
        }
    } catch (const tallyfern::lzfse::LzfseError&) {
    }
    // The encoder is far slower than the decoder; round trips of small inputs keep the run fast
    // while still reaching both LZVN and LZFSE blocks.
    if (size > 16 * 1024) {
        return 0;
    }
    const std::string stream = tallyfern::lzfse::compress(input);
    if (tallyfern::lzfse::decompress(stream, size + 1) != input) {
        std::abort();
    }
    return 0;
}
