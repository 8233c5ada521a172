#include "Platform/Lzfse.h"
#include "Platform/LzfseDetail.h"
#include "Platform/LzfseDetailFse.h"
#include "Platform/Lzvn.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace tallyfern::lzfse {
namespace detail {
namespace {

void checkHeader(const BlockHeader& h) {
    if (h.literalBits < -7 || h.literalBits > 0 || h.lmdBits < -7 || h.lmdBits > 0) {
        fail("LZFSE block header has bad bit counts");
    }
    // Literals are decoded in groups of four, so up to three may be padding.
    if (h.nLiterals > kMaxLiteralsPerBlock || h.nLiterals > std::uint64_t{h.nRawBytes} + 3) {
        fail("LZFSE block header has too many literals");
    }
    if (h.nMatches > kMaxMatchesPerBlock) {
        fail("LZFSE block header has too many matches");
    }
    for (const std::uint16_t s : h.literalState) {
        if (s >= kLiteralStates) {
            fail("LZFSE block header has a bad literal state");
        }
    }
    if (h.lState >= kLStates || h.mState >= kMStates || h.dState >= kDStates) {
        fail("LZFSE block header has a bad match state");
    }
}

// A literal state has at most ten bits (1,024 states), so four literals fit one refill.
static_assert(4 * 10 <= BackwardBitReader::kBurstBits);

// Decodes the block's literals into `out`, which has room for kMaxLiteralsPerBlock.
void decodeLiterals(const BlockHeader& h, const std::uint8_t* payload, std::uint8_t* out) {
    if (h.nLiterals == 0) {
        return;
    }
    std::array<FseSymbolEntry, kLiteralStates> table;
    buildSymbolDecodeTable(h.literalFreq.data(), kLiteralSymbols, kLiteralStates, table.data());
    BackwardBitReader in(payload, h.nLiteralPayloadBytes, h.literalBits);
    std::uint32_t s0 = h.literalState[0];
    std::uint32_t s1 = h.literalState[1];
    std::uint32_t s2 = h.literalState[2];
    std::uint32_t s3 = h.literalState[3];
    // The four interleaved states each take one literal of every group of four; a group is read
    // from one refill, except near the start of the stream.
    const auto step = [&](std::uint32_t& state, std::uint8_t* to, auto read) {
        const FseSymbolEntry& e = table[state];
        *to = e.symbol;
        state = e.delta + read(e);
    };
    const auto unchecked = [&in](const FseSymbolEntry& e) { return in.take(e.bits, e.mask); };
    const auto checked = [&in](const FseSymbolEntry& e) { return in.read(e.bits); };
    std::uint32_t i = 0;
    for (; i + 4 <= h.nLiterals; i += 4) {
        if (in.canRefill()) [[likely]] {
            in.refill();
            step(s0, out + i, unchecked);
            step(s1, out + i + 1, unchecked);
            step(s2, out + i + 2, unchecked);
            step(s3, out + i + 3, unchecked);
        } else {
            step(s0, out + i, checked);
            step(s1, out + i + 1, checked);
            step(s2, out + i + 2, checked);
            step(s3, out + i + 3, checked);
        }
    }
    std::uint32_t* rest[3] = {&s0, &s1, &s2};
    for (std::uint32_t k = 0; i < h.nLiterals; ++i, ++k) {
        step(*rest[k], out + i, checked);
    }
}

// One L, M or D value: the state bits and the value's extra bits are read as one field.
template <bool kChecked>
inline std::uint32_t decodeValue(std::uint32_t& state, const FseValueEntry* table,
                                 BackwardBitReader& in) {
    const FseValueEntry& e = table[state];
    const std::uint32_t bits = kChecked ? in.read(e.totalBits) : in.take(e.totalBits, e.totalMask);
    state = e.delta + (bits >> e.extraBits);
    return e.base + (bits & e.extraMask);
}

// The most bits one L, M, D triple takes: state bits of 64, 64 and 256 states and the largest
// extra bits of each alphabet.
constexpr int kMaxTripleBits = 6 + 8 + 6 + 11 + 8 + 15;
static_assert(kMaxTripleBits <= BackwardBitReader::kBurstBits);

// Literals and matches are copied in chunks of 16 bytes: literal runs two chunks at a time, and
// matches four, whatever their length, since almost every run is shorter and a loop that stops at
// the length would mispredict its exit on most of them. Matches whose distance is below a chunk
// take the path for overlapping copies.
constexpr std::size_t kChunk = 16;
constexpr std::size_t kLiteralChunks = 2;
constexpr std::size_t kMatchChunks = 4;
static_assert(kMatchChunks * kChunk <= OutputBuffer::kSlack);

// Decodes the L, M, D triples and writes their literals and matches. `literals` holds the block's
// literals and can be read kSlack bytes past them.
void decodeSequences(const BlockHeader& h, const std::uint8_t* payload,
                     const std::uint8_t* literals, OutputBuffer& out) {
    if (h.nMatches == 0) {
        return;
    }
    std::array<FseValueEntry, kLStates> lTable;
    std::array<FseValueEntry, kMStates> mTable;
    std::array<FseValueEntry, kDStates> dTable;
    buildValueDecodeTable(h.lFreq.data(), kLSymbols, kLStates, kLExtraBits.data(), kLBase.data(),
                          lTable.data());
    buildValueDecodeTable(h.mFreq.data(), kMSymbols, kMStates, kMExtraBits.data(), kMBase.data(),
                          mTable.data());
    buildValueDecodeTable(h.dFreq.data(), kDSymbols, kDStates, kDExtraBits.data(), kDBase.data(),
                          dTable.data());
    BackwardBitReader in(payload, h.nLmdPayloadBytes, h.lmdBits);
    std::uint32_t lState = h.lState;
    std::uint32_t mState = h.mState;
    std::uint32_t dState = h.dState;
    const std::uint8_t* lit = literals;
    const std::uint8_t* const litEnd = literals + h.nLiterals;
    // The output window, in locals so the copies below cannot make the compiler reload it.
    std::uint8_t* base = out.begin();
    std::uint8_t* dst = out.cursor();
    std::uint8_t* limit = dst + out.room();
    std::size_t distance = 0; // a D of zero repeats the previous distance
    for (std::uint32_t i = 0; i < h.nMatches; ++i) {
        std::uint32_t l, m, d;
        // A whole triple from one refill, except near the start of the stream.
        if (in.canRefill()) [[likely]] {
            in.refill();
            l = decodeValue<false>(lState, lTable.data(), in);
            m = decodeValue<false>(mState, mTable.data(), in);
            d = decodeValue<false>(dState, dTable.data(), in);
        } else {
            l = decodeValue<true>(lState, lTable.data(), in);
            m = decodeValue<true>(mState, mTable.data(), in);
            d = decodeValue<true>(dState, dTable.data(), in);
        }
        distance = d != 0 ? d : distance;
        // Each test below is one well-predicted branch: the literals the triple takes, the room
        // for its bytes (the window widens when the block still has them), and, before a match
        // is copied, its distance against the bytes written so far.
        if (l > static_cast<std::size_t>(litEnd - lit)) [[unlikely]] {
            fail("LZFSE block uses more literals than it holds");
        }
        if (std::size_t{l} + m > static_cast<std::size_t>(limit - dst)) [[unlikely]] {
            out.advance(static_cast<std::size_t>(dst - out.cursor()));
            out.makeRoom(std::size_t{l} + m);
            base = out.begin();
            dst = out.cursor();
            limit = dst + out.room();
        }
        // Literals in whole chunks: the source is padded, and what lands past them is scratch
        // that the match overwrites.
        for (std::size_t k = 0; k < kLiteralChunks * kChunk; k += kChunk) {
            copy16(dst + k, lit + k);
        }
        for (std::size_t k = kLiteralChunks * kChunk; k < l; k += kChunk) {
            copy16(dst + k, lit + k);
        }
        dst += l;
        lit += l;
        if (m != 0) [[likely]] {
            // Zero (no distance yet) wraps around and fails too.
            if (distance - 1 >= static_cast<std::size_t>(dst - base)) [[unlikely]] {
                fail("LZFSE match distance out of range");
            }
            if (distance >= kChunk) [[likely]] {
                const std::uint8_t* src = dst - distance;
                for (std::size_t k = 0; k < kMatchChunks * kChunk; k += kChunk) {
                    copy16(dst + k, src + k);
                }
                // Longer matches go on in steps of the same four chunks.
                for (std::size_t k = kMatchChunks * kChunk; k < m; k += kMatchChunks * kChunk) {
                    for (std::size_t j = k; j < k + kMatchChunks * kChunk; j += kChunk) {
                        copy16(dst + j, src + j);
                    }
                }
            } else {
                OutputBuffer::copyWithin(dst, distance, m);
            }
            dst += m;
        }
    }
    out.advance(static_cast<std::size_t>(dst - out.cursor()));
}

void decodeCompressedBlock(const BlockHeader& h, const std::uint8_t* payload, std::size_t available,
                           std::uint8_t* literals, OutputBuffer& out) {
    checkHeader(h);
    if (std::uint64_t{h.nLiteralPayloadBytes} + h.nLmdPayloadBytes > available) {
        fail("LZFSE block payload is truncated");
    }
    out.beginBlock(h.nRawBytes);
    decodeLiterals(h, payload, literals);
    decodeSequences(h, payload + h.nLiteralPayloadBytes, literals, out);
    if (!out.blockComplete()) {
        fail("LZFSE block decodes to fewer bytes than it declares");
    }
}

// Real data seldom expands more than this; a stream whose headers declare more gets its output
// reserved for this much, and grows from there as it decodes.
constexpr std::size_t kTrustedExpansion = 256;

// The output to reserve up front: what the headers declare, within the cap and the trusted ratio.
std::size_t expectedSize(std::string_view stream, std::size_t cap) {
    const std::size_t size = std::max<std::size_t>(stream.size(), 64);
    const std::size_t trusted = size > std::numeric_limits<std::size_t>::max() / kTrustedExpansion
                                    ? std::numeric_limits<std::size_t>::max()
                                    : size * kTrustedExpansion;
    return std::min({declaredSize(bytesOf(stream), stream.size()), trusted, cap});
}

class StreamDecoder {
public:
    StreamDecoder(std::string_view stream, std::size_t cap)
        : m_p(bytesOf(stream)), m_end(m_p + stream.size()), m_out(cap, expectedSize(stream, cap)) {}

