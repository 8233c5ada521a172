#include "Platform/Lzfse.h"
#include "Platform/LzfseDetail.h"
#include "Platform/LzfseDetailFse.h"
#include "Platform/LzfseDetailMatch.h"
#include "Platform/Lzvn.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace tallyfern::lzfse {
namespace detail {
namespace {

// Input below this size is coded with LZVN, whose blocks have no tables to pay for.
constexpr std::size_t kLzvnThreshold = 4096;
// Each segment of input gets its own match finder, whose positions are 32-bit.
constexpr std::size_t kSegmentSize = std::size_t{1} << 30;

constexpr MatchParams kLzfseMatchParams{4, kMaxDValue, 7};

constexpr std::size_t kRawBlockHeaderSize = 8;
constexpr std::size_t kLzvnBlockHeaderSize = 12;

// The symbol of every value up to the largest, looked up rather than searched for: a block codes
// thousands of values.
template <std::size_t N, std::uint32_t MaxValue> struct SymbolTable {
    explicit SymbolTable(const std::array<std::uint32_t, N>& base) {
        std::uint32_t s = 0;
        for (std::uint32_t v = 0; v <= MaxValue; ++v) {
            while (s + 1 < N && base[s + 1] <= v) {
                ++s;
            }
            symbols[v] = static_cast<std::uint8_t>(s);
        }
    }
    std::array<std::uint8_t, MaxValue + 1> symbols{};
};

const SymbolTable<kLSymbols, kMaxLValue>& lSymbols() {
    static const SymbolTable<kLSymbols, kMaxLValue> table(kLBase);
    return table;
}
const SymbolTable<kMSymbols, kMaxMValue>& mSymbols() {
    static const SymbolTable<kMSymbols, kMaxMValue> table(kMBase);
    return table;
}

void appendRawBlock(std::string& out, const std::uint8_t* data, std::size_t size) {
    append32(out, kRawBlockMagic);
    append32(out, static_cast<std::uint32_t>(size));
    out.append(reinterpret_cast<const char*>(data), size);
}

// A bit stream's bytes, with zeros in front up to eight bytes: decoders start by loading a whole
// word from the end of the payload. The zeros lie below the first bit written and are never read.
std::size_t paddedSize(const ForwardBitWriter& writer) {
    return std::max<std::size_t>(writer.bytes().size(), 8);
}
void appendPadded(std::string& out, const ForwardBitWriter& writer) {
    out.append(paddedSize(writer) - writer.bytes().size(), '\0');
    out += writer.bytes();
}

// One L/M/D triple as it goes into the block.
struct Piece {
    std::uint32_t l;
    std::uint32_t m;
    std::uint32_t d; // 0 for a piece of literals only
};

// A value split into its symbol and extra bits.
struct CodedValue {
    std::uint32_t symbol;
    std::uint32_t extra;
    int extraBits;
};

template <std::size_t N, std::uint32_t MaxValue>
CodedValue code(std::uint32_t value, const SymbolTable<N, MaxValue>& table,
                const std::array<std::uint32_t, N>& base,
                const std::array<std::uint8_t, N>& extraBits) {
    const std::uint32_t s = table.symbols[value];
    return {s, value - base[s], extraBits[s]};
}

// The D symbols come in fours, the g-th four carrying g extra bits (from the second four on) and
// starting at 4 * 2^g - 4, so the symbol follows from the value's bit width.
CodedValue codeDistance(std::uint32_t value) {
    std::uint32_t s = value;
    if (value >= 4) {
        const int g = std::bit_width(value + 4) - 3;
        s = 4 * static_cast<std::uint32_t>(g) + ((value + 4) >> g) - 4;
    }
    return {s, value - kDBase[s], kDExtraBits[s]};
}

struct CodedPiece {
    CodedValue l;
    CodedValue m;
    CodedValue d;
};

class CompressedBlockEncoder {
public:
    CompressedBlockEncoder(const std::vector<Piece>& pieces, std::vector<std::uint8_t> literals,
                           std::uint32_t rawBytes) {
        m_header.nRawBytes = rawBytes;
        // The decoder reads literals four at a time.
        while (literals.size() % 4 != 0) {
            literals.push_back(literals.back());
        }
        m_header.nLiterals = static_cast<std::uint32_t>(literals.size());
        m_header.nMatches = static_cast<std::uint32_t>(pieces.size());
        encodeLiterals(literals);
        encodeSequences(codePieces(pieces));
    }

