#pragma once

// Finite State Entropy tables of LZFSE. A table of N states (a power of two) is described by
// normalised symbol frequencies summing to N; each symbol owns a contiguous run of states, in
// symbol order. Decoding a symbol from state S reads k bits and moves to delta + bits, where
// the first (2N >> k) - f states of a symbol with frequency f read k bits and the rest k - 1,
// k being the shift that brings f into [N, 2N). Not part of the API.

#include "Platform/LzfseDetail.h"

#include <cstdint>
#include <vector>

namespace tallyfern::lzfse::detail {

// The entries keep the masks of their bit counts: the decoder's inner loops then need no shifts
// to make them, and x86 variable shifts are costly there.
struct FseSymbolEntry {
    std::uint16_t delta;
    std::uint8_t symbol;
    std::uint8_t bits;
    std::uint32_t mask; // 2^bits - 1
};

// A symbol whose value carries extra bits after the state bits (the L, M and D streams): the
// decoder reads `totalBits` bits, the state bits above the `extraBits` extra bits.
struct FseValueEntry {
    std::uint32_t base;
    std::uint16_t delta;
    std::uint8_t totalBits;
    std::uint8_t extraBits;
    std::uint32_t totalMask; // 2^totalBits - 1
    std::uint32_t extraMask; // 2^extraBits - 1
};

// Fills `table` (nStates entries); throws LzfseError unless the frequencies sum to nStates.
void buildSymbolDecodeTable(const std::uint16_t* freq, int nSymbols, int nStates,
                            FseSymbolEntry* table);
void buildValueDecodeTable(const std::uint16_t* freq, int nSymbols, int nStates,
                           const std::uint8_t* extraBits, const std::uint32_t* base,
                           FseValueEntry* table);

// Scales symbol counts to frequencies summing to nStates, keeping every used symbol at least 1.
// All-zero counts give all-zero frequencies.
void normalizeCounts(const std::uint32_t* counts, int nSymbols, int nStates, std::uint16_t* freq);

// Encodes symbols for the decoder above: given the state the decoder will move to next, yields
// the bits to write and the state the decoder must be in to read this symbol.
class FseEncoder {
public:
    FseEncoder(const std::uint16_t* freq, int nSymbols, int nStates);

    // Writes the bits for `symbol` and replaces `state` by the state that decodes it.
    void encode(std::uint32_t symbol, std::uint32_t& state, ForwardBitWriter& out) const {
        std::uint32_t bits = 0;
        int n = 0;
        state = step(symbol, state, bits, n);
        out.write(bits, n);
    }

    // Like encode, after `extraBits` bits of `extra` that the decoder reads after the state bits;
    // both go out in one write (the two together stay within 32 bits for every LZFSE table).
    void encodeAbove(std::uint32_t symbol, std::uint32_t& state, std::uint32_t extra, int extraBits,
                     ForwardBitWriter& out) const {
        std::uint32_t bits = 0;
        int n = 0;
        state = step(symbol, state, bits, n);
        out.write(extra | bits << extraBits, extraBits + n);
    }

    // The state that decodes `symbol` when the decoder moves to `next` afterwards; sets the bits
    // that lead there. With x = next + nStates, the symbol's states read k bits where x reaches
    // freq << k and k - 1 bits below it, and the state is x shifted by that many bits, less freq,
    // into the symbol's run: one rule for both, without a branch.
    std::uint32_t step(std::uint32_t symbol, std::uint32_t next, std::uint32_t& bits,
                       int& n) const {
        const Entry& e = m_entries[symbol];
        const std::uint32_t x = next + m_nStates;
        n = e.k - static_cast<int>(x < e.fullFrom);
        bits = x & ((1u << n) - 1);
        return e.base + (x >> n);
    }

private:
    struct Entry {
        std::uint32_t base = 0;     // the symbol's first state, less its frequency
        std::uint32_t fullFrom = 0; // freq << k
        int k = 0;
    };
    std::vector<Entry> m_entries;
    std::uint32_t m_nStates;
};

// The frequency tables of a v2 header (L, M, D, then literals), each value in a prefix code read
// from the low bits up.
void readFrequencyTables(const std::uint8_t* p, std::size_t size, BlockHeader& header);
void appendFrequencyTables(std::string& out, const BlockHeader& header);

} // namespace tallyfern::lzfse::detail
