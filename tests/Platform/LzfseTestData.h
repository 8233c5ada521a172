/*
 * Supplies the LZFSE tests with repeatable input and with tools to take streams apart and rebuild
 * them. The generators depend only on size and seed, so a failure can be reproduced. splitBlocks
 * cuts a stream into owned blocks without the end marker, a test may then alter or reorder them,
 * and joinBlocks puts them back together with one marker at the end. editV2Block works on a single
 * such block and adds no marker.
 */
#pragma once

// Inputs and stream surgery shared by the LZFSE tests.

#include "Platform/LzfseDetail.h"
#include "TestSupport.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::test::lzfse {

inline std::filesystem::path testDataDir() {
    return fixturesDir() / "lzfse";
}

inline std::string randomBytes(std::size_t size, std::uint32_t seed) {
    // The standard fixes the output of mt19937 for a given seed, so the bytes are the same on
    // every platform.
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out) {
        c = static_cast<char>(rng() & 0xff);
    }
    return out;
}

// Text shaped like a snapshot property list: short keys, record ids and decimal amounts.
inline std::string snapshotLikeText(std::size_t size, std::uint32_t seed) {
    static constexpr std::string_view kKeys[] = {"d", "v", "ss", "it", "amt", "bal", "cur", "tx"};
    static constexpr std::string_view kIdChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 rng(seed);
    std::vector<std::string> ids;
    // Drawing from just 200 ids makes them recur throughout a long text, which gives the encoder
    // matches at many distances.
    for (int i = 0; i < 200; ++i) {
        std::string id;
        for (int j = 0; j < 22; ++j) {
            id.push_back(kIdChars[rng() % kIdChars.size()]);
        }
        ids.push_back(id);
    }
    std::string out;
    while (out.size() < size) {
        // Each random draw has its own statement. Joined in one expression, their order could vary
        // between compilers, and so could the text for a seed.
        out += kKeys[rng() % std::size(kKeys)];
        out += '\x5f';
        out += ids[rng() % ids.size()];
        out += '\x23';
        out += std::to_string(rng() % 100000);
        out += '.';
        out += std::to_string(rng() % 100);
        out += '\x0a';
    }
    out.resize(size);
    return out;
}

// One block of a stream: its magic and its bytes (magic included).
struct Block {
    std::uint32_t magic;
    // A copy, so blocks outlive the stream they were cut from, which is often a temporary.
    std::string bytes;
};

// Splits a valid stream into its blocks, the end marker excluded.
inline std::vector<Block> splitBlocks(std::string_view stream) {
    using namespace tallyfern::lzfse::detail;
    std::vector<Block> blocks;
    const std::uint8_t* p = bytesOf(stream);
    std::size_t pos = 0;
    for (;;) {
        const std::uint32_t magic = load32(p + pos);
        std::size_t size = 0;
        if (magic == kEndOfStreamMagic) {
            return blocks;
        }
        if (magic == kRawBlockMagic) {
            // Eight bytes are magic and size, so a raw block of 3 bytes takes 11 and the next
            // magic is read at pos + 11.
            size = 8 + load32(p + pos + 4);
        } else if (magic == kLzvnBlockMagic) {
            // The length on the wire comes from the payload size at offset 8; the field at offset
            // 4 is the decoded size.
            size = 12 + load32(p + pos + 8);
        } else if (magic == kCompressedV2Magic) {
            std::size_t headerSize = 0;
            const BlockHeader h = parseV2Header(p + pos, stream.size() - pos, headerSize);
            size = headerSize + h.nLiteralPayloadBytes + h.nLmdPayloadBytes;
        } else {
            throw std::runtime_error("unexpected block in test stream");
        }
        blocks.push_back({magic, std::string(stream.substr(pos, size))});
        pos += size;
    }
}

inline std::string joinBlocks(const std::vector<Block>& blocks) {
    std::string out;
    for (const Block& b : blocks) {
        out += b.bytes;
    }
    tallyfern::lzfse::detail::append32(out, tallyfern::lzfse::detail::kEndOfStreamMagic);
    return out;
}

// A v2 block rewritten with header fields changed by `edit`; the payload is kept.
inline std::string
editV2Block(const std::string& block,
            const std::function<void(tallyfern::lzfse::detail::BlockHeader&)>& edit) {
    using namespace tallyfern::lzfse::detail;
    std::size_t headerSize = 0;
    BlockHeader h = parseV2Header(bytesOf(block), block.size(), headerSize);
    edit(h);
    std::string out;
    appendV2Header(out, h);
    // The payload starts after the old header, whose size may differ from that of the new one.
    out += block.substr(headerSize);
    return out;
}

} // namespace tallyfern::test::lzfse
