#include "Model/Records/Share.h"
#include "Model/Records/ShareData.h"
#include "Model/Records/ShareType.h"
#include "Model/Records/SharesOnDay.h"

#include "RecordTesting.h"
#include "SampleRecords.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dictionary;
using test::text;

Decimal d(const char* literal) {
    return Decimal::precise(literal);
}

TEST(Share, CostFollowsCountAndPrice) {
    Share share = Share::make(d("10"), d("2.5"), Day(2024, 3, 1));
    EXPECT_EQ(share.cost(), d("25"));
    share.setCount(d("4"));
    EXPECT_EQ(share.cost(), d("10"));
    share.setPrice(d("3"));
    EXPECT_EQ(share.cost(), d("12"));
    share.setCost(d("11"));
    EXPECT_EQ(share.cost(), d("11"));
    EXPECT_EQ(share.shareId().size(), 22u);
}

TEST(Share, FromAndUpdateTakeTheEntryButNotItsCostOrIdentity) {
    const ShareData data(Day(2024, 5, 1), true, d("4"), d("5"), "lot A");
    const Share made = Share::from(data);
    EXPECT_EQ(made.cost(), d("20"));
    EXPECT_EQ(made.yearOnly(), true);
    EXPECT_EQ(made.notes(), "lot A");
    EXPECT_NE(made.shareId(), Share::from(data).shareId());

    Share existing("ID", d("1"), d("1"), d("99"), Day(2020, 1, 1), false, "keep");
    existing.update(data);
    EXPECT_EQ(existing.shareId(), "ID");
    EXPECT_EQ(existing.count(), d("4"));
    EXPECT_EQ(existing.price(), d("5"));
    EXPECT_EQ(existing.cost(), d("20"));
    EXPECT_EQ(existing.day(), Day(2024, 5, 1));
    EXPECT_EQ(existing.yearOnly(), false);
    EXPECT_EQ(existing.notes(), "keep");
}

TEST(Share, FixedAmountsOfMoney) {
    const ShareData money = ShareData::fixed(Day(2024, 1, 2), d("42.50"), std::nullopt);
    EXPECT_EQ(money.count(), d("42.50"));
    EXPECT_EQ(money.price(), d("1"));
    EXPECT_EQ(money.cost(), d("42.50"));
    EXPECT_EQ(money.yearOnly(), false);
}

TEST(Share, MinimalAndFullRecordsKeepTheirKeys) {
    test::expectSamplesKeepTheirKeys(test::shareSamples());
    const Share full = test::shareSamples()[1].record;
    const Value stored = test::storedForm(full);
    EXPECT_EQ(*stored.find("p"), text("12.125"));
    EXPECT_EQ(*stored.find("k"), text("-48.5"));
    EXPECT_EQ(*stored.find("d"), text("999-07-05"));
    const Share back = test::roundTrip(test::shareSamples()[0].record);
    EXPECT_EQ(back.yearOnly(), std::nullopt);
    EXPECT_EQ(back.notes(), std::nullopt);
}

TEST(Share, CostIsReadAsStored) {
    const Value stored = dictionary({{"id", text("S")},
                                     {"c", text("2")},
                                     {"p", text("3")},
                                     {"k", text("7")},
                                     {"d", text("2024-02-29")}});
    EXPECT_EQ(test::decodeValue<Share>(stored).cost(), d("7"));
}

TEST(Share, ReadingFailures) {
    auto with = [](const char* key, Value value) {
        Value stored = dictionary({{"id", text("S")},
                                   {"c", text("2")},
                                   {"p", text("3")},
                                   {"k", text("6")},
                                   {"d", text("2024-01-01")}});
        stored.set(key, std::move(value));
        return stored;
    };
    EXPECT_EQ(test::decodingFailure<Share>(with("c", text("1,5"))), "Invalid decimal value (1,5)");
    EXPECT_EQ(test::decodingFailure<Share>(with("k", text("12abc"))),
              "Invalid decimal value (12abc)");
    EXPECT_EQ(test::decodingFailure<Share>(with("d", text("2023-02-29"))),
              "Not a valid calendar date: \"2023-02-29\"");
    EXPECT_EQ(test::decodingFailureKind<Share>(test::without(with("c", text("1")), "k")),
              DecodingError::Kind::keyNotFound);
}

TEST(Share, EqualityAndHashing) {
    const Share a("ID", d("1"), d("2"), d("2"), Day(2024, 1, 1), std::nullopt, "x");
    Share b = a;
    b.setNotes("y");
    EXPECT_NE(a, b);
    EXPECT_EQ(std::hash<Share>{}(a), std::hash<Share>{}(b));
    b = a;
    b.setYearOnly(false);
    EXPECT_NE(a, b);
    b = a;
    b.setNotes("");
    EXPECT_NE(a, b);
    const Share c("ID", d("1.0"), d("2.00"), d("2"), Day(2024, 1, 1), std::nullopt, "x");
    EXPECT_EQ(a, c);
}

TEST(ShareType, HistoryCodes) {
    const std::pair<ShareHistory, const char*> rows[] = {
        {ShareHistory::none, "n"},       {ShareHistory::simple, "s"}, {ShareHistory::discrete, "d"},
        {ShareHistory::cumulative, "c"}, {ShareHistory::log, "l"},
    };
    for (const auto& [history, stored] : rows) {
        EXPECT_EQ(code(history), stored);
        EXPECT_EQ(shareHistoryFromCode(stored), history);
        EXPECT_EQ(test::decodeValue<ShareHistory>(text(stored)), history);
    }
    EXPECT_EQ(shareHistoryFromCode("D"), std::nullopt);
    EXPECT_EQ(shareHistoryFromCode("discrete"), std::nullopt);
    EXPECT_EQ(test::decodingFailure<ShareHistory>(text("D")),
              "Unknown ShareType.History raw value: D");
}

TEST(SharesOnDay, FixedCountForEveryDay) {
    const FixedSharesOnDay fixed(d("12.5"));
    const SharesOnDay& source = fixed;
    EXPECT_EQ(source.shareCount(Day(1999, 1, 1)), d("12.5"));
    EXPECT_EQ(source.shareCount(Day(2099, 12, 31)), d("12.5"));
}

} // namespace
} // namespace tallyfern
