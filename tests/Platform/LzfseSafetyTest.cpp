/*
 * Checks that the LZFSE decoder answers damaged, oversized or contradictory input with LzfseError,
 * and that valid hand-built streams still decode. Small helpers assemble blocks from bytes and
 * take the declared size separately from the data, so a test can make the two disagree. Other
 * streams come from fixture files or from compress, and are then cut short, bit-flipped or,
 * through editV2Block, given a header that contradicts the payload. An exception of another type
 * fails these tests too, so the error type is part of what they pin down.
 */
#include "Platform/Lzfse.h"
#include "Platform/LzfseDetail.h"
#include "Platform/LzfseTestData.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace tallyfern {
namespace {

using lzfse::compress;
using lzfse::DecodeLimits;
using lzfse::decompress;
using lzfse::LzfseError;
using namespace lzfse::detail;
using namespace test::lzfse;

// Well above the decoded size of the intact streams used with it, so the cap does not get in their
// way.
constexpr std::size_t kLimit = 64 * 1024 * 1024;
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

std::string le32(std::uint32_t v) {
    std::string out;
    append32(out, v);
    return out;
}
// Takes ints because values such as 0xe3 do not fit a signed char, and a braced list of chars
// would reject them as narrowing.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}
// Appends whole units until the size is reached, then cuts the excess: 307 bytes of "abc" grow to
// 309 and are cut back, ending in "a". The unit must not be empty, or the loop would not end.
std::string repeated(std::string_view unit, std::size_t size) {
    std::string out;
    while (out.size() < size) {
        out += unit;
    }
    out.resize(size);
    return out;
}
const std::string kEnd = "bvx$";
// The end opcode takes eight bytes, 0x06 and seven zeros; a payload that stops without it is an
// error, as a case further down checks.
const std::string kLzvnEnd = bytes({0x06, 0, 0, 0, 0, 0, 0, 0});

// The declared size is written as given and not derived from the data, so rawBlock(10, "abc")
// makes a block that promises seven bytes more than it has.
std::string rawBlock(std::uint32_t declared, std::string_view data) {
    return "bvx-" + le32(declared) + std::string(data);
}
// Only the decoded size can be made to lie here, since the payload size is measured. A case that
// needs a wrong payload size spells out the header itself.
std::string lzvnBlock(std::uint32_t declared, const std::string& payload) {
    return "bvxn" + le32(declared) + le32(static_cast<std::uint32_t>(payload.size())) + payload;
}

// Small streams of every block kind.
std::vector<std::pair<std::string, std::string>> smallStreams() {
    std::vector<std::pair<std::string, std::string>> streams;
    for (const char* name : {"tiny.txt.lzfse", "short-text.txt.lzfse", "repeat-4k.txt.lzfse"}) {
        streams.emplace_back(name, test::readFile(testDataDir() / name));
    }
    // The encoder picks the block kind by input size: 4200 bytes is above the 4096 at which v2
    // blocks begin, while the 1500 bytes of the LZVN stream below stay under it.
    streams.emplace_back("our v2 stream", compress(snapshotLikeText(4200, 20)));
    streams.emplace_back("our v2 stream of zeros and text",
                         compress(std::string(20000, '\0') + snapshotLikeText(1000, 23)));
    streams.emplace_back("our LZVN stream", compress(snapshotLikeText(1500, 21)));
    return streams;
}

TEST(LzfseSafety, EveryTruncationIsAnError) {
    auto streams = smallStreams();
    streams.emplace_back("zeros", test::readFile(testDataDir() / "zeros-1m.bin.lzfse"));
    for (const auto& [name, stream] : streams) {
        SCOPED_TRACE(name);
        // Starts with the empty stream and stops one byte short of the whole. The last four cuts
        // leave the blocks complete and damage only the end marker, so decoding all the data is
        // not enough to succeed.
        for (std::size_t cut = 0; cut < stream.size(); ++cut) {
            EXPECT_THROW((void)decompress(std::string_view(stream).substr(0, cut), kLimit),
                         LzfseError)
                << "cut at " << cut;
        }
    }
}

TEST(LzfseSafety, FlippedBitsGiveAnErrorOrDataOfTheDeclaredSize) {
    for (const auto& [name, stream] : smallStreams()) {
        SCOPED_TRACE(name);
        // The intact stream sets the size to compare with, so a stream that does not decode at all
        // fails here before any bit is flipped.
        const std::size_t size = decompress(stream, kLimit).size();
        std::size_t errors = 0;
        for (std::size_t i = 0; i < stream.size(); ++i) {
            // Every bit of the headers and tables; beyond them, one bit of every eleventh byte
            // (the payload bytes all fail alike, and the suite also runs unoptimised).
            const bool header = i < 128;
            if (!header && i % 11 != 0) {
                continue;
            }
            // The bit tested moves with the byte index: byte 132 has bit 4 flipped, byte 143 bit
            // 7, byte 154 bit 2. As 11 and 8 share no factor, all eight positions get their turn.
            const int firstBit = header ? 0 : static_cast<int>(i % 8);
            const int endBit = header ? 8 : firstBit + 1;
            for (int bit = firstBit; bit < endBit; ++bit) {
                std::string damaged = stream;
                damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
                try {
                    // Only the size is compared, because a flipped payload bit can decode to other
                    // bytes without breaking any rule of the format.
                    EXPECT_EQ(decompress(damaged, kLimit).size(), size) << "byte " << i;
                } catch (const LzfseError&) {
                    ++errors;
                }
            }
        }
        // Guards against a loop that proves nothing: at least one flip in each stream has to be
        // refused.
        EXPECT_GT(errors, 0u);
    }
}

TEST(LzfseSafety, DecodedSizeIsCappedByTheCallersLimit) {
    const std::string zeros = test::readFile(testDataDir() / "zeros-1m.bin.lzfse");
    // The limit is inclusive. The stream decodes to exactly 1,048,576 bytes, which passes at that
    // limit and fails at one byte less.
    EXPECT_EQ(decompress(zeros, 1 << 20).size(), 1u << 20);
    EXPECT_THROW((void)decompress(zeros, (1 << 20) - 1), LzfseError);
    const std::string tiny = test::readFile(testDataDir() / "tiny.txt.lzfse");
    EXPECT_EQ(decompress(tiny, 3), "abc");
    EXPECT_THROW((void)decompress(tiny, 2), LzfseError);
}

TEST(LzfseSafety, DecodedSizeIsCappedByTheExpansionRatio) {
    // A megabyte of zeros in 759 bytes expands about 1 381 times.
    const std::string zeros = test::readFile(testDataDir() / "zeros-1m.bin.lzfse");
    // The ratio is measured against the compressed size: 759 bytes times 1400 allows 1,062,600,
    // enough for the 1,048,576 decoded, while times 1300 allows only 986,700. The size limit is
    // lifted so that the ratio alone decides.
    EXPECT_EQ(decompress(zeros, DecodeLimits{kNoLimit, 1400}).size(), 1u << 20);
    EXPECT_THROW((void)decompress(zeros, DecodeLimits{kNoLimit, 1300}), LzfseError);
    EXPECT_EQ(decompress(zeros, kNoLimit).size(), 1u << 20);
    // Our own encoder stays within the default ratio on the most compressible input.
    const std::string ours = compress(std::string(8 << 20, '\0'));
    EXPECT_EQ(decompress(ours, kNoLimit).size(), 8u << 20);
}

TEST(LzfseSafety, HandMadeLzvnStreamsDecode) {
    struct Case {
        const char* name;
        std::string stream;
        std::string expected;
    };
    // Each declared size equals the length of the expected text. In the large match case, 19
    // literals are followed by 307 bytes, of which only "abc" is stored; the other 304 are copied
    // from three bytes back, so the matches read bytes they have just written. In the two-block
    // case the LZVN block holds no literals, so its four bytes can only come from the raw block
    // before it.
    const Case cases[] = {
        {"literals, nops and a small distance",
         lzvnBlock(6, bytes({0x0e, 0xe3, 'a', 'b', 'c', 0x16, 0x00, 0x03}) + kLzvnEnd) + kEnd,
         "abcabc"},
        {"medium distance with literals",
         lzvnBlock(9, bytes({0xb8, 0x0f, 0x00, 'a', 'b', 'c'}) + kLzvnEnd) + kEnd, "abcabcabc"},
        {"large distance",
         lzvnBlock(6, bytes({0xe3, 'a', 'b', 'c', 0x07, 0x03, 0x00}) + kLzvnEnd) + kEnd, "abcabc"},
        {"previous distance",
         lzvnBlock(12, bytes({0x40, 0x01, 'a', 0x46, 'b', 0xf4}) + kLzvnEnd) + kEnd,
         "aaaabbbbbbbb"},
        {"large literal and large match",
         lzvnBlock(19 + 307, bytes({0xe0, 0x03}) + std::string(19, 'x') +
                                 bytes({0xe3, 'a', 'b', 'c', 0x00, 0x03, 0xf0, 0xff, 0xf0, 0x0e}) +
                                 kLzvnEnd) +
             kEnd,
         std::string(19, 'x') + repeated("abc", 307)},
        {"match into the previous block",
         rawBlock(4, "abcd") + lzvnBlock(4, bytes({0x08, 0x04}) + kLzvnEnd) + kEnd, "abcdabcd"},
        {"empty raw block", rawBlock(0, "") + kEnd, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decompress(c.stream, kLimit), c.expected);
    }
}

// A small stream of one v2 block, split into that block and the end marker.
std::string oneV2Block() {
    const std::vector<Block> blocks = splitBlocks(compress(snapshotLikeText(6000, 22)));
    // The edits below need a v2 block, and this input size is what makes the encoder choose one.
    // These are EXPECTs because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks.front().magic, kCompressedV2Magic);
    return blocks.front().bytes;
}

std::string withHeaderSize(std::string block, std::uint32_t headerSize) {
    const std::string field = le32(headerSize);
    // Overwrites the four bytes at offset 24, where a v2 header stores its own size. The block
    // keeps its length, so only the stored number becomes wrong.
    block.replace(24, 4, field);
    return block;
}

TEST(LzfseSafety, HostileStreamsAreRejected) {
    const std::string v2 = oneV2Block();
    // The end marker is added after each edited block, so that a missing marker cannot be the
    // reason for the error.
    const auto edited = [&](const std::function<void(BlockHeader&)>& edit) {
        return editV2Block(v2, edit) + kEnd;
    };
    struct Case {
        const char* name;
        std::string stream;
    };
    // Most cases break a single rule and leave the rest of the stream well formed. Some sit right
    // beside a limit, such as a match count of 10001 or a size one byte off. Others are wrong only
    // in relation to another field: with 6000 decoded bytes, nLiterals becomes 6004, more literals
    // than there is output.
    const Case cases[] = {
        {"nothing", ""},
        {"part of a magic", "bvx"},
        {"data after the end marker", kEnd + "x"},
        {"unknown block", "bvx?" + kEnd},
        {"no end marker", rawBlock(3, "abc")},
        {"raw block longer than the stream", rawBlock(10, "abc") + kEnd},
        {"raw block claiming 4 GiB", rawBlock(0xffffffff, "abc") + kEnd},
        {"LZVN payload longer than the stream", "bvxn" + le32(3) + le32(100) + "abc" + kEnd},
        {"LZVN undefined opcode", lzvnBlock(3, bytes({0x70, 'a', 'b', 'c'}) + kLzvnEnd) + kEnd},
        {"LZVN distance before the start", lzvnBlock(3, bytes({0x00, 0x05}) + kLzvnEnd) + kEnd},
        {"LZVN distance zero", lzvnBlock(4, bytes({0x40, 0x00, 'a'}) + kLzvnEnd) + kEnd},
        {"LZVN match without a previous distance",
         lzvnBlock(4, bytes({0xe1, 'a', 0xf3}) + kLzvnEnd) + kEnd},
        {"LZVN previous distance without one", lzvnBlock(4, bytes({0x46, 'a'}) + kLzvnEnd) + kEnd},
        {"LZVN without end opcode", lzvnBlock(3, bytes({0xe3, 'a', 'b', 'c'})) + kEnd},
        {"LZVN declares more than it holds",
         lzvnBlock(5, bytes({0xe3, 'a', 'b', 'c'}) + kLzvnEnd) + kEnd},
        {"LZVN declares less than it holds",
         lzvnBlock(2, bytes({0xe3, 'a', 'b', 'c'}) + kLzvnEnd) + kEnd},
        {"LZVN literals past the payload", lzvnBlock(15, bytes({0xef, 'a'})) + kEnd},
        {"LZVN cut opcode", lzvnBlock(3, bytes({0xe3, 'a', 'b', 'c', 0x07, 0x01})) + kEnd},
        {"LZVN claiming 4 GiB",
         lzvnBlock(0xffffffff, bytes({0xe3, 'a', 'b', 'c'}) + kLzvnEnd) + kEnd},
        {"v1 header cut short", "bvx1" + std::string(100, '\0') + kEnd},
        {"v2 header cut short", "bvx2" + std::string(10, '\0') + kEnd},
        {"v2 header size below the fixed part", withHeaderSize(v2, 8) + kEnd},
        {"v2 header of zeros", "bvx2" + std::string(28, '\0') + kEnd},
        {"v2 header size past the stream", withHeaderSize(v2, 0xffffff) + kEnd},
        {"v2 frequency tables cut short", withHeaderSize(v2, 40) + kEnd},
        {"L frequencies do not sum to the states", edited([](BlockHeader& h) { ++h.lFreq[0]; })},
        {"D frequencies do not sum to the states",
         edited([](BlockHeader& h) { h.dFreq[63] += 3; })},
        {"literal frequencies do not sum to the states",
         edited([](BlockHeader& h) { ++h.literalFreq[0]; })},
        {"L state out of range", edited([](BlockHeader& h) { h.lState = 64; })},
        {"too many literals", edited([](BlockHeader& h) { h.nLiterals = 40004; })},
        {"more literals than decoded bytes",
         edited([](BlockHeader& h) { h.nLiterals = h.nRawBytes + 4; })},
        {"too many matches", edited([](BlockHeader& h) { h.nMatches = 10001; })},
        {"one match more than coded", edited([](BlockHeader& h) { ++h.nMatches; })},
        {"literal payload past the stream",
         edited([](BlockHeader& h) { h.nLiteralPayloadBytes += 100000; })},
        {"declares one byte more", edited([](BlockHeader& h) { ++h.nRawBytes; })},
        {"declares one byte less", edited([](BlockHeader& h) { --h.nRawBytes; })},
        {"compressed block claiming 4 GiB",
         edited([](BlockHeader& h) { h.nRawBytes = 0xffffffff; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No limit at all: the checks, not the cap, must stop these.
        EXPECT_THROW((void)decompress(c.stream, DecodeLimits{kNoLimit, kNoLimit}), LzfseError);
    }
    // A first D state that decodes a distance longer than the output so far: the distance check
    // stops it, before anything is read from before the output.
    try {
        (void)decompress(edited([](BlockHeader& h) { h.dState = kDStates - 1; }), kLimit);
        ADD_FAILURE() << "a match before the output decoded";
    } catch (const LzfseError& error) {
        // LzfseError alone would not show which check fired, so the message is searched as well;
        // rewording it in the decoder can break this test.
        EXPECT_NE(std::string(error.what()).find("distance"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace tallyfern
