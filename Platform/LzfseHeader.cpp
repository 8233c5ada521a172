/*
 * Converts block headers between their stored bytes and BlockHeader, adds up the output size a
 * stream declares, and grows the decoder's output buffer. Both parsers fill the same structure, v1
 * from plain fields and v2 from three packed 64-bit words followed by coded frequency tables;
 * appendV2Header writes the v2 layout back and must mirror parseV2Header bit for bit. The parsers
 * check only that the header itself fits, leaving the counts, states and payload sizes they return
 * unchecked. The size walk reads the same offsets directly, so a layout change must reach it too.
 */
#include "Platform/Allocator.h"
#include "Platform/LzfseDetail.h"
#include "Platform/LzfseDetailFse.h"

#include <algorithm>
#include <limits>

namespace tallyfern::lzfse::detail {
namespace {

std::uint16_t load16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The mask is built in 64 bits so that a width of 32 works; field(v, 20, 20) yields bits 20 to 39.
std::uint32_t field(std::uint64_t packed, int shift, int width) {
    return static_cast<std::uint32_t>((packed >> shift) & ((std::uint64_t{1} << width) - 1));
}

// Returns the position after the table, so that consecutive tables can be loaded in a chain.
// Bounds are the caller's business.
template <std::size_t N>
const std::uint8_t* loadFrequencies(const std::uint8_t* p, std::array<std::uint16_t, N>& freq) {
    for (auto& f : freq) {
        f = load16(p);
        p += 2;
    }
    return p;
}

} // namespace

BlockHeader parseV1Header(const std::uint8_t* p, std::size_t size) {
    // This is the only bound on the loads below, so kV1HeaderSize must cover the 50 bytes of fixed
    // fields and two bytes for every frequency.
    if (size < kV1HeaderSize) {
        fail("LZFSE block header is truncated");
    }
    BlockHeader h;
    h.nRawBytes = load32(p + 4);
    h.nPayloadBytes = load32(p + 8);
    h.nLiterals = load32(p + 12);
    h.nMatches = load32(p + 16);
    h.nLiteralPayloadBytes = load32(p + 20);
    h.nLmdPayloadBytes = load32(p + 24);
    h.literalBits = static_cast<std::int32_t>(load32(p + 28));
    for (int i = 0; i < 4; ++i) {
        h.literalState[static_cast<std::size_t>(i)] = load16(p + 32 + 2 * i);
    }
    h.lmdBits = static_cast<std::int32_t>(load32(p + 40));
    h.lState = load16(p + 44);
    h.mState = load16(p + 46);
    h.dState = load16(p + 48);
    const std::uint8_t* q = p + 50;
    q = loadFrequencies(q, h.lFreq);
    q = loadFrequencies(q, h.mFreq);
    q = loadFrequencies(q, h.dFreq);
    loadFrequencies(q, h.literalFreq);
    return h;
}

BlockHeader parseV2Header(const std::uint8_t* p, std::size_t size, std::size_t& headerSize) {
    if (size < kV2FixedHeaderSize) {
        fail("LZFSE block header is truncated");
    }
    BlockHeader h;
    h.nRawBytes = load32(p + 4);
    const std::uint64_t v0 = load64(p + 8);
    const std::uint64_t v1 = load64(p + 16);
    const std::uint64_t v2 = load64(p + 24);
    h.nLiterals = field(v0, 0, 20);
    h.nLiteralPayloadBytes = field(v0, 20, 20);
    h.nMatches = field(v0, 40, 20);
    // The bit counts run from -7 to 0 and are stored with 7 added to fit three unsigned bits: a
    // stored 4 means -3.
    h.literalBits = static_cast<std::int32_t>(field(v0, 60, 3)) - 7;
    for (int i = 0; i < 4; ++i) {
        h.literalState[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(field(v1, 10 * i, 10));
    }
    h.nLmdPayloadBytes = field(v1, 40, 20);
    h.lmdBits = static_cast<std::int32_t>(field(v1, 60, 3)) - 7;
    headerSize = field(v2, 0, 32);
    h.lState = static_cast<std::uint16_t>(field(v2, 32, 10));
    h.mState = static_cast<std::uint16_t>(field(v2, 42, 10));
    h.dState = static_cast<std::uint16_t>(field(v2, 52, 10));
    // The header size counts the fixed part as well. The lower bound keeps the subtraction below
    // from wrapping, and the upper one keeps the table reader inside the input.
    if (headerSize < kV2FixedHeaderSize || headerSize > size) {
        fail("LZFSE block header size is out of range");
    }
    readFrequencyTables(p + kV2FixedHeaderSize, headerSize - kV2FixedHeaderSize, h);
    return h;
}

void appendV2Header(std::string& out, const BlockHeader& h) {
    // The tables are coded first because the header stores their length, which depends on the
    // frequencies.
    std::string tables;
    appendFrequencyTables(tables, h);
    const std::uint64_t headerSize = kV2FixedHeaderSize + tables.size();
    const auto bits = [](std::int32_t b) { return static_cast<std::uint64_t>(b + 7); };
    // Nothing is masked here: a value wider than its field would spill into its neighbour. Counts
    // and payload sizes must stay below 2^20, states below 1024 and bit counts within -7 to 0.
    const std::uint64_t v0 = std::uint64_t{h.nLiterals} |
                             std::uint64_t{h.nLiteralPayloadBytes} << 20 |
                             std::uint64_t{h.nMatches} << 40 | bits(h.literalBits) << 60;
    std::uint64_t v1 = std::uint64_t{h.nLmdPayloadBytes} << 40 | bits(h.lmdBits) << 60;
    for (int i = 0; i < 4; ++i) {
        v1 |= std::uint64_t{h.literalState[static_cast<std::size_t>(i)]} << (10 * i);
    }
    const std::uint64_t v2 = headerSize | std::uint64_t{h.lState} << 32 |
                             std::uint64_t{h.mState} << 42 | std::uint64_t{h.dState} << 52;
    append32(out, kCompressedV2Magic);
    append32(out, h.nRawBytes);
    append64(out, v0);
    append64(out, v1);
    append64(out, v2);
    out += tables;
}

// Walks from block to block without decoding and stops quietly at an unknown magic, which includes
// the end-of-stream mark, or at a header cut short. The result is only what the headers claim.
std::size_t declaredSize(const std::uint8_t* p, std::size_t size) {
    std::size_t total = 0;
    std::size_t at = 0;
    // `at` never exceeds `size`, so the subtraction cannot wrap.
    while (size - at >= 8) {
        const std::uint8_t* block = p + at;
        const std::uint32_t rawBytes = load32(block + 4);
        std::uint64_t blockSize = 0;
        switch (load32(block)) {
        case kRawBlockMagic:
            blockSize = 8 + std::uint64_t{rawBytes};
            break;
        case kLzvnBlockMagic:
            if (size - at < 12) {
                return total;
            }
            blockSize = 12 + std::uint64_t{load32(block + 8)};
            break;
        case kCompressedV1Magic:
            if (size - at < kV1HeaderSize) {
                return total;
            }
            blockSize = kV1HeaderSize + std::uint64_t{load32(block + 20)} + load32(block + 24);
            break;
        case kCompressedV2Magic:
            if (size - at < kV2FixedHeaderSize) {
                return total;
            }
            if (field(load64(block + 24), 0, 32) < kV2FixedHeaderSize) {
                return total; // and the walk would not move
            }
            blockSize = std::uint64_t{field(load64(block + 24), 0, 32)} +
                        field(load64(block + 8), 20, 20) + field(load64(block + 16), 40, 20);
            break;
        default:
            return total;
        }
        // Saturates instead of wrapping, which matters where size_t has 32 bits.
        total = rawBytes > std::numeric_limits<std::size_t>::max() - total
                    ? std::numeric_limits<std::size_t>::max()
                    : total + rawBytes;
        // Tested after the addition, so a truncated last block still counts in full: a raw block
        // declaring 100 bytes with 20 present adds 100.
        if (blockSize > size - at) {
            return total;
        }
        at += static_cast<std::size_t>(blockSize);
    }
    return total;
}

void OutputBuffer::grow(std::size_t needed) {
    if (needed > m_data.capacity()) {
        // Bounded by the cap and not by the block's declared end: growing block by block would
        // copy the whole output again for every block.
        const std::size_t target = m_data.empty() ? m_expected : 2 * m_data.capacity();
        // The first allocation aims at the expected size and later ones at double the capacity,
        // both limited by the cap, but `needed` wins if it is larger. Reserving can move the
        // storage, so pointers into the buffer must be taken again after a call.
        m_data.reserve(std::max(needed, std::min(target, m_cap) + kSlack));
        allocator::prepareForWriting(m_data.data(), m_data.capacity());
    }
    // Extends the size by a step at a time rather than to the full capacity. The capacity is at
    // least `needed` by now, so the outer min cannot cut below it.
    m_data.resize(std::min(m_data.capacity(), std::max(needed, m_data.size() + kFillStep)));
}

} // namespace tallyfern::lzfse::detail
