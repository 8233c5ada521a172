/*
 * Checks how copies left beside a package by sync tools are recognised, first by name alone and
 * then in a real temporary folder. The name test needs no files, while the folder test shows that
 * a matching name is not enough: the entry must also be a real directory.
 */
#include "Tallyfern/document/logic/ConflictCopies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tallyfern {
namespace {

TEST(ConflictCopies, RecognisesTheCopiesThatSyncToolsLeave) {
    // A copy must share the package's stem and extension, with either a sync-conflict suffix or a
    // bracketed "conflicted copy" note between them. Both straight and curly apostrophes are
    // accepted. An empty suffix or one containing a slash is refused, so a match stays a plain
    // name within the folder.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Budget.sync-conflict-20241102-093015-ABCDEF7.tallyfern", true},
        {"Budget (conflicted copy 2024-11-02).tallyfern", true},
        {"Budget (Ann's conflicted copy 2024-11-02).tallyfern", true},
        {"Budget (Ann’s conflicted copy 2024-11-02 1).tallyfern", true},
        {"Budget.tallyfern", false},
        {"Budget 2.tallyfern", false},
        {"Budgeting (conflicted copy 2024-11-02).tallyfern", false},
        {"Budget (copy).tallyfern", false},
        {"Budget.sync-conflict-.tallyfern", false},
        {"Budget.sync-conflict-2024/../x.tallyfern", false},
        {"Budget (conflicted copy 2024-11-02).txt", false},
        {"Other (conflicted copy 2024-11-02).tallyfern", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(ConflictCopies::isConflictCopyName("Budget.tallyfern", name), expected) << name;
    }
}

TEST(ConflictCopies, FindsOnlyFoldersBesideThePackageInNameOrder) {
    const auto folder = std::filesystem::temp_directory_path() / "tallyfern-conflicts-test";
    // Clears what an earlier run may have left, since a failed ASSERT_EQ below returns before the
    // removal at the end.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Budget.tallyfern");
    std::filesystem::create_directories(folder / "Budget (conflicted copy 2024-11-02).tallyfern");
    std::filesystem::create_directories(folder / "Budget.sync-conflict-20241102-093015-A.tallyfern");
    // This file and the link after it have matching names, so only their type keeps them out of
    // the result.
    std::ofstream(folder / "Budget (conflicted copy 2024-11-03).tallyfern") << "a file";
    std::filesystem::create_directory_symlink(folder / "Budget.tallyfern",
                                              folder / "Budget (conflicted copy 2024-11-04).tallyfern");
    const auto copies = ConflictCopies::find(folder / "Budget.tallyfern");
    ASSERT_EQ(copies.size(), 2u);
    // The order is by character: the space after "Budget" sorts before the full stop.
    EXPECT_EQ(copies[0].filename(), "Budget (conflicted copy 2024-11-02).tallyfern");
    EXPECT_EQ(copies[1].filename(), "Budget.sync-conflict-20241102-093015-A.tallyfern");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tallyfern
