#include "Model/Records/IDGenerator.h"

#include "Platform/Coding/Base64.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <pthread.h>
#include <stdexcept>
#include <sys/random.h>

namespace tallyfern {

namespace {

// The kernel's random source; it blocks only until the pool is first seeded at boot.
void fillRandom(std::uint8_t* bytes, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("No random source for record ids.");
        }
        filled += static_cast<std::size_t>(got);
    }
}

// Each thread draws its ids from a pool of random bytes it refills in one call: an import makes
// tens of thousands of records, and a call into the kernel per id cost more than the rest of the
// record. A forked child starts with an empty pool, so that it never repeats its parent's ids.
struct RandomPool {
    static constexpr std::size_t kSize = 4096;
    std::array<std::uint8_t, kSize> bytes{};
    std::size_t used = kSize;
};

thread_local RandomPool t_pool;

[[maybe_unused]] const bool kForkEmptiesThePool = [] {
    pthread_atfork(nullptr, nullptr, [] { t_pool.used = RandomPool::kSize; });
    return true;
}();

std::array<std::uint8_t, 16> randomBytes() {
    RandomPool& pool = t_pool;
    std::array<std::uint8_t, 16> bytes{};
    if (pool.used + bytes.size() > RandomPool::kSize) {
        fillRandom(pool.bytes.data(), RandomPool::kSize);
        pool.used = 0;
    }
    std::copy_n(pool.bytes.begin() + static_cast<std::ptrdiff_t>(pool.used), bytes.size(),
                bytes.begin());
    // Used bytes leave the pool.
    std::fill_n(pool.bytes.begin() + static_cast<std::ptrdiff_t>(pool.used), bytes.size(), 0);
    pool.used += bytes.size();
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
