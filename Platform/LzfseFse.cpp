/*
 * Turns LZFSE symbol frequencies into decoder and encoder tables, and packs the frequencies into
 * and out of the prefix code of a v2 header. Both directions rest on one layout, runs of states in
 * symbol order with bit counts from shiftFor, so forEachState and the FseEncoder constructor must
 * change together. When encoding, counts pass through normalizeCounts before an encoder is built
 * and before appendFrequencyTables stores them; when decoding, readFrequencyTables restores the
 * frequencies the decode tables need.
 */
#include "Platform/LzfseDetailFse.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <queue>

namespace tallyfern::lzfse::detail {
namespace {

// The shift k with nStates <= freq << k < 2 * nStates.
int shiftFor(std::uint32_t freq, int nStates) {
    // Needs 0 < freq <= nStates. For freq 5 and 64 states the leading zeros are 29 and 25, so k is
    // 4 and 5 << 4 = 80 lies in [64, 128).
    return std::countl_zero(freq) - std::countl_zero(static_cast<std::uint32_t>(nStates));
}

// Calls visit(state, symbol, bits, delta) for every state, in order.
template <typename Visit>
void forEachState(const std::uint16_t* freq, int nSymbols, int nStates, Visit visit) {
    // The sum is checked before the first visit, so a bad table throws with nothing written and
    // `state` cannot run past nStates.
    std::uint32_t sum = 0;
    for (int s = 0; s < nSymbols; ++s) {
        sum += freq[s];
    }
    if (sum != static_cast<std::uint32_t>(nStates)) {
        fail("LZFSE frequency table does not sum to its state count");
    }
    const auto n = static_cast<std::uint32_t>(nStates);
    std::uint32_t state = 0;
    for (int s = 0; s < nSymbols; ++s) {
        const std::uint32_t f = freq[s];
        if (f == 0) {
            continue;
        }
        const int k = shiftFor(f, nStates);
        // With f = 5 and 64 states, k is 4 and j0 is 3: three states read 4 bits from deltas 16,
        // 32 and 48, and two read 3 bits from 0 and 8, which together reach each of the 64 states
        // once. With f = nStates, k is 0 and j0 equals f, so the k - 1 branch is not entered.
        const std::uint32_t j0 = ((2 * n) >> k) - f;
        for (std::uint32_t j = 0; j < f; ++j, ++state) {
            if (j < j0) {
                visit(state, s, k, ((f + j) << k) - n);
            } else {
                visit(state, s, k - 1, (j - j0) << (k - 1));
            }
        }
    }
}

// The prefix code of a frequency in a v2 header, read from the low bits up:
// x0 → 0|1, 01x → 2|3, 011xx → 4…7, 0111xxxx → 8…23, 1111 and ten bits → 24…1047.
std::uint32_t decodeFrequency(std::uint32_t bits, int& n) {
    if ((bits & 1) == 0) {
        n = 2;
        return (bits >> 1) & 1;
    }
    if ((bits & 2) == 0) {
        n = 3;
        return 2 + ((bits >> 2) & 1);
    }
    if ((bits & 4) == 0) {
        n = 5;
        return 4 + ((bits >> 3) & 3);
    }
    if ((bits & 8) == 0) {
        n = 8;
        return 8 + ((bits >> 4) & 0xf);
    }
    n = 14;
    return 24 + ((bits >> 4) & 0x3ff);
}

// The inverse of decodeFrequency: 13 becomes 7 | 5 << 4 = 87 in 8 bits, which decodes as 8 + 5.
// Values above 1047 do not fit the ten bits of the longest code.
std::uint32_t encodeFrequency(std::uint32_t value, int& n) {
    if (value < 2) {
        n = 2;
        return value << 1;
    }
    if (value < 4) {
        n = 3;
        return 1 | (value - 2) << 2;
    }
    if (value < 8) {
        n = 5;
        return 3 | (value - 4) << 3;
    }
    if (value < 24) {
        n = 8;
        return 7 | (value - 8) << 4;
    }
    n = 14;
    return 15 | (value - 24) << 4;
}

// The one place that fixes the order of the tables in the header, shared by reading and writing so
// that they cannot drift apart.
template <typename Visit> void forEachFrequency(BlockHeader& h, Visit visit) {
    for (auto& f : h.lFreq) {
        visit(f);
    }
    for (auto& f : h.mFreq) {
        visit(f);
    }
    for (auto& f : h.dFreq) {
        visit(f);
    }
    for (auto& f : h.literalFreq) {
        visit(f);
    }
}

} // namespace

void buildSymbolDecodeTable(const std::uint16_t* freq, int nSymbols, int nStates,
                            FseSymbolEntry* table) {
    forEachState(freq, nSymbols, nStates,
                 [&](std::uint32_t state, int symbol, int bits, std::uint32_t delta) {
                     table[state] = {static_cast<std::uint16_t>(delta),
                                     static_cast<std::uint8_t>(symbol),
                                     static_cast<std::uint8_t>(bits), (1u << bits) - 1};
                 });
}

void buildValueDecodeTable(const std::uint16_t* freq, int nSymbols, int nStates,
                           const std::uint8_t* extraBits, const std::uint32_t* base,
                           FseValueEntry* table) {
    forEachState(freq, nSymbols, nStates,
                 [&](std::uint32_t state, int symbol, int bits, std::uint32_t delta) {
                     // With 3 state bits and 2 extra bits, total is 5, totalMask 31 and extraMask
                     // 3. The total mask is shifted in 64 bits because a 32-bit shift by 32 would
                     // be undefined.
                     const int total = bits + extraBits[symbol];
                     table[state] = {base[symbol],
                                     static_cast<std::uint16_t>(delta),
                                     static_cast<std::uint8_t>(total),
                                     extraBits[symbol],
                                     static_cast<std::uint32_t>((std::uint64_t{1} << total) - 1),
                                     (1u << extraBits[symbol]) - 1};
                 });
}

void normalizeCounts(const std::uint32_t* counts, int nSymbols, int nStates, std::uint16_t* freq) {
    std::uint64_t total = 0;
    for (int s = 0; s < nSymbols; ++s) {
        total += counts[s];
    }
    // Each symbol starts from its share rounded down, at least one state if it occurs at all.
    std::int64_t sum = 0;
    // The product is taken in 64 bits so that large counts do not overflow. Counts 1000, 1, 1 over
    // 64 states give 63, 1, 1: raising the rare symbols to one state makes the sum 65, one too
    // many. If total is 0 no count passes the test, so nothing divides by it.
    for (int s = 0; s < nSymbols; ++s) {
        freq[s] = 0;
        if (counts[s] != 0) {
            const std::uint64_t share = std::uint64_t{counts[s]} * nStates / total;
            freq[s] = static_cast<std::uint16_t>(std::max<std::uint64_t>(share, 1));
            sum += freq[s];
        }
    }
    // Must come before the loops below, which would otherwise take the top of an empty queue.
    if (total == 0) {
        return;
    }
    // Then the states left over (or the ones too many) go one at a time where they change the
    // coded size most (or least): a symbol seen n times costs n * log2(nStates / freq) bits.
    struct Step {
        double bits; // what moving this symbol by one state gains, or costs
        int symbol;
        bool operator<(const Step& other) const {
            // On equal bits the lower symbol comes out first, so the result does not depend on the
            // queue's internal order.
            return bits != other.bits ? bits < other.bits : symbol > other.symbol;
        }
    };
    const auto bitsPerState = [&](int s, int from, int to) {
        return static_cast<double>(counts[s]) * std::log2(static_cast<double>(to) / from);
    };
    if (sum < nStates) {
        std::priority_queue<Step> gains; // the largest gain first
        for (int s = 0; s < nSymbols; ++s) {
            if (freq[s] != 0) {
                gains.push({bitsPerState(s, freq[s], freq[s] + 1), s});
            }
        }
        // Each used symbol has exactly one entry, replaced after every move because its next gain
        // is smaller. Counts 5 and 3 over 4 states start at 2 and 1; the gains are about 2.92 and
        // 3 bits, so the second symbol gets the spare state.
        for (; sum < nStates; ++sum) {
            const int s = gains.top().symbol;
            gains.pop();
            ++freq[s];
            gains.push({bitsPerState(s, freq[s], freq[s] + 1), s});
        }
    } else if (sum > nStates) {
        std::priority_queue<Step> savings; // the smallest loss first (negated)
        for (int s = 0; s < nSymbols; ++s) {
            if (freq[s] > 1) {
                savings.push({-bitsPerState(s, freq[s] - 1, freq[s]), s});
            }
        }
        // Symbols down to one state are not queued again, so a used symbol never loses its last
        // one. This needs at most nStates used symbols, or the queue runs out before the sum fits.
        for (; sum > nStates; --sum) {
            const int s = savings.top().symbol;
            savings.pop();
            --freq[s];
            if (freq[s] > 1) {
                savings.push({-bitsPerState(s, freq[s] - 1, freq[s]), s});
            }
        }
    }
}

FseEncoder::FseEncoder(const std::uint16_t* freq, int nSymbols, int nStates)
    : m_entries(static_cast<std::size_t>(nSymbols)),
      m_nStates(static_cast<std::uint32_t>(nStates)) {
    std::uint32_t offset = 0;
    for (int s = 0; s < nSymbols; ++s) {
        Entry& e = m_entries[static_cast<std::size_t>(s)];
        const std::uint32_t f = freq[s];
        // May wrap below zero; step adds x >> n, which is at least f, and the unsigned sum wraps
        // back. For the first symbol with f = 5 of 64 states, next = 20 gives x = 84, 4 bits of
        // value 4 and state 0, whose delta 16 plus 4 is 20 again.
        e.base = offset - f;
        offset += f;
        // shiftFor has no meaning for 0. An unused symbol keeps k = 0 and must not be passed to
        // step.
        if (f == 0) {
            continue;
        }
        e.k = shiftFor(f, nStates);
        e.fullFrom = f << e.k;
    }
}

void readFrequencyTables(const std::uint8_t* p, std::size_t size, BlockHeader& header) {
    const std::size_t totalBits = size * 8;
    std::size_t position = 0;
    forEachFrequency(header, [&](std::uint16_t& f) {
        // Gather the next 14 bits (zeros past the end; the length check below catches overruns).
        std::uint32_t bits = 0;
        // A code of 14 bits can start as late as bit 7 of a byte, so it spans at most 21 bits and
        // three bytes are enough.
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t byte = position / 8 + i;
            if (byte < size) {
                bits |= std::uint32_t{p[byte]} << (8 * i);
            }
        }
        bits >>= position % 8;
        int n = 0;
        f = static_cast<std::uint16_t>(decodeFrequency(bits, n));
        position += static_cast<std::size_t>(n);
        if (position > totalBits) {
            fail("LZFSE frequency tables are truncated");
        }
    });
}

void appendFrequencyTables(std::string& out, const BlockHeader& header) {
    ForwardBitWriter writer;
    // forEachFrequency hands out mutable references, so a const header has to be copied first.
    BlockHeader copy = header;
    forEachFrequency(copy, [&](std::uint16_t& f) {
        int n = 0;
        const std::uint32_t code = encodeFrequency(f, n);
        writer.write(code, n);
    });
    writer.finish();
    out += writer.bytes();
}

} // namespace tallyfern::lzfse::detail
