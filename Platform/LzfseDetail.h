#pragma once

// Building blocks shared by the LZFSE decoder and encoder: the format's constants, the block
// header, the decoder's bounded output buffer and the two bit streams. Not part of the API.

#include "Platform/Lzfse.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::lzfse::detail {

// Block magics, little-endian.
inline constexpr std::uint32_t kEndOfStreamMagic = 0x24787662;  // "bvx$"
inline constexpr std::uint32_t kRawBlockMagic = 0x2d787662;     // "bvx-"
inline constexpr std::uint32_t kCompressedV1Magic = 0x31787662; // "bvx1"
inline constexpr std::uint32_t kCompressedV2Magic = 0x32787662; // "bvx2"
inline constexpr std::uint32_t kLzvnBlockMagic = 0x6e787662;    // "bvxn"

// Sizes of the FSE alphabets and state tables of a compressed block.
inline constexpr int kLiteralSymbols = 256;
inline constexpr int kLSymbols = 20;
inline constexpr int kMSymbols = 20;
inline constexpr int kDSymbols = 64;
inline constexpr int kLiteralStates = 1024;
inline constexpr int kLStates = 64;
inline constexpr int kMStates = 64;
inline constexpr int kDStates = 256;

// Largest literal run, match length and distance a single L/M/D triple can carry.
inline constexpr std::uint32_t kMaxLValue = 315;
inline constexpr std::uint32_t kMaxMValue = 2359;
inline constexpr std::uint32_t kMaxDValue = 262139;

// What one compressed block may hold; decoders size their buffers by these.
inline constexpr std::uint32_t kMaxMatchesPerBlock = 10000;
inline constexpr std::uint32_t kMaxLiteralsPerBlock = 4 * kMaxMatchesPerBlock;

// The v1 header is a fixed structure (with two bytes of tail padding); the v2 header starts with
// 32 fixed bytes followed by the packed frequency tables.
inline constexpr std::size_t kV1HeaderSize = 772;
inline constexpr std::size_t kV2FixedHeaderSize = 32;

// Extra bits and base values of the L, M and D symbols: symbol s stands for the values
// base[s] .. base[s] + 2^extra[s] - 1.
inline constexpr std::array<std::uint8_t, kLSymbols> kLExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                    0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
inline constexpr std::array<std::uint8_t, kMSymbols> kMExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                    0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
inline constexpr std::array<std::uint8_t, kDSymbols> kDExtraBits = {
    0,  0,  0,  0,  1,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  3,  4,  4,  4,  4,  5,  5,
    5,  5,  6,  6,  6,  6,  7,  7,  7,  7,  8,  8,  8,  8,  9,  9,  9,  9,  10, 10, 10, 10,
    11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15};

template <std::size_t N>
constexpr std::array<std::uint32_t, N> baseValues(const std::array<std::uint8_t, N>& extraBits) {
    std::array<std::uint32_t, N> base{};
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < N; ++i) {
        base[i] = next;
        next += std::uint32_t{1} << extraBits[i];
    }
    return base;
}
inline constexpr auto kLBase = baseValues(kLExtraBits);
inline constexpr auto kMBase = baseValues(kMExtraBits);
inline constexpr auto kDBase = baseValues(kDExtraBits);
static_assert(kLBase[kLSymbols - 1] + (1u << kLExtraBits[kLSymbols - 1]) - 1 == kMaxLValue);
static_assert(kMBase[kMSymbols - 1] + (1u << kMExtraBits[kMSymbols - 1]) - 1 == kMaxMValue);
static_assert(kDBase[kDSymbols - 1] + (1u << kDExtraBits[kDSymbols - 1]) - 1 == kMaxDValue);

