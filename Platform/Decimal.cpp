#include "Platform/Decimal.h"

#include "Platform/DecimalKernel.h"

#include <algorithm>
#include <limits>
#include <ostream>

namespace tallyfern {

using namespace decimal_kernel;

namespace {

struct Dropped {
    u128 kept = 0;
    Rest rest = Rest::zero;
};

// Removes the `count` (≥ 1) lowest digits of `value`; `below` lies under the lowest digit.
Dropped dropDigits(U256 value, std::int64_t count, Rest below) {
    const int digits = digitCount(value);
    if (count > digits) {
        return {0, value.isZero() && below == Rest::zero ? Rest::zero : Rest::belowHalf};
    }
    bool sticky = below != Rest::zero;
    auto remaining = static_cast<int>(count);
    while (remaining > 19) {
        sticky |= divSmall(value, kPow10Chunk) != 0;
        remaining -= 19;
    }
    const auto divisor = static_cast<std::uint64_t>(kPow10[remaining]);
    const std::uint64_t top = divSmall(value, divisor);
    const std::uint64_t half = divisor / 2;
    Rest rest;
    if (top > half || (top == half && sticky)) {
        rest = Rest::aboveHalf;
    } else if (top == half) {
        rest = Rest::half;
    } else {
        rest = top != 0 || sticky ? Rest::belowHalf : Rest::zero;
    }
    return {value.low128(), rest};
}

bool roundsAway(u128 kept, Rest rest, RoundingMode mode, bool negative) {
    if (rest == Rest::zero) {
        return false;
    }
    switch (mode) {
    case RoundingMode::halfUp:
        return rest != Rest::belowHalf;
    case RoundingMode::halfEven:
        return rest == Rest::aboveHalf || (rest == Rest::half && (kept & 1) != 0);
    case RoundingMode::halfDown:
        return rest == Rest::aboveHalf;
    case RoundingMode::down:
        return false;
    case RoundingMode::up:
        return true;
    case RoundingMode::floor:
        return negative;
    case RoundingMode::ceiling:
        return !negative;
    }
    return false;
}

// A rounded coefficient (at most 38 digits, or exactly 10^38 after a carry) placed at `exponent`.
Decimal place(bool negative, u128 coefficient, std::int64_t exponent) {
    if (coefficient == 0) {
        return Decimal();
    }
    if (coefficient == kCoefficientLimit) {
        coefficient = kPow10[37];
        ++exponent;
    }
    if (exponent + digitCount(coefficient) - 1 > kEmax) {
        return Decimal::nan();
    }
    return DecimalKernel::make(negative, coefficient, static_cast<int>(exponent));
}

constexpr std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ull;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebull;
    value ^= value >> 31;
    return value;
}

} // namespace

Decimal DecimalKernel::finish(bool negative, const U256& coefficient, std::int64_t exponent,
                              Rest below, RoundingMode mode) {
    const int digits = digitCount(coefficient);
    std::int64_t drop = std::max(digits - Decimal::kMaxDigits, 0);
    if (exponent + drop < kEtiny) {
        drop = kEtiny - exponent;
    }
    Dropped dropped{coefficient.low128(), below};
    if (drop > 0) {
        dropped = dropDigits(coefficient, drop, below);
    }
    if (roundsAway(dropped.kept, dropped.rest, mode, negative)) {
        ++dropped.kept;
    }
    return place(negative, dropped.kept, exponent + drop);
}

Decimal DecimalKernel::dropAndRound(bool negative, const U256& coefficient, std::int64_t exponent,
                                    std::int64_t count, RoundingMode mode) {
    Dropped dropped = dropDigits(coefficient, count, Rest::zero);
    if (roundsAway(dropped.kept, dropped.rest, mode, negative)) {
        ++dropped.kept;
    }
    return place(negative, dropped.kept, exponent + count);
}

namespace {

template <typename Signed> Decimal fromSigned(Signed value) {
    using Unsigned = std::make_unsigned_t<Signed>;
    const bool negative = value < 0;
    // Negating in the unsigned type keeps the most negative value exact.
    const Unsigned magnitude =
        negative ? Unsigned(0) - static_cast<Unsigned>(value) : static_cast<Unsigned>(value);
    return DecimalKernel::make(negative, magnitude, 0);
}

} // namespace

Decimal::Decimal(int value) : Decimal(fromSigned(value)) {}
Decimal::Decimal(long value) : Decimal(fromSigned(value)) {}
Decimal::Decimal(long long value) : Decimal(fromSigned(value)) {}
Decimal::Decimal(unsigned value) : m_coefficient(value) {}
Decimal::Decimal(unsigned long value) : m_coefficient(value) {}
Decimal::Decimal(unsigned long long value) : m_coefficient(value) {}

Decimal Decimal::fromParts(bool negative, unsigned __int128 coefficient, int exponent) {
    return DecimalKernel::finish(negative, U256(coefficient), exponent);
}

