#include "Platform/LzfseDetailMatch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyfern::lzfse::detail {
namespace {

// 8,192 buckets of 32 bytes: a table that stays in a core's own cache. Twice as many find a
// little more (about 1 % on snapshot-like data) and cost a tenth of the speed.
constexpr int kMaxHashBits = 13;
constexpr int kMinHashBits = 6;

std::uint64_t load64(const void* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Puts `value` in front of `slots`, moving the others one place on and dropping the last: two
// 16-byte loads and stores where the processor has them.
void shiftIn(std::uint32_t (&slots)[8], std::uint32_t value) {
#if defined(__SSE2__)
    auto* words = reinterpret_cast<__m128i*>(slots);
    const __m128i low = _mm_loadu_si128(words);
    const __m128i high = _mm_loadu_si128(words + 1);
    _mm_storeu_si128(words + 1, _mm_or_si128(_mm_slli_si128(high, 4), _mm_srli_si128(low, 12)));
    _mm_storeu_si128(
        words, _mm_or_si128(_mm_slli_si128(low, 4), _mm_cvtsi32_si128(static_cast<int>(value))));
#else
    for (int i = 7; i > 0; --i) {
        slots[i] = slots[i - 1];
    }
    slots[0] = value;
#endif
}

} // namespace

MatchFinder::MatchFinder(std::string_view data, const MatchParams& params)
    : m_data(reinterpret_cast<const std::uint8_t*>(data.data())), m_size(data.size()),
      m_hashable(data.size() >= params.minLength ? data.size() - params.minLength + 1 : 0),
      m_params(params), m_keyMask(params.minLength >= 4 ? 0xffffffffu : 0x00ffffffu),
      // Small input gets a small table: filling a large one would cost more than the search.
      m_hashBits(std::clamp(static_cast<int>(std::bit_width(data.size())) - 4, kMinHashBits,
                            kMaxHashBits)),
      m_buckets(std::size_t{1} << m_hashBits) {
    assert(params.maxDistance < kPositionMask);
    // Empty slots name a position just out of reach of the first 16 MiB of data; further on, the
    // few that are left only cost a look at the data.
    const std::uint32_t empty = (kPositionMask + 1 - (params.maxDistance + 1)) & kPositionMask;
    for (Bucket& b : m_buckets) {
        std::fill(std::begin(b.slot), std::end(b.slot), empty);
    }
}

std::uint32_t MatchFinder::keyAt(std::size_t pos) const {
    const std::uint8_t* p = m_data + pos;
    if (pos + 4 <= m_size) {
        std::uint32_t v = load32(p);
        if constexpr (std::endian::native == std::endian::big) {
            v = __builtin_bswap32(v);
        }
        return v & m_keyMask;
    }
    // Only a three-byte key reaches here, at the very end of the data.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}

std::uint32_t MatchFinder::hashOf(std::uint32_t key) const {
    return (key * 2654435761u) >> (32 - m_hashBits - 8);
}

void MatchFinder::insertUpTo(std::size_t pos) {
    const std::size_t end = std::min(pos, m_hashable);
    for (std::size_t at = m_inserted; at < end; ++at) {
        const std::uint32_t hash = hashOf(keyAt(at));
        Bucket& b = m_buckets[hash >> 8];
        // Newest first: the others move one slot on and the oldest drops out.
        shiftIn(b.slot, (hash << 24) | (static_cast<std::uint32_t>(at) & kPositionMask));
    }
    m_inserted = std::max(m_inserted, pos);
}

void MatchFinder::skipTo(std::size_t pos, std::size_t next) {
    insertUpTo(pos + 1);
    m_inserted = std::max(m_inserted, next);
}

std::size_t MatchFinder::lengthAt(std::size_t pos, std::size_t distance) const {
    const std::uint8_t* a = m_data + pos;
    const std::uint8_t* b = a - distance;
    const std::size_t limit = m_size - pos;
    std::size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (n + 8 <= limit) {
            const std::uint64_t diff = load64(a + n) ^ load64(b + n);
            if (diff != 0) {
                return n + static_cast<std::size_t>(std::countr_zero(diff) / 8);
            }
            n += 8;
        }
    }
    while (n < limit && a[n] == b[n]) {
        ++n;
    }
    return n;
}

Match MatchFinder::find(std::size_t pos) {
    insertUpTo(pos);
    Match best;
    if (pos >= m_hashable) {
        return best;
    }
    const std::uint32_t hash = hashOf(keyAt(pos));
    const Bucket& b = m_buckets[hash >> 8];
    // The slots with the same tag, found all at once (the compiler makes this a vector
    // compare); most buckets hold none. Slot 0 is the newest, so visiting from the lowest bit
    // goes nearest first and, among equally long matches, the nearest wins.
    const std::uint32_t tag = hash << 24;
    unsigned same = 0;
    for (int k = 0; k < kWays; ++k) {
        same |= static_cast<unsigned>((b.slot[k] & ~kPositionMask) == tag) << k;
    }
    std::size_t bestLength = m_params.minLength - 1;
    std::size_t bestDistance = 0;
    while (same != 0) {
        const std::uint32_t stored = b.slot[std::countr_zero(same)];
        same &= same - 1;
        // The nearest earlier position with these low bits; beyond the window any is useless.
        const std::size_t distance = (static_cast<std::uint32_t>(pos) - stored) & kPositionMask;
        if (distance == 0 || distance > pos || distance > m_params.maxDistance) {
            continue;
        }
        const std::size_t candidate = pos - distance;
        // Only a candidate that agrees one byte past the best so far can beat it.
        if (pos + bestLength < m_size &&
            m_data[candidate + bestLength] == m_data[pos + bestLength]) {
            const std::size_t length = lengthAt(pos, distance);
            if (length > bestLength) {
                bestLength = length;
                bestDistance = distance;
            }
        }
    }
    if (bestDistance != 0) {
        best = {static_cast<std::uint32_t>(bestLength), static_cast<std::uint32_t>(bestDistance)};
    }
    return best;
}

} // namespace tallyfern::lzfse::detail