// Little-endian loads, one machine load each.
inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap32(v);
    }
    return v;
}
inline std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap64(v);
    }
    return v;
}
inline void append32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}
inline void append64(std::string& out, std::uint64_t v) {
    append32(out, static_cast<std::uint32_t>(v));
    append32(out, static_cast<std::uint32_t>(v >> 32));
}
inline const std::uint8_t* bytesOf(std::string_view s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

[[noreturn]] inline void fail(const char* what) {
    throw LzfseError(what);
}

// The header of a compressed block, in the unpacked form of v1; v2 headers are unpacked into it.
struct BlockHeader {
    std::uint32_t nRawBytes = 0;
    std::uint32_t nPayloadBytes = 0; // v1 only; informational
    std::uint32_t nLiterals = 0;
    std::uint32_t nMatches = 0;
    std::uint32_t nLiteralPayloadBytes = 0;
    std::uint32_t nLmdPayloadBytes = 0;
    std::int32_t literalBits = 0; // 0 … -7: unused high bits in the last byte of the stream
    std::array<std::uint16_t, 4> literalState{};
    std::int32_t lmdBits = 0;
    std::uint16_t lState = 0;
    std::uint16_t mState = 0;
    std::uint16_t dState = 0;
    std::array<std::uint16_t, kLSymbols> lFreq{};
    std::array<std::uint16_t, kMSymbols> mFreq{};
    std::array<std::uint16_t, kDSymbols> dFreq{};
    std::array<std::uint16_t, kLiteralSymbols> literalFreq{};
};

// Reads a v1 header from `size` available bytes (the magic included).
BlockHeader parseV1Header(const std::uint8_t* p, std::size_t size);
// Reads a v2 header from `size` available bytes (the magic included); sets `headerSize` to the
// bytes it occupies.
BlockHeader parseV2Header(const std::uint8_t* p, std::size_t size, std::size_t& headerSize);
// Appends the v2 form of `header`, magic included.
void appendV2Header(std::string& out, const BlockHeader& header);

// Copies 16 bytes; the two ranges may overlap only when `to` is at least 16 bytes past `from`.
inline void copy16(std::uint8_t* to, const std::uint8_t* from) {
    std::memcpy(to, from, 16);
}

// The decoded size the block headers of a stream declare, summed for as long as the headers can
// be walked (saturating); a guess for sizing the output, never checked or trusted beyond that.
std::size_t declaredSize(const std::uint8_t* p, std::size_t size);

// Where decoded bytes go. Keeps the total under a cap and each block within the size its header
// declared. Memory is reserved up front for the size the caller expects (which must already be
// bounded), then grows geometrically; it is filled (with zeros, as a string must be) a step ahead
// of the decoding only, so the bytes touched grow with the bytes produced and the step is still in
// the cache when decoded bytes land on it. The buffer keeps kSlack scratch bytes past the data so
// copies can move whole 16-byte chunks.
//
// The compressed-block decoder writes straight into the buffer: it takes the window with
// cursor() and room(), writes at most room() bytes there (and scratch up to kSlack past them),
// and reports what it wrote with advance(). makeRoom() widens the window when a write would not
// fit.
class OutputBuffer {
public:
    static constexpr std::size_t kSlack = 64;
    // Bytes filled ahead of the decoding at a time.
    static constexpr std::size_t kFillStep = 128 * 1024;

    OutputBuffer(std::size_t cap, std::size_t expected) : m_cap(cap), m_expected(expected) {}

    [[nodiscard]] std::size_t size() const { return m_size; }

    // Starts a block that declares `rawBytes` decoded bytes.
    void beginBlock(std::size_t rawBytes) {
        if (rawBytes > m_cap - m_size) {
            fail("LZFSE stream decodes to more than the allowed size");
        }
        m_blockEnd = m_size + rawBytes;
        updateRoom();
    }
    [[nodiscard]] bool blockComplete() const { return m_size == m_blockEnd; }

    // The first decoded byte (of the whole stream) and the place for the next one.
    [[nodiscard]] std::uint8_t* begin() { return reinterpret_cast<std::uint8_t*>(m_data.data()); }
    [[nodiscard]] std::uint8_t* cursor() { return begin() + m_size; }
    // Bytes that may be written at the cursor: within the block and within the buffer.
    [[nodiscard]] std::size_t room() const { return m_room; }
    // Counts `n` bytes written at the cursor (n ≤ room()).
    void advance(std::size_t n) {
        m_size += n;
        m_room -= n;
    }
    // Makes room() at least `n`, or fails when the block does not have `n` bytes left.
    void makeRoom(std::size_t n) {
        if (n > m_room) {
            if (n > m_blockEnd - m_size) {
                fail("LZFSE block decodes to more bytes than it declares");
            }
            grow(m_size + n + kSlack);
            updateRoom();
        }
    }

    void appendLiterals(const std::uint8_t* src, std::size_t n) {
        if (n != 0) {
            std::memcpy(reserve(n), src, n);
        }
    }

    // Copies `length` bytes from `distance` bytes back; the regions may overlap.
    void copyMatch(std::size_t distance, std::size_t length) {
        if (distance == 0 || distance > m_size) {
            fail("LZFSE match distance out of range");
        }
        copyWithin(reserve(length), distance, length);
    }

    // Writes `length` bytes at `dst` from `distance` (≥ 1) bytes before it, as a byte-by-byte
    // copy would: a distance shorter than the length repeats the last `distance` bytes. Writes
    // up to kSlack - 1 bytes of scratch past the end.
    static void copyWithin(std::uint8_t* dst, std::size_t distance, std::size_t length) {
        const std::uint8_t* src = dst - distance;
        if (distance >= 16) {
            // Each chunk reads only bytes written before it.
            for (std::size_t i = 0; i < length; i += 16) {
                copy16(dst + i, src + i);
            }
        } else if (distance >= 8) {
            for (std::size_t i = 0; i < length; i += 8) {
                std::memcpy(dst + i, src + i, 8);
            }
        } else if (distance == 1) {
            std::memset(dst, *src, length);
        } else {
            // A short period: lay down its first copies byte by byte, then copy eight bytes at a
            // time from a whole number of periods back, at least eight bytes away.
            const std::size_t head = std::min<std::size_t>(length, 16);
            for (std::size_t i = 0; i < head; ++i) {
                dst[i] = src[i];
            }
            const std::size_t period = distance * ((8 + distance - 1) / distance);
            for (std::size_t i = head; i < length; i += 8) {
                std::memcpy(dst + i, dst + i - period, 8);
            }
        }
    }

    std::string take() {
        m_data.resize(m_size);
        return std::move(m_data);
    }

private:
    std::uint8_t* reserve(std::size_t n) {
        makeRoom(n);
        std::uint8_t* p = cursor();
        advance(n);
        return p;
    }
    void updateRoom() {
        const std::size_t buffered =
            m_data.size() >= m_size + kSlack ? m_data.size() - kSlack - m_size : 0;
        m_room = std::min(m_blockEnd - m_size, buffered);
    }
    void grow(std::size_t needed);

    std::string m_data;
    std::size_t m_size = 0;
    std::size_t m_cap;
    std::size_t m_expected;
    std::size_t m_blockEnd = 0;
    std::size_t m_room = 0; // the smaller of what the block has left and the buffer holds
};

// Reads an FSE bit stream backwards from the end of its payload. The stream's last byte holds
// `8 + extraBits` valid bits (extraBits in -7 … 0); bits come out most significant first.
// Reading past the payload's first byte is an error.
//
// The reader holds the eight payload bytes at m_word as one little-endian word, so the byte read
// first is its highest, and counts the word's high bits already taken. A refill moves the word
// back by the whole bytes taken; a payload shorter than a word is held as one word from the
// start, its missing low bytes never handed out.
class BackwardBitReader {
public:
    BackwardBitReader(const std::uint8_t* begin, std::size_t size, int extraBits)
        : m_begin(begin), m_word(begin), m_taken(-extraBits) {
        if (extraBits > 0 || extraBits < -7 || (size == 0 && extraBits != 0)) {
            fail("LZFSE bit stream is malformed");
        }
        if (size >= 8) {
            m_word = begin + size - 8;
            m_bits = load64(m_word);
        } else {
            for (std::size_t i = 0; i < size; ++i) {
                m_bits |= std::uint64_t{begin[i]} << (8 * (8 - size + i));
            }
            m_missing = static_cast<int>(8 * (8 - size));
        }
    }

    // Bits that take() may hand out after a refill.
    static constexpr int kBurstBits = 57;

    // Whether refill() may be used: the payload holds a whole word before the current one.
    [[nodiscard]] bool canRefill() const { return m_word - m_begin >= 8; }
    // Moves the word back by the bytes taken; at most seven bits of it stay taken.
    void refill() {
        m_word -= m_taken >> 3;
        m_taken &= 7;
        m_bits = load64(m_word);
    }
    // The next `n` bits (n ≤ 32), with no check: after a refill, up to kBurstBits in all.
    std::uint32_t take(int n) {
        return take(n, static_cast<std::uint32_t>((std::uint64_t{1} << n) - 1));
    }
    // The same, given `mask` = 2^n - 1 (decode tables keep it, which saves working it out).
    std::uint32_t take(int n, std::uint32_t mask) {
        m_taken += n;
        return static_cast<std::uint32_t>(std::rotl(m_bits, m_taken)) & mask;
    }

    // The next `n` bits (n ≤ 32), checked; usable anywhere in the stream.
    std::uint32_t read(int n) {
        const auto back = std::min(static_cast<std::ptrdiff_t>(m_taken >> 3), m_word - m_begin);
        if (back != 0) {
            m_word -= back;
            m_taken -= static_cast<int>(8 * back);
            m_bits = load64(m_word);
        }
        // Past the first word only the taken high bits limit a read; in it, so does the start.
        if (m_taken + n > 64 - m_missing) {
            fail("LZFSE bit stream ends early");
        }
        return take(n);
    }

private:
    const std::uint8_t* m_begin;
    const std::uint8_t* m_word;
    std::uint64_t m_bits = 0;
    int m_taken;
    int m_missing = 0; // low bits of the word that lie before a short payload
};

// Writes the bit stream that BackwardBitReader reads: the encoder emits values in the reverse of
// the order they will be read, each above the previous ones.
class ForwardBitWriter {
public:
    // `expectedBytes` sizes the buffer up front; it grows as needed either way.
    explicit ForwardBitWriter(std::size_t expectedBytes = 0) : m_buffer(expectedBytes + 8) {}

    // Writes the low `n` bits of `value` (n ≤ 32; higher bits must be zero).
    void write(std::uint32_t value, int n) {
        m_accum |= std::uint64_t{value} << m_bits;
        m_bits += n;
        // Every whole byte goes out at once with one eight-byte store; fewer than eight bits stay
        // behind, so the next value always fits.
        if (m_size + 8 > m_buffer.size()) {
            m_buffer.resize(2 * m_buffer.size());
        }
        std::uint64_t word = m_accum;
        if constexpr (std::endian::native == std::endian::big) {
            word = __builtin_bswap64(word);
        }
        std::memcpy(m_buffer.data() + m_size, &word, sizeof word);
        m_size += static_cast<std::size_t>(m_bits >> 3);
        m_accum >>= m_bits & ~7;
        m_bits &= 7;
    }

    // Flushes the last partial byte and returns the bit count for the header (0 … -7): how many
    // high bits of the last byte are unused.
    int finish() {
        int extraBits = 0;
        if (m_bits > 0) {
            m_buffer[m_size++] = static_cast<std::uint8_t>(m_accum & 0xff);
            extraBits = m_bits - 8;
            m_accum = 0;
            m_bits = 0;
        }
        return extraBits;
    }
    [[nodiscard]] std::string_view bytes() const {
        return {reinterpret_cast<const char*>(m_buffer.data()), m_size};
    }

private:
    std::vector<std::uint8_t> m_buffer; // eight bytes of room past m_size at every write
    std::size_t m_size = 0;
    std::uint64_t m_accum = 0;
    int m_bits = 0;
};

} // namespace tallyfern::lzfse::detail
