#include "Platform/LzfseDetailMatch.h"
#include "Platform/Lzvn.h"

#include <algorithm>
#include <array>

namespace tallyfern::lzfse::detail {
namespace {

constexpr MatchParams kLzvnMatchParams{3, 0xffff, 32};

// Opcodes that carry literals leave fewer bits for the match: with 0 … 3 literals the match
// length in the opcode goes up to 10, 8, 6 and 4.
constexpr std::array<std::uint32_t, 4> kMaxInlineMatch = {10, 8, 6, 4};
constexpr std::uint32_t kMaxInlineLiterals = 3;
constexpr std::uint32_t kSmallDistanceLimit = 0x600;
constexpr std::uint32_t kMediumDistanceLimit = 0x4000;
constexpr std::uint32_t kMaxMediumMatch = 34;

class LzvnWriter {
public:
    LzvnWriter(std::string& out, const std::uint8_t* data) : m_out(out), m_data(data) {}

    void add(const Sequence& s) {
        const std::uint8_t* literals = m_data + m_pos;
        m_pos += std::size_t{s.literals} + s.length;
        if (s.length == 0 || s.literals > kMaxInlineLiterals) {
            appendLiterals(literals, s.literals);
            if (s.length != 0) {
                appendMatch(literals + s.literals, 0, s.length, s.distance);
            }
            return;
        }
        appendMatch(literals, s.literals, s.length, s.distance);
    }

    void finish() {
        m_out.push_back(0x06);
        m_out.append(7, '\0');
    }

private:
    void put(std::uint32_t byte) { m_out.push_back(static_cast<char>(byte)); }

    void appendLiterals(const std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            const std::size_t chunk = std::min<std::size_t>(n, 271);
            if (chunk >= 16) {
                put(0xe0);
                put(static_cast<std::uint32_t>(chunk - 16));
            } else {
                put(0xe0 | static_cast<std::uint32_t>(chunk));
            }
            m_out.append(reinterpret_cast<const char*>(p), chunk);
            p += chunk;
            n -= chunk;
        }
    }

    // A match of `length` (≥ 3) preceded by `literals` (≤ 3) bytes at `p`.
    void appendMatch(const std::uint8_t* p, std::uint32_t literals, std::uint32_t length,
                     std::uint32_t distance) {
        if (distance == m_previousDistance && literals == 0) {
            appendRepeat(length);
            return;
        }
        const std::uint32_t inlineMax = kMaxInlineMatch[literals];
        std::uint32_t first = std::min(length, inlineMax);
        const std::uint32_t lm = literals << 6 | (first - 3) << 3;
        if (distance == m_previousDistance) {
            put(lm | 6);
        } else if (distance < kSmallDistanceLimit && length <= inlineMax) {
            put(lm | distance >> 8);
            put(distance & 0xff);
        } else if (distance < kMediumDistanceLimit) {
            first = std::min(length, kMaxMediumMatch);
            put(0xa0 | literals << 3 | (first - 3) >> 2);
            put(((first - 3) & 3) | (distance & 0x3f) << 2);
            put(distance >> 6);
        } else {
            put(lm | 7);
            put(distance & 0xff);
            put(distance >> 8);
        }
        m_out.append(reinterpret_cast<const char*>(p), literals);
        m_previousDistance = distance;
        appendRepeat(length - first);
    }

    // `length` more bytes at the previous distance.
    void appendRepeat(std::uint32_t length) {
        while (length > 0) {
            const std::uint32_t chunk = std::min<std::uint32_t>(length, 271);
            if (chunk >= 16) {
                put(0xf0);
                put(chunk - 16);
            } else {
                put(0xf0 | chunk);
            }
            length -= chunk;
        }
    }

    std::string& m_out;
    const std::uint8_t* m_data;
    std::size_t m_pos = 0;
    std::uint32_t m_previousDistance = 0;
};

} // namespace

std::string encodeLzvn(std::string_view data) {
    std::string out;
    LzvnWriter writer(out, bytesOf(data));
    parse(data, kLzvnMatchParams, [&](const Sequence& s) { writer.add(s); });
    writer.finish();
    return out;
}

} // namespace tallyfern::lzfse::detail
