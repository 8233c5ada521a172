#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

enum class Color { red, green };

std::string_view code(Color color) {
    return color == Color::red ? "r" : "g";
}

} // namespace

template <> struct Coding<Color> {
    static void encode(Color value, Encoder& encoder) { encoder.encode(code(value)); }
    static Color decode(const Decoder& decoder) {
        const std::string text = decoder.decodeString();
        if (text == "r") {
            return Color::red;
        }
        if (text == "g") {
            return Color::green;
        }
        decoder.dataCorrupted("Unknown Color raw value: " + text);
    }
};

namespace {

struct Line {
    std::string id;
    Decimal amount;
    std::optional<std::int64_t> count;
    std::vector<Color> colors;
    Instant modified;

    void encode(KeyedEncoder& encoder) const {
        encoder.encode("i", id);
        encoder.encode("a", amount);
        encoder.encodeIfPresent("c", count);
        if (!colors.empty()) {
            encoder.encode("k", colors);
        }
        encoder.encode("lm", modified);
    }
    static Line decode(const KeyedDecoder& decoder) {
        return Line{decoder.decode<std::string>("i"), decoder.decode<Decimal>("a"),
                    decoder.decodeIfPresent<std::int64_t>("c"),
                    decoder.decodeIfPresent<std::vector<Color>>("k").value_or(std::vector<Color>{}),
                    decoder.decode<Instant>("lm")};
    }
    friend bool operator==(const Line&, const Line&) = default;
};

struct Sheet {
    std::vector<Line> items;
    void encode(KeyedEncoder& encoder) const { encoder.encode("items", items); }
    static Sheet decode(const KeyedDecoder& decoder) {
        return Sheet{decoder.decode<std::vector<Line>>("items")};
    }
    friend bool operator==(const Sheet&, const Sheet&) = default;
};

Value dictionaryOf(std::initializer_list<std::pair<const char*, Value>> entries) {
    Value result = Value::dictionary();
    for (const auto& [key, value] : entries) {
        result.set(key, value);
    }
    return result;
}

TEST(Coder, RecordsRoundTripThroughTheTree) {
    const Sheet sheet{{
        Line{"a", Decimal::precise("12.50"), 3, {Color::green, Color::red}, Instant{12.25}},
        Line{"b", Decimal::precise("-0.000001"), std::nullopt, {}, Instant::distantPast()},
    }};
    const Value tree = encodeToValue(sheet);

    const Value& second = (*(*tree.find("items")).asArray())[1];
    EXPECT_EQ(*second.find("a"), Value::string("-0.000001")); // decimals are stored as text
    EXPECT_EQ(second.find("c"), nullptr);                     // absent values are left out
    EXPECT_EQ(second.find("k"), nullptr);
    EXPECT_EQ(decodeFromValue<Sheet>(tree), sheet);
}

TEST(Coder, DecodeIfPresentSeparatesMissingNullAndWrongKind) {
    const Value record = dictionaryOf(
        {{"null", Value::null()}, {"number", Value::integer(4)}, {"text", Value::string("4")}});
    const KeyedDecoder decoder(record, CodingPath{});
    EXPECT_EQ(decoder.decodeIfPresent<std::int64_t>("missing"), std::nullopt);
    EXPECT_EQ(decoder.decodeIfPresent<std::int64_t>("null"), std::nullopt);
    EXPECT_EQ(decoder.decodeIfPresent<std::int64_t>("number"), 4);
    try {
        (void)decoder.decodeIfPresent<std::int64_t>("text");
        FAIL() << "a string read as a number";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
    }
}

TEST(Coder, DecodingIsRetryableAsAnotherType) {
    // Older documents hold a number where newer ones hold a text: read one, then the other.
    const Value record = dictionaryOf({{"v", Value::string("7")}, {"w", Value::integer(7)}});
    const KeyedDecoder decoder(record, CodingPath{});
    auto readEither = [&](std::string_view key) -> std::string {
        try {
            return std::to_string(decoder.decode<std::int64_t>(key));
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
            return decoder.decode<std::string>(key);
        }
    };
    EXPECT_EQ(readEither("v"), "7");
    EXPECT_EQ(readEither("w"), "7");
}

TEST(Coder, ErrorsNameTheirKindDescriptionAndPath) {
    auto line = [](Value lm, Value amount) {
        return dictionaryOf({{"i", Value::string("x")}, {"a", amount}, {"lm", lm}});
    };
    auto sheetWithSecondLine = [&](Value second) {
        Value items = Value::array();
        items.append(line(Value::date(Instant{1}), Value::string("1")));
        items.append(std::move(second));
        return dictionaryOf({{"items", items}});
    };
    const Value noDate = dictionaryOf({{"i", Value::string("x")}, {"a", Value::string("1")}});

    struct Case {
        const char* name;
        Value tree;
        DecodingError::Kind kind;
        std::string description;
        std::string path;
    };
    const Case kCases[] = {
        {"missing key", sheetWithSecondLine(noDate), DecodingError::Kind::keyNotFound,
         "No value associated with key \"lm\".", "items[1].lm"},
        {"wrong kind", sheetWithSecondLine(line(Value::date(Instant{1}), Value::boolean(true))),
         DecodingError::Kind::typeMismatch,
         "Expected to decode Decimal but found a boolean instead.", "items[1].a"},
        {"null where a value is required",
         sheetWithSecondLine(line(Value::null(), Value::string("1"))),
         DecodingError::Kind::valueNotFound, "Expected Date value but found null instead.",
         "items[1].lm"},
        {"text that is no decimal",
         sheetWithSecondLine(line(Value::date(Instant{1}), Value::string("1,5"))),
         DecodingError::Kind::dataCorrupted, "Invalid decimal value (1,5)", "items[1].a"},
        {"text beyond the decimal range",
         sheetWithSecondLine(
             line(Value::date(Instant{1}), Value::string("1" + std::string(10001, '0')))),
         DecodingError::Kind::dataCorrupted,
         "Invalid decimal value (1" + std::string(10001, '0') + ")", "items[1].a"},
        {"records are dictionaries", sheetWithSecondLine(Value::string("x")),
         DecodingError::Kind::typeMismatch,
         "Expected to decode Dictionary but found a string instead.", "items[1]"},
        {"list is an array", dictionaryOf({{"items", Value::dictionary()}}),
         DecodingError::Kind::typeMismatch,
         "Expected to decode Array but found a dictionary instead.", "items"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        try {
            (void)decodeFromValue<Sheet>(c.tree);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.description(), c.description);
            EXPECT_STREQ(error.what(), c.description.c_str());
            EXPECT_EQ(error.path().toString(), c.path);
        }
    }
}

TEST(Coder, UnknownCodeAndEndOfArrayAreReported) {
    Value colors = Value::array();
    colors.append(Value::string("r"));
    colors.append(Value::string("blue"));
    try {
        (void)decodeFromValue<std::vector<Color>>(colors);
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_STREQ(error.what(), "Unknown Color raw value: blue");
        EXPECT_EQ(error.path().toString(), "[1]");
    }
    UnkeyedDecoder reader(colors, CodingPath{});
    EXPECT_EQ(reader.decodeNext<std::string>(), "r");
    EXPECT_EQ(reader.decodeNext<std::string>(), "blue");
    EXPECT_TRUE(reader.isAtEnd());
    try {
        (void)reader.next();
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::valueNotFound);
    }
}

