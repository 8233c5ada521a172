#include "Platform/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

namespace tallyfern {
namespace {

Decimal dec(std::string_view text) {
    return Decimal::parseScientific(text).value();
}

std::string text(const std::optional<Decimal>& value) {
    return value ? value->toString() : "(no number)";
}

struct ParseCase {
    const char* name;
    std::string_view text;
    std::optional<std::string> plain;      // parse()
    std::optional<std::string> scientific; // parseScientific()
};

TEST(DecimalParse, AcceptsOnlyThePlainFormAndScientificAddsAnExponent) {
    const std::string big40 = "1" + std::string(40, '0');
    const ParseCase cases[] = {
        {"integer", "7", "7", "7"},
        {"leading zeros", "007", "7", "7"},
        {"trailing zeros dropped", "1.50", "1.5", "1.5"},
        {"negative", "-0.50", "-0.5", "-0.5"},
        {"plus sign", "+1", "1", "1"},
        {"negative zero", "-0.000", "0", "0"},
        {"zero", "0", "0", "0"},
        {"long fraction", "0.0000000000000000000000000000000000000000001",
         "0.0000000000000000000000000000000000000000001",
         "0.0000000000000000000000000000000000000000001"},
        {"39 digits round half up", "123456789012345678901234567890123456785",
         "123456789012345678901234567890123456790", "123456789012345678901234567890123456790"},
        {"39 digits below half", "1.23456789012345678901234567890123456784",
         "1.2345678901234567890123456789012345678", "1.2345678901234567890123456789012345678"},
        {"all nines carry", "9.999999999999999999999999999999999999999", "10", "10"},
        {"above half by a far digit", "1.00000000000000000000000000000000000005000000000000000001",
         "1.0000000000000000000000000000000000001", "1.0000000000000000000000000000000000001"},
        {"below half by a far digit", "1.00000000000000000000000000000000000004999999999999999999",
         "1", "1"},
        {"empty text", "", std::nullopt, std::nullopt},
        {"only a point", ".", std::nullopt, std::nullopt},
        {"no digit before the point", ".5", std::nullopt, std::nullopt},
        {"no digit after the point", "5.", std::nullopt, std::nullopt},
        {"comma is not a decimal point", "1,5", std::nullopt, std::nullopt},
        {"trailing letters", "12abc", std::nullopt, std::nullopt},
        {"leading space", " 1", std::nullopt, std::nullopt},
        {"trailing space", "1 ", std::nullopt, std::nullopt},
        {"two signs", "--1", std::nullopt, std::nullopt},
        {"sign alone", "-", std::nullopt, std::nullopt},
        {"two points", "1.2.3", std::nullopt, std::nullopt},
        {"grouping", "1_000", std::nullopt, std::nullopt},
        {"NaN text", "NaN", std::nullopt, std::nullopt},
        {"infinity", "inf", std::nullopt, std::nullopt},
        {"hexadecimal", "0x10", std::nullopt, std::nullopt},
        {"embedded nul", std::string_view("1\0", 2), std::nullopt, std::nullopt},
        {"exponent", "1e5", std::nullopt, "100000"},
        {"exponent with fraction", "1.5e-7", std::nullopt, "0.00000015"},
        {"capital exponent with plus", "2E+3", std::nullopt, "2000"},
        {"exponent to 40 zeros", "1E+40", std::nullopt, big40},
        {"exponent without digits", "1e", std::nullopt, std::nullopt},
        {"exponent sign without digits", "1e+", std::nullopt, std::nullopt},
        {"exponent alone", "e5", std::nullopt, std::nullopt},
        {"exponent after point", "1.e5", std::nullopt, std::nullopt},
        {"fractional exponent", "1e1.5", std::nullopt, std::nullopt},
        {"exponent above the range", "1e10000", std::nullopt, "NaN"},
        {"huge exponent", "1e99999999999999999999999999", std::nullopt, "NaN"},
        {"exponent far below the range", "1e-99999999999999999999999999", std::nullopt, "0"},
        {"zero with huge exponent", "0e99999999999999999999", std::nullopt, "0"},
        {"last digit of the range", "9.5e-10037", std::nullopt,
         "0." + std::string(10035, '0') + "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = Decimal::parse(c.text);
        EXPECT_EQ(plain.has_value(), c.plain.has_value());
        if (c.plain) {
            EXPECT_EQ(text(plain), *c.plain);
        }
        const auto scientific = Decimal::parseScientific(c.text);
        EXPECT_EQ(scientific.has_value(), c.scientific.has_value());
        if (c.scientific) {
            EXPECT_EQ(text(scientific), *c.scientific);
        }
    }
}

TEST(DecimalParse, PlainTextBeyondTheRangeIsNaN) {
    EXPECT_EQ(text(Decimal::parse("1" + std::string(9999, '0'))), "1" + std::string(9999, '0'));
    EXPECT_EQ(text(Decimal::parse("1" + std::string(10000, '0'))), "NaN");
}

TEST(DecimalParse, PreciseReadsLiteralsAndAbortsOnBadOnes) {
    EXPECT_EQ(Decimal::precise("12.50"), Decimal(25) / Decimal(2));
    EXPECT_DEATH((void)Decimal::precise("12,50"), "not a decimal literal");
}

TEST(DecimalText, CanonicalPlainForm) {
    const struct {
        const char* name;
        Decimal value;
        std::string expected;
    } cases[] = {
        {"integer from parts", Decimal::fromParts(false, 1234, 0), "1234"},
        {"trailing zeros of an integer kept", Decimal::fromParts(false, 1200, 0), "1200"},
        {"positive exponent written out", Decimal::fromParts(false, 12, 3), "12000"},
        {"fraction trailing zeros dropped", Decimal::fromParts(false, 12500, -4), "1.25"},
        {"fraction below one", Decimal::fromParts(true, 25, -2), "-0.25"},
        {"leading zeros after the point", Decimal::fromParts(false, 5, -5), "0.00005"},
        {"fraction that is an integer", Decimal::fromParts(false, 3000, -3), "3"},
        {"negative zero", Decimal::fromParts(true, 0, -3), "0"},
        {"negated zero", Decimal().negated(), "0"},
        {"NaN", Decimal::nan(), "NaN"},
        {"largest coefficient", Decimal::fromParts(false, (unsigned __int128)-1 / 4, 0),
         "85070591730234615865843651857942052863"},
        {"39-digit coefficient rounds", Decimal::fromParts(false, ~(unsigned __int128)0, 0),
         "340282366920938463463374607431768211460"},
        {"1E+40", Decimal::fromParts(false, 1, 40), "1" + std::string(40, '0')},
        {"1E-40", Decimal::fromParts(false, 1, -40), "0." + std::string(39, '0') + "1"},
        {"most negative int64", Decimal(std::numeric_limits<long long>::min()),
         "-9223372036854775808"},
        {"largest uint64", Decimal(std::numeric_limits<unsigned long long>::max()),
         "18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toString(), c.expected);
        if (!c.value.isNaN()) {
            EXPECT_EQ(Decimal::parse(c.expected), c.value);
        }
    }
}

TEST(DecimalEquality, ByValueWithMatchingHashes) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"1.5", "1.50", true},
        {"0", "-0.00", true},
        {"100", "1e2", true},
        {"0.001", "1e-3", true},
        {"1234567890123456789012345678901234567", "1234567890123456789012345678901234567.000",
         true},
        {"1.5", "-1.5", false},
        {"1.5", "1.05", false},
        {"10", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(dec(c.a) == dec(c.b), c.equal);
        EXPECT_EQ(dec(c.a) != dec(c.b), !c.equal);
        if (c.equal) {
            EXPECT_EQ(dec(c.a).hash(), dec(c.b).hash());
            EXPECT_EQ(dec(c.a) <=> dec(c.b), std::partial_ordering::equivalent);
        }
    }
    std::unordered_set<Decimal> set{dec("1.5"), dec("1.50"), dec("1.500"), dec("0"), dec("-0.0")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(DecimalEquality, OrdersAcrossSignsAndExponents) {
    const char* ascending[] = {
        "-1e30", "-100", "-99.99", "-0.001", "0",  "1e-30",
        "0.5",   "0.51", "1",      "9.99",   "10", "123456789012345678901234567890.12345678",
        "1e38",  "1e39"};
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        SCOPED_TRACE(std::string(ascending[i]) + " < " + ascending[i + 1]);
        EXPECT_LT(dec(ascending[i]), dec(ascending[i + 1]));
        EXPECT_GT(dec(ascending[i + 1]), dec(ascending[i]));
        EXPECT_NE(dec(ascending[i]), dec(ascending[i + 1]));
    }
}

TEST(DecimalNaN, PropagatesAndIsUnordered) {
    const Decimal nan = Decimal::nan();
    const Decimal one(1);
    EXPECT_TRUE((nan + one).isNaN());
    EXPECT_TRUE((one - nan).isNaN());
    EXPECT_TRUE((nan * Decimal()).isNaN());
    EXPECT_TRUE((nan / one).isNaN());
    EXPECT_TRUE(nan.rounded(2, RoundingMode::halfUp).isNaN());
    EXPECT_TRUE(nan.negated().isNaN());
    EXPECT_TRUE(nan.abs().isNaN());
    EXPECT_EQ(nan <=> one, std::partial_ordering::unordered);
    EXPECT_EQ(one <=> nan, std::partial_ordering::unordered);
    EXPECT_FALSE(nan < one || nan > one || nan <= one || nan >= one);
    EXPECT_EQ(nan, Decimal::nan());
    EXPECT_NE(nan, one);
    EXPECT_EQ(nan.hash(), Decimal::nan().hash());
    EXPECT_EQ(nan.sign(), 0);
    EXPECT_FALSE(nan.isZero() || nan.isNegative() || nan.isInteger());
    EXPECT_FALSE(nan.toInt64().has_value());
    EXPECT_TRUE(std::isnan(nan.toDouble()));
}

TEST(DecimalArithmetic, DivisionByZeroAndOverflowGiveNaN) {
    EXPECT_TRUE((Decimal(1) / Decimal()).isNaN());
    EXPECT_TRUE((Decimal() / Decimal()).isNaN());
    EXPECT_TRUE((Decimal(-5) / dec("0.000")).isNaN());
    EXPECT_TRUE((dec("1e9999") * Decimal(10)).isNaN());
    EXPECT_TRUE((dec("9e9999") + dec("9e9999")).isNaN());
    EXPECT_EQ((dec("1e-9999") * dec("1e-9999")).toString(), "0");
    EXPECT_EQ((dec("1e-10000") / Decimal(10)).toString(), "0." + std::string(10000, '0') + "1");
}

TEST(DecimalArithmetic, ExactMoneyAndRoundedQuotients) {
    const struct {
        const char* name;
        Decimal result;
        const char* expected;
    } cases[] = {
        {"cents add exactly", dec("0.1") + dec("0.2"), "0.3"},
        {"subtract to zero", dec("12.50") - dec("12.5"), "0"},
        {"subtract below zero", dec("10.05") - dec("20.1"), "-10.05"},
        {"price times quantity", dec("19.99") * dec("3"), "59.97"},
        {"third", Decimal(1) / Decimal(3), "0.33333333333333333333333333333333333333"},
        {"two thirds round up", Decimal(2) / Decimal(3),
         "0.66666666666666666666666666666666666667"},
        {"negative quotient", Decimal(-1) / Decimal(8), "-0.125"},
        {"tiny addend is sticky", dec("1e30") + dec("1e-30"), "1000000000000000000000000000000"},
        {"tiny subtrahend rounds up", dec("1e37") - dec("1e-30"),
         "10000000000000000000000000000000000000"},
        {"far digit breaks the tie", dec("1e38") - dec("0.5000000001"),
         "99999999999999999999999999999999999999"},
        {"tie rounds away from zero", dec("1e38") + dec("5"),
         "100000000000000000000000000000000000010"},
        {"negative tie rounds away from zero", dec("-1e38") - dec("5"),
         "-100000000000000000000000000000000000010"},
        {"percent of", Decimal(200) * (dec("12.5") / Decimal(100)), "25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.toString(), c.expected);
    }
}

TEST(DecimalRounding, EveryModeOnTiesAndNonTies) {
    using M = RoundingMode;
    const struct {
        const char* value;
        int scale;
        // halfUp, halfEven, halfDown, down, up, floor, ceiling
        const char* expected[7];
    } cases[] = {
        {"2.345", 2, {"2.35", "2.34", "2.34", "2.34", "2.35", "2.34", "2.35"}},
        {"-2.345", 2, {"-2.35", "-2.34", "-2.34", "-2.34", "-2.35", "-2.35", "-2.34"}},
        {"2.355", 2, {"2.36", "2.36", "2.35", "2.35", "2.36", "2.35", "2.36"}},
        {"2.3451", 2, {"2.35", "2.35", "2.35", "2.34", "2.35", "2.34", "2.35"}},
        {"2.3449", 2, {"2.34", "2.34", "2.34", "2.34", "2.35", "2.34", "2.35"}},
        {"2.3", 2, {"2.3", "2.3", "2.3", "2.3", "2.3", "2.3", "2.3"}},
        {"1234.5", -1, {"1230", "1230", "1230", "1230", "1240", "1230", "1240"}},
        {"1235", -1, {"1240", "1240", "1230", "1230", "1240", "1230", "1240"}},
        {"-0.001", 0, {"0", "0", "0", "0", "-1", "-1", "0"}},
        {"0.5", 0, {"1", "0", "0", "0", "1", "0", "1"}},
        {"9.999", 2, {"10", "10", "10", "9.99", "10", "9.99", "10"}},
        {"1.00000000000000000000000001", 0, {"1", "1", "1", "1", "2", "1", "2"}},
        {"-1.00000000000000000000000001", 0, {"-1", "-1", "-1", "-1", "-2", "-2", "-1"}},
        {"0.0000001",
         40,
         {"0.0000001", "0.0000001", "0.0000001", "0.0000001", "0.0000001", "0.0000001",
          "0.0000001"}},
        {"0.0000001", -400, {"0", "0", "0", "0", "1e400", "0", "1e400"}},
    };
    const M modes[] = {M::halfUp, M::halfEven, M::halfDown, M::down, M::up, M::floor, M::ceiling};
    for (const auto& c : cases) {
        for (int m = 0; m < 7; ++m) {
            SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.scale) +
                         " places, mode " + std::to_string(m));
            EXPECT_EQ(dec(c.value).rounded(c.scale, modes[m]), dec(c.expected[m]));
        }
    }
    EXPECT_TRUE(dec("1").rounded(-10000, M::up).isNaN());
    EXPECT_EQ(dec("1").rounded(std::numeric_limits<int>::min(), M::down), Decimal());
    EXPECT_EQ(dec("1.5").rounded(std::numeric_limits<int>::max(), M::down), dec("1.5"));
}

TEST(DecimalConversions, DoublesIntegersAndPredicates) {
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
    EXPECT_EQ(Decimal::fromDouble(-1.5e-7).toString(), "-0.00000015");
    EXPECT_EQ(Decimal::fromDouble(1e21).toString(), "1000000000000000000000");
    EXPECT_EQ(Decimal::fromDouble(5e-324).toString(), "0." + std::string(323, '0') + "5");
    EXPECT_EQ(Decimal::fromDouble(-0.0).toString(), "0");
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).isNaN());
    EXPECT_TRUE(Decimal::fromDouble(std::nan("")).isNaN());

