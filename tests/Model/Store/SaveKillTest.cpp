// A document opened from disk, edited and saved by a child process that is killed at each step
// of the save: the document reopens as exactly the old or exactly the new one.

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"
#include "StoreTestSupport.h"
#include "TrashTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;

// The edit the child makes: a new item with its shares, a renamed scenario, a captured snapshot.
std::shared_ptr<FileNode> openEditAndBuild(const std::filesystem::path& document) {
    DocumentPackage package(readPackage(document));
    Scenario scenario = package.readData();
    scenario.scenario.name = "Edited";
    scenario.items.push_back(testItem("added", ItemSubtype::savings, 9000));
    package.setShares(testShares(4), "added");
    package.removeShares("checking-1");
    return package.write(scenario, testSnapshot(Day(2024, 2, 7), false, 3));
}

TEST(SaveKillTest, EditedDocumentReopensWholeWhereverTheSaveStops) {
    TempDir dir;
    const auto document = dir.path() / "Budget.tallyfern";
    writePackage(*readPackage(fixturesDir() / "packages" / "version-1.tallyfern"), document);
    const auto oldTree = readPackage(document);
    const Scenario oldScenario = DocumentPackage(oldTree).readData();
    const auto newTree = openEditAndBuild(document)->copyTree();
    const Scenario newScenario = DocumentPackage(newTree).readData();
    ASSERT_NE(oldScenario, newScenario);

    int sawOld = 0;
    int sawNew = 0;
    for (int killAt = 0;; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        writePackage(*oldTree, document);
        const bool killed = killedInChild(killAt, false, [&](SaveHook& hook) {
            writePackage(*openEditAndBuild(document), document, &hook);
        });
        const auto reopened = readPackage(document);
        const Scenario scenario = DocumentPackage(reopened).readData();
        if (reopened->sameContents(*oldTree)) {
            EXPECT_EQ(scenario, oldScenario);
            ++sawOld;
        } else {
            EXPECT_TRUE(reopened->sameContents(*newTree));
            EXPECT_EQ(scenario, newScenario);
            ++sawNew;
        }
        if (!killed || ::testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GT(sawOld, 10);
    EXPECT_GE(sawNew, 2);
}

// A small edit of a document with many files: the unchanged files go into the new copy as links
// to the document's own, and a kill at any step, with or without the swap, still leaves exactly
// the old or the new document.
TEST(SaveKillTest, SaveThatLinksUnchangedFilesReopensWholeWhereverItStops) {
    TempDir dir;
    const auto document = dir.path() / "Budget.tallyfern";
    writePackage(*readPackage(fixturesDir() / "packages" / "version-1.tallyfern"), document);
    {
        DocumentPackage package(readPackage(document));
        for (int i = 0; i < 6; ++i) {
            package.setShares(testShares(2 + i), "kept-" + std::to_string(i));
        }
        writePackage(*package.write(std::nullopt, std::nullopt), document);
    }
    auto renameOnly = [&] {
        DocumentPackage package(readPackage(document));
        Scenario scenario = package.readData();
        scenario.scenario.name = "Renamed";
        return package.write(scenario, std::nullopt);
    };
    const auto oldTree = readPackage(document);
    const auto newTree = renameOnly()->copyTree();
    ASSERT_FALSE(oldTree->sameContents(*newTree));

    for (const bool noExchange : {false, true}) {
        SCOPED_TRACE(noExchange ? "renaming aside" : "swapping");
        int sawOld = 0;
        int sawNew = 0;
        for (int killAt = 0;; ++killAt) {
            SCOPED_TRACE("killed at step " + std::to_string(killAt));
            writePackage(*oldTree->copyTree(), document);
            const bool killed = killedInChild(killAt, noExchange, [&](SaveHook& hook) {
                writePackage(*renameOnly(), document, &hook);
            });
            const auto reopened = readPackage(document);
            if (reopened->sameContents(*oldTree)) {
                ++sawOld;
            } else {
                EXPECT_TRUE(reopened->sameContents(*newTree));
                ++sawNew;
            }
            if (!killed || ::testing::Test::HasFailure()) {
                break;
            }
        }
        EXPECT_GT(sawOld, 5);
        EXPECT_GE(sawNew, 1);
    }

    // Only the scenario file was written: every other file is the document's own, linked.
    StepHook steps;
    writePackage(*oldTree->copyTree(), document);
    const auto reread = readPackage(document);
    DocumentPackage package(reread);
    Scenario scenario = package.readData();
    scenario.scenario.name = "Renamed";
    writePackage(*package.write(scenario, std::nullopt), document, &steps);
    const auto count = [&](SaveStep step) {
        return std::count(steps.seen.begin(), steps.seen.end(), step);
    };
    EXPECT_EQ(count(SaveStep::createFile), 1);
    EXPECT_EQ(count(SaveStep::syncFile), 1);
    EXPECT_EQ(static_cast<std::size_t>(count(SaveStep::linkFile)) + 1, reread->fileCount());
    EXPECT_TRUE(readPackage(document)->sameContents(*newTree));
}

// Where the file system refuses links, unchanged files are written as before.
TEST(SaveKillTest, RefusedLinksFallBackToWritingTheFiles) {
    struct RefuseLinks : SaveHook {
        int refused = 0;
        int beforeStep(SaveStep step, const std::filesystem::path&) override {
            if (step == SaveStep::linkFile) {
                ++refused;
                return EXDEV;
            }
            return 0;
        }
    };
    TempDir dir;
    const auto document = dir.path() / "Budget.tallyfern";
    writePackage(*readPackage(fixturesDir() / "packages" / "version-1.tallyfern"), document);
    DocumentPackage package(readPackage(document));
    Scenario scenario = package.readData();
    scenario.scenario.name = "Renamed";
    const auto edited = package.write(scenario, std::nullopt);
    const auto expected = edited->copyTree();
    RefuseLinks hook;
    writePackage(*edited, document, &hook);
    EXPECT_GT(hook.refused, 0);
    EXPECT_TRUE(readPackage(document)->sameContents(*expected));
}

// Where a document is after a stopped Replace: at its path, or in the trash with that path
// recorded. Counts each place that holds it whole.
struct Whereabouts {
    bool atPath = false;
    int inTrash = 0;
};

Whereabouts find(const FileNode& tree, const std::filesystem::path& path,
                 const std::filesystem::path& trash) {
    Whereabouts found;
    std::error_code error;
    found.atPath = std::filesystem::is_directory(path, error) &&
                   readPackage(path)->sameContents(tree);
    for (const auto& entry : trashEntries(trash)) {
        if (std::filesystem::is_directory(entry.file, error) &&
            readPackage(entry.file)->sameContents(tree)) {
            EXPECT_EQ(entry.recordedPath, path.string()) << "recorded under another path";
            ++found.inTrash;
        }
    }
    return found;
}

// Save As over another document, killed at every step, with and without the swap: the document
// it replaces is at its path or in the trash under its own path, whole, and so is the new copy
// once it was complete; and the later saves of the new document leave the replaced one alone.
TEST(SaveKillTest, AReplaceKilledAtAnyStepLeavesBothDocumentsWholeAndFindable) {
    const auto replaced = documentTree("the replaced document", 3);
    const auto replacement = documentTree("the replacement", 2);
    for (const bool noExchange : {false, true}) {
        SCOPED_TRACE(noExchange ? "renaming aside" : "swapping");
        int sawReplacementInPlace = 0;
        int sawBothInTrash = 0;
        int killAt = 0;
        for (;; ++killAt) {
            SCOPED_TRACE("killed at step " + std::to_string(killAt));
            TempDir dir;
            const auto document = dir.path() / "Budget.tallyfern";
            const Trash trash(Trash::Settings{dir.path() / "data", ::getuid()});
            const auto trashFolder = dir.path() / "data" / "Trash";
            writePackage(*replaced, document);
            const bool killed = killedInChild(killAt, noExchange, [&](SaveHook& hook) {
                writePackageAs(*replacement, document, trash, Instant{}, entryAt(document), &hook);
            });

            const Whereabouts old = find(*replaced, document, trashFolder);
            EXPECT_EQ(old.atPath + old.inTrash, 1) << "the replaced document is lost or doubled";
            const Whereabouts copy = find(*replacement, document, trashFolder);
            EXPECT_LE(copy.atPath + copy.inTrash, 1);
            if (!old.atPath) {
                EXPECT_EQ(copy.atPath + copy.inTrash, 1) << "neither document at its path";
            }
            sawReplacementInPlace += copy.atPath;
            sawBothInTrash += old.inTrash + copy.inTrash == 2;

            // The new document at the path is saved again, a few times: the replaced one stays
            // whole in the trash.
            if (copy.atPath) {
                for (int save = 0; save < 2; ++save) {
                    writePackage(*documentTree("saved again " + std::to_string(save), 1), document);
                }
                EXPECT_EQ(find(*replaced, document, trashFolder).inTrash, 1);
            }
            if (!killed || ::testing::Test::HasFailure()) {
                break;
            }
        }
        EXPECT_GT(killAt, 10);
        EXPECT_GE(sawReplacementInPlace, 1);
        EXPECT_EQ(sawBothInTrash > 0, noExchange);
    }
}

} // namespace
} // namespace tallyfern
