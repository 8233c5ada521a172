// Whatever a save writes, the next open reads: long notes that many items, payments and snapshots
// share are stored once, and reading them back must not count them once per reference.

#include "Model/Store/DocumentPackage.h"

#include "Platform/Coding/PropertyList.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;

std::string noteOf(std::size_t bytes) {
    std::string note;
    note.reserve(bytes);
    for (std::size_t i = 0; note.size() < bytes; ++i) {
        note += "Paid from the joint account, see folder " + std::to_string(i % 97) + ". ";
    }
    note.resize(bytes);
    return note;
}

std::vector<Item> itemsWithNotes(std::size_t count, const std::string& itemNote,
                                 const std::optional<std::string>& paymentNote) {
    std::vector<Item> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Item item = testItem("item-" + std::to_string(i));
        item.notes = itemNote;
        if (paymentNote) {
            Payment payment = Payment::synthetic(Payment::Occurs::weekly(), Payment::Basis::fixed, Decimal(100 + i));
            payment.setNotes(paymentNote);
            item.payments.push_back(std::move(payment));
        }
        items.push_back(std::move(item));
    }
    return items;
}

TEST(SharedLongNotesTest, ScenarioOfManyItemsSharingALongNoteReopens) {
    struct Case {
        std::size_t items;
        std::size_t noteBytes;
    };
    for (const Case& c : {Case{1'000, 20'000}, Case{100, 400'000}}) {
        SCOPED_TRACE(std::to_string(c.items) + " items");
        Scenario scenario(ScenarioInfo("S", "Finances", Currency::USD), {testFolder("folder-1")},
                          itemsWithNotes(c.items, noteOf(c.noteBytes), std::nullopt), {}, {});
        DocumentPackage package;
        const auto tree = package.write(scenario, std::nullopt);
        EXPECT_LT(tree->child("scenario.plist")->contents()->size(), 2 * c.noteBytes + 200'000);
        EXPECT_EQ(DocumentPackage(tree).readData(), scenario);
    }
}

// A year of snapshots whose rows all carry the same long payment note: weekly captures of 100
// items with a 20 KB note, and daily imports of 20 items with a 5 KB note.
TEST(SharedLongNotesTest, YearOfSnapshotsSharingALongNoteReopens) {
    struct Case {
        const char* name;
        std::size_t items;
        std::size_t noteBytes;
        std::int64_t stepDays;
        bool imported;
    };
    const Case cases[] = {
        {"weekly captures", 100, 20'000, 7, false},
        {"daily imports", 20, 5'000, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Item> items = itemsWithNotes(c.items, "", noteOf(c.noteBytes));
        SnapshotArchive archive;
        for (Day day(2024, 1, 1); day.year() == 2024; day = day.addingDays(c.stepDays)) {
            Snapshot snapshot = Snapshot::capture(items, {}, day, std::nullopt);
            snapshot.imported = c.imported;
            archive.snapshots.push_back(std::move(snapshot));
        }
        DocumentPackage package(FileNode::makeDirectory());
        package.replaceSnapshotArchives({{2024, archive}});
        const SnapshotYearRead read = package.readSnapshotYear(2024);
        EXPECT_TRUE(read.isComplete());
        ASSERT_TRUE(read.archive.has_value());
        EXPECT_EQ(*read.archive, archive);

        // A capture into the full year keeps it rather than setting it aside as unreadable.
        (void)package.write(std::nullopt, Snapshot::capture(items, {}, Day(2024, 12, 31),
                                                            std::nullopt));
        EXPECT_TRUE(package.takeSetAsideFiles().empty());
        EXPECT_GE(package.snapshots(2024).size(), archive.snapshots.size());
    }
}

} // namespace
} // namespace tallyfern
