#include "Model/Snapshots/SnapshotArchive.h"

#include "Model/Records/RecordTesting.h"
#include "Model/Store/StoreTestSupport.h"
#include "Platform/Coding/PropertyList.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;

// What decoding the whole tree of the file gives: the archive, or the error's kind, path and text.
std::string wholeTreeOutcome(const std::string& file) {
    try {
        return ::testing::PrintToString(plist::decode<SnapshotArchive>(file).snapshots.size());
    } catch (const DecodingError& error) {
        return error.path().toString() + ": " + error.description();
    }
}

std::string partByPartOutcome(const std::string& file) {
    try {
        return ::testing::PrintToString(SnapshotArchive::readPropertyList(file).snapshots.size());
    } catch (const DecodingError& error) {
        return error.path().toString() + ": " + error.description();
    }
}

TEST(SnapshotArchiveTest, ReadingSnapshotBySnapshotGivesTheArchive) {
    const SnapshotArchive archive{{testSnapshot(Day(2024, 1, 7), false, 40),
                                   testSnapshot(Day(2024, 1, 14), true, 3),
                                   testSnapshot(Day(2024, 1, 21), false, 0)}};
    EXPECT_EQ(SnapshotArchive::readPropertyList(plist::encode(archive)), archive);
}

// A year's weekly rows mostly repeat their item's share summary; read back, they hold one copy of
// it, and a summary that differs in anything, even only in its recorded file size, stays its own.
TEST(SnapshotArchiveTest, WeeklyRowsShareAnUnchangedSummary) {
    auto weekOf = [](Day day, std::int64_t sharesBytes) {
        Item item = testItem("held", ItemSubtype::stock);
        item.shareHistory = ShareHistory::cumulative;
        item.summary = ShareSummary{Day(2024, 1, 1), Day(2024, 1, 2), Decimal(3), Decimal(30),
                                    sharesBytes};
        return Snapshot::capture({item, testItem("other", ItemSubtype::checking)}, {}, day,
                                 std::nullopt);
    };
    const SnapshotArchive archive{{weekOf(Day(2024, 1, 7), 90), weekOf(Day(2024, 1, 14), 90),
                                   weekOf(Day(2024, 1, 21), 91)}};
    const std::string file = plist::encode(archive);
    const SnapshotArchive read = SnapshotArchive::readPropertyList(file);
    ASSERT_EQ(read, archive);
    const auto& first = read.snapshots[0].items[0]->summary();
    const auto& second = read.snapshots[1].items[0]->summary();
    const auto& third = read.snapshots[2].items[0]->summary();
    EXPECT_EQ(&*first, &*second);
    EXPECT_NE(&*second, &*third);
    EXPECT_EQ(third->sharesBytes, 91);
    EXPECT_EQ(plist::encode(read), file);
}

// A row stored as it was the week before, day aside, is read once: the two rows share their
// values and each carries its own snapshot's day. A row that changed in anything is read afresh,
// and the year writes back byte for byte.
TEST(SnapshotArchiveTest, RowsStoredAlikeShareTheirValues) {
    auto weekOf = [](Day day, const char* price) {
        Item held = testItem("held", ItemSubtype::stock);
        held.symbol = "HLD";
        const std::unordered_map<std::string, MarketPrice> prices{
            {"held", MarketPrice{*Decimal::parse(price), Currency::USD}}};
        return Snapshot::capture({held, testItem("cash")}, prices, day, std::nullopt);
    };
    const SnapshotArchive archive{{weekOf(Day(2024, 1, 7), "10.5"),
                                   weekOf(Day(2024, 1, 14), "10.5"),
                                   weekOf(Day(2024, 1, 21), "11")}};
    const std::string file = plist::encode(archive);
    const SnapshotArchive read = SnapshotArchive::readPropertyList(file);
    ASSERT_EQ(read, archive);
    for (const Snapshot& snapshot : read.snapshots) {
        for (const ItemSnapshotRef& row : snapshot.items) {
            EXPECT_EQ(row->day(), snapshot.day);
        }
    }
    const auto shared = [&](std::size_t week, std::size_t row) {
        return read.snapshots[week].items[row]->sharesValuesWith(
            *read.snapshots[week - 1].items[row]);
    };
    EXPECT_TRUE(shared(1, 0));
    EXPECT_TRUE(shared(1, 1));
    EXPECT_FALSE(shared(2, 0)); // its price changed
    EXPECT_TRUE(shared(2, 1));
    EXPECT_EQ(*read.snapshots[2].items[0]->marketPrice(), Decimal(11));
    EXPECT_EQ(plist::encode(read), file);
}

