#pragma once

// Internals shared by the Decimal sources: a 256-bit unsigned integer wide enough for the exact
// product of two 38-digit coefficients, digit counting, and the one place where an exact result
// is rounded to 38 digits and checked against the exponent range. Not for use outside Decimal*.cpp.

#include "Platform/Decimal.h"

#include <array>
#include <bit>
#include <cstdint>

namespace tallyfern {

using u128 = unsigned __int128;

namespace decimal_kernel {

inline constexpr int kEmax = Decimal::kMaxAdjustedExponent;
inline constexpr int kEmin = Decimal::kMinAdjustedExponent;
// Smallest exponent of a result's last digit: results below kEmin keep fewer digits.
inline constexpr int kEtiny = kEmin - (Decimal::kMaxDigits - 1);
// A coefficient below 10^38 at an exponent up to this one never exceeds kEmax.
inline constexpr int kFastMaxExponent = kEmax - (Decimal::kMaxDigits - 1);

inline constexpr std::array<u128, 39> kPow10 = [] {
    std::array<u128, 39> table{};
    u128 value = 1;
    for (auto& entry : table) {
        entry = value;
        value *= 10;
    }
    return table;
}();

inline constexpr u128 kCoefficientLimit = kPow10[38];
inline constexpr std::uint64_t kPow10Chunk = 10'000'000'000'000'000'000ull; // 10^19

inline int bitLength(u128 value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0) {
        return 128 - std::countl_zero(high);
    }
    return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

// Number of decimal digits; 0 for zero.
inline int digitCount(u128 value) {
    if (value == 0) {
        return 0;
    }
    const int estimate =
        (bitLength(value) * 1233) >> 12; // floor(bits × log10 2), off by at most one
    return estimate + (value >= kPow10[estimate] ? 1 : 0);
}

// Little-endian 64-bit limbs.
struct U256 {
    std::array<std::uint64_t, 4> limb{};

    constexpr U256() = default;
    constexpr explicit U256(u128 value)
        : limb{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64), 0, 0} {}

    [[nodiscard]] constexpr bool fitsU128() const { return limb[2] == 0 && limb[3] == 0; }
    [[nodiscard]] constexpr u128 low128() const {
        return (static_cast<u128>(limb[1]) << 64) | limb[0];
    }
    [[nodiscard]] constexpr bool isZero() const {
        return (limb[0] | limb[1] | limb[2] | limb[3]) == 0;
    }
};

// value × factor; the caller knows the product fits.
constexpr U256 mulSmall(const U256& value, std::uint64_t factor) {
    U256 result;
    u128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 product = static_cast<u128>(value.limb[i]) * factor + carry;
        result.limb[i] = static_cast<std::uint64_t>(product);
        carry = product >> 64;
    }
    return result;
}

inline constexpr std::array<U256, 78> kPow10Wide = [] {
    std::array<U256, 78> table{};
    U256 value(1);
    for (auto& entry : table) {
        entry = value;
        value = mulSmall(value, 10);
    }
    return table;
}();

int compare(const U256& a, const U256& b);
U256 add(const U256& a, const U256& b);
U256 subtract(const U256& a, const U256& b); // a >= b
U256 multiply(u128 a, u128 b);
U256 mulPow10(U256 value, int power); // the caller knows the product fits
// Divides in place and returns the remainder.
std::uint64_t divSmall(U256& value, std::uint64_t divisor);
int digitCount(const U256& value);
// Divides in place by any non-zero divisor and returns the remainder.
u128 divideWide(U256& numerator, u128 divisor);

// What lies below the last kept digit, measured against half a unit of that digit.
enum class Rest : std::uint8_t { zero, belowHalf, half, aboveHalf };

} // namespace decimal_kernel

struct DecimalKernel {
    static Decimal make(bool negative, u128 coefficient, int exponent) {
        Decimal value;
        value.m_negative = negative;
        value.m_coefficient = coefficient;
        value.m_exponent = exponent;
        return value;
    }
    static Decimal nan() {
        Decimal value;
        value.m_nan = true;
        return value;
    }
    // The value (-1)^negative × (coefficient + below) × 10^exponent rounded with `mode` to 38
    // digits (fewer below the exponent range), or NaN above the range. `below` is a fraction of
    // one unit of the coefficient's last digit; when at least one digit is dropped it only counts
    // as zero or not zero.
    static Decimal finish(bool negative, const decimal_kernel::U256& coefficient,
                          std::int64_t exponent,
                          decimal_kernel::Rest below = decimal_kernel::Rest::zero,
                          RoundingMode mode = RoundingMode::halfUp);
    // Drops `count` low digits with `mode` and places the last kept digit at `exponent + count`;
    // no precision limit applies (used by rounded()).
    static Decimal dropAndRound(bool negative, const decimal_kernel::U256& coefficient,
                                std::int64_t exponent, std::int64_t count, RoundingMode mode);
};

} // namespace tallyfern