    std::string run() {
        for (;;) {
            const std::uint32_t magic = load32(take(4));
            switch (magic) {
            case kEndOfStreamMagic:
                if (m_p != m_end) {
                    fail("LZFSE stream has data after its end marker");
                }
                return m_out.take();
            case kRawBlockMagic:
                rawBlock();
                break;
            case kLzvnBlockMagic:
                lzvnBlock();
                break;
            case kCompressedV1Magic:
                v1Block();
                break;
            case kCompressedV2Magic:
                v2Block();
                break;
            default:
                fail("LZFSE stream has an unknown block");
            }
        }
    }

private:
    // The next `n` bytes of the stream.
    const std::uint8_t* take(std::size_t n) {
        if (static_cast<std::size_t>(m_end - m_p) < n) {
            fail("LZFSE stream is truncated");
        }
        const std::uint8_t* p = m_p;
        m_p += n;
        return p;
    }
    [[nodiscard]] std::size_t remaining() const { return static_cast<std::size_t>(m_end - m_p); }

    void rawBlock() {
        const std::uint32_t n = load32(take(4));
        if (n > remaining()) {
            fail("LZFSE stream is truncated");
        }
        m_out.beginBlock(n);
        m_out.appendLiterals(take(n), n);
    }

    void lzvnBlock() {
        const std::uint8_t* fields = take(8);
        const std::uint32_t rawBytes = load32(fields);
        const std::uint32_t payloadBytes = load32(fields + 4);
        const std::uint8_t* payload = take(payloadBytes);
        m_out.beginBlock(rawBytes);
        decodeLzvn(payload, payloadBytes, m_out);
        if (!m_out.blockComplete()) {
            fail("LZVN block decodes to fewer bytes than it declares");
        }
    }

