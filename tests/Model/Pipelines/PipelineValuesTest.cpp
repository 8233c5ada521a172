// The small values every query is built from: timeframes, issues, reductions, keys, group order
// and balanced allocations.

#include "Model/Pipelines/Aggregate.h"
#include "Model/Pipelines/Bucket.h"
#include "Model/Pipelines/ColumnKey.h"
#include "Model/Pipelines/SortingPolicy.h"
#include "Model/Pipelines/Timeframe.h"
#include "Model/Pipelines/ValidationIssue.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

Decimal dec(std::string_view text) {
    return Decimal::precise(text);
}

TEST(Timeframe, ConstructorsGiveTheRangesOfTheCalendar) {
    struct Case {
        const char* name;
        Timeframe timeframe;
        Day begin;
        Day end;
    };
    const Case cases[] = {
        {"one trailing day is the day alone", Timeframe::trailingDays(1, Day(2025, 3, 10)),
         Day(2025, 3, 10), Day(2025, 3, 10)},
        {"thirty trailing days include the end", Timeframe::trailingDays(30, Day(2025, 3, 10)),
         Day(2025, 2, 9), Day(2025, 3, 10)},
        {"a trailing year from a leap day", Timeframe::trailingYears(1, Day(2024, 2, 29)),
         Day(2023, 2, 28), Day(2024, 2, 29)},
        {"two trailing years", Timeframe::trailingYears(2, Day(2025, 3, 31)), Day(2023, 3, 31),
         Day(2025, 3, 31)},
        {"first quarter", Timeframe::quarter(2024, 1), Day(2024, 1, 1), Day(2024, 3, 31)},
        {"fourth quarter", Timeframe::quarter(2024, 4), Day(2024, 10, 1), Day(2024, 12, 31)},
        {"leap February", Timeframe::month(2024, 2), Day(2024, 2, 1), Day(2024, 2, 29)},
        {"common February", Timeframe::month(2023, 2), Day(2023, 2, 1), Day(2023, 2, 28)},
        {"year", Timeframe::year(2024), Day(2024, 1, 1), Day(2024, 12, 31)},
        {"year to date", Timeframe::yearToDate(Day(2024, 5, 6)), Day(2024, 1, 1), Day(2024, 5, 6)},
        {"a count below one is one", Timeframe::trailingDays(-5, Day(2025, 3, 10)),
         Day(2025, 3, 10), Day(2025, 3, 10)},
        {"a quarter beyond four is the fourth", Timeframe::quarter(2024, 9), Day(2024, 10, 1),
         Day(2024, 12, 31)},
        {"month zero is January", Timeframe::month(2024, 0), Day(2024, 1, 1), Day(2024, 1, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.timeframe.asRange().has_value());
        EXPECT_EQ(c.timeframe.asRange()->begin(), c.begin);
        EXPECT_EQ(c.timeframe.asRange()->end(), c.end);
        EXPECT_FALSE(c.timeframe.asDay().has_value());
    }
}

TEST(Timeframe, TodayComesFromTheClockInTheUsersZone) {
    // 2024-06-30 23:30 UTC is already 1 July two hours east of UTC.
    const Instant lateJune{Day(2024, 6, 30).date().secondsSinceReferenceDate + 23.5 * 3600};
    EXPECT_EQ(Timeframe::today(FakeClock(lateJune, 0)).asDay(), Day(2024, 6, 30));
    EXPECT_EQ(Timeframe::today(FakeClock(lateJune, 7200)).asDay(), Day(2024, 7, 1));
    EXPECT_FALSE(Timeframe::today(FakeClock(lateJune)).asRange().has_value());
}

TEST(Timeframe, EqualityAndHashCoverCaseAndDays) {
    const Timeframe day = Timeframe::day(Day(2024, 1, 1));
    const Timeframe single = Timeframe::range(Days(Day(2024, 1, 1), Day(2024, 1, 1)));
    EXPECT_NE(day, single);
    EXPECT_EQ(Timeframe::month(2024, 1), Timeframe::range(Days(Day(2024, 1, 1), Day(2024, 1, 31))));
    EXPECT_EQ(std::hash<Timeframe>{}(Timeframe::month(2024, 1)),
              std::hash<Timeframe>{}(Timeframe::range(Days(Day(2024, 1, 1), Day(2024, 1, 31)))));
}

TEST(ValidationIssue, PrefixedPutsTheFieldBeforeCodeAndMessage) {
    const ValidationIssue issue{"itempipeline.range.requiresAggregate", "Inner message."};
    const ValidationIssue prefixed = issue.prefixed("from");
    EXPECT_EQ(prefixed.code, "from.itempipeline.range.requiresAggregate");
    EXPECT_EQ(prefixed.message, "from: Inner message.");
}

TEST(Aggregate, ReducesThePresentValues) {
    using A = Aggregate<int>;
    const std::optional<Decimal> none;
    struct Case {
        const char* name;
        A aggregate;
        std::vector<std::optional<Decimal>> values;
        std::size_t rows;
        std::optional<Decimal> expected;
    };
    const Case cases[] = {
        {"sum of nothing present is 0", A::sum(0), {none, none}, 2, Decimal(0)},
        {"min of nothing present is absent", A::min(0), {none, none}, 2, std::nullopt},
        {"max of nothing present is absent", A::max(0), {none, none}, 2, std::nullopt},
        {"average of nothing present is absent", A::average(0), {none, none}, 2, std::nullopt},
        {"first of nothing present is absent", A::first(0), {none, none}, 2, std::nullopt},
        {"count counts rows", A::count(), {none, none}, 2, Decimal(2)},
        {"average divides by values present",
         A::average(0),
         {Decimal(10), none, Decimal(20)},
         3,
         Decimal(15)},
        {"max", A::max(0), {Decimal(5), Decimal(7), Decimal(7)}, 3, Decimal(7)},
        {"min", A::min(0), {Decimal(-3), Decimal(2)}, 2, Decimal(-3)},
        {"first skips absent", A::first(0), {none, Decimal(4), Decimal(9)}, 3, Decimal(4)},
        {"sum", A::sum(0), {dec("1.5"), none, dec("2.25")}, 3, dec("3.75")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.aggregate.value(c.values, c.rows), c.expected);
    }
}

TEST(Aggregate, ScalarKindAndEquality) {
    using A = Aggregate<int>;
    EXPECT_EQ(A::count().scalarKind(Currency::EUR), ScalarKind::count());
    EXPECT_EQ(A::sum(1).scalarKind(Currency::EUR), ScalarKind::money(Currency::EUR));
    EXPECT_NE(ScalarKind::money(Currency::EUR), ScalarKind::money(Currency::USD));
    EXPECT_EQ(A::sum(1), A::sum(1));
    EXPECT_NE(A::sum(1), A::sum(2));
    EXPECT_NE(A::sum(1), A::max(1));
    const std::hash<A> hash;
    const A sumOfOne = A::sum(1);
    EXPECT_EQ(hash(sumOfOne), hash(A::sum(1)));
    EXPECT_NE(hash(sumOfOne), hash(A::sum(2)));
    EXPECT_NE(hash(sumOfOne), hash(A::max(1)));
}

TEST(ColumnKey, ReadsKeyTextsBackAsSubtypes) {
    using Key = ColumnKey<ItemSubtype>;
    EXPECT_EQ(Key::fromText("nil"), Key::null());
    EXPECT_EQ(Key::fromText(code(ItemSubtype::checking)), Key::value(ItemSubtype::checking));
    EXPECT_EQ(Key::fromText("not-a-subtype"), std::nullopt);
    EXPECT_EQ(Key::fromKeys({"chk"}), Key::value(ItemSubtype::checking));
    EXPECT_EQ(Key::fromKeys({"chk", "sav"}), std::nullopt);
    EXPECT_EQ(Key::fromKeys({}), std::nullopt);
    const Allocation allocation{{"nil"}, Decimal(3), 1, Decimal(1)};
    EXPECT_EQ(columnKey<ItemSubtype>(allocation), Key::null());
    EXPECT_NE(std::hash<Key>{}(Key::null()), std::hash<Key>{}(Key::value(ItemSubtype::salary)));
}

struct Element {
    Element(std::vector<std::string> k, std::optional<Decimal> v = std::nullopt, int i = 0)
        : keys(std::move(k)), value(std::move(v)), id(i) {}
    std::vector<std::string> keys;
    std::optional<Decimal> value;
    int id;
};

std::vector<std::vector<std::string>> keysOf(const std::vector<Element>& elements) {
    std::vector<std::vector<std::string>> keys;
    for (const auto& element : elements) {
        keys.push_back(element.keys);
    }
    return keys;
}

std::vector<Element> sortedElements(std::vector<Element> elements, const GroupSort& sort,
                                    bool descending) {
    return SortingPolicy::sorted(
        std::move(elements), sort, descending,
        [](const Element& e) -> const std::vector<std::string>& { return e.keys; },
        [](const Element& e) { return e.value; });
}

using Keys = std::vector<std::vector<std::string>>;

TEST(SortingPolicy, OrdersGroupsByKeyValueOrExplicitList) {
    const std::vector<Element> byKey = {{{"b"}}, {{"a", "z"}}, {{"a"}}, {{}}};
    const std::vector<Element> byValue = {
        {{"d"}, Decimal(3)}, {{"c"}, std::nullopt}, {{"b"}, Decimal(5)}, {{"a"}, Decimal(3)}};
    const std::vector<Element> explicitInput = {{{"y"}}, {{"q"}}, {{"x"}}, {{"p"}}};
    const std::vector<Element> buckets = {{{"a"}}, {{"b"}}, {{"c"}}, {{"d"}}};
    const std::vector<Element> prefixes = {{{"a"}}, {{"a", "b"}}, {{"b"}}};
    struct Case {
        const char* name;
        std::vector<Element> input;
        GroupSort sort;
        bool descending;
        Keys expected;
    };
    const Case cases[] = {
        {"key ascending, empty keys last",
         byKey,
         GroupSort::key(),
         false,
         {{"a"}, {"a", "z"}, {"b"}, {}}},
        {"key descending, empty keys still last",
         byKey,
         GroupSort::key(),
         true,
         {{"b"}, {"a", "z"}, {"a"}, {}}},
        {"key descending with a prefix",
         prefixes,
         GroupSort::key(),
         true,
         {{"b"}, {"a", "b"}, {"a"}}},
        {"value ascending, ties by key, absent last",
         byValue,
         GroupSort::value(),
         false,
         {{"a"}, {"d"}, {"b"}, {"c"}}},
        {"value descending, ties still by key ascending",
         byValue,
         GroupSort::value(),
         true,
         {{"b"}, {"a"}, {"d"}, {"c"}}},
        {"explicit keeps the first position of a repeated text",
         explicitInput,
         GroupSort::explicitOrder({"x", "y", "x"}),
         false,
         {{"x"}, {"y"}, {"p"}, {"q"}}},
        {"explicit ignores the descending flag",
         buckets,
         GroupSort::explicitOrder({"b", "a"}),
         true,
         {{"b"}, {"a"}, {"c"}, {"d"}}},
        {"explicit ascending",
         buckets,
         GroupSort::explicitOrder({"b", "a"}),
         false,
         {{"b"}, {"a"}, {"c"}, {"d"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(sortedElements(c.input, c.sort, c.descending)), c.expected);
    }
}

TEST(SortingPolicy, IdenticalKeysKeepTheirInputOrderUnderEverySort) {
    const std::vector<Element> input = {{{"k"}, Decimal(1), 1},
                                        {{"j"}, Decimal(2), 2},
                                        {{"k"}, Decimal(1), 3},
                                        {{}, {}, 4},
                                        {{}, {}, 5}};
    for (const GroupSort& sort :
         {GroupSort::key(), GroupSort::value(), GroupSort::explicitOrder({"k"})}) {
        for (const bool descending : {false, true}) {
            std::vector<int> kIds;
            std::vector<int> keyless;
            for (const auto& e : sortedElements(input, sort, descending)) {
                if (e.keys == std::vector<std::string>{"k"}) {
                    kIds.push_back(e.id);
                } else if (e.keys.empty()) {
                    keyless.push_back(e.id);
                }
            }
            EXPECT_EQ(kIds, (std::vector<int>{1, 3}));
            EXPECT_EQ(keyless, (std::vector<int>{4, 5}));
        }
    }
}

TEST(SortingPolicy, KeysCompareByComposedTextAndNotANumberSortsAsAbsent) {
    // Decomposed "é" (e, U+0301) sorts as the composed U+00E9: after "à" (U+00E0), although its
    // first byte is plain "e".
    const std::vector<Element> texts = {{{"e\xCC\x81"}}, {{"\xC3\xA0"}}, {{"f"}}};
    EXPECT_EQ(keysOf(sortedElements(texts, GroupSort::key(), false)),
              (Keys{{"f"}, {"\xC3\xA0"}, {"e\xCC\x81"}}));
    EXPECT_FALSE(textLess("\xC3\xA9", "e\xCC\x81"));
    EXPECT_FALSE(textLess("e\xCC\x81", "\xC3\xA9"));
    EXPECT_TRUE(keysLess({"e\xCC\x81", "a"}, {"\xC3\xA9", "b"}));

    const std::vector<Element> values = {
        {{"a"}, Decimal::nan()}, {{"b"}, Decimal(2)}, {{"c"}, Decimal(1)}, {{"d"}, Decimal::nan()}};
    EXPECT_EQ(keysOf(sortedElements(values, GroupSort::value(), false)),
              (Keys{{"c"}, {"b"}, {"a"}, {"d"}}));
}

TEST(Allocation, BalancingMakesPercentsSumToExactlyOne) {
    const auto balanced = [](std::vector<std::pair<Decimal, Decimal>> valuesAndPercents) {
        std::vector<Allocation> allocations;
        for (auto& [value, percent] : valuesAndPercents) {
            allocations.push_back({{"k"}, value, 1, percent});
        }
        Allocation::balancePercents(allocations);
        std::vector<Decimal> percents;
        for (const auto& allocation : allocations) {
            percents.push_back(allocation.percent);
        }
        return percents;
    };
    const Decimal third = Decimal(1) / Decimal(3);
    const auto thirds = balanced({{1, third}, {1, third}, {1, third}});
    EXPECT_EQ(thirds[0], dec("0.33333333333333333333333333333333333334"));
    EXPECT_EQ(thirds[1], third);
    EXPECT_EQ(thirds[0] + thirds[1] + thirds[2], Decimal(1));
    // A later allocation takes the remainder only when strictly greater.
    EXPECT_EQ(balanced({{0, 0}, {0, 0}}), (std::vector<Decimal>{1, 0}));
    EXPECT_EQ(balanced({{1, 0}, {5, 0}, {5, 0}}), (std::vector<Decimal>{0, 1, 0}));
    EXPECT_EQ(balanced({{150, dec("1.5")}, {-50, dec("-0.5")}}),
              (std::vector<Decimal>{dec("1.5"), dec("-0.5")}));
    std::vector<Allocation> none;
    Allocation::balancePercents(none);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace tallyfern
