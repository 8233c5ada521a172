#include "Model/Snapshots/Snapshot.h"

#include "Model/Records/RecordTesting.h"
#include "Model/Store/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;

Item itemWith(ItemSubtype subtype, ShareHistory history, Decimal count) {
    Item item = testItem("item", subtype);
    item.shareHistory = history;
    item.summary = ShareSummary{Day(2024, 1, 1), Day(2024, 1, 1), count, Decimal(50), 0};
    item.currency = Currency::EUR;
    return item;
}

TEST(SnapshotTest, RowsFollowTheirItem) {
    Item contribution = testItem("c", ItemSubtype::contribution);
    Item withdrawal = testItem("w", ItemSubtype::withdrawal);
    withdrawal.taxStatus = AccountTaxStatus::taxAdvantaged;
    Item savings = testItem("s", ItemSubtype::savings);
    savings.taxStatus = AccountTaxStatus::taxAdvantaged;
    const Day day(2024, 5, 6);
    EXPECT_EQ(makeItemSnapshot(contribution, day, std::nullopt).taxStatus(),
              AccountTaxStatus::taxAdvantaged);
    EXPECT_EQ(makeItemSnapshot(withdrawal, day, std::nullopt).taxStatus(),
              AccountTaxStatus::standardDefault);
    EXPECT_EQ(makeItemSnapshot(savings, day, std::nullopt).taxStatus(),
              AccountTaxStatus::taxAdvantaged);

    const Item emptyHolding = itemWith(ItemSubtype::stock, ShareHistory::cumulative, Decimal());
    const Item simpleZero = itemWith(ItemSubtype::savings, ShareHistory::simple, Decimal());
    EXPECT_FALSE(makeItemSnapshot(emptyHolding, day, std::nullopt).summary());
    EXPECT_TRUE(makeItemSnapshot(simpleZero, day, std::nullopt).summary());

    const Item holding = itemWith(ItemSubtype::stock, ShareHistory::cumulative, Decimal(3));
    EXPECT_EQ(makeItemSnapshot(holding, day, MarketPrice{Decimal(12), Currency::EUR}).marketPrice(),
              Decimal(12));
    EXPECT_FALSE(
        makeItemSnapshot(holding, day, MarketPrice{Decimal(12), Currency::USD}).marketPrice());
    const ItemSnapshot row = makeItemSnapshot(holding, day, std::nullopt);
    EXPECT_EQ(row.day(), day);
    EXPECT_EQ(row.itemId(), "item");
    EXPECT_EQ(row.currency(), Currency::EUR);
}

TEST(SnapshotTest, CaptureTakesEveryItemInOrderWithItsPrice) {
    const Item a = itemWith(ItemSubtype::stock, ShareHistory::cumulative, Decimal(2));
    Item b = testItem("b", ItemSubtype::checking);
    const std::unordered_map<std::string, MarketPrice> prices{
        {"item", MarketPrice{Decimal(7), Currency::EUR}}};
    const Snapshot snapshot =
        Snapshot::capture({b, a}, prices, Day(2024, 2, 2), TaxProfile::us(USTaxProfile{}));
    EXPECT_FALSE(snapshot.imported);
    ASSERT_EQ(snapshot.items.size(), 2u);
    EXPECT_EQ(snapshot.items[0]->itemId(), "b");
    EXPECT_EQ(snapshot.items[1]->marketPrice(), Decimal(7));
    EXPECT_EQ(roundTrip(snapshot), snapshot);

    const Snapshot empty = Snapshot::capture({}, {}, Day(2024, 2, 2), std::nullopt);
    EXPECT_TRUE(empty.items.empty());
    const Value stored = storedForm(empty);
    EXPECT_EQ(joined(keysOf(stored)), "d,i");
    EXPECT_EQ(stored.find("i")->asArray()->size(), 0u);
    EXPECT_EQ(roundTrip(empty), empty);
}

TEST(SnapshotTest, StoredForm) {
    Value stored = storedForm(testSnapshot(Day(2024, 3, 1), true, 2));
    EXPECT_EQ(joined(keysOf(stored)), "d,i,im");
    EXPECT_EQ(*stored.find("d")->asString(), "2024-03-01");

    const Value notImported = dictionary({{"d", text("2024-03-01")},
                                          {"i", Value::array()},
                                          {"im", Value::boolean(false)},
                                          {"x", integer(1)}});
    const Snapshot read = decodeValue<Snapshot>(notImported);
    EXPECT_FALSE(read.imported);
    EXPECT_FALSE(read.taxProfile);

    // A row that stored another day (or none) reads with the snapshot's day.
    Value rows = Value::array();
    Value otherDay = storedForm(*testSnapshot(Day(2020, 1, 1)).items[0]);
    rows.append(otherDay);
    rows.append(without(otherDay, "d"));
    const Snapshot mixed =
        decodeValue<Snapshot>(dictionary({{"d", text("2024-03-01")}, {"i", rows}}));
    ASSERT_EQ(mixed.items.size(), 2u);
    EXPECT_EQ(mixed.items[0]->day(), Day(2024, 3, 1));
    EXPECT_EQ(mixed.items[1]->day(), Day(2024, 3, 1));
    EXPECT_EQ(mixed.items[0]->summary()->cost, Decimal(100)); // the rest as stored
}

