#include "Model/Records/IDGenerator.h"

#include "Platform/Coding/Base64.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tallyfern {
namespace {

TEST(IDGenerator, MakesDistinct22CharacterURLSafeIds) {
    std::unordered_set<std::string> seen;
    for (int i = 0; i < 10'000; ++i) {
        const std::string id = IDGenerator::newID();
        ASSERT_EQ(id.size(), 22u) << id;
        for (char c : id) {
            ASSERT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_')
                << id;
        }
        ASSERT_TRUE(seen.insert(id).second) << "repeated " << id;
    }
}

TEST(IDGenerator, IdsAreVersion4UUIDs) {
    for (int i = 0; i < 100; ++i) {
        std::string text = IDGenerator::newID();
        for (char& c : text) {
            c = c == '-' ? '+' : c == '_' ? '/' : c;
        }
        const auto bytes = base64::decode(text + "==");
        ASSERT_TRUE(bytes.has_value()) << text;
        ASSERT_EQ(bytes->size(), 16u);
        EXPECT_EQ((*bytes)[6] >> 4, 4);
        EXPECT_EQ((*bytes)[8] >> 6, 2);
    }
}

} // namespace
} // namespace tallyfern
