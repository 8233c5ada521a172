#include "Platform/Coding/Json.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

namespace tallyfern {
namespace {

Value arrayOf(std::initializer_list<Value> elements) {
    Value result = Value::array();
    for (const auto& element : elements) {
        result.append(element);
    }
    return result;
}

Value dictionaryOf(std::initializer_list<std::pair<std::string, Value>> entries) {
    Value result = Value::dictionary();
    for (const auto& [key, value] : entries) {
        result.set(key, value);
    }
    return result;
}

TEST(JsonWrite, CompactSortedAndEscapedLikePython) {
    struct Case {
        const char* name;
        Value value;
        std::string json;
    };
    const Case kCases[] = {
        {"keys sorted by code point, no spaces",
         dictionaryOf({{"b", Value::integer(1)},
                       {"é", Value::null()},
                       {"a", arrayOf({Value::boolean(true), Value::boolean(false)})},
                       {"B", Value::string("")},
                       {"ab", Value::dictionary()}}),
         R"({"B":"","a":[true,false],"ab":{},"b":1,"é":null})"},
        {"escapes", Value::string("q\" b\\ n\n r\r t\t \b \f \x01\x1f \x7f"),
         R"("q\" b\\ n\n r\r t\t \b \f \u0001\u001f )"
         "\x7f\""},
        {"non-ASCII kept as UTF-8", Value::string("€ 😀 \u2028"), "\"€ 😀 \u2028\""},
        {"integers",
         arrayOf({Value::integer(std::numeric_limits<std::int64_t>::min()),
                  Value::unsignedInteger(std::numeric_limits<std::uint64_t>::max())}),
         "[-9223372036854775808,18446744073709551615]"},
        {"whole double", Value::real(123.0), "123.0"},
        {"negative zero", Value::real(-0.0), "-0.0"},
        {"shortest digits", Value::real(0.1 + 0.2), "0.30000000000000004"},
        {"positional up to 1e16", Value::real(1e15), "1000000000000000.0"},
        {"exponent from 1e16", Value::real(1e16), "1e+16"},
        {"exponent with digits", Value::real(-1.5e300), "-1.5e+300"},
        {"small positional", Value::real(0.0001), "0.0001"},
        {"small exponent", Value::real(1e-05), "1e-05"},
        {"subnormal", Value::real(5e-324), "5e-324"},
        {"exact decimal text", Value::number(Decimal::precise("12345678901234567890.123456789")),
         "12345678901234567890.123456789"},
        {"date as seconds since 2001", Value::date(Instant::distantPast()), "-63114076800.0"},
        {"data as base64", Value::data(Bytes{0, 1, 2, 253, 254, 255}), R"("AAEC/f7/")"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json::write(c.value), c.json);
    }
}

TEST(JsonWrite, RefusesWhatJsonCannotHold) {
    const Value tree = dictionaryOf(
        {{"ok", Value::integer(1)}, {"bad", arrayOf({Value::integer(0), Value::real(NAN)})}});
    try {
        (void)json::write(tree);
        FAIL();
    } catch (const EncodingError& error) {
        EXPECT_EQ(error.path().toString(), "bad[1]");
    }
    EXPECT_THROW((void)json::write(Value::real(INFINITY)), EncodingError);
    EXPECT_THROW((void)json::write(Value::date(Instant{-INFINITY})), EncodingError);
    EXPECT_THROW((void)json::write(Value::string("\xC3")), EncodingError);
    EXPECT_THROW((void)json::write(Value::string("\xED\xA0\x80")), EncodingError); // a surrogate
    EXPECT_THROW((void)json::write(Value::realWithText(1, "1,5")), EncodingError);
}

TEST(JsonRead, KeepsExactNumberTexts) {
    const Value tree = json::read(R"({"a":0.1,"b":12345678901234567890.123456789,)"
                                  R"("c":123456789012345678901234567890,"d":-7,"e":1E2})");
    const KeyedDecoder decoder(tree, CodingPath{});
    EXPECT_EQ(decoder.decode<Decimal>("a").toString(), "0.1");
    EXPECT_EQ(decoder.decode<Decimal>("b").toString(), "12345678901234567890.123456789");
    EXPECT_EQ(decoder.decode<Decimal>("c").toString(), "123456789012345678901234567890");
    EXPECT_EQ(decoder.decode<Decimal>("d").toString(), "-7");
    EXPECT_EQ(decoder.decode<int>("e"), 100);
    EXPECT_EQ(decoder.decode<double>("a"), 0.1);
    // Written back as read, not through a double.
    EXPECT_EQ(json::write(tree), R"({"a":0.1,"b":12345678901234567890.123456789,)"
                                 R"("c":123456789012345678901234567890,"d":-7,"e":1E2})");
}

TEST(JsonRead, TreesRoundTrip) {
    const Value tree = dictionaryOf({
        {"list", arrayOf({Value::null(), Value::boolean(false), Value::integer(-3),
                          Value::unsignedInteger(std::numeric_limits<std::uint64_t>::max()),
                          Value::real(2.5e-8), Value::string("line\nbreak \"😀\"")})},
        {"nested", dictionaryOf({{"empty", Value::array()}, {"\u0000", Value::dictionary()}})},
    });
    EXPECT_EQ(json::read(json::write(tree)), tree);
}

TEST(JsonRead, DuplicateKeysKeepTheLastValueOnce) {
    const Value tree = json::read(R"({"a":1,"b":2,"a":3})");
    ASSERT_EQ(tree.asDictionary()->size(), 2u);
    EXPECT_EQ(*tree.find("a"), Value::integer(3));
}

TEST(JsonRead, MalformedTextIsDataCorruption) {
    // clang-format off
    const char* const kCases[] = {
        "", " ", "{", "[1,]", R"({"a":1,})", "01", "1 2", "[1] x", "tru", "NaN", "Infinity",
        "1e400", "'a'", R"({a:1})", R"("\ud800")", "\"\xC3\"", "\"\x01\"", "[\"a\"\"b\"]",
        "/* comment */ 1",
    };
    // clang-format on
    for (const char* text : kCases) {
        SCOPED_TRACE(text);
        try {
            (void)json::read(text);
            ADD_FAILURE() << "read";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_TRUE(error.path().empty());
            EXPECT_NE(std::string(error.what()).find("not valid JSON"), std::string::npos);
        }
    }
}

TEST(JsonRead, RefusesDeepNestingWithoutRecursion) {
    const std::string hostile(100'000, '[');
    EXPECT_THROW((void)json::read(hostile), DecodingError);
    const std::string hostileObjects = [] {
        std::string text;
        for (int i = 0; i < 100'000; ++i) {
            text += R"({"a":)";
        }
        return text;
    }();
    EXPECT_THROW((void)json::read(hostileObjects), DecodingError);

    const json::ReadLimits limits{.maxDepth = 8};
    EXPECT_NO_THROW((void)json::read(std::string(8, '[') + std::string(8, ']'), limits));
    try {
        (void)json::read(std::string(9, '[') + std::string(9, ']'), limits);
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_NE(std::string(error.what()).find("nesting"), std::string::npos);
    }
}

// MARK: Python's json.dumps as the oracle

// Builds random values twice: as a tree for our writer, and as a Python expression that makes
// the same value without going through JSON (floats by their hex form, strings by their bytes).
class ValueGenerator {
public:
    explicit ValueGenerator(std::uint64_t seed) : m_random(seed) {}

    std::pair<Value, std::string> make(int depth) {
        const int kind = pick(depth > 2 ? 6 : 8);
        switch (kind) {
        case 0:
            return {Value::null(), "None"};
        case 1: {
            const bool value = pick(2) == 1;
            return {Value::boolean(value), value ? "True" : "False"};
        }
        case 2:
            return makeInteger();
        case 3:
        case 4:
            return makeDouble();
        case 5:
            return makeString();
        case 6:
            return makeArray(depth);
        default:
            return makeDictionary(depth);
        }
    }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    std::pair<Value, std::string> makeInteger() {
        switch (pick(3)) {
        case 0: {
            const auto value = static_cast<std::int64_t>(m_random());
            return {Value::integer(value), std::to_string(value)};
        }
        case 1: {
            const std::uint64_t value = m_random();
            return {Value::unsignedInteger(value), std::to_string(value)};
        }
        default: {
            const std::int64_t value = pick(2001) - 1000;
            return {Value::integer(value), std::to_string(value)};
        }
        }
    }

    double randomDouble() {
        switch (pick(5)) {
        case 0: { // any finite bit pattern
            double value = 0;
            do {
                const std::uint64_t bits = m_random();
                std::memcpy(&value, &bits, sizeof value);
            } while (!std::isfinite(value));
            return value;
        }
        case 1: // decimal-looking amounts
            return static_cast<double>(pick(2'000'001) - 1'000'000) / std::pow(10.0, pick(7));
        case 2: // around the switch to exponent form
            return std::pow(10.0, pick(8) + 12) * (1 + pick(1000) / 1000.0) * (pick(2) ? 1 : -1);
        case 3:
            return std::pow(10.0, -pick(10)) * (1 + pick(100));
        default:
            return std::ldexp(static_cast<double>(m_random() >> 11), pick(200) - 100);
        }
    }

    std::pair<Value, std::string> makeDouble() {
        const double value = randomDouble();
        char buffer[64];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::hex);
        const std::string python = "float.fromhex('" + std::string(buffer, result.ptr) + "')";
        if (pick(4) == 0) { // a date travels as its seconds
            return {Value::date(Instant{value}), python};
        }
        return {Value::real(value), python};
    }

    std::string randomText() {
        static const char* const kPieces[] = {
            "a",  "Z",  "0",      " ",      "\"",   "\\",   "/",           "\n",
            "\r", "\t", "\b",     "\f",     "\x01", "\x1f", "\x7f",        "é",
            "€",  "😀",  "\u2028", "\u00a0", "ab",   "key",  "\xef\xbf\xbf"};
        std::string text;
        const int length = pick(6);
        for (int i = 0; i < length; ++i) {
            text += kPieces[pick(std::size(kPieces))];
        }
        return text;
    }

    static std::string pythonString(std::string_view text) {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char c : text) {
            hex += kHex[c >> 4];
            hex += kHex[c & 15];
        }
        return "bytes.fromhex('" + hex + "').decode('utf-8')";
    }

    std::pair<Value, std::string> makeString() {
        if (pick(5) == 0) { // data travels as base64 text
            Bytes bytes(static_cast<std::size_t>(pick(7)));
            for (auto& byte : bytes) {
                byte = static_cast<std::uint8_t>(pick(256));
            }
            std::string hex;
            for (auto byte : bytes) {
                char two[3];
                std::snprintf(two, sizeof two, "%02x", byte);
                hex += two;
            }
            return {Value::data(bytes),
                    "base64.b64encode(bytes.fromhex('" + hex + "')).decode('ascii')"};
        }
        std::string text = randomText();
        return {Value::string(text), pythonString(text)};
    }

    std::pair<Value, std::string> makeArray(int depth) {
        Value array = Value::array();
        std::string python = "[";
        const int count = pick(5);
        for (int i = 0; i < count; ++i) {
            auto [value, expression] = make(depth + 1);
            array.append(std::move(value));
            python += expression + ",";
        }
        return {array, python + "]"};
    }

    std::pair<Value, std::string> makeDictionary(int depth) {
        Value dictionary = Value::dictionary();
        std::string python = "{";
        const int count = pick(6);
        for (int i = 0; i < count; ++i) {
            const std::string key = randomText();
            if (dictionary.find(key)) {
                continue;
            }
            auto [value, expression] = make(depth + 1);
            dictionary.set(key, std::move(value));
            python += pythonString(key) + ":" + expression + ",";
        }
        return {dictionary, python + "}"};
    }

    std::mt19937_64 m_random;
};

TEST(JsonWrite, ByteEqualToPythonJsonDumps) {
    if (!test::havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    ValueGenerator generator(20240601);
    std::vector<std::string> ours;
    std::string expressions;
    for (int i = 0; i < 3000; ++i) {
        auto [value, expression] = generator.make(0);
        ours.push_back(json::write(value));
        expressions += expression + "\n";
    }
    const std::string script = R"(
import base64, json, sys
out = sys.stdout.buffer
for line in sys.stdin.buffer.read().decode('utf-8').splitlines():
    v = eval(line)
    out.write(json.dumps(v, sort_keys=True, separators=(',', ':'), ensure_ascii=False).encode('utf-8') + b'\n')
)";
    const auto output = test::runPython(script, {}, expressions);
    ASSERT_TRUE(output.has_value());
    std::istringstream lines(*output);
    std::string line;
    std::size_t index = 0;
    for (; std::getline(lines, line); ++index) {
        ASSERT_LT(index, ours.size());
        EXPECT_EQ(ours[index], line) << "value " << index;
    }
    EXPECT_EQ(index, ours.size());
}

} // namespace
} // namespace tallyfern