// Decoded rows share blocks; rows kept by a reader stay whole after their snapshot is gone,
// whichever block they were in.
TEST(SnapshotTest, DecodedRowsOutliveTheirSnapshot) {
    const Snapshot original = testSnapshot(Day(2024, 3, 1), false, 70);
    std::vector<ItemSnapshotRef> kept;
    {
        const Snapshot read = roundTrip(original);
        ASSERT_EQ(read, original);
        kept = {read.items[0], read.items[31], read.items[32], read.items[69]};
    }
    EXPECT_EQ(*kept[0], *original.items[0]);
    EXPECT_EQ(*kept[1], *original.items[31]);
    EXPECT_EQ(*kept[2], *original.items[32]);
    EXPECT_EQ(*kept[3], *original.items[69]);
}

TEST(SnapshotTest, DecodingFailures) {
    const Value good = storedForm(testSnapshot(Day(2024, 3, 1), true));
    struct Case {
        const char* name;
        Value stored;
        DecodingError::Kind kind;
    };
    Value brokenRow = good;
    brokenRow = without(good, "i");
    brokenRow.set("i", array({dictionary({{"n", text("no id")}})}));
    Value importedAsText = without(good, "im");
    importedAsText.set("im", text("yes"));
    Value badDay = without(good, "d");
    badDay.set("d", text("2024-13-45"));
    const Case cases[] = {
        {"no day", without(good, "d"), DecodingError::Kind::keyNotFound},
        {"no rows", without(good, "i"), DecodingError::Kind::keyNotFound},
        {"a row without its id", brokenRow, DecodingError::Kind::keyNotFound},
        {"imported as text", importedAsText, DecodingError::Kind::typeMismatch},
        {"impossible day", badDay, DecodingError::Kind::dataCorrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodingFailureKind<Snapshot>(c.stored), c.kind);
    }
}

TEST(SnapshotTest, IsoWeekKeys) {
    struct Case {
        Day day;
        std::int64_t key;
    };
    const Case cases[] = {
        {Day(2024, 12, 29), 202452}, {Day(2024, 12, 30), 202501}, {Day(2021, 1, 3), 202053},
        {Day(2020, 12, 31), 202053}, {Day(2026, 1, 1), 202601},   {Day(2024, 6, 3), 202423},
        {Day(2024, 6, 9), 202423},   {Day(2024, 6, 10), 202424},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.description());
        EXPECT_EQ(Snapshot::isoWeekKey(c.day), c.key);
    }
}

std::vector<Day> daysOf(const std::vector<Snapshot>& list) {
    std::vector<Day> days;
    for (const Snapshot& snapshot : list) {
        days.push_back(snapshot.day);
    }
    return days;
}

TEST(SnapshotTest, WeeklyCompaction) {
    EXPECT_TRUE(Snapshot::compactedWeekly({}).empty());
    const std::vector<Snapshot> one{testSnapshot(Day(2024, 6, 3), true)};
    EXPECT_EQ(Snapshot::compactedWeekly(one), one);

    const auto compacted = [](std::vector<Snapshot> list) {
        return daysOf(Snapshot::compactedWeekly(list));
    };
    EXPECT_EQ(compacted({testSnapshot(Day(2024, 6, 9)), testSnapshot(Day(2024, 6, 3))}),
              std::vector<Day>{Day(2024, 6, 9)});
    EXPECT_EQ(compacted({testSnapshot(Day(2024, 12, 30)), testSnapshot(Day(2024, 12, 29))}),
              (std::vector<Day>{Day(2024, 12, 29), Day(2024, 12, 30)}));
    EXPECT_EQ(compacted({testSnapshot(Day(2024, 6, 5)), testSnapshot(Day(2024, 6, 4), true),
                         testSnapshot(Day(2024, 6, 3))}),
              (std::vector<Day>{Day(2024, 6, 4), Day(2024, 6, 5)}));

    const auto sameDay = Snapshot::compactedWeekly({testSnapshot(Day(2024, 6, 4), false, 1),
                                                    testSnapshot(Day(2024, 6, 4), true, 2),
                                                    testSnapshot(Day(2024, 6, 4), false, 3)});
    ASSERT_EQ(sameDay.size(), 2u);
    EXPECT_TRUE(sameDay[0].imported);
    EXPECT_EQ(sameDay[1].items.size(), 1u); // the first capture of the day
    EXPECT_EQ(
        Snapshot::pruned({testSnapshot(Day(2024, 6, 9)), testSnapshot(Day(2024, 6, 3))},
                         Day(1999, 1, 1)),
        Snapshot::compactedWeekly({testSnapshot(Day(2024, 6, 9)), testSnapshot(Day(2024, 6, 3))}));
}

TEST(SnapshotTest, CompactionKeepsTheLatestCaptureOfEveryWeekOfAYear) {
    std::vector<Snapshot> daily;
    for (Day day(2024, 1, 1); day.year() == 2024; day = day.next()) {
        daily.push_back(testSnapshot(day));
    }
    const auto kept = Snapshot::compactedWeekly(daily);
    ASSERT_EQ(kept.size(), 53u); // 1 January 2024 is a Monday; 30 and 31 December are week 1
    EXPECT_EQ(kept.front().day, Day(2024, 1, 7));
    EXPECT_EQ(kept[51].day, Day(2024, 12, 29));
    EXPECT_EQ(kept.back().day, Day(2024, 12, 31));
}

} // namespace
} // namespace tallyfern
