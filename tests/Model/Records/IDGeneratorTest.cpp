#include "Model/Records/IDGenerator.h"

#include "Platform/Coding/Base64.h"

#include <gtest/gtest.h>

#include <array>
#include <unordered_set>

#include <sys/wait.h>
#include <unistd.h>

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

// Ids are drawn from random bytes kept ahead; a forked process must not draw the same ones as
// the process it was forked from (the application writes documents from forked children).
TEST(IDGenerator, AForkedChildMakesIdsOfItsOwn) {
    (void)IDGenerator::newID(); // the pool now holds bytes for later ids
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string id = IDGenerator::newID();
        const bool written =
            write(channel[1], id.data(), id.size()) == static_cast<ssize_t>(id.size());
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    std::array<char, 22> received{};
    std::size_t got = 0;
    while (got < received.size()) {
        const ssize_t n = read(channel[0], received.data() + got, received.size() - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, received.size());
    EXPECT_NE(std::string(received.data(), received.size()), IDGenerator::newID());
}

} // namespace
} // namespace tallyfern
