// Packages built by tests/fixtures/packages/make_packages.py, independently of our writer.

#include "Model/Store/DocumentError.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"
#include "Platform/Coding/PropertyList.h"
#include "StoreTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace tallyfern {
namespace {

using namespace test;

std::filesystem::path fixture(const std::string& name) {
    return fixturesDir() / "packages" / name;
}

// The package works on a tree held in memory, and only writePackage puts a tree on disk, so a test
// may change what it opened here without touching the committed fixture.
DocumentPackage openFixture(const std::string& name) {
    return DocumentPackage(readPackage(fixture(name)));
}

TEST(PackageFixturesTest, VersionOneDocumentMigratesThroughEveryStep) {
    const DocumentPackage package = openFixture("version-1.tallyfern");
    const Scenario scenario = package.readData();
    // readData returns the scenario already raised to version 7, so the checks below describe the
    // migrated form, not what the fixture stores.
    EXPECT_EQ(scenario.version, 7);
    EXPECT_EQ(scenario.scenario.name, "Old Finances");
    EXPECT_EQ(scenario.folders[0].modified, at(1000));

    const auto& widgets = scenario.dashboards.at(0).widgets;
    // ASSERT stops the test on a wrong count, because the indexing below would otherwise run past
    // the end of the vector.
    ASSERT_EQ(widgets.size(), 6u);
    EXPECT_EQ(widgets[0].type, "incomeBuffer"); // renamed, then its settings moved
    EXPECT_EQ(widgets[0].minimum, 10.0);
    EXPECT_EQ(widgets[0].taxMode, WidgetTaxMode::afterTax);
    EXPECT_FALSE(widgets[0].config);
    EXPECT_EQ(widgets[1].type, "income");
    EXPECT_EQ(widgets[1].period, WidgetPeriod::monthly);
    EXPECT_EQ(widgets[2].type, "cash");
    EXPECT_EQ(widgets[2].subtypes,
              (std::set<ItemSubtype>{ItemSubtype::checking, ItemSubtype::savings}));
    EXPECT_EQ(widgets[2].target, 500.0);
    EXPECT_EQ(widgets[3].displaySize, "large");
    EXPECT_EQ(widgets[4].notes, "Remember the plumber");
    // Settings that can't be moved in full stay as their original text in config, whereas
    // widgets[0] ends with an empty config because its settings became fields.
    EXPECT_EQ(widgets[5].config, R"({"amount": 5000})"); // incomplete settings stay

    const auto& items = scenario.items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].paymentCategory, PaymentCategory::income);
    EXPECT_EQ(items[1].paymentCategory, PaymentCategory::income); // a linked stock
    // The stock loses its link in migration, while the contribution in items[3] still points at
    // "checking-1".
    EXPECT_FALSE(items[1].linkedItemId);
    EXPECT_FALSE(items[2].paymentCategory); // a credit card has none
    EXPECT_EQ(items[3].subtype, ItemSubtype::contribution);
    EXPECT_EQ(items[3].linkedItemId, "checking-1");
    EXPECT_EQ(items[1].modified, at(2100));

    // The stale summary is made again from the share file.
    ASSERT_TRUE(items[0].summary);
    EXPECT_EQ(items[0].summary->cost, Decimal(1350));
    EXPECT_EQ(items[0].summary->end, Day(2023, 2, 28));
    // The remade summary must record the size of the share file it now belongs to, not the size
    // stored with the stale one.
    EXPECT_EQ(items[0].summary->sharesBytes, package.sharesFileSize("checking-1"));

    // The shares folder also holds a readme.txt, which must not be taken for an item's share file.
    EXPECT_EQ(package.shareItemIds(), std::set<std::string>{"checking-1"});
    EXPECT_EQ(package.snapshotYears(), (std::vector<std::int64_t>{2023, 2024}));
    const auto year2023 = package.snapshots(2023);
    ASSERT_EQ(year2023.size(), 2u);
    EXPECT_TRUE(year2023[1].imported);
    EXPECT_EQ(year2023[1].items[0]->day(), Day(2023, 1, 1));
    EXPECT_TRUE(package.hasSnapshot(Day(2024, 2, 4)));
}

