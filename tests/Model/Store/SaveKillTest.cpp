// A document opened from disk, edited and saved by a child process that is killed at each step
// of the save: the document reopens as exactly the old or exactly the new one.

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"
#include "StoreTestSupport.h"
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
    ScratchDir dir;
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

} // namespace
} // namespace tallyfern