TEST(Coder, NumbersConvertOnlyWhenExact) {
    struct Case {
        const char* name;
        Value value;
        std::optional<int> asInt; // nothing: fails
        std::optional<std::uint8_t> asByte;
        std::optional<double> asDouble;
        DecodingError::Kind failure = DecodingError::Kind::dataCorrupted;
    };
    const Case kCases[] = {
        {"whole real to integer", Value::real(12.0), 12, 12, 12.0},
        {"fractional real", Value::real(1.5), std::nullopt, std::nullopt, 1.5},
        {"integer to double", Value::integer(-3), -3, std::nullopt, -3.0},
        {"too large for a byte", Value::integer(300), 300, std::nullopt, 300.0},
        {"too large for int", Value::integer(std::int64_t(1) << 40), std::nullopt, std::nullopt,
         1099511627776.0},
        {"text is no number", Value::string("3"), std::nullopt, std::nullopt, std::nullopt,
         DecodingError::Kind::typeMismatch},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Decoder decoder(c.value, CodingPath{});
        auto check = [&](auto expected, auto read) {
            if (expected) {
                EXPECT_EQ(read(), *expected);
                return;
            }
            try {
                (void)read();
                ADD_FAILURE() << "converted";
            } catch (const DecodingError& error) {
                if (c.failure == DecodingError::Kind::typeMismatch || c.value.isNumber()) {
                    EXPECT_EQ(error.kind(), c.failure);
                }
            }
        };
        check(c.asInt, [&] { return decoder.decode<int>(); });
        check(c.asByte, [&] { return decoder.decode<std::uint8_t>(); });
        check(c.asDouble, [&] { return decoder.decode<double>(); });
    }
}

