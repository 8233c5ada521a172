#include "Platform/Lzfse.h"
#include "Platform/LzfseDetail.h"
#include "Platform/LzfseDetailFse.h"
#include "Platform/LzfseDetailMatch.h"
#include "Platform/LzfseTestData.h"
#include "Platform/Sha256.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

namespace tallyfern {
namespace {

using lzfse::compress;
using lzfse::decompress;
using namespace lzfse::detail;
using namespace test::lzfse;

constexpr std::size_t kLimit = 64 * 1024 * 1024;

std::vector<std::uint32_t> blockMagics(std::string_view stream) {
    std::vector<std::uint32_t> magics;
    for (const Block& b : splitBlocks(stream)) {
        magics.push_back(b.magic);
    }
    return magics;
}

TEST(Sha256, MatchesPublishedDigests) {
    struct Case {
        std::string input;
        std::string_view digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20));
        EXPECT_EQ(test::sha256Hex(c.input), c.digest);
    }
}

struct ManifestEntry {
    std::string file;
    std::size_t size;
    std::string sha256;
};

std::vector<ManifestEntry> readManifest() {
    std::istringstream in(test::readFile(testDataDir() / "MANIFEST"));
    std::vector<ManifestEntry> entries;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        ManifestEntry e;
        fields >> e.file >> e.size >> e.sha256;
        entries.push_back(e);
    }
    return entries;
}

TEST(Lzfse, ReferenceStreamsDecodeToTheirManifestSizeAndDigest) {
    const std::vector<ManifestEntry> entries = readManifest();
    ASSERT_GE(entries.size(), 5u);
    for (const ManifestEntry& e : entries) {
        SCOPED_TRACE(e.file);
        const std::string decoded = decompress(test::readFile(testDataDir() / e.file), kLimit);
        EXPECT_EQ(decoded.size(), e.size);
        EXPECT_EQ(test::sha256Hex(decoded), e.sha256);
    }
}

TEST(Lzfse, ReferenceStreamsCoverEveryBlockKindTheEncoderWrites) {
    std::set<std::uint32_t> kinds;
    for (const ManifestEntry& e : readManifest()) {
        for (const std::uint32_t magic : blockMagics(test::readFile(testDataDir() / e.file))) {
            kinds.insert(magic);
        }
    }
    EXPECT_EQ(kinds,
              (std::set<std::uint32_t>{kRawBlockMagic, kLzvnBlockMagic, kCompressedV2Magic}));
    EXPECT_GT(blockMagics(test::readFile(testDataDir() / "words-200k.txt.lzfse")).size(), 1u);
}

TEST(Lzfse, OurStreamsOfTheReferenceInputsDecodeBackAndAreNoLarger) {
    const std::string names[] = {"tiny.txt", "short-text.txt", "repeat-4k.txt", "words-200k.txt"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string original = test::readFile(testDataDir() / name);
        const std::string reference = test::readFile(testDataDir() / (name + ".lzfse"));
        const std::string ours = compress(original);
        EXPECT_EQ(decompress(ours, kLimit), original);
        // Speed is bought with a lighter search; it must not cost size against the streams of
        // the codec the format comes from.
        EXPECT_LE(ours.size(), reference.size());
    }
}

TEST(Lzfse, RoundTripsVariedData) {
    std::string allBytes;
    for (int i = 0; i < 256; ++i) {
        allBytes.push_back(static_cast<char>(i));
    }
    // Runs repeating every period from 1 to 80 bytes, of uneven lengths, between random bytes:
    // matches at every short distance, overlapping their own output, of lengths on both sides
    // of the decoder's copy chunks.
    std::string periods;
    for (int period = 1; period <= 80; ++period) {
        const std::string unit = randomBytes(static_cast<std::size_t>(period), period);
        const std::size_t length = 5 + static_cast<std::size_t>(period * 37 % 300);
        for (std::size_t i = 0; i < length; ++i) {
            periods.push_back(unit[i % unit.size()]);
        }
        periods += randomBytes(8, 1000 + period);
    }
    struct Case {
        const char* name;
        std::string data;
        std::uint32_t firstBlock; // 0: empty stream
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"one byte", "x", kRawBlockMagic},
        {"all byte values", allBytes, kRawBlockMagic},
        {"short text", "The quick brown fox jumps over the lazy dog. The quick brown fox.",
         kLzvnBlockMagic},
        {"small repetitive", std::string(3000, 'a') + "b" + std::string(1000, 'a'),
         kLzvnBlockMagic},
        {"small with far matches", snapshotLikeText(4095, 1), kLzvnBlockMagic},
        {"just above the LZVN size", snapshotLikeText(4096, 2), kCompressedV2Magic},
        {"zeros", std::string(1 << 20, '\0'), kCompressedV2Magic},
        {"random", randomBytes(100000, 3), kRawBlockMagic},
        {"long literal runs", randomBytes(5000, 5) + std::string(5000, 'z') + randomBytes(700, 6),
         kCompressedV2Magic},
        {"every short period", periods, kCompressedV2Magic},
        {"matches longer than one triple",
         std::string(10000, 'q') + randomBytes(20, 7) + std::string(10000, 'q'),
         kCompressedV2Magic},
        // Output large enough that its pages are asked for in one go before it is written.
        {"several megabytes", snapshotLikeText(6 << 20, 9), kCompressedV2Magic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stream = compress(c.data);
        EXPECT_EQ(decompress(stream, kLimit), c.data);
        const std::vector<std::uint32_t> magics = blockMagics(stream);
        EXPECT_EQ(magics.empty() ? 0 : magics.front(), c.firstBlock);
    }
}

