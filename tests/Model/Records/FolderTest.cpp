#include "Model/Records/Folder.h"

#include "RecordTesting.h"
#include "SampleRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tallyfern {
namespace {

using test::array;
using test::dictionary;
using test::text;

using Entries = std::vector<std::pair<std::string, Value>>;

Value storedFolder(const Entries& extra) {
    Value stored = dictionary({{"id", text("F1")},
                               {"n", text("Accounts")},
                               {"so", Value::real(2.5)},
                               {"c", text("blue")},
                               {"sym", text("building")}});
    for (const auto& [key, value] : extra) {
        stored.set(key, value);
    }
    return stored;
}

TEST(Folder, MinimalAndFullRecordsKeepTheirKeys) {
    test::expectSamplesKeepTheirKeys(test::folderSamples());
    const Value stored = test::storedForm(test::folderSamples()[0].record);
    EXPECT_EQ(stored.find("so")->asDouble(), 1.0);
    EXPECT_EQ(*stored.find("c"), text("primary"));
}

TEST(Folder, GroupingFromTheLegacyKey) {
    struct Case {
        const char* name;
        Entries extra;
        std::vector<GroupBySelection> expected;
    };
    const Case cases[] = {
        {"gbt ids in order, duplicates kept",
         {{"gbt", array({text("A"), text("B"), text("A")})}},
         {GroupBySelection::tag("A"), GroupBySelection::tag("B"), GroupBySelection::tag("A")}},
        {"empty gbs wins over gbt", {{"gbs", array({})}, {"gbt", array({text("X")})}}, {}},
        {"empty gbt", {{"gbt", array({})}}, {}},
        {"neither key", {}, {}},
        {"gbs with a legacy kind text",
         {{"gbs", array({dictionary({{"c", text("Stocks")}})})}},
         {GroupBySelection::kind(TagKind::category(ItemSubtype::stock))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Folder folder = test::decodeValue<Folder>(storedFolder(c.extra));
        EXPECT_EQ(folder.groupBySelections, c.expected);
        const Value written = encodeToValue(folder);
        EXPECT_EQ(written.find("gbt"), nullptr);
        EXPECT_EQ(written.find("gbs") != nullptr, !c.expected.empty());
        EXPECT_EQ(test::decodeValue<Folder>(written), folder);
    }
}

TEST(Folder, DefaultsForMissingOptionalKeys) {
    const Folder folder = test::decodeValue<Folder>(storedFolder({}));
    EXPECT_EQ(folder.groupSortOrder, GroupSortOrder::tag);
    EXPECT_EQ(folder.modified, Instant::distantPast());
    EXPECT_EQ(folder.notes, std::nullopt);
    EXPECT_EQ(folder.setup, std::nullopt);
    EXPECT_EQ(test::keysOf(encodeToValue(folder)),
              (std::vector<std::string>{"id", "n", "so", "c", "sym"}));
}

TEST(Folder, ReadingFailures) {
    for (const char* key : {"id", "n", "so", "c", "sym"}) {
        SCOPED_TRACE(key);
        const Value stored = test::without(storedFolder({}), key);
        EXPECT_EQ(test::decodingFailureKind<Folder>(stored), DecodingError::Kind::keyNotFound);
    }
    EXPECT_EQ(test::decodingFailure<Folder>(storedFolder({{"gso", text("value")}})),
              "Unknown GroupSortOrder raw value: value");
    EXPECT_EQ(test::decodingFailure<Folder>(storedFolder({{"sym", text("forkKnife")}})),
              "Unknown SymbolSetting raw value: forkKnife");
    EXPECT_EQ(test::decodingFailure<Folder>(storedFolder({{"gbs", array({dictionary({})})}})),
              "Expected 't' or 'c' key");
    EXPECT_EQ(test::decodingFailureKind<Folder>(storedFolder({{"so", text("1")}})),
              DecodingError::Kind::typeMismatch);
}

TEST(Folder, EqualityAndHashing) {
    const Folder a = test::decodeValue<Folder>(storedFolder({}));
    Folder b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Folder>{}(a), std::hash<Folder>{}(b));
    b.modified = Instant{5};
    EXPECT_NE(a, b);
    b = a;
    b.sortOrder = -0.0;
    Folder c = a;
    c.sortOrder = 0.0;
    EXPECT_EQ(b, c);
    EXPECT_EQ(std::hash<Folder>{}(b), std::hash<Folder>{}(c));
    c.sortOrder = std::nan("");
    EXPECT_NE(c, c);
    EXPECT_FALSE(a.hasNotes());
    b.notes = "";
    EXPECT_FALSE(b.hasNotes());
    b.notes = "x";
    EXPECT_TRUE(b.hasNotes());
}

} // namespace
} // namespace tallyfern
