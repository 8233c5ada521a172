#include "Model/Records/IDGenerator.h"

#include "Platform/Coding/Base64.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <sys/random.h>

namespace tallyfern {

namespace {

// The kernel's random source; it blocks only until the pool is first seeded at boot.
std::array<std::uint8_t, 16> randomBytes() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("No random source for record ids.");
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

} // namespace

std::string IDGenerator::newID() {
    auto uuid = randomBytes();
    uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x40); // version 4
    uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80); // RFC 4122 variant
    return base64::encodeURLSafeUnpadded(uuid);
}

} // namespace tallyfern