// An imported snapshot of a few rows between two captures does not make the second read its
// rows afresh: past the imported rows, each is compared with the row last read at its place.
TEST(SnapshotArchiveTest, RowsShareTheirValuesAcrossAnImportedSnapshot) {
    const std::vector<Item> items{testItem("cash"), testItem("savings", ItemSubtype::savings),
                                  testItem("card", ItemSubtype::creditCard)};
    const auto weekOf = [&](Day day) { return Snapshot::capture(items, {}, day, std::nullopt); };
    const SnapshotArchive archive{{weekOf(Day(2024, 1, 7)), testSnapshot(Day(2024, 1, 10), true),
                                   weekOf(Day(2024, 1, 14)), testSnapshot(Day(2024, 1, 17), true),
                                   weekOf(Day(2024, 1, 21))}};
    const std::string file = plist::encode(archive);
    const SnapshotArchive read = SnapshotArchive::readPropertyList(file);
    ASSERT_EQ(read, archive);
    const auto& first = read.snapshots[0].items;
    const auto& imported = read.snapshots[1].items;
    for (const std::size_t later : {2, 4}) {
        SCOPED_TRACE(later);
        const auto& rows = read.snapshots[later].items;
        EXPECT_FALSE(rows[0]->sharesValuesWith(*imported[0]));
        EXPECT_EQ(rows[0]->itemId(), "cash");
        EXPECT_TRUE(rows[1]->sharesValuesWith(*first[1]));
        EXPECT_TRUE(rows[2]->sharesValuesWith(*first[2]));
        EXPECT_EQ(rows[2]->day(), read.snapshots[later].day);
    }
    EXPECT_EQ(plist::encode(read), file);
}

