#pragma once

// The LZ77 parse shared by the LZFSE and LZVN encoders: a hash table of small buckets holding the
// most recent positions per hash, one step of lazy evaluation, and a widening stride through
// stretches that find no match, so data that does not compress costs little. Not part of the API.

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
    std::uint32_t lazyLength;  // a match this long is taken without looking one byte on
};

// Finds earlier occurrences of the bytes at a position among the few most recent positions that
// share its hash. Positions must be asked in increasing order; every position before the one
// asked is entered into the table on the way, except those passed over with skipTo.
class MatchFinder {
public:
    // `data` must be shorter than 4 GiB.
    MatchFinder(std::string_view data, const MatchParams& params);

    // The longest match at `pos` (nearest first among equals), or length 0.
    Match find(std::size_t pos);
    // The number of bytes that agree at `pos` and `distance` bytes before it.
    [[nodiscard]] std::size_t lengthAt(std::size_t pos, std::size_t distance) const;
    // Enters `pos` (and everything before it) and leaves the positions after it up to `next`
    // out of the table.
    void skipTo(std::size_t pos, std::size_t next);

private:
    static constexpr int kWays = 8;

    // The most recent positions with one hash, newest first, in half a cache line: each slot
    // holds the low 24 bits of a position (the window is far shorter, so that names it) and
    // eight more bits of the hash of the bytes there, which rule out most slots holding other
    // bytes without reading them. Every candidate is checked against the data anyway.
    struct Bucket {
        std::uint32_t slot[kWays];
    };
    static constexpr std::uint32_t kPositionMask = 0xffffff;

    [[nodiscard]] std::uint32_t keyAt(std::size_t pos) const;
    // A key's hash: its bucket in all but the low 8 bits, which are the tag its slots carry.
    [[nodiscard]] std::uint32_t hashOf(std::uint32_t key) const;
    void insertUpTo(std::size_t pos);

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_hashable; // positions from here on have fewer than minLength bytes left
    MatchParams m_params;
    std::uint32_t m_keyMask;
    int m_hashBits;
    std::vector<Bucket> m_buckets;
    std::size_t m_inserted = 0; // positions below this are in the table or were skipped
};

// Matches up to this long have every position entered into the table; longer ones only
// kMatchEdge positions at each end.
inline constexpr std::uint32_t kDenseMatchLength = 8;
inline constexpr std::uint32_t kMatchEdge = 4;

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
    std::size_t misses = 0;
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
            // The longer nothing matches, the wider the stride: incompressible data is passed
            // over quickly and stored as it is.
            const std::size_t step = 1 + (++misses >> 6);
            if (step > 1) {
                finder.skipTo(pos, pos + step);
            }
            pos += step;
            continue;
        }
        misses = 0;
        // Lazy evaluation: a longer match one byte on is worth a literal.
        while (m.length < params.lazyLength && pos + 1 + params.minLength <= size) {
            const Match next = finder.find(pos + 1);
            if (next.length <= m.length + (next.distance > 4 * m.distance + 64 ? 1 : 0)) {
                break;
            }
            ++pos;
            m = next;
        }
        emit(Sequence{static_cast<std::uint32_t>(pos - literalStart), m.length, m.distance});
        lastDistance = m.distance;
        // Inside a long match only its first and last few positions go into the table: the
        // parse resumes at its end, and entering every position would cost more than the
        // matches it finds later are worth.
        if (m.length > kDenseMatchLength) {
            finder.skipTo(pos + kMatchEdge - 1, pos + m.length - kMatchEdge);
        }
        pos += m.length;
        literalStart = pos;
    }
    if (literalStart < size) {
        emit(Sequence{static_cast<std::uint32_t>(size - literalStart), 0, 0});
    }
}

} // namespace tallyfern::lzfse::detail