Decimal Decimal::nan() {
    return DecimalKernel::nan();
}

int Decimal::sign() const {
    if (m_nan || m_coefficient == 0) {
        return 0;
    }
    return m_negative ? -1 : 1;
}

bool Decimal::isInteger() const {
    if (m_nan) {
        return false;
    }
    if (m_exponent >= 0 || m_coefficient == 0) {
        return true;
    }
    if (-m_exponent > kMaxDigits) {
        return false; // the coefficient is below 10^38, so this fraction is below one
    }
    return m_coefficient % kPow10[-m_exponent] == 0;
}

std::optional<std::int64_t> Decimal::toInt64() const {
    if (m_nan) {
        return std::nullopt;
    }
    u128 magnitude = 0;
    if (m_coefficient == 0) {
        magnitude = 0;
    } else if (m_exponent >= 0) {
        if (m_exponent > 19) {
            return std::nullopt;
        }
        const u128 power = kPow10[m_exponent];
        if (m_coefficient > (u128(1) << 64) / power) {
            return std::nullopt;
        }
        magnitude = m_coefficient * power;
    } else if (-m_exponent <= kMaxDigits) {
        magnitude = m_coefficient / kPow10[-m_exponent];
    }
    const u128 limit = m_negative ? u128(1) << 63 : (u128(1) << 63) - 1;
    if (magnitude > limit) {
        return std::nullopt;
    }
    if (m_negative) {
        return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(magnitude));
    }
    return static_cast<std::int64_t>(magnitude);
}

Decimal Decimal::rounded(int scale, RoundingMode mode) const {
    // The last kept digit sits at 10^-scale; a value with no digits below that is unchanged.
    const std::int64_t target = -static_cast<std::int64_t>(scale);
    if (m_nan || m_exponent >= target) {
        return *this;
    }
    return DecimalKernel::dropAndRound(m_negative, U256(m_coefficient), m_exponent,
                                       target - m_exponent, mode);
}

Decimal Decimal::abs() const {
    Decimal result = *this;
    result.m_negative = false;
    return result;
}

Decimal Decimal::negated() const {
    Decimal result = *this;
    if (!m_nan) {
        result.m_negative = !m_negative;
    }
    return result;
}

std::size_t Decimal::hash() const {
    if (m_nan) {
        return static_cast<std::size_t>(mix(0x6e616e));
    }
    if (m_coefficient == 0) {
        return static_cast<std::size_t>(mix(0));
    }
    // Equal values differ only in trailing zeros, so hash the coefficient without them.
    u128 coefficient = m_coefficient;
    std::int64_t exponent = m_exponent;
    while (coefficient % kPow10Chunk == 0) {
        coefficient /= kPow10Chunk;
        exponent += 19;
    }
    while (coefficient % 10 == 0) {
        coefficient /= 10;
        ++exponent;
    }
    std::uint64_t h = mix(static_cast<std::uint64_t>(coefficient));
    h = mix(h ^ static_cast<std::uint64_t>(coefficient >> 64));
    h = mix(h ^ (static_cast<std::uint64_t>(exponent) << 1) ^ (m_negative ? 1u : 0u));
    return static_cast<std::size_t>(h);
}

namespace {

// Compares the magnitudes of two non-zero values.
std::strong_ordering compareMagnitude(u128 a, int aExponent, u128 b, int bExponent) {
    const int aAdjusted = aExponent + digitCount(a);
    const int bAdjusted = bExponent + digitCount(b);
    if (aAdjusted != bAdjusted) {
        return aAdjusted <=> bAdjusted;
    }
    // Same leading position: the one with the larger exponent has fewer digits, so scaling it to
    // the other's exponent stays below 10^38.
    if (aExponent >= bExponent) {
        return a * kPow10[aExponent - bExponent] <=> b;
    }
    return a <=> b * kPow10[bExponent - aExponent];
}

} // namespace

bool operator==(const Decimal& a, const Decimal& b) {
    if (a.m_nan || b.m_nan) {
        return a.m_nan && b.m_nan;
    }
    if (a.m_exponent == b.m_exponent) {
        return a.m_coefficient == b.m_coefficient &&
               (a.m_negative == b.m_negative || a.m_coefficient == 0);
    }
    return (a <=> b) == 0;
}

std::partial_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.m_nan || b.m_nan) {
        return std::partial_ordering::unordered;
    }
    const int aSign = a.sign();
    const int bSign = b.sign();
    if (aSign != bSign || aSign == 0) {
        return aSign <=> bSign;
    }
    const auto magnitude =
        compareMagnitude(a.m_coefficient, a.m_exponent, b.m_coefficient, b.m_exponent);
    return aSign > 0 ? magnitude : 0 <=> magnitude;
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) {
    return out << value.toString();
}

} // namespace tallyfern