    EXPECT_EQ(dec("0.1").toDouble(), 0.1);
    EXPECT_EQ(dec("-123.456").toDouble(), -123.456);
    EXPECT_EQ(dec("1e400").toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(dec("-1e-400").toDouble(), 0.0);
    EXPECT_EQ(dec("2.2250738585072011e-308").toDouble(), 2.2250738585072011e-308);

    const struct {
        const char* value;
        std::optional<std::int64_t> expected;
    } integers[] = {
        {"12.99", 12},
        {"-12.99", -12},
        {"0.5", 0},
        {"1e-50", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775807.9", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"-9223372036854775809", std::nullopt},
        {"1e19", std::nullopt},
        {"1e18", 1'000'000'000'000'000'000},
        {"1e30", std::nullopt},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(dec(c.value).toInt64(), c.expected);
    }

    EXPECT_TRUE(dec("12.000").isInteger());
    EXPECT_TRUE(dec("1e5").isInteger());
    EXPECT_FALSE(dec("12.001").isInteger());
    EXPECT_FALSE(dec("1e-50").isInteger());
    EXPECT_EQ(dec("-0.0").sign(), 0);
    EXPECT_EQ(dec("-0.1").sign(), -1);
    EXPECT_FALSE(dec("-0.0").isNegative());
    EXPECT_EQ(dec("-2.5").abs(), dec("2.5"));
    EXPECT_EQ(-dec("2.5"), dec("-2.5"));
}

} // namespace
} // namespace tallyfern
