/*
 * Checks the message that carries a list of document paths as bytes. Encoding and decoding must
 * give back the same list, a message cut short must read as incomplete, and bytes that can no
 * longer become a message must read as invalid. That difference lets a reader of a stream know
 * whether to wait for more or to give up.
 */
#include "Tallyfern/app/logic/InstanceMessage.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using Status = InstanceMessage::Decoded::Status;

TEST(InstanceMessage, PathsGoThroughWhateverBytesTheyHold) {
    // An empty list is a message too. The last list puts a newline, non-ASCII text and the
    // header's own words into paths, none of which may be taken for structure.
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"/home/ann/Budget.tallyfern"},
        {"/a/with\nnewline.tallyfern", "/b/ünïcode €.tallyfern", "/c/TALLYFERN-OPEN/1"},
    };
    for (const auto& paths : lists) {
        const auto decoded = InstanceMessage::decode(InstanceMessage::encode(paths));
        EXPECT_EQ(decoded.status, Status::complete);
        EXPECT_EQ(decoded.paths, paths);
    }
}

TEST(InstanceMessage, ReadsAStreamAsItArrivesAndRefusesWhatIsNotAMessage) {
    const std::string whole = InstanceMessage::encode({"/d/A.tallyfern", "/d/B.tallyfern"});
    // Tries each proper prefix, from no bytes at all to one byte short of the whole.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        EXPECT_EQ(InstanceMessage::decode(std::string_view(whole).substr(0, cut)).status,
                  Status::incomplete)
            << cut;
    }
    struct Case {
        const char* name;
        std::string bytes;
        Status status;
    };
    // The layout used below is the header and a zero byte, each path followed by a zero byte, and
    // one more zero byte as the end.
    const std::string header = std::string(InstanceMessage::kHeader) + '\0';
    const Case cases[] = {
        {"another program's bytes", "GET / HTTP/1.1\r\n", Status::invalid},
        {"a later version", "TALLYFERN-OPEN/2" + std::string(1, '\0'), Status::invalid},
        {"a relative path", header + "Budget.tallyfern" + std::string(2, '\0'), Status::invalid},
        {"bytes after the end", whole + "x", Status::invalid},
        {"a path too long", header + "/" + std::string(InstanceMessage::kMaxPathBytes, 'a'),
         Status::invalid},
        {"too many paths", [&] {
             std::string bytes = header;
             // The loop runs up to and including kMaxPaths, which makes one path more than
             // allowed.
             for (std::size_t i = 0; i <= InstanceMessage::kMaxPaths; ++i) {
                 bytes += "/p" + std::string(1, '\0');
             }
             return bytes + '\0';
         }(),
         Status::invalid},
        {"too large", header + std::string(InstanceMessage::kMaxBytes, '/'), Status::invalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstanceMessage::decode(c.bytes).status, c.status) << c.name;
    }
}

} // namespace
} // namespace tallyfern
