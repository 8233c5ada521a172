/*
 * Checks the list of recently opened documents in three steps: how noting a path reorders and
 * trims it, how the welcome window turns it into cards, and how an age in seconds becomes words.
 * The functions take the list, the current time and the file lookups as arguments, so no real
 * files or clock are involved.
 */
#include "Tallyfern/app/logic/RecentDocuments.h"

#include <gtest/gtest.h>

#include <map>

namespace tallyfern {
namespace {

TEST(RecentDocuments, NewestFirstWithoutDuplicatesAtMostTen) {
    std::vector<std::string> list;
    // Twelve paths go into a list that keeps ten, leaving 11 down to 2. Path 5 is then in seventh
    // place, so noting it again has to move it to the front, not add a copy.
    for (int i = 0; i < 12; ++i) {
        list = RecentDocuments::noting(list, "/d/" + std::to_string(i) + ".tallyfern");
    }
    list = RecentDocuments::noting(list, "/d/5.tallyfern");
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], "/d/5.tallyfern");
    EXPECT_EQ(list[1], "/d/11.tallyfern");
    EXPECT_EQ(std::count(list.begin(), list.end(), "/d/5.tallyfern"), 1);
}

TEST(RecentDocuments, CardsShowTheFirstFourDistinctDocuments) {
    const std::vector<std::string> list = {"/home/ann/A.tallyfern", "/home/ann/link.tallyfern",
                                           "/home/ann/B.tallyfern", "/home/ann/C.tallyfern",
                                           "/home/ann/D.tallyfern", "/home/ann/E.tallyfern"};
    // Plays the part of a symbolic link: the first two entries are one document and must share a
    // card.
    const auto resolve = [](const std::string& path) {
        return path == "/home/ann/link.tallyfern" ? std::string("/home/ann/A.tallyfern") : path;
    };
    const double now = 1'000'000;
    // B is 7200 seconds old, hence "2 hours ago". C lies in the future and still reads "just now".
    // D has no time, so its card shows the folder, with the home directory shortened to "~". E
    // would be a fifth card and is dropped.
    const std::map<std::string, double> modified = {{"/home/ann/A.tallyfern", now - 30},
                                                    {"/home/ann/B.tallyfern", now - 7200},
                                                    {"/home/ann/C.tallyfern", now + 500}};
    const auto cards = RecentDocuments::welcomeCards(
        list, resolve,
        [&](const std::string& path) -> std::optional<double> {
            const auto found = modified.find(path);
            return found == modified.end() ? std::nullopt : std::optional(found->second);
        },
        now, "/home/ann");
    const std::vector<RecentDocuments::Card> expected = {
        {"/home/ann/A.tallyfern", "A", "Last opened just now"},
        {"/home/ann/B.tallyfern", "B", "Last opened 2 hours ago"},
        {"/home/ann/C.tallyfern", "C", "Last opened just now"},
        {"/home/ann/D.tallyfern", "D", "~"},
    };
    EXPECT_EQ(cards, expected);
}

TEST(RecentDocuments, RelativeWordingUsesTheLargestWholeUnit) {
    // Units are cut down, not rounded: 119 seconds is 1 minute, and 800 days is 2 years.
    const std::vector<std::pair<double, std::string>> cases = {
        {60, "1 minute ago"},      {119, "1 minute ago"},   {3600, "1 hour ago"},
        {3 * 86400, "3 days ago"}, {8 * 86400, "1 week ago"}, {40 * 86400, "1 month ago"},
        {800 * 86400, "2 years ago"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(RecentDocuments::relativeWording(seconds), text) << seconds;
    }
}

} // namespace
} // namespace tallyfern