TEST(PackageFixturesTest, SavedDocumentKeepsWhatItDoesNotKnow) {
    DocumentPackage package = openFixture("version-1.tallyfern");
    Scenario scenario = package.readData();
    scenario.items.push_back(testItem("new-item"));
    TempDir dir;
    const auto path = dir.path() / "Saved.tallyfern";
    // The save has to go through the package that was opened, since its tree carries the unknown
    // files that the scenario alone knows nothing of.
    writePackage(*package.write(scenario, testSnapshot(Day(2024, 2, 6))), path);

    const DocumentPackage reopened(readPackage(path));
    const Scenario read = reopened.readData();
    // Compares the whole scenario, so both the migrated values and the added item must survive
    // being written and read again.
    EXPECT_EQ(read, scenario);
    const auto tree = readPackage(path);
    EXPECT_EQ(*tree->child("Notes")->child("kept.txt")->contents(),
              "a file the program does not know");
    EXPECT_TRUE(tree->child("shares")->child("readme.txt"));
    EXPECT_EQ(plist::read(*tree->child("scenario.plist")->contents()).find("w"), nullptr);
    // The capture went into 2024 under its canonical name, with that year's other file.
    EXPECT_TRUE(tree->child("snapshots")->child("2024.plist"));
    EXPECT_FALSE(tree->child("snapshots")->child("+2024.plist"));
    // The fixture's one snapshot of 2024 plus the capture of 6 February make two; a count of one
    // would mean that the capture had replaced the year instead of joining it.
    EXPECT_EQ(reopened.snapshots(2024).size(), 2u);
    EXPECT_EQ(reopened.snapshots(2023).size(), 2u);
}

TEST(PackageFixturesTest, CurrentDocumentReadsAsWritten) {
    const Scenario scenario = openFixture("current.tallyfern").readData();
    EXPECT_EQ(scenario.scenario.currency, Currency::EUR);
    EXPECT_EQ(scenario.scenario.defaultEditRule, EditRule::increaseOnly);
    EXPECT_EQ(scenario.scenario.modified, at(5000));
    // at() throws when the list is empty, which fails the test instead of reading out of bounds.
    EXPECT_EQ(scenario.items.at(0).currency, Currency::EUR);
    EXPECT_EQ(scenario.noticeRules.at(0).daysBefore, 30);
    EXPECT_EQ(scenario.merchants.at(0).aliases, std::vector<std::string>{"GROCER 123"});
    EXPECT_EQ(scenario.tombstones, (std::vector<Tombstone>{{"gone-1", at(4500)}}));
}

TEST(PackageFixturesTest, RefusedDocuments) {
    const std::pair<const char*, ReadError> cases[] = {
        {"too-new.tallyfern", ReadError::documentTooNew},
        {"missing-scenario.tallyfern", ReadError::missingData},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        // Opening and reading both stand inside the try, so the refusal may come from either step.
        try {
            (void)openFixture(name).readData();
            // Without this line a document that reads without an error would pass the test
            // unnoticed.
            ADD_FAILURE() << "read succeeded";
        } catch (const DocumentReadError& error) {
            EXPECT_EQ(error.error(), expected);
        }
    }
}

TEST(PackageFixturesTest, DamagedYearFileIsKeptWhenACaptureArrives) {
    DocumentPackage package = openFixture("damaged-year-file.tallyfern");
    EXPECT_NO_THROW((void)package.readData());
    // The year is still listed although its file can't be read; only asking for its archive, as
    // below, shows that there is none.
    EXPECT_EQ(package.snapshotYears(), std::vector<std::int64_t>{2024});
    EXPECT_FALSE(package.snapshotArchive(2024));
    // No scenario is passed, so this write only adds the capture. It changes the package as well
    // as returning the tree: the next line finds the new snapshot in the package itself.
    const auto tree = package.write(std::nullopt, testSnapshot(Day(2024, 3, 3)));
    EXPECT_EQ(package.snapshots(2024).size(), 1u);
    EXPECT_TRUE(tree->child("snapshots")->child("2024.plist.unreadable"));
    EXPECT_EQ(package.takeSetAsideFiles().size(), 1u);
}