    void appendTo(std::string& out) const {
        appendV2Header(out, m_header);
        appendPadded(out, m_literals);
        appendPadded(out, m_lmd);
    }

private:
    void encodeLiterals(const std::vector<std::uint8_t>& literals) {
        std::array<std::uint32_t, kLiteralSymbols> counts{};
        for (const std::uint8_t c : literals) {
            ++counts[c];
        }
        normalizeCounts(counts.data(), kLiteralSymbols, kLiteralStates,
                        m_header.literalFreq.data());
        ForwardBitWriter writer(literals.size());
        std::array<std::uint32_t, 4> state{};
        if (!literals.empty()) {
            const FseEncoder encoder(m_header.literalFreq.data(), kLiteralSymbols, kLiteralStates);
            for (std::size_t i = literals.size(); i-- > 0;) {
                encoder.encode(literals[i], state[i & 3], writer);
            }
        }
        m_header.literalBits = writer.finish();
        for (std::size_t i = 0; i < 4; ++i) {
            m_header.literalState[i] = static_cast<std::uint16_t>(state[i]);
        }
        m_header.nLiteralPayloadBytes = static_cast<std::uint32_t>(paddedSize(writer));
        m_literals = std::move(writer);
    }

    static std::vector<CodedPiece> codePieces(const std::vector<Piece>& pieces) {
        std::vector<CodedPiece> coded;
        coded.reserve(pieces.size());
        const auto& lTable = lSymbols();
        const auto& mTable = mSymbols();
        std::uint32_t previous = 0;
        for (const Piece& p : pieces) {
            // D = 0 repeats the previous distance. A literals-only piece still passes a distance
            // the decoder may check, so it repeats one or names 1.
            std::uint32_t d = 0;
            if (p.m == 0) {
                d = previous != 0 ? 0 : 1;
                previous = previous != 0 ? previous : 1;
            } else if (p.d != previous) {
                d = p.d;
                previous = p.d;
            }
            coded.push_back({code(p.l, lTable, kLBase, kLExtraBits),
                             code(p.m, mTable, kMBase, kMExtraBits), codeDistance(d)});
        }
        return coded;
    }

    // A value's extra bits and its state bits go out in one write of at most 32 bits.
    static_assert(kDExtraBits[kDSymbols - 1] + std::bit_width(unsigned{kDStates}) <= 32);
    static_assert(kMExtraBits[kMSymbols - 1] + std::bit_width(unsigned{kMStates}) <= 32);
    static_assert(kLExtraBits[kLSymbols - 1] + std::bit_width(unsigned{kLStates}) <= 32);

    void encodeSequences(const std::vector<CodedPiece>& coded) {
        std::array<std::uint32_t, kLSymbols> lCounts{};
        std::array<std::uint32_t, kMSymbols> mCounts{};
        std::array<std::uint32_t, kDSymbols> dCounts{};
        for (const CodedPiece& c : coded) {
            ++lCounts[c.l.symbol];
            ++mCounts[c.m.symbol];
            ++dCounts[c.d.symbol];
        }
        normalizeCounts(lCounts.data(), kLSymbols, kLStates, m_header.lFreq.data());
        normalizeCounts(mCounts.data(), kMSymbols, kMStates, m_header.mFreq.data());
        normalizeCounts(dCounts.data(), kDSymbols, kDStates, m_header.dFreq.data());
        const FseEncoder lEncoder(m_header.lFreq.data(), kLSymbols, kLStates);
        const FseEncoder mEncoder(m_header.mFreq.data(), kMSymbols, kMStates);
        const FseEncoder dEncoder(m_header.dFreq.data(), kDSymbols, kDStates);
        // The decoder reads each triple as L, M, D, every value as state bits then extra bits;
        // written backwards, that is D first and the extra bits below the state bits.
        ForwardBitWriter writer(4 * coded.size());
        std::uint32_t lState = 0;
        std::uint32_t mState = 0;
        std::uint32_t dState = 0;
        for (std::size_t i = coded.size(); i-- > 0;) {
            const CodedPiece& c = coded[i];
            dEncoder.encodeAbove(c.d.symbol, dState, c.d.extra, c.d.extraBits, writer);
            mEncoder.encodeAbove(c.m.symbol, mState, c.m.extra, c.m.extraBits, writer);
            lEncoder.encodeAbove(c.l.symbol, lState, c.l.extra, c.l.extraBits, writer);
        }
        m_header.lmdBits = writer.finish();
        m_header.lState = static_cast<std::uint16_t>(lState);
        m_header.mState = static_cast<std::uint16_t>(mState);
        m_header.dState = static_cast<std::uint16_t>(dState);
        m_header.nLmdPayloadBytes = static_cast<std::uint32_t>(paddedSize(writer));
        m_lmd = std::move(writer);
    }