    void v1Block() {
        const std::uint8_t* start = m_p - 4;
        const BlockHeader h = parseV1Header(start, remaining() + 4);
        take(kV1HeaderSize - 4);
        compressedPayload(h);
    }

    void v2Block() {
        const std::uint8_t* start = m_p - 4;
        std::size_t headerSize = 0;
        const BlockHeader h = parseV2Header(start, remaining() + 4, headerSize);
        take(headerSize - 4);
        compressedPayload(h);
    }

    void compressedPayload(const BlockHeader& h) {
        if (!m_literals) {
            // Read up to kSlack bytes past a block's literals, so zeroed once.
            m_literals =
                std::make_unique<std::uint8_t[]>(kMaxLiteralsPerBlock + OutputBuffer::kSlack);
        }
        decodeCompressedBlock(h, m_p, remaining(), m_literals.get(), m_out);
        take(std::size_t{h.nLiteralPayloadBytes} + h.nLmdPayloadBytes);
    }

    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    OutputBuffer m_out;
    std::unique_ptr<std::uint8_t[]> m_literals; // one compressed block's literals
};

} // namespace
} // namespace detail

std::string decompress(std::string_view stream, std::size_t maxOutput) {
    return decompress(stream, DecodeLimits{maxOutput, kDefaultMaxExpansion});
}

std::string decompress(std::string_view stream, const DecodeLimits& limits) {
    const std::size_t ratioCap =
        limits.maxExpansion != 0 &&
                stream.size() > std::numeric_limits<std::size_t>::max() / limits.maxExpansion
            ? std::numeric_limits<std::size_t>::max()
            : stream.size() * limits.maxExpansion;
    return detail::StreamDecoder(stream, std::min(limits.maxOutput, ratioCap)).run();
}

} // namespace tallyfern::lzfse
