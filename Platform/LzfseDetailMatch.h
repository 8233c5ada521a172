#pragma once

// The LZ77 parse shared by the LZFSE and LZVN encoders: hash chains over a sliding window, with
// one step of lazy evaluation. Not part of the API.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tallyfern::lzfse::detail {

struct Match {
    std::uint32_t length = 0;
    std::uint32_t distance = 0;
};

struct MatchParams {
    std::uint32_t minLength;   // 3 or 4: also the number of bytes hashed
    std::uint32_t maxDistance; // the format's window
    std::uint32_t maxChain;    // candidates tried per position
    std::uint32_t niceLength;  // a match this long ends the search
};

// Finds earlier occurrences of the bytes at a position. Positions must be asked in increasing
// order; every position before the one asked is entered into the chains on the way.
class MatchFinder {
public:
    // `data` must be shorter than 4 GiB.
    MatchFinder(std::string_view data, const MatchParams& params);

    // The longest match at `pos` (nearest first among equals), or length 0.
    Match find(std::size_t pos);
    // The number of bytes that agree at `pos` and `distance` bytes before it.
    [[nodiscard]] std::size_t lengthAt(std::size_t pos, std::size_t distance) const;

private:
    [[nodiscard]] std::uint32_t hashAt(std::size_t pos) const;
    void insertUpTo(std::size_t pos);

    const std::uint8_t* m_data;
    std::size_t m_size;
    MatchParams m_params;
    int m_hashBits;
    std::vector<std::uint32_t> m_head;
    std::vector<std::uint32_t> m_prev; // indexed by position modulo its size (≥ the window)
    std::size_t m_inserted = 0;        // positions below this are in the chains
};

// One step of the parse: `literals` bytes copied as they are, then `length` bytes from
// `distance` back (length 0 for the trailing literals).
struct Sequence {
    std::uint32_t literals;
    std::uint32_t length;
    std::uint32_t distance;
};

// Parses `data` into sequences, handing each to `emit` in order. The last one carries the
// trailing literals (with length 0) unless the data ends on a match.
template <typename Emit> void parse(std::string_view data, const MatchParams& params, Emit&& emit) {
    MatchFinder finder(data, params);
    const std::size_t size = data.size();
    std::size_t pos = 0;
    std::size_t literalStart = 0;
    std::uint32_t lastDistance = 0;
    while (pos + params.minLength <= size) {
        Match m = finder.find(pos);
        // Prefer the last distance when it matches nearly as far: it is far cheaper to code.
        if (lastDistance != 0 && lastDistance <= pos) {
            const std::size_t repeat = finder.lengthAt(pos, lastDistance);
            if (repeat >= params.minLength && repeat + 1 >= m.length) {
                m = {static_cast<std::uint32_t>(repeat), lastDistance};
            }
        }
        if (m.length < params.minLength) {
            ++pos;
            continue;
        }
        // Lazy evaluation: a longer match one byte on is worth a literal.
        while (m.length < params.niceLength && pos + 1 + params.minLength <= size) {
            const Match next = finder.find(pos + 1);
            if (next.length <= m.length + (next.distance > 4 * m.distance + 64 ? 1 : 0)) {
                break;
            }
            ++pos;
            m = next;
        }
        emit(Sequence{static_cast<std::uint32_t>(pos - literalStart), m.length, m.distance});
        lastDistance = m.distance;
        pos += m.length;
        literalStart = pos;
    }
    if (literalStart < size) {
        emit(Sequence{static_cast<std::uint32_t>(size - literalStart), 0, 0});
    }
}

} // namespace tallyfern::lzfse::detail
