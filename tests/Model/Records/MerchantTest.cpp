#include "Model/Records/Merchant.h"

#include "RecordTesting.h"
#include "SampleRecords.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::array;
using test::dictionary;
using test::text;

TEST(Merchant, MinimalAndFullRecordsKeepTheirKeys) {
    test::expectSamplesKeepTheirKeys(test::merchantSamples());
}

TEST(Merchant, AnEmptyAliasListReadsAsNone) {
    const Value stored = dictionary({{"id", text("m")}, {"n", text("Shop")}, {"a", array({})}});
    const auto merchant = test::decodeValue<Merchant>(stored);
    EXPECT_TRUE(merchant.aliases.empty());
    EXPECT_EQ(merchant,
              test::decodeValue<Merchant>(dictionary({{"id", text("m")}, {"n", text("Shop")}})));
    EXPECT_EQ(test::keysOf(encodeToValue(merchant)), (std::vector<std::string>{"id", "n"}));
}

TEST(Merchant, MalformedValuesFail) {
    const std::pair<const char*, Value> cases[] = {
        {"no name", dictionary({{"id", text("m")}})},
        {"aliases not texts",
         dictionary({{"id", text("m")}, {"n", text("S")}, {"a", array({Value::integer(1)})}})},
        {"item id not text",
         dictionary({{"id", text("m")}, {"n", text("S")}, {"ii", Value::integer(3)}})},
        {"modified not a date",
         dictionary({{"id", text("m")}, {"n", text("S")}, {"lm", text("yesterday")}})},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        EXPECT_NE(test::decodingFailure<Merchant>(stored), "no error");
    }
}

TEST(Merchant, AliasOrderMatters) {
    Merchant a = Merchant::make("Shop", {"A", "B"}, std::nullopt);
    Merchant b = a;
    b.aliases = {"B", "A"};
    EXPECT_NE(a, b);
    b.aliases = {"A", "B"};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Merchant>{}(a), std::hash<Merchant>{}(b));
}

} // namespace
} // namespace tallyfern
