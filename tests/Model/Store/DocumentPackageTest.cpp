/*
 * Checks how a document package reads, migrates and writes its scenario, and what it leaves alone
 * when something fails. Most read tests build a small file tree by hand, wrap it in a package and
 * look at the scenario or the error that readData gives. The write tests rely on write returning
 * the live tree of the package: they hold on to it, call further methods and compare it with a
 * copy made earlier.
 */
#include "Model/Store/DocumentPackage.h"

#include "Model/Records/RecordTesting.h"
#include "Model/Store/DocumentError.h"
#include "Model/Store/ShareArchive.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;

// The smallest tree that readData can work on: a root folder with nothing but the scenario file,
// whose bytes need not be valid.
std::shared_ptr<FileNode> treeWith(std::string scenarioBytes) {
    auto root = FileNode::makeDirectory();
    root->setChild("scenario.plist", FileNode::makeFile(std::move(scenarioBytes)));
    return root;
}

std::shared_ptr<FileNode> treeWith(const Value& scenario) {
    return treeWith(plist::write(scenario));
}

// Keeps the body in the current stored form and changes only the version number. Without a version
// the "v" key is missing altogether, which makes readData run all migration steps.
Value storedScenario(const Scenario& scenario, std::optional<std::int64_t> version) {
    Value stored = without(storedForm(scenario), "v");
    if (version) {
        stored.set("v", integer(*version));
    }
    return stored;
}

// Catches DocumentReadError alone. A DecodingError passes through and fails the test, so the
// callers also learn that the right kind of error was thrown.
std::optional<ReadError> readErrorOf(const DocumentPackage& package) {
    try {
        (void)package.readData();
    } catch (const DocumentReadError& error) {
        return error.error();
    }
    return std::nullopt;
}

// A folder in the place of the scenario file counts as missing, just like no tree, an empty root
// or a root with other entries.
TEST(DocumentPackageTest, MissingScenarioIsMissingData) {
    auto folderInsteadOfFile = FileNode::makeDirectory();
    folderInsteadOfFile->setChild("scenario.plist", FileNode::makeDirectory());
    auto otherFilesOnly = FileNode::makeDirectory();
    otherFilesOnly->setChild("shares", FileNode::makeDirectory());

    EXPECT_EQ(readErrorOf(DocumentPackage()), ReadError::missingData);
    EXPECT_EQ(readErrorOf(DocumentPackage(FileNode::makeDirectory())), ReadError::missingData);
    EXPECT_EQ(readErrorOf(DocumentPackage(folderInsteadOfFile)), ReadError::missingData);
    EXPECT_EQ(readErrorOf(DocumentPackage(otherFilesOnly)), ReadError::missingData);
    try {
        (void)DocumentPackage().readData();
    } catch (const DocumentReadError& error) {
        EXPECT_STREQ(error.what(), "This document appears to be damaged or incomplete. The "
                                   "scenario data could not be found.");
    }
}

// The header is text on purpose: decoding it before looking at the version would end in a
// DecodingError instead of documentTooNew. The largest 64-bit version leaves no room for
// arithmetic such as adding one before the comparison.
TEST(DocumentPackageTest, NewerFormatIsRefusedBeforeAnythingElseIsRead) {
    const Value garbage = dictionary({{"v", integer(8)}, {"s", text("not a header")}});
    EXPECT_EQ(readErrorOf(DocumentPackage(treeWith(garbage))), ReadError::documentTooNew);
    const Value far = dictionary({{"v", integer(std::numeric_limits<std::int64_t>::max())}});
    EXPECT_EQ(readErrorOf(DocumentPackage(treeWith(far))), ReadError::documentTooNew);
}

