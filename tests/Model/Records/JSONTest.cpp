#include "Model/Records/JSON.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

struct Settings {
    std::string b;
    Decimal a;

    void encode(KeyedEncoder& encoder) const {
        encoder.encode("b", b);
        encoder.encodeNumber("a", a);
    }
    static Settings decode(const KeyedDecoder& decoder) {
        return Settings{decoder.decode<std::string>("b"), decoder.decode<Decimal>("a")};
    }
    friend bool operator==(const Settings&, const Settings&) = default;
};

TEST(JSON, EncodesCompactWithSortedKeys) {
    const std::string text = JSON::encode(Settings{"x y", Decimal::precise("0.1")});
    EXPECT_EQ(text, R"({"a":0.1,"b":"x y"})");
    EXPECT_EQ(JSON::decode<Settings>(text), (Settings{"x y", Decimal::precise("0.1")}));
}

TEST(JSON, AbsentOrEmptyTextIsNoValueWithoutDecoding) {
    EXPECT_EQ(JSON::decode<Settings>(std::nullopt), std::nullopt);
    EXPECT_EQ(JSON::decode<Settings>(""), std::nullopt);
    EXPECT_TRUE(JSON::decodeArray<Settings>(std::nullopt).empty());
    EXPECT_TRUE(JSON::decodeArray<Settings>("").empty());
    EXPECT_TRUE(JSON::decodeArray<Settings>("[]").empty());
}

TEST(JSON, FailuresArePassedOn) {
    try {
        (void)JSON::decode<Settings>("{}");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
    }
    try {
        (void)JSON::decodeArray<Settings>(R"({"a":1,"b":"x"})");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
    }
    EXPECT_THROW((void)JSON::decode<Settings>("{"), DecodingError);
    EXPECT_THROW((void)JSON::encode(Settings{"x", Decimal::nan()}), EncodingError);
}

TEST(JSON, DecodesArraysOfRecords) {
    const auto list = JSON::decodeArray<Settings>(R"([{"a":1,"b":"p"},{"b":"q","a":"2.50"}])");
    EXPECT_EQ(list, (std::vector<Settings>{{"p", 1}, {"q", Decimal::precise("2.5")}}));
}

} // namespace
} // namespace tallyfern