TEST(Lzfse, LargeInputIsSplitIntoSeveralCompressedBlocks) {
    const std::string data = snapshotLikeText(400000, 8);
    const std::string stream = compress(data);
    const std::vector<std::uint32_t> magics = blockMagics(stream);
    EXPECT_GT(magics.size(), 1u);
    EXPECT_EQ(std::count(magics.begin(), magics.end(), kCompressedV2Magic),
              static_cast<std::ptrdiff_t>(magics.size()));
    EXPECT_LT(stream.size(), data.size() / 2);
}

// The match finder keeps only the low 24 bits of each position. Past 16 MiB its table names
// earlier positions by those bits alone: a match in reach must still be found, and a position
// that only looks like one (2^24 back, where the bits point at the very position asked, or bits
// that now point at other bytes) must neither be taken nor hide a real one.
TEST(LzfseMatchFinder, PositionsPastTheWrapOfItsTableAreFoundOrRejectedByTheirBytes) {
    constexpr std::size_t kWrap = std::size_t{1} << 24;
    std::string data((16 << 20) + 300000, '\0');
    const auto mark = [&](std::size_t at, std::string_view bytes) {
        std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
    };
    const std::string_view inReach = "within the window";
    const std::string_view aliased = "exactly 2^24 back";
    const std::string_view shifted = "bits that point at zeros";
    mark(kWrap + 40000, inReach);
    mark(kWrap + 100000, inReach); // 60,000 bytes on
    mark(150000, aliased);
    mark(kWrap + 149000, aliased);
    mark(kWrap + 150000, aliased); // 2^24 after the first, and 1,000 after the second
    mark(200000, shifted);
    mark(kWrap + 202000, shifted); // the table's bits point 2,000 back, at zeros

    MatchFinder finder(data, {4, kMaxDValue, 8});
    const Match found = finder.find(kWrap + 100000);
    EXPECT_EQ(found.distance, 60000u);
    EXPECT_GE(found.length, inReach.size());
    const Match nearest = finder.find(kWrap + 150000);
    EXPECT_EQ(nearest.distance, 1000u);
    EXPECT_GE(nearest.length, aliased.size());
    EXPECT_EQ(finder.find(kWrap + 202000).length, 0u);
}

TEST(LzfseTables, NormalizedFrequenciesFillTheTableAndKeepEverySymbolThatOccurs) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> counts;
        int nStates;
    };
    std::vector<std::uint32_t> oneHeavyManyRare(256, 1);
    oneHeavyManyRare[7] = 1000000; // the rare ones round to zero and must still get a state
    std::vector<std::uint32_t> skewedFullTable = {1000, 1, 1, 1}; // one state each is all there is
    const Case cases[] = {
        {"nothing", {0, 0, 0}, 64},
        {"one symbol", {0, 5, 0}, 64},
        {"even", {10, 10, 10, 10}, 64},
        {"uneven", {1, 2, 3, 1000, 7}, 64},
        {"one heavy, many rare", oneHeavyManyRare, 1024},
        {"as many symbols as states", skewedFullTable, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> freq(c.counts.size(), 99);
        normalizeCounts(c.counts.data(), static_cast<int>(c.counts.size()), c.nStates, freq.data());
        int sum = 0;
        bool any = false;
        for (std::size_t s = 0; s < c.counts.size(); ++s) {
            EXPECT_EQ(freq[s] == 0, c.counts[s] == 0) << "symbol " << s;
            sum += freq[s];
            any = any || c.counts[s] != 0;
        }
        EXPECT_EQ(sum, any ? c.nStates : 0);
    }
    // Shares that divide evenly are kept exactly.
    const std::uint32_t counts[] = {30, 10, 20, 4};
    std::uint16_t freq[4];
    normalizeCounts(counts, 4, 64, freq);
    EXPECT_EQ((std::vector<int>{freq[0], freq[1], freq[2], freq[3]}),
              (std::vector<int>{30, 10, 20, 4}));
}