TEST(DocumentPackageTest, DecodingErrorsGoOutUnchanged) {
    Value noHeader = without(storedForm(sampleScenario()), "s");
    struct Case {
        const char* name;
        std::shared_ptr<FileNode> tree;
        DecodingError::Kind kind;
    };
    const Case cases[] = {
        {"version 7 without a header", treeWith(noHeader), DecodingError::Kind::keyNotFound},
        {"not a property list", treeWith(std::string("hello")), DecodingError::Kind::dataCorrupted},
        {"root is a list", treeWith(Value::array()), DecodingError::Kind::typeMismatch},
        {"version as text", treeWith(dictionary({{"v", text("7")}})),
         DecodingError::Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)DocumentPackage(c.tree).readData();
            // Reached only if nothing was thrown, which would otherwise pass silently.
            ADD_FAILURE() << "read succeeded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
}

// Holds something for the steps to change: two widgets, a stock item without a payment category
// and a link from one item to another.
Scenario legacyScenario() {
    Scenario scenario = sampleScenario();
    Item linked = testItem("item-3", ItemSubtype::stock, 700);
    linked.linkedItemId = "item-1";
    scenario.items = {testItem("item-1", ItemSubtype::creditCard), linked};
    scenario.dashboards = {testDashboard(
        "dash-1", 100,
        {testWidget("w-1", "grossSpread", "small"), testWidget("w-2", "allocation", "medium")})};
    return scenario;
}

TEST(DocumentPackageTest, OlderVersionsRunTheirMigrationSteps) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> version;
        const char* firstWidgetKind;
        std::optional<PaymentCategory> stockCategory;
        const char* secondWidgetSize;
    };
    // The differences between the rows show which steps do what. The widget kind and the stock
    // category change only without a version, so before step 5; the size changes from version 4
    // but not from 6, so in step 5 or 6.
    const Case cases[] = {
        {"no version: every step", std::nullopt, "incomeBuffer", PaymentCategory::income, "large"},
        {"version 4: steps 5, 6 and 7", 4, "grossSpread", std::nullopt, "large"},
        {"version 6: step 7", 6, "grossSpread", std::nullopt, "medium"},
        {"version 7: nothing", 7, "grossSpread", std::nullopt, "medium"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scenario read =
            DocumentPackage(treeWith(storedScenario(legacyScenario(), c.version))).readData();
        EXPECT_EQ(read.version, 7);
        EXPECT_EQ(read.dashboards[0].widgets[0].type, c.firstWidgetKind);
        EXPECT_EQ(read.dashboards[0].widgets[1].displaySize, c.secondWidgetSize);
        EXPECT_EQ(read.items[1].paymentCategory, c.stockCategory);
        // Step 7 removes the link, so it survives only in a document already at version 7. An
        // absent version compares unequal to 7.
        EXPECT_EQ(read.items[1].linkedItemId.has_value(), c.version == 7);
        // Migration must not touch the change time, or a document that was merely opened would win
        // merges against real edits.
        EXPECT_EQ(read.items[1].modified, at(700));
    }
}

// An item with a share history and a summary that records `recordedBytes`.
Item itemWithSummary(const char* id, ShareHistory history, std::int64_t recordedBytes) {
    Item item = testItem(id, ItemSubtype::checking);
    item.shareHistory = history;
    // Day, count and sum are fixed and do not fit the shares used below, so a rebuilt summary can
    // be told from one left alone.
    item.summary =
        ShareSummary{Day(2020, 1, 1), Day(2020, 1, 1), Decimal(1), Decimal(5), recordedBytes};
    return item;
}