// The archive's writer makes the objects of the whole tree, under the same ids, while writing
// unchanged rows from the shape they had the week before (it lays them out by item, where the
// whole tree's writer lays them out by snapshot): whatever changes between snapshots (rows added,
// dropped, reordered, changed, on another day than their snapshot's; a snapshot imported or with
// a tax profile), and whether the rows share their values (as read back from a file) or not.
TEST(SnapshotArchiveTest, WritingRowsFromTheirEarlierShapeGivesTheObjectsOfTheWholeTree) {
    auto weekOf = [](Day day, const char* price, std::vector<std::string> ids) {
        std::vector<Item> items;
        for (const std::string& id : ids) {
            Item item = testItem(id, id == "held" ? ItemSubtype::stock : ItemSubtype::checking);
            item.symbol = id == "held" ? std::optional<std::string>("HLD") : std::nullopt;
            item.tagIds = {"t-" + id};
            items.push_back(std::move(item));
        }
        const std::unordered_map<std::string, MarketPrice> prices{
            {"held", MarketPrice{*Decimal::parse(price), Currency::USD}}};
        return Snapshot::capture(items, prices, day, std::nullopt);
    };
    std::vector<std::string> many{"held"};
    for (int i = 0; i < 70; ++i) {
        many.push_back("item-" + std::to_string(i));
    }
    const std::vector<std::string> fewer(many.begin() + 10, many.begin() + 50);
    Snapshot withProfile = weekOf(Day(2024, 1, 21), "11", {"held", "cash"});
    withProfile.taxProfile = TaxProfile::us(USTaxProfile{});
    Snapshot otherDay = weekOf(Day(2024, 1, 28), "11", {"held", "cash"});
    otherDay.items[1] = makeRow(otherDay.items[1]->onDay(Day(2024, 1, 27)));
    const struct Case {
        const char* name;
        std::vector<Snapshot> snapshots;
    } cases[] = {
        {"unchanged weeks",
         {weekOf(Day(2024, 1, 7), "10", {"held", "cash"}),
          weekOf(Day(2024, 1, 14), "10", {"held", "cash"})}},
        {"a price that moves", {weekOf(Day(2024, 1, 7), "10", {"held", "cash"}), withProfile}},
        {"rows added, dropped and reordered",
         {weekOf(Day(2024, 1, 7), "10", {"held", "cash"}),
          weekOf(Day(2024, 1, 14), "10", {"held", "cash", "card"}),
          weekOf(Day(2024, 1, 21), "10", {"cash", "held"}),
          weekOf(Day(2024, 1, 28), "10", {"cash"})}},
        {"an imported snapshot between captures",
         {weekOf(Day(2024, 1, 7), "10", {"held"}), testSnapshot(Day(2024, 1, 7), true, 2),
          weekOf(Day(2024, 1, 14), "10", {"held"})}},
        {"an imported snapshot of fewer rows between captures",
         {weekOf(Day(2024, 1, 7), "10", {"held", "cash", "card"}),
          testSnapshot(Day(2024, 1, 10), true, 1),
          weekOf(Day(2024, 1, 14), "10", {"held", "cash", "card"}),
          weekOf(Day(2024, 1, 21), "12", {"held", "cash"})}},
        {"a row on another day", {weekOf(Day(2024, 1, 21), "11", {"held", "cash"}), otherDay}},
        {"rows of many items",
         {weekOf(Day(2024, 1, 7), "10", many), weekOf(Day(2024, 1, 14), "11", many),
          testSnapshot(Day(2024, 1, 17), true, 3), weekOf(Day(2024, 1, 21), "11", fewer)}},
        {"no snapshot", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SnapshotArchive archive{c.snapshots};
        const std::string tree = plist::write(encodeToValue(archive));
        const std::string written = archive.writePropertyList();
        EXPECT_EQ(objectsInIdOrder(written), objectsInIdOrder(tree));
        EXPECT_EQ(written.size(), tree.size());
        // Read back, unchanged rows share their values (and every row takes its snapshot's day).
        const SnapshotArchive read = SnapshotArchive::readPropertyList(written);
        EXPECT_EQ(objectsInIdOrder(plist::encode(read)),
                  objectsInIdOrder(plist::write(encodeToValue(read))));
    }
}

// A row of a year file lies near its item's row of the week before, however many items the
// document holds: within the compressor's window, though a week's rows fill more than the window.
TEST(SnapshotArchiveTest, AnItemsRowsOfSuccessiveWeeksLieNearOneAnother) {
    constexpr int kItems = 6000;
    constexpr std::size_t kWindow = 262'139; // the farthest back an LZFSE match reaches
    std::vector<Item> items;
    for (int i = 0; i < kItems; ++i) {
        Item item = testItem("item-" + std::to_string(i), ItemSubtype::stock);
        item.symbol = "S" + std::to_string(i);
        items.push_back(std::move(item));
    }
    const auto priceOf = [](int item, int week) {
        return std::to_string(1'000'000 + 1000 * item + week);
    };
    std::vector<Snapshot> weeks;
    for (int week = 0; week < 4; ++week) {
        // Every price moves every week, so that every row is written whole.
        std::unordered_map<std::string, MarketPrice> prices;
        for (int i = 0; i < kItems; ++i) {
            prices.emplace("item-" + std::to_string(i),
                           MarketPrice{*Decimal::parse(priceOf(i, week)), Currency::USD});
        }
        weeks.push_back(
            Snapshot::capture(items, prices, Day(2024, 1, 7).addingDays(7 * week), std::nullopt));
    }
    ASSERT_GT(plist::encode(SnapshotArchive{{weeks[0]}}).size(), kWindow);
    const std::string file = plist::encode(SnapshotArchive{weeks});
    // A row's price is stored once, as ASCII text, with the row's other new objects.
    const auto placeOfPrice = [&](int item, int week) {
        const std::string text = priceOf(item, week);
        return file.find(static_cast<char>(0x50 | text.size()) + text);
    };
    for (const int item : {0, 31, 32, 2999, kItems - 1}) {
        for (int week = 1; week < 4; ++week) {
            SCOPED_TRACE(::testing::Message() << "item " << item << ", week " << week);
            const std::size_t before = placeOfPrice(item, week - 1);
            const std::size_t now = placeOfPrice(item, week);
            ASSERT_NE(before, std::string::npos);
            ASSERT_NE(now, std::string::npos);
            EXPECT_LT(now > before ? now - before : before - now, kWindow / 8);
        }
    }
    EXPECT_EQ(SnapshotArchive::readPropertyList(file).snapshots, weeks);
}

// A row that cannot be written fails the archive with the path it has in the whole tree.
TEST(SnapshotArchiveTest, WritingFailsWithThePathOfTheWholeTree) {
    Item item = testItem("cash");
    item.name = "bad \xC3(";
    const SnapshotArchive archive{
        {testSnapshot(Day(2024, 1, 7)),
         Snapshot::capture({testItem("ok"), item}, {}, Day(2024, 1, 14), std::nullopt)}};
    try {
        (void)archive.writePropertyList();
        ADD_FAILURE() << "written";
    } catch (const EncodingError& error) {
        EXPECT_EQ(error.path().toString(), "ss[1].i[1].n");
        EXPECT_STREQ(error.what(), "String is not valid UTF-8.");
    }
}

// Whatever is wrong with a file, reading it snapshot by snapshot fails exactly as decoding its
// whole tree does.
TEST(SnapshotArchiveTest, ReadingSnapshotBySnapshotFailsAsTheWholeTreeDoes) {
    // Copies of a Value share their storage, so each case is made afresh.
    const auto good = [] {
        return storedForm(SnapshotArchive{{testSnapshot(Day(2024, 1, 7), false, 2)}});
    };
    Value rowWithoutId = storedForm(testSnapshot(Day(2024, 1, 14)));
    rowWithoutId.set("i", Value::array());
    rowWithoutId.mutableDictionary().find("i")->append(Value::dictionary());
    Value secondBroken = good();
    secondBroken.mutableDictionary().find("ss")->append(rowWithoutId);
    Value listAsText = Value::dictionary();
    listAsText.set("ss", Value::string("none"));
    Value extraKey = good();
    extraKey.set("note", Value::string("kept aside"));
    // The second week's row is stored as the first week's, but for a day that is no day.
    const auto weekOfCash = [](Day day) {
        return storedForm(Snapshot::capture({testItem("cash")}, {}, day, std::nullopt));
    };
    Value badWeek = weekOfCash(Day(2024, 1, 14));
    badWeek.mutableDictionary().find("i")->mutableArray()[0].set("d", Value::string("someday"));
    Value alikeButNoDay = Value::dictionary();
    alikeButNoDay.set("ss", Value::array());
    alikeButNoDay.mutableDictionary().find("ss")->append(weekOfCash(Day(2024, 1, 7)));
    alikeButNoDay.mutableDictionary().find("ss")->append(badWeek);
    const struct Case {
        const char* name;
        Value root;
    } cases[] = {
        {"a row stored alike with a day that is no day", alikeButNoDay},
        {"no list", Value::dictionary()},
        {"a list that is text", listAsText},
        {"root is a list", Value::array()},
        {"the second snapshot has a row without its id", secondBroken},
        {"a key no one reads", extraKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = plist::write(c.root);
        EXPECT_EQ(partByPartOutcome(file), wholeTreeOutcome(file));
    }

    // A broken string under a key no one reads still fails the file.
    std::string damaged = plist::write(extraKey);
    const std::size_t at = damaged.find("kept aside");
    ASSERT_NE(at, std::string::npos);
    damaged[at] = static_cast<char>(0xC3);
    EXPECT_NE(wholeTreeOutcome(damaged).find("byte above 0x7F"), std::string::npos);
    EXPECT_NE(partByPartOutcome(damaged).find("byte above 0x7F"), std::string::npos);
}

std::string daysOutcome(const std::string& file) {
    try {
        return ::testing::PrintToString(SnapshotArchive::readDays(file));
    } catch (const DecodingError& error) {
        return error.path().toString() + ": " + error.description();
    }
}

// The days alone: those of the full read, in stored order, and the full read's error whenever the
// fault is in the shape of the file, in a day or in the imported flag; a fault among the rows is
// not looked at.
TEST(SnapshotArchiveTest, ReadingTheDaysAloneGivesTheDaysOfTheFullRead) {
    const SnapshotArchive archive{{testSnapshot(Day(2024, 1, 14), false, 40),
                                   testSnapshot(Day(2024, 1, 7), true, 3),
                                   testSnapshot(Day(2024, 1, 21), false, 0)}};
    EXPECT_EQ(SnapshotArchive::readDays(plist::encode(archive)),
              (std::vector<Day>{Day(2024, 1, 14), Day(2024, 1, 7), Day(2024, 1, 21)}));
    using StoredDay = SnapshotArchive::StoredDay;
    EXPECT_EQ(SnapshotArchive::readStoredDays(plist::encode(archive)),
              (std::vector<StoredDay>{
                  {Day(2024, 1, 14), false}, {Day(2024, 1, 7), true}, {Day(2024, 1, 21), false}}));

    const auto withSecond = [](Value second) {
        Value root = storedForm(SnapshotArchive{{testSnapshot(Day(2024, 1, 7), false, 2)}});
        root.mutableDictionary().find("ss")->append(std::move(second));
        return root;
    };
    const Value stored = storedForm(testSnapshot(Day(2024, 1, 14)));
    Value noDay = Value::dictionary();
    for (const auto& entry : *stored.asDictionary()) {
        if (entry.key != "d") {
            noDay.set(entry.key, entry.value);
        }
    }
    Value dayAsText = storedForm(testSnapshot(Day(2024, 1, 14)));
    dayAsText.set("d", Value::string("someday"));
    Value listAsText = Value::dictionary();
    listAsText.set("ss", Value::string("none"));
    Value importedAsText = storedForm(testSnapshot(Day(2024, 1, 14), true));
    importedAsText.set("im", Value::string("yes"));
    const struct Case {
        const char* name;
        Value root;
    } failing[] = {
        {"no list", Value::dictionary()},
        {"a list that is text", listAsText},
        {"root is a list", Value::array()},
        {"a snapshot that is text", withSecond(Value::string("week"))},
        {"a snapshot without its day", withSecond(noDay)},
        {"a day that is no day", withSecond(dayAsText)},
        {"an imported flag that is text", withSecond(importedAsText)},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.name);
        const std::string file = plist::write(c.root);
        ASSERT_EQ(wholeTreeOutcome(file).find_first_not_of("0123456789"), 0u);
        EXPECT_EQ(daysOutcome(file), wholeTreeOutcome(file));
    }

    Value rowWithoutId = storedForm(testSnapshot(Day(2024, 1, 14)));
    rowWithoutId.set("i", Value::array());
    rowWithoutId.mutableDictionary().find("i")->append(Value::dictionary());
    EXPECT_EQ(SnapshotArchive::readDays(plist::write(withSecond(rowWithoutId))),
              (std::vector<Day>{Day(2024, 1, 7), Day(2024, 1, 14)}));
}

} // namespace
} // namespace tallyfern
