#include "Platform/Coding/KeyedHash.h"

#include <array>
#include <bit>
#include <cstring>
#include <random>

namespace tallyfern {

namespace {

struct SipKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

const SipKey& processKey() {
    static const SipKey key = [] {
        std::random_device device;
        auto draw = [&device] {
            return (std::uint64_t{device()} << 32) ^ std::uint64_t{device()};
        };
        SipKey made;
        made.k0 = draw();
        made.k1 = draw();
        return made;
    }();
    return key;
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    void absorb(std::uint64_t word) {
        v3 ^= word;
        round();
        v0 ^= word;
    }
};

std::uint64_t littleEndianWord(const unsigned char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= std::uint64_t{bytes[i]} << (8 * i);
    }
    return word;
}

} // namespace

std::uint64_t keyedHash(std::string_view bytes) {
    const SipKey& key = processKey();
    SipState state{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL,
                   key.k0 ^ 0x6c7967656e657261ULL, key.k1 ^ 0x7465646279746573ULL};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) {
        state.absorb(littleEndianWord(data + at, 8));
    }
    std::uint64_t last = std::uint64_t{bytes.size() & 0xFF} << 56;
    last |= littleEndianWord(data + whole, bytes.size() - whole);
    state.absorb(last);
    state.v2 ^= 0xFF;
    state.round();
    state.round();
    state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

} // namespace tallyfern