// The recorded byte count decides whether a summary still fits its file. A mismatch rebuilds it
// for discrete items, a missing or unreadable file removes it, and items with a simple history are
// not checked.
TEST(DocumentPackageTest, SummariesThatDoNotMatchTheirShareFileAreRebuilt) {
    const auto shares = testShares(3);
    const std::int64_t fileSize =
        static_cast<std::int64_t>(plist::encode(ShareArchive{shares}).size());
    Scenario scenario = sampleScenario();
    scenario.items = {
        itemWithSummary("discrete-stale", ShareHistory::discrete, fileSize - 30),
        itemWithSummary("cumulative-no-file", ShareHistory::cumulative, 150),
        itemWithSummary("simple-stale", ShareHistory::simple, 1),
        itemWithSummary("discrete-current", ShareHistory::discrete, fileSize),
        testItem("no-summary"),
        itemWithSummary("unreadable", ShareHistory::cumulative, 3),
    };
    scenario.items[4].shareHistory = ShareHistory::discrete;

    DocumentPackage package;
    (void)package.write(scenario, std::nullopt);
    for (const char* id : {"discrete-stale", "simple-stale", "discrete-current", "no-summary"}) {
        package.setShares(shares, id);
    }
    auto sharesFolder = package.write(std::nullopt, std::nullopt)->child("shares");
    sharesFolder->setChild("unreadable.plist", FileNode::makeFile("broken"));

    const Scenario read = package.readData();
    const auto& items = read.items;
    ASSERT_TRUE(items[0].summary);
    EXPECT_EQ(items[0].summary->sharesBytes, fileSize);
    EXPECT_EQ(items[0].summary->end, Day(2024, 1, 3));
    EXPECT_EQ(items[0].summary->count, Decimal(3));
    EXPECT_FALSE(items[1].summary);
    EXPECT_EQ(items[2].summary, scenario.items[2].summary);
    EXPECT_EQ(items[2].summary->sharesBytes, 1);
    EXPECT_EQ(items[3].summary->sharesBytes, fileSize);
    // Still 1 although the file holds three shares: with a matching size the summary is trusted
    // and the shares are not counted again.
    EXPECT_EQ(items[3].summary->count, Decimal(1));
    // There are shares, but no summary is made for an item that had none.
    EXPECT_FALSE(items[4].summary);
    EXPECT_FALSE(items[5].summary);
    EXPECT_EQ(items[0].modified, scenario.items[0].modified);
}

// Even an empty package yields a root folder, and later calls return the same one. Writing just a
// snapshot must leave the scenario node in place, not replace it with an equal one.
TEST(DocumentPackageTest, WritingBuildsTheTreeInPlace) {
    DocumentPackage empty;
    const auto made = empty.write(std::nullopt, std::nullopt).tree;
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isDirectory());
    EXPECT_TRUE(made->children().empty());
    EXPECT_EQ(empty.write(std::nullopt, std::nullopt).tree, made);

    DocumentPackage package;
    const auto tree = package.write(sampleScenario(), std::nullopt).tree;
    const auto scenarioNode = tree->child("scenario.plist");
    EXPECT_EQ(package.readData(), sampleScenario());
    EXPECT_EQ(package.write(std::nullopt, testSnapshot(Day(2024, 5, 1))).tree, tree);
    EXPECT_EQ(tree->child("scenario.plist"), scenarioNode);
    EXPECT_TRUE(package.hasSnapshot(Day(2024, 5, 1)));
}

// NaN has no stored form, so encoding throws. The snapshot passed in the same call must not be
// stored either, which means the scenario has to be encoded before anything in the package
// changes.
TEST(DocumentPackageTest, ScenarioThatCannotBeEncodedLeavesThePackageAsItWas) {
    Scenario broken = sampleScenario();
    broken.items[0].annualDeduction = Decimal::nan();

    DocumentPackage none;
    EXPECT_THROW((void)none.write(broken, testSnapshot(Day(2024, 5, 1))), EncodingError);
    EXPECT_FALSE(none.hasSnapshot(Day(2024, 5, 1)));
    EXPECT_EQ(readErrorOf(none), ReadError::missingData);

    DocumentPackage package;
    const auto tree = package.write(sampleScenario(), std::nullopt);
    const auto before = tree->copyTree();
    EXPECT_THROW((void)package.write(broken, std::nullopt), EncodingError);
    EXPECT_TRUE(tree->sameContents(*before));
    EXPECT_EQ(package.readData(), sampleScenario());
}

// The recorded 9 bytes do not match the share file, so readData has a summary to rebuild. That
// goes into the returned scenario only; the stored file keeps the old one until the next write.
TEST(DocumentPackageTest, ReadingChangesNothingInTheTree) {
    DocumentPackage package;
    Scenario scenario = sampleScenario();
    scenario.items = {itemWithSummary("stale", ShareHistory::discrete, 9)};
    const auto tree = package.write(scenario, std::nullopt);
    package.setShares(testShares(2), "stale");
    const auto before = tree->copyTree();
    (void)package.readData();
    EXPECT_TRUE(tree->sameContents(*before));
}

} // namespace
} // namespace tallyfern