// Fields of 1 to 19 bits written for the backward reader and read back, for streams from empty to
// well past a word: short streams are read from their first word, longer ones word by word, and
// the first bit past the stream's start is an error.
TEST(LzfseBitStreams, FieldsReadBackInOrderAndNotOneBitMore) {
    for (int count = 0; count <= 64; ++count) {
        SCOPED_TRACE(count);
        std::vector<std::pair<std::uint32_t, int>> fields;
        std::uint32_t seed = 12345u + static_cast<std::uint32_t>(count);
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int width = 1 + static_cast<int>((seed >> 16) % 19);
            fields.emplace_back((seed >> 3) & ((1u << width) - 1), width);
        }
        ForwardBitWriter writer;
        for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
            writer.write(it->first, it->second);
        }
        const int extraBits = writer.finish();
        const std::string bytes(writer.bytes());
        // Both ways of reading: checked reads only, and three unchecked fields per refill
        // wherever the reader allows it.
        for (const bool bursts : {false, true}) {
            BackwardBitReader in(bytesOf(bytes), bytes.size(), extraBits);
            std::size_t i = 0;
            while (i < fields.size()) {
                if (bursts && i + 3 <= fields.size() && in.canRefill()) {
                    in.refill();
                    for (int k = 0; k < 3; ++k, ++i) {
                        ASSERT_EQ(in.take(fields[i].second), fields[i].first) << "field " << i;
                    }
                } else {
                    ASSERT_EQ(in.read(fields[i].second), fields[i].first) << "field " << i;
                    ++i;
                }
            }
            EXPECT_EQ(in.read(0), 0u);
            EXPECT_THROW((void)in.read(1), lzfse::LzfseError);
        }
    }
}

TEST(Lzfse, IncompressibleStretchesBecomeRawBlocksThatLaterBlocksReferTo) {
    // Random data, then the same data again: the second half is one long match into the first.
    const std::string half = randomBytes(200000, 9);
    const std::string data = half + half;
    const std::string stream = compress(data);
    const std::vector<std::uint32_t> magics = blockMagics(stream);
    EXPECT_NE(std::find(magics.begin(), magics.end(), kRawBlockMagic), magics.end());
    EXPECT_LT(stream.size(), half.size() + half.size() / 10);
    EXPECT_EQ(decompress(stream, kLimit), data);
}

TEST(Lzfse, StreamsOfMixedBlocksDecodeInOrder) {
    // Blocks of every kind, taken from separate streams, chained into one stream.
    const std::string inputs[] = {"abc", "The quick brown fox jumps over the quick brown dog.",
                                  snapshotLikeText(20000, 10), randomBytes(5000, 11)};
    std::vector<Block> blocks;
    std::string expected;
    for (const std::string& input : inputs) {
        for (Block& b : splitBlocks(compress(input))) {
            blocks.push_back(std::move(b));
        }
        expected += input;
    }
    ASSERT_GE(blocks.size(), 4u);
    const std::string stream = joinBlocks(blocks);
    EXPECT_EQ(decompress(stream, kLimit), expected);
    // The output is sized from the headers of every kind of block.
    EXPECT_EQ(declaredSize(bytesOf(stream), stream.size()), expected.size());
}

// The v1 form of a v2 block: the same fields as a fixed structure.
std::string toV1Block(const std::string& v2Block) {
    std::size_t headerSize = 0;
    const BlockHeader h = parseV2Header(bytesOf(v2Block), v2Block.size(), headerSize);
    std::string out;
    const auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    append32(out, kCompressedV1Magic);
    append32(out, h.nRawBytes);
    append32(out, h.nLiteralPayloadBytes + h.nLmdPayloadBytes);
    append32(out, h.nLiterals);
    append32(out, h.nMatches);
    append32(out, h.nLiteralPayloadBytes);
    append32(out, h.nLmdPayloadBytes);
    append32(out, static_cast<std::uint32_t>(h.literalBits));
    for (const std::uint16_t s : h.literalState) {
        put16(s);
    }
    append32(out, static_cast<std::uint32_t>(h.lmdBits));
    put16(h.lState);
    put16(h.mState);
    put16(h.dState);
    for (const auto* table : {h.lFreq.data(), h.mFreq.data()}) {
        for (int i = 0; i < kLSymbols; ++i) {
            put16(table[i]);
        }
    }
    for (const std::uint16_t f : h.dFreq) {
        put16(f);
    }
    for (const std::uint16_t f : h.literalFreq) {
        put16(f);
    }
    out.append(2, '\0');
    EXPECT_EQ(out.size(), kV1HeaderSize);
    return out + v2Block.substr(headerSize);
}

TEST(Lzfse, VersionOneBlocksDecodeLikeTheirVersionTwoForm) {
    const std::string inputs[] = {test::readFile(testDataDir() / "words-200k.txt.lzfse"),
                                  test::readFile(testDataDir() / "zeros-1m.bin.lzfse"),
                                  compress(snapshotLikeText(50000, 12))};
    for (const std::string& stream : inputs) {
        std::vector<Block> blocks = splitBlocks(stream);
        for (Block& b : blocks) {
            ASSERT_EQ(b.magic, kCompressedV2Magic);
            b.bytes = toV1Block(b.bytes);
        }
        const std::string v1 = joinBlocks(blocks);
        const std::string decoded = decompress(stream, kLimit);
        EXPECT_EQ(decompress(v1, kLimit), decoded);
        EXPECT_EQ(declaredSize(bytesOf(v1), v1.size()), decoded.size());
    }
}

TEST(Lzfse, EmptyStreamIsJustTheEndMarker) {
    EXPECT_EQ(compress(""), "bvx$");
    EXPECT_EQ(decompress("bvx$", 0), "");
}

} // namespace
} // namespace tallyfern
