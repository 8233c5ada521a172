#include "Model/Records/ShareSummary.h"
#include "Model/Records/ExpenseLogSummary.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dictionary;
using test::text;

Decimal d(const char* literal) {
    return Decimal::precise(literal);
}

Share entry(Day day, const char* count, const char* cost = nullptr) {
    return Share("S" + day.description() + count, d(count), d("1"), d(cost ? cost : count), day);
}

TEST(ShareSummary, FromShares) {
    const std::vector<Share> discrete{entry(Day(2024, 3, 1), "5"), entry(Day(2024, 5, 1), "7"),
                                      entry(Day(2024, 5, 1), "9")};
    const std::vector<Share> lots{entry(Day(2023, 1, 10), "10", "100"),
                                  entry(Day(2024, 6, 1), "-4", "-60"),
                                  entry(Day(2022, 12, 31), "1", "5")};
    struct Case {
        const char* name;
        std::vector<Share> shares;
        ShareHistory history;
        std::optional<ShareSummary> expected;
    };
    const Case cases[] = {
        {"discrete takes the first entry of the latest day", discrete, ShareHistory::discrete,
         ShareSummary{Day(2024, 5, 1), Day(2024, 5, 1), d("7"), d("7"), 0}},
        {"cumulative sums from the earliest to the latest day", lots, ShareHistory::cumulative,
         ShareSummary{Day(2022, 12, 31), Day(2024, 6, 1), d("7"), d("45"), 0}},
        {"empty list", {}, ShareHistory::discrete, std::nullopt},
        {"simple keeps no list", lots, ShareHistory::simple, std::nullopt},
        {"none", lots, ShareHistory::none, std::nullopt},
        {"log", lots, ShareHistory::log, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = ShareSummary::fromShares(c.shares, c.history);
        EXPECT_EQ(summary, c.expected);
        if (summary) {
            EXPECT_EQ(summary->sharesBytes, 0);
        }
    }
}

TEST(ShareSummary, Price) {
    struct Case {
        const char* count;
        const char* cost;
        const char* price;
    };
    const Case cases[] = {
        {"0", "10", "0"}, {"-2", "10", "0"}, {"4", "0", "0"}, {"4", "10", "2.5"}, {"3", "-9", "-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " " + c.cost);
        const ShareSummary summary{Day(2024, 1, 1), Day(2024, 1, 1), d(c.count), d(c.cost), 0};
        EXPECT_EQ(summary.price(), d(c.price));
    }
}

TEST(ShareSummary, StoredForm) {
    const ShareSummary minimal{Day(2024, 1, 1), Day(2024, 6, 30), d("10"), d("1000.5"), 0};
    ShareSummary full = minimal;
    full.sharesBytes = 512;
    EXPECT_EQ(test::keysOf(test::storedForm(minimal)),
              (std::vector<std::string>{"b", "e", "c", "k"}));
    EXPECT_EQ(test::keysOf(test::storedForm(full)),
              (std::vector<std::string>{"b", "e", "c", "k", "sb"}));
    EXPECT_EQ(test::roundTrip(full).sharesBytes, 512);
    EXPECT_EQ(test::roundTrip(minimal).sharesBytes, 0);
    // Only the file size differs: equal, and alike in hashing.
    EXPECT_EQ(minimal, full);
    EXPECT_EQ(std::hash<ShareSummary>{}(minimal), std::hash<ShareSummary>{}(full));
    EXPECT_EQ(test::decodingFailure<ShareSummary>(dictionary({{"b", text("2024-01-01")},
                                                              {"e", text("2024-01-02")},
                                                              {"c", text("x")},
                                                              {"k", text("1")}})),
              "Invalid decimal value (x)");
}

TEST(ExpenseLogSummary, MonthFigures) {
    struct Case {
        const char* name;
        std::vector<Share> shares;
        Day reference;
        const char* total;
        std::int64_t count;
        std::optional<Decimal> average;
    };
    const Case cases[] = {
        {"no entries", {}, Day(2025, 1, 15), "0", 0, std::nullopt},
        {"three earlier months across the year end",
         {entry(Day(2024, 10, 3), "30"), entry(Day(2024, 11, 3), "60"),
          entry(Day(2024, 12, 30), "90")},
         Day(2025, 1, 15),
         "0",
         0,
         d("60")},
        {"months before the first entry do not count",
         {entry(Day(2024, 11, 9), "20"), entry(Day(2024, 12, 1), "15"),
          entry(Day(2024, 12, 31), "25")},
         Day(2025, 1, 20),
         "0",
         0,
         d("30")},
        {"only this month",
         {entry(Day(2025, 1, 2), "12.5"), entry(Day(2025, 1, 31), "7.5")},
         Day(2025, 1, 20),
         "20",
         2,
         std::nullopt},
        {"day of month plays no part",
         {entry(Day(2025, 3, 31), "5"), entry(Day(2025, 2, 1), "9")},
         Day(2025, 3, 1),
         "5",
         1,
         d("9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = ExpenseLogSummary::compute(c.shares, c.reference, 3);
        EXPECT_EQ(summary.monthTotal, d(c.total));
        EXPECT_EQ(summary.monthEntryCount, c.count);
        EXPECT_EQ(summary.monthlyAverage, c.average);
    }
}

} // namespace
} // namespace tallyfern
