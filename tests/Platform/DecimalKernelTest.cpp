// The wide-integer helpers under Decimal, where random operands rarely reach: the add-back step
// of long division and the digit count at every power of ten.

#include "Platform/DecimalKernel.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tallyfern::decimal_kernel {
namespace {

U256 fromHex(std::string_view hex) {
    U256 value;
    for (const char c : hex) {
        const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
        value = mulSmall(value, 16);
        value = add(value, U256(static_cast<u128>(digit)));
    }
    return value;
}

std::string toHex(U256 value) {
    if (value.isZero()) {
        return "0";
    }
    std::string hex;
    while (!value.isZero()) {
        hex.insert(hex.begin(), "0123456789abcdef"[divSmall(value, 16)]);
    }
    return hex;
}

TEST(DecimalKernel, LongDivisionIncludingTheAddBackStep) {
    // Numerator, divisor, quotient, remainder (from Python's integers). Each of these makes the
    // first estimate of a quotient digit one too large, so the divisor has to be added back.
    const struct {
        std::string_view numerator, divisor, quotient, remainder;
    } cases[] = {
        {"b756509c00000000200000000000ffffdc441360c3619d75ffffffffffffffff",
         "10000000000000000ffffffff", "b756509bffffffff68a9af64b757509c739a63fb",
         "74b3fc3e43bceca1739a63fa"},
        {"8000000000000002de6093b9b97d956d00000002d85f77948aace8fd",
         "2000000020000000daa9220400000002", "3fffffffbffffffff9de05d69",
         "106611c833cfc46b80250ff14eec2e2b"},
        {"fffffffe800000000000ffff000100009d416e7100007fff", "ffffffff7fffffffba9884077fffffff",
         "fffffffeffffffff", "c5687bf6ba998408d7d9f27780007ffe"},
        {"10000000264f43bd680000000000000019d1a9e9a0000000280000000", "8000000000000000fffffffe",
         "200000004c9e877a8fffffffe6c2f10c4", "30eb8ded93d0ef3b585e2188"},
        {"800000000001000000007fff", "80000000000100002686af68", "0", "800000000001000000007fff"},
        {"ffffffff000000020000000395938426", "ffffffff00000002dba5cbf5", "ffffffff",
         "fffffffe245a34117139501b"},
        {"8000800000000000000200007fff00000003ffffffff20000000", "800080000000000000035b98e0a4",
         "fffffffffffffffffffd48d1", "7af28000000400091e48faee7a1c"},
        {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", "3", // one 64-bit limb
         "5555555555555555555555555555555555555555555555555555555555555555", "0"},
        {"1234", "ffffffffffffffffffffffffffffffff", "0", "1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.numerator) + " / " + std::string(c.divisor));
        U256 quotient = fromHex(c.numerator);
        const u128 remainder = divideWide(quotient, fromHex(c.divisor).low128());
        EXPECT_EQ(toHex(quotient), c.quotient);
        EXPECT_EQ(toHex(U256(remainder)), c.remainder);
    }
}

TEST(DecimalKernel, DigitCountAtEveryPowerOfTen) {
    for (int k = 0; k < 78; ++k) {
        SCOPED_TRACE(k);
        const U256 power = kPow10Wide[k];
        EXPECT_EQ(digitCount(power), k + 1);
        EXPECT_EQ(digitCount(subtract(power, U256(1))), k);
        if (k < 39) {
            EXPECT_EQ(digitCount(kPow10[k]), k + 1);
            EXPECT_EQ(digitCount(kPow10[k] - 1), k);
        }
    }
    EXPECT_EQ(digitCount(~u128(0)), 39);
    U256 largest;
    largest.limb = {~0ull, ~0ull, ~0ull, ~0ull};
    EXPECT_EQ(digitCount(largest), 78);
}

} // namespace
} // namespace tallyfern::decimal_kernel
