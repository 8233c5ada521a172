#include "Platform/Coding/Value.h"

#include "Platform/Coding/CodingPath.h"

#include <gtest/gtest.h>

#include <limits>

namespace tallyfern {
namespace {

std::vector<std::string> keysOf(const Value& value) {
    std::vector<std::string> keys;
    for (const auto& entry : *value.asDictionary()) {
        keys.push_back(entry.key);
    }
    return keys;
}

TEST(ValueDictionary, KeepsFirstWriteOrderAndReplacesInPlace) {
    Value record;
    record.set("b", Value::integer(1));
    record.set("a", Value::integer(2));
    record.set("b", Value::string("again"));
    record.mutableDictionary().push_back({"c", Value::boolean(true)});

    EXPECT_EQ(keysOf(record), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(*record.find("b"), Value::string("again"));
    EXPECT_EQ(record.find("missing"), nullptr);
    EXPECT_EQ(Value::integer(3).find("b"), nullptr);
}

TEST(ValueDictionary, ManyKeysStayUniqueAndFindable) {
    // Large dictionaries switch to a hash index; replacing and finding must still agree with
    // the entries, in insertion order, across every rebuild of the index.
    constexpr int kCount = 5000;
    Value record;
    for (int i = 0; i < kCount; ++i) {
        record.set("k" + std::to_string(i), Value::integer(i));
    }
    for (int i = 0; i < kCount; i += 7) {
        record.set("k" + std::to_string(i), Value::integer(-i));
    }
    const auto& entries = *record.asDictionary();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(entries[i].key, "k" + std::to_string(i));
        const Value* found = record.find("k" + std::to_string(i));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->asInt64(), i % 7 == 0 ? -i : i);
    }
    EXPECT_EQ(record.find("k5000"), nullptr);
}

TEST(ValueDictionary, EqualityIgnoresKeyOrder) {
    Value a, b, c;
    a.set("x", Value::integer(1));
    a.set("y", Value::string("s"));
    b.set("y", Value::string("s"));
    b.set("x", Value::integer(1));
    c.set("x", Value::integer(1));
    c.set("z", Value::string("s"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, Value::dictionary());
}

TEST(ValueNumbers, ConvertOnlyWhenExact) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        Value value;
        std::optional<std::int64_t> int64;
        std::optional<std::uint64_t> uint64;
    };
    const Case kCases[] = {
        {"integer", Value::integer(-5), -5, std::nullopt},
        {"small unsigned is an ordinary integer", Value::unsignedInteger(7), 7, 7u},
        {"above int64", Value::unsignedInteger(std::uint64_t(kMax) + 1), std::nullopt,
         std::uint64_t(kMax) + 1},
        {"whole real", Value::real(42.0), 42, 42u},
        {"fractional real", Value::real(1.5), std::nullopt, std::nullopt},
        {"real beyond int64", Value::real(1e19), std::nullopt, 10000000000000000000u},
        {"real beyond uint64", Value::real(1e20), std::nullopt, std::nullopt},
        {"infinite real", Value::real(std::numeric_limits<double>::infinity()), std::nullopt,
         std::nullopt},
        {"exact text decides over the double", Value::realWithText(3.0, "3.0000000000000000001"),
         std::nullopt, std::nullopt},
        {"whole exact text", Value::realWithText(300.0, "3.0e2"), 300, 300u},
        {"string is no number", Value::string("5"), std::nullopt, std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInt64(), c.int64);
        EXPECT_EQ(c.value.asUInt64(), c.uint64);
    }
    EXPECT_EQ(Value::integer(3).asDouble(), 3.0);
    EXPECT_EQ(Value::string("3").asDouble(), std::nullopt);
    EXPECT_EQ(Value::unsignedInteger(5), Value::integer(5));
}

TEST(ValueNumbers, ExactTextsCompareByValue) {
    EXPECT_EQ(Value::realWithText(1.5, "1.5"), Value::realWithText(1.5, "1.50"));
    EXPECT_NE(Value::realWithText(0.1, "0.1"), Value::realWithText(0.1, "0.10000000000000000001"));
    EXPECT_EQ(Value::realWithText(0.1, "0.1"), Value::real(0.1));
    EXPECT_NE(Value::integer(1), Value::real(1.0));
}

TEST(ValueTree, CopiesShareChildrenAndNestedWritesSurviveParentGrowth) {
    Value root;
    Value& first = root.append(Value::dictionary());
    Value::Dictionary& nested = first.mutableDictionary();
    for (int i = 0; i < 100; ++i) {
        root.append(Value::integer(i)); // moves `first`, not the dictionary it owns
    }
    nested.set("late", Value::boolean(true));
    EXPECT_EQ(*(*root.asArray())[0].find("late"), Value::boolean(true));
}

TEST(CodingPath, PrintsKeysAndIndexes) {
    const CodingPath path = CodingPath{}
                                .appending(std::string("items"))
                                .appending(3)
                                .appending(std::string("p"))
                                .appending(0)
                                .appending(std::string("o"));
    EXPECT_EQ(path.toString(), "items[3].p[0].o");
    EXPECT_EQ(CodingPath{}.appending(2).appending(std::string("a")).toString(), "[2].a");
    EXPECT_TRUE(CodingPath{}.empty());
}

} // namespace
} // namespace tallyfern
