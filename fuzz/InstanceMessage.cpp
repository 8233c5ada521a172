// Reads arbitrary bytes as a message from a second launch. Decoding must end incomplete, invalid
// or complete; a complete message holds only absolute paths within the bounds, and encodes back
// to the very bytes it was read from.

#include "Tallyfern/app/logic/InstanceMessage.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tallyfern;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto decoded = InstanceMessage::decode(bytes);
    if (decoded.status != InstanceMessage::Decoded::Status::complete) {
        return 0;
    }
    if (decoded.paths.size() > InstanceMessage::kMaxPaths) {
        std::abort();
    }
    for (const auto& path : decoded.paths) {
        if (path.empty() || path.front() != '/' || path.size() > InstanceMessage::kMaxPathBytes) {
            std::abort();
        }
    }
    if (InstanceMessage::encode(decoded.paths) != bytes) {
        std::abort();
    }
    return 0;
}
