#include "Model/Records/Percent.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tallyfern {
namespace {

Decimal dec(std::string_view text) {
    return Decimal::precise(text);
}

TEST(PercentTest, ConstructionClampsToZeroThroughHundred) {
    struct Case {
        const char* name;
        Percent percent;
        const char* expected;
    };
    const Case cases[] = {
        {"negative integer", Percent(-5), "0"},
        {"integer above 100", Percent(150), "100"},
        {"integer inside", Percent(20), "20"},
        {"floating inside", Percent(12.5), "12.5"},
        {"floating below", Percent(-0.01), "0"},
        {"floating above", Percent(100.5), "100"},
        {"decimal inside", Percent(dec("99.999")), "99.999"},
        {"decimal above", Percent(dec("250")), "100"},
        {"bounds kept", Percent(dec("100")), "100"},
        {"NaN gives 0", Percent(Decimal::nan()), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.percent.decimal(), dec(c.expected));
    }
}

TEST(PercentTest, DescriptionAndPercentOf) {
    EXPECT_EQ(Percent(12.5).description(), "12.5%");
    EXPECT_EQ(Percent(dec("20.0")).description(), "20%");
    EXPECT_EQ(Percent::zero().description(), "0%");
    EXPECT_EQ(Percent(12.5).percentOf(200), Decimal(25));
    EXPECT_EQ(Percent(dec("1")).percentOf(dec("-3")), dec("-0.03"));
    EXPECT_EQ(Percent(dec("33.3")).percentOf(1000), dec("333"));
}

TEST(PercentTest, EqualityAndHashFollowTheNumber) {
    EXPECT_EQ(Percent(20), Percent(dec("20.0")));
    EXPECT_EQ(std::hash<Percent>{}(Percent(20)), std::hash<Percent>{}(Percent(dec("20.00"))));
    EXPECT_NE(Percent(20), Percent(21));
}

TEST(PercentTest, StoredFormIsOneDecimalKeyReadWithoutClamping) {
    const Value stored = encodeToValue(Percent(12.5));
    ASSERT_NE(stored.asDictionary(), nullptr);
    ASSERT_EQ(stored.asDictionary()->size(), 1u);
    ASSERT_NE(stored.find("decimal"), nullptr);
    EXPECT_EQ(*stored.find("decimal")->asString(), "12.5");
    EXPECT_EQ(decodeFromValue<Percent>(stored), Percent(12.5));

    Value large = Value::dictionary();
    large.set("decimal", Value::string("250"));
    EXPECT_EQ(decodeFromValue<Percent>(large).decimal(), Decimal(250));

    Value negative = Value::dictionary();
    negative.set("decimal", Value::integer(-3));
    EXPECT_EQ(decodeFromValue<Percent>(negative).decimal(), Decimal(-3));
}

TEST(PercentTest, ReadingFailsWithoutANumberUnderDecimal) {
    struct Case {
        const char* name;
        Value value;
        DecodingError::Kind kind;
        std::optional<std::string> message;
    };
    Value missing = Value::dictionary();
    missing.set("percent", Value::string("5"));
    Value text = Value::dictionary();
    text.set("decimal", Value::string("1,5"));
    const Case cases[] = {
        {"missing key", missing, DecodingError::Kind::keyNotFound, std::nullopt},
        {"no number", text, DecodingError::Kind::dataCorrupted, "Invalid decimal value (1,5)"},
        {"not a record", Value::string("5"), DecodingError::Kind::typeMismatch, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)decodeFromValue<Percent>(c.value);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            if (c.message) {
                EXPECT_EQ(error.description(), *c.message);
            }
        }
    }
}

} // namespace
} // namespace tallyfern