    BlockHeader m_header;
    ForwardBitWriter m_literals;
    ForwardBitWriter m_lmd;
};

// Collects parsed sequences into compressed blocks of at most kMaxMatchesPerBlock triples and
// kMaxLiteralsPerBlock literals; a block that does not shrink is stored raw instead.
class BlockWriter {
public:
    BlockWriter(std::string& out, std::string_view data) : m_out(out), m_data(bytesOf(data)) {}

    void add(const Sequence& s) {
        std::uint32_t literals = s.literals;
        while (literals > kMaxLValue) {
            addPiece({kMaxLValue, 0, 0});
            literals -= kMaxLValue;
        }
        std::uint32_t length = s.length;
        std::uint32_t part = std::min(length, kMaxMValue);
        addPiece({literals, part, s.distance});
        for (length -= part; length > 0; length -= part) {
            part = std::min(length, kMaxMValue);
            addPiece({0, part, s.distance});
        }
    }

    void finish() { flush(); }

private:
    void addPiece(const Piece& p) {
        if (m_pieces.size() == kMaxMatchesPerBlock ||
            m_literals.size() + p.l > kMaxLiteralsPerBlock) {
            flush();
        }
        m_literals.insert(m_literals.end(), m_data + m_pos, m_data + m_pos + p.l);
        m_pos += std::size_t{p.l} + p.m;
        m_pieces.push_back(p);
    }

    void flush() {
        if (m_pieces.empty()) {
            return;
        }
        const std::size_t rawBytes = m_pos - m_blockStart;
        const std::size_t blockStart = m_out.size();
        CompressedBlockEncoder(m_pieces, std::move(m_literals),
                               static_cast<std::uint32_t>(rawBytes))
            .appendTo(m_out);
        if (m_out.size() - blockStart >= rawBytes + kRawBlockHeaderSize) {
            m_out.resize(blockStart);
            appendRawBlock(m_out, m_data + m_blockStart, rawBytes);
        }
        m_pieces.clear();
        m_literals.clear();
        m_blockStart = m_pos;
    }

    std::string& m_out;
    const std::uint8_t* m_data;
    std::size_t m_pos = 0;
    std::size_t m_blockStart = 0;
    std::vector<Piece> m_pieces;
    std::vector<std::uint8_t> m_literals;
};

void appendSmall(std::string& out, std::string_view data) {
    if (data.empty()) {
        return;
    }
    const std::string payload = encodeLzvn(data);
    if (payload.size() + kLzvnBlockHeaderSize >= data.size() + kRawBlockHeaderSize) {
        appendRawBlock(out, bytesOf(data), data.size());
        return;
    }
    append32(out, kLzvnBlockMagic);
    append32(out, static_cast<std::uint32_t>(data.size()));
    append32(out, static_cast<std::uint32_t>(payload.size()));
    out += payload;
}

} // namespace
} // namespace detail

std::string compress(std::string_view data) {
    using namespace detail;
    std::string out;
    if (data.size() < kLzvnThreshold) {
        appendSmall(out, data);
    } else {
        for (std::size_t start = 0; start < data.size(); start += kSegmentSize) {
            const std::string_view segment = data.substr(start, kSegmentSize);
            BlockWriter writer(out, segment);
            parse(segment, kLzfseMatchParams, [&](const Sequence& s) { writer.add(s); });
            writer.finish();
        }
    }
    append32(out, kEndOfStreamMagic);
    return out;
}

} // namespace tallyfern::lzfse
