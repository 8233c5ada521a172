#include "Platform/Lzfse.h"
#include "Platform/LzfseDetail.h"
#include "Platform/LzfseDetailFse.h"
#include "Platform/Lzvn.h"

#include <algorithm>
#include <limits>
#include <vector>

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

// The block's literals, followed by OutputBuffer::kSlack bytes of padding.
std::vector<std::uint8_t> decodeLiterals(const BlockHeader& h, const std::uint8_t* payload) {
    std::vector<std::uint8_t> literals(h.nLiterals + OutputBuffer::kSlack);
    if (h.nLiterals == 0) {
        return literals;
    }
    std::array<FseSymbolEntry, kLiteralStates> table;
    buildSymbolDecodeTable(h.literalFreq.data(), kLiteralSymbols, kLiteralStates, table.data());
    BackwardBitReader in(payload, h.nLiteralPayloadBytes, h.literalBits);
    std::uint32_t s0 = h.literalState[0];
    std::uint32_t s1 = h.literalState[1];
    std::uint32_t s2 = h.literalState[2];
    std::uint32_t s3 = h.literalState[3];
    std::uint8_t* out = literals.data();
    // The four interleaved states each take one literal of every group of four; a group is read
    // from one refill, except near the start of the stream.
    const auto step = [&](std::uint32_t& state, std::uint8_t* to, auto read) {
        const FseSymbolEntry e = table[state];
        *to = e.symbol;
        state = e.delta + read(e.bits);
    };
    const auto unchecked = [&in](int bits) { return in.readUnchecked(bits); };
    const auto checked = [&in](int bits) { return in.read(bits); };
    std::uint32_t i = 0;
    for (; i + 4 <= h.nLiterals; i += 4) {
        if (in.refillForBurst()) [[likely]] {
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
    return literals;
}

// One L, M or D value: the state bits and the value's extra bits are read as one field.
template <bool kChecked>
inline std::uint32_t decodeValue(std::uint32_t& state, const FseValueEntry* table,
                                 BackwardBitReader& in) {
    const FseValueEntry e = table[state];
    const int n = e.stateBits + e.extraBits;
    const std::uint32_t bits = kChecked ? in.read(n) : in.readUnchecked(n);
    state = e.delta + (bits >> e.extraBits);
    return e.base + (bits & ((1u << e.extraBits) - 1));
}

// The most bits one L, M, D triple takes: state bits of 64, 64 and 256 states and the largest
// extra bits of each alphabet.
constexpr int kMaxTripleBits = 6 + 8 + 6 + 11 + 8 + 15;
static_assert(kMaxTripleBits <= BackwardBitReader::kBurstBits);

void decodeSequences(const BlockHeader& h, const std::uint8_t* payload,
                     const std::vector<std::uint8_t>& literals, OutputBuffer& out) {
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
    std::size_t literalPos = 0;
    std::size_t distance = 0; // a D of zero repeats the previous distance
    for (std::uint32_t i = 0; i < h.nMatches; ++i) {
        std::uint32_t l, m, d;
        // A whole triple from one refill, except near the start of the stream.
        if (in.refillForBurst()) [[likely]] {
            l = decodeValue<false>(lState, lTable.data(), in);
            m = decodeValue<false>(mState, mTable.data(), in);
            d = decodeValue<false>(dState, dTable.data(), in);
        } else {
            l = decodeValue<true>(lState, lTable.data(), in);
            m = decodeValue<true>(mState, mTable.data(), in);
            d = decodeValue<true>(dState, dTable.data(), in);
        }
        if (d != 0) {
            distance = d;
        }
        if (l > h.nLiterals - literalPos) {
            fail("LZFSE block uses more literals than it holds");
        }
        out.appendPaddedLiterals(literals.data() + literalPos, l);
        literalPos += l;
        if (m != 0) {
            out.copyMatch(distance, m);
        }
    }
}

void decodeCompressedBlock(const BlockHeader& h, const std::uint8_t* payload, std::size_t available,
                           OutputBuffer& out) {
    checkHeader(h);
    if (std::uint64_t{h.nLiteralPayloadBytes} + h.nLmdPayloadBytes > available) {
        fail("LZFSE block payload is truncated");
    }
    out.beginBlock(h.nRawBytes);
    const std::vector<std::uint8_t> literals = decodeLiterals(h, payload);
    decodeSequences(h, payload + h.nLiteralPayloadBytes, literals, out);
    if (!out.blockComplete()) {
        fail("LZFSE block decodes to fewer bytes than it declares");
    }
}

class StreamDecoder {
public:
    // Real data rarely expands more than four times, so the output starts at that size (bounded
    // by the cap, never by what a header claims).
    StreamDecoder(std::string_view stream, std::size_t cap)
        : m_p(bytesOf(stream)), m_end(m_p + stream.size()),
          m_out(cap, std::max<std::size_t>(4096, std::min(cap / 4, stream.size()) * 4)) {}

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
        decodeCompressedBlock(h, m_p, remaining(), m_out);
        take(std::size_t{h.nLiteralPayloadBytes} + h.nLmdPayloadBytes);
    }

    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    OutputBuffer m_out;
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
