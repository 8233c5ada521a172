#include "Platform/LzfseDetailMatch.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tallyfern::lzfse::detail {
namespace {

constexpr int kMaxHashBits = 17;
constexpr int kMinHashBits = 8;
constexpr std::uint32_t kNone = 0xffffffff;

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

MatchFinder::MatchFinder(std::string_view data, const MatchParams& params)
    : m_data(reinterpret_cast<const std::uint8_t*>(data.data())), m_size(data.size()),
      m_params(params),
      // Small input gets small tables: no distance exceeds the input, and filling large tables
      // would cost more than the search.
      m_hashBits(std::clamp(static_cast<int>(std::bit_width(data.size())) - 2, kMinHashBits,
                            kMaxHashBits)),
      m_head(std::size_t{1} << m_hashBits, kNone),
      m_prev(std::bit_ceil(std::min<std::size_t>(params.maxDistance, data.size()) + 1), kNone) {}

std::uint32_t MatchFinder::hashAt(std::size_t pos) const {
    const std::uint8_t* p = m_data + pos;
    std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    if (m_params.minLength >= 4) {
        v |= std::uint32_t{p[3]} << 24;
    }
    return (v * 2654435761u) >> (32 - m_hashBits);
}

void MatchFinder::insertUpTo(std::size_t pos) {
    const std::size_t mask = m_prev.size() - 1;
    const std::size_t hashable = m_size >= m_params.minLength ? m_size - m_params.minLength + 1 : 0;
    const std::size_t end = std::min(pos, hashable);
    for (; m_inserted < end; ++m_inserted) {
        std::uint32_t& head = m_head[hashAt(m_inserted)];
        m_prev[m_inserted & mask] = head;
        head = static_cast<std::uint32_t>(m_inserted);
    }
    if (m_inserted < pos) {
        m_inserted = pos;
    }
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
    if (pos + m_params.minLength > m_size) {
        return best;
    }
    const std::size_t mask = m_prev.size() - 1;
    std::uint32_t candidate = m_head[hashAt(pos)];
    std::size_t bestLength = m_params.minLength - 1;
    for (std::uint32_t chain = 0; candidate != kNone && chain < m_params.maxChain; ++chain) {
        const std::size_t distance = pos - candidate;
        if (distance > m_params.maxDistance) {
            break;
        }
        // Only a candidate that agrees one byte past the best so far can beat it.
        if (pos + bestLength < m_size &&
            m_data[candidate + bestLength] == m_data[pos + bestLength]) {
            const std::size_t length = lengthAt(pos, distance);
            if (length > bestLength) {
                bestLength = length;
                best = {static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(distance)};
                if (length >= m_params.niceLength) {
                    break;
                }
            }
        }
        const std::uint32_t next = m_prev[candidate & mask];
        if (next == kNone || next >= candidate) {
            break;
        }
        candidate = next;
    }
    return best;
}

} // namespace tallyfern::lzfse::detail
