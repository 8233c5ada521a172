/*
 * Checks what the application opens when it starts, and the conversion between file paths and the
 * file URLs under which the last document is remembered. The decision gets its question about
 * existing files as a function, so a set of paths can stand in for the disk.
 */
#include "Tallyfern/app/logic/LaunchDecision.h"

#include <gtest/gtest.h>

#include <set>

namespace tallyfern {
namespace {

TEST(LaunchDecision, ChoosesTheLastDocumentThenTheMostRecentThenTheWelcomeWindow) {
    using K = LaunchDecision::Kind;
    struct Case {
        const char* name;
        bool documentOpen;
        std::optional<std::string> last;
        std::vector<std::string> recent;
        std::set<std::string> existing;
        K kind;
        std::string path;
    };
    // An open document wins over everything else. Only the first recent document is considered:
    // with B gone and C still there, the welcome window is shown. In the unparsable row the text
    // itself is listed as existing, so it is the failed parsing that refuses it, not a missing
    // file.
    const std::vector<Case> cases = {
        {"a document is open", true, "file:///d/A.tallyfern", {}, {"/d/A.tallyfern"}, K::nothing, ""},
        {"last document exists", false, "file:///d/A.tallyfern", {"/d/B.tallyfern"},
         {"/d/A.tallyfern", "/d/B.tallyfern"}, K::openDocument, "/d/A.tallyfern"},
        {"percent-encoded last document", false, "file:///d/My%20Money.tallyfern", {},
         {"/d/My Money.tallyfern"}, K::openDocument, "/d/My Money.tallyfern"},
        {"last document gone, recent exists", false, "file:///d/A.tallyfern",
         {"/d/B.tallyfern"}, {"/d/B.tallyfern"}, K::openDocument, "/d/B.tallyfern"},
        {"only older recents exist", false, "file:///d/A.tallyfern",
         {"/d/B.tallyfern", "/d/C.tallyfern"}, {"/d/C.tallyfern"}, K::showWelcome, ""},
        {"nothing remembered", false, std::nullopt, {}, {}, K::showWelcome, ""},
        {"unparsable last document", false, "not a url", {}, {"not a url"}, K::showWelcome, ""},
        {"web address as last document", false, "https://example.com/A.tallyfern", {}, {},
         K::showWelcome, ""},
    };
    for (const Case& c : cases) {
        const auto decision = LaunchDecision::decide(
            c.documentOpen, c.last, c.recent,
            [&](const std::filesystem::path& path) { return c.existing.contains(path.string()); });
        EXPECT_EQ(decision.kind, c.kind) << c.name;
        EXPECT_EQ(decision.path.string(), c.path) << c.name;
    }
}

TEST(LaunchDecision, AddressesOfPathsReadBackToThePaths) {
    // The second path holds a space and the characters %, # and ?, which have a meaning of their
    // own in a URL and must be escaped to come back unchanged.
    for (const std::string path : {"/home/ann/Money.tallyfern", "/tmp/a b/ü%#?.tallyfern"}) {
        const std::string url = LaunchDecision::urlFromPath(path);
        EXPECT_TRUE(url.starts_with("file:///")) << url;
        EXPECT_EQ(LaunchDecision::pathFromURL(url), std::filesystem::path(path)) << url;
    }
    // An escape cut off after one digit gives no path, and neither does one that decodes to a zero
    // byte.
    EXPECT_FALSE(LaunchDecision::pathFromURL("file:///bad%2"));
    EXPECT_FALSE(LaunchDecision::pathFromURL("file:///nul%00byte"));
}

} // namespace
} // namespace tallyfern
