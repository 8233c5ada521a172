#include "Platform/Coding/KeyedHash.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Coding/Value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

namespace tallyfern {
namespace {

// Crafted collisions for the standard library's unkeyed string hash (64-bit MurmurHash2 with a
// fixed seed, as GNU libstdc++ computes it): every step on an 8-byte key can be undone, so a key
// can be made for any wanted hash. Keys whose hashes share their low 24 bits fall into one probe
// chain of any table indexed by that hash.
class CollisionMaker {
public:
    std::string keyFor(std::uint64_t wantedHash) const {
        std::uint64_t h = unshift(wantedHash);
        h = unshift(h * m_inverse);
        h *= m_inverse;
        const std::uint64_t start = kSeed ^ (8 * kMul);
        std::uint64_t data = (h ^ start);
        data = unshift(data * m_inverse) * m_inverse;
        std::string key(8, '\0');
        std::memcpy(key.data(), &data, 8);
        return key;
    }

private:
    static constexpr std::uint64_t kMul = (0xc6a4a793ULL << 32) + 0x5bd1e995ULL;
    static constexpr std::uint64_t kSeed = 0xc70f6907ULL;

    static std::uint64_t unshift(std::uint64_t v) { return v ^ (v >> 47); }

    static std::uint64_t inverseOf(std::uint64_t odd) {
        std::uint64_t inverse = odd; // Newton's iteration doubles the correct low bits each step
        for (int i = 0; i < 6; ++i) {
            inverse *= 2 - odd * inverse;
        }
        return inverse;
    }

    std::uint64_t m_inverse = inverseOf(kMul);
};

std::vector<std::string> craftedKeys(std::size_t count) {
    const CollisionMaker maker;
    std::vector<std::string> keys;
    keys.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        keys.push_back(maker.keyFor((i + 1) << 24));
    }
    return keys;
}

TEST(KeyedHash, CraftedCollisionsOfTheStandardHashSpreadAsRandomKeysDo) {
    const std::vector<std::string> keys = craftedKeys(100'000);
    std::set<std::uint64_t> standardLow;
    std::set<std::uint64_t> keyedLow;
    for (const std::string& key : keys) {
        standardLow.insert(std::hash<std::string_view>{}(key) & 0xFFFFFF);
        keyedLow.insert(keyedHash(key) & 0xFFFFFF);
    }
    if (standardLow.size() != 1) {
        GTEST_SKIP() << "this standard library hashes strings differently";
    }
    // 100,000 random values among 2^24 leave about 99,700 distinct.
    EXPECT_GT(keyedLow.size(), 99'000u);
}

TEST(KeyedHash, DictionaryOfCraftedKeysKeepsEveryKeyFindable) {
    const std::vector<std::string> keys = craftedKeys(100'000);
    Value root = Value::dictionary();
    Value::Dictionary& dictionary = root.mutableDictionary();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(dictionary.insertNew(keys[i], Value::integer(static_cast<std::int64_t>(i))));
    }
    EXPECT_FALSE(dictionary.insertNew(keys[5], Value::integer(0)));
    for (std::size_t i = 0; i < keys.size(); i += 997) {
        ASSERT_NE(dictionary.find(keys[i]), nullptr);
        EXPECT_EQ(dictionary.find(keys[i])->asInt64(), static_cast<std::int64_t>(i));
    }
}

} // namespace
} // namespace tallyfern