// A market price kept as it was read holds a null, which no property list can store: the year
// reads, but cannot be written back. Every write into it says so, and leaves its files, and a
// damaged file of the same year beside them, as they were; the other years are written.
TEST(PackageFixturesTest, AYearThatReadsButCannotBeWrittenIsKeptAndEachWriteSaysWhy) {
    using Write = std::function<std::vector<UnwrittenYear>(DocumentPackage&)>;
    struct Case {
        const char* name;
        Write write;
        std::vector<std::string> files; // of "snapshots" afterwards
    };
    // Brings the single optional result of removeSnapshot into the list form of the other writes,
    // so that one comparison serves all cases.
    const auto asList = [](std::optional<UnwrittenYear> unwritten) {
        return unwritten ? std::vector<UnwrittenYear>{*unwritten} : std::vector<UnwrittenYear>{};
    };
    // The names are expected in sorted order, where "+" comes before the digits.
    const std::vector<std::string> unchanged{"+2024.plist", "2024.plist"};
    const std::vector<std::string> with2023{"+2024.plist", "2023.plist", "2024.plist"};
    const Case cases[] = {
        {"deleting a day",
         [&](DocumentPackage& p) { return asList(p.removeSnapshot(Day(2024, 3, 3))); }, unchanged},
        {"importing into that year and another",
         [](DocumentPackage& p) {
             return p.setImportedSnapshots(
                 {testSnapshot(Day(2024, 5, 5), true), testSnapshot(Day(2023, 5, 5), true)});
         },
         with2023},
        {"replacing that year's archive, as read and added to, and another",
         [](DocumentPackage& p) {
             auto archives = p.allSnapshotArchives();
             archives.at(2024).snapshots.push_back(testSnapshot(Day(2024, 5, 5)));
             // An archive without snapshots still gets a file, which is why 2023.plist is expected
             // afterwards.
             archives[2023] = SnapshotArchive{};
             return p.replaceSnapshotArchives(archives);
         },
         with2023},
        {"a capture at a save",
         [](DocumentPackage& p) {
             // A save returns its tree even when the capture fails and reports the failure beside
             // it in snapshotError, so the reason is repacked here as an entry for 2024.
             const auto error = p.write(std::nullopt, testSnapshot(Day(2024, 6, 2))).snapshotError;
             return error ? std::vector<UnwrittenYear>{{2024, *error->failureReason()}}
                          : std::vector<UnwrittenYear>{};
         },
         unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens the fixture afresh, so that no write sees the effects of an earlier one.
        DocumentPackage package = openFixture("unwritable-year-file.tallyfern");
        // Writing neither a scenario nor a capture yields the package's present tree. The folder
        // is fetched anew at each call, so the checks after the write see its result.
        const auto snapshotsFolder = [&] {
            return package.write(std::nullopt, std::nullopt)->child("snapshots");
        };
        // Adds a second file for 2024 that can't be read, directly into the package's own tree. A
        // successful write would set such a file aside; a failed one must leave it.
        snapshotsFolder()->setChild("+2024.plist", FileNode::makeFile("damaged"));
        const std::string before = *snapshotsFolder()->child("2024.plist")->contents();
        const auto snapshotsBefore = package.snapshots(2024);
        ASSERT_EQ(snapshotsBefore.size(), 2u);

        // Only 2024 is reported, even in the cases that also write 2023.
        EXPECT_EQ(c.write(package), (std::vector<UnwrittenYear>{
                                        {2024, "Null cannot be stored in a property list."}}));
        std::vector<std::string> files;
        for (const auto& entry : snapshotsFolder()->children()) {
            files.push_back(entry.first);
        }
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(*snapshotsFolder()->child("2024.plist")->contents(), before);
        EXPECT_EQ(package.snapshots(2024), snapshotsBefore);
        // Nothing may be set aside when the year was not written, or the damaged file would be
        // moved with no new file in its place.
        EXPECT_TRUE(package.takeSetAsideFiles().empty());
    }
    // Without the day that holds the null, the rest of the year is written.
    DocumentPackage package = openFixture("unwritable-year-file.tallyfern");
    // An empty result means that the year was written. Of its two snapshots, the one without the
    // null remains.
    EXPECT_FALSE(package.removeSnapshot(Day(2024, 2, 4)));
    EXPECT_EQ(package.snapshots(2024).size(), 1u);

    EXPECT_EQ(UnwrittenYear({2024, "Null cannot be stored in a property list."}).description(),
              "The snapshots of 2024 could not be written: Null cannot be stored in a property "
              "list.");
}

TEST(PackageFixturesTest, CommittedPackagesMatchTheirScript) {
    if (!havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    TempDir dir;
    const auto script = (fixturesDir() / "packages" / "make_packages.py").string();
    // Dropping the first argument leaves the script's path at index 0 and the output folder at
    // index 1, as if the script had been started directly; the run name makes its main block run.
    ASSERT_TRUE(runPython("import runpy, sys\nsys.argv = sys.argv[1:]\n"
                          "runpy.run_path(sys.argv[0], run_name='__main__')\n",
                          {script, dir.path().string()}));
    // The names are listed by hand, so a new fixture is compared with the script only once it is
    // added here.
    for (const char* name : {"version-1.tallyfern", "current.tallyfern", "too-new.tallyfern",
                             "missing-scenario.tallyfern", "damaged-year-file.tallyfern",
                             "unwritable-year-file.tallyfern"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readPackage(dir.path() / name)->sameContents(*readPackage(fixture(name))));
    }
}

} // namespace
} // namespace tallyfern