TEST(Coder, DecimalsReadTextOrExactNumbers) {
    struct Case {
        const char* name;
        Value value;
        std::optional<std::string> decimal; // canonical text; nothing: fails
    };
    const Case kCases[] = {
        {"plain text", Value::string("12.50"), "12.5"},
        {"negative text", Value::string("-0.25"), "-0.25"},
        {"integer", Value::integer(-7), "-7"},
        {"exact text of a JSON number", Value::realWithText(0.1, "0.1"), "0.1"},
        {"more digits than a double holds",
         Value::realWithText(1.2345678901234567e19, "12345678901234567890.123456789"),
         "12345678901234567890.123456789"},
        {"real without text, through its shortest text", Value::real(0.1), "0.1"},
        {"comma", Value::string("1,5"), std::nullopt},
        {"exponent in text", Value::string("1e5"), std::nullopt},
        {"empty text", Value::string(""), std::nullopt},
        {"infinite real", Value::real(std::numeric_limits<double>::infinity()), std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Decoder decoder(c.value, CodingPath{});
        if (c.decimal) {
            EXPECT_EQ(decoder.decodeDecimal().toString(), *c.decimal);
        } else {
            EXPECT_THROW((void)decoder.decodeDecimal(), DecodingError);
        }
    }
}

TEST(Coder, DatesAndDataAlsoReadTheirJsonForms) {
    EXPECT_EQ(Decoder(Value::real(-63114076800.0), CodingPath{}).decodeInstant(),
              Instant::distantPast());
    EXPECT_EQ(Decoder(Value::string("AAH/"), CodingPath{}).decodeData(), (Bytes{0, 1, 255}));
    try {
        (void)Decoder(Value::string("not base64"), CodingPath{}).decodeData();
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    }
    EXPECT_THROW((void)Decoder(Value::string("1"), CodingPath{}).decodeInstant(), DecodingError);
}

TEST(Coder, NaNDecimalsAreNeverWritten) {
    Value root;
    KeyedEncoder encoder = Encoder(root, CodingPath{}).keyed();
    try {
        encoder.encode("amount", Decimal::nan());
        FAIL();
    } catch (const EncodingError& error) {
        EXPECT_EQ(error.path().toString(), "amount");
    }
    EXPECT_THROW(encoder.encodeNumber("n", Decimal::nan()), EncodingError);
    encoder.encodeNumber("n", Decimal::precise("0.10"));
    ASSERT_NE(root.find("n")->numberText(), nullptr);
    EXPECT_EQ(*root.find("n")->numberText(), "0.1");
}

TEST(Coder, NestedEncodersKeepWritingWhileTheParentGrows) {
    Value root;
    KeyedEncoder top = Encoder(root, CodingPath{}).keyed();
    KeyedEncoder inner = top.nestedKeyed("inner");
    UnkeyedEncoder list = top.nestedUnkeyed("list");
    for (int i = 0; i < 50; ++i) {
        top.encode("k" + std::to_string(i), i);
        list.append(i);
    }
    inner.encode("late", true);
    EXPECT_EQ(*root.find("inner")->find("late"), Value::boolean(true));
    EXPECT_EQ(root.find("list")->asArray()->size(), 50u);
    EXPECT_EQ(list.appendEncoder().path().toString(), "list[50]");
}

} // namespace
} // namespace tallyfern
