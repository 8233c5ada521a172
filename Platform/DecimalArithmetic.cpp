// + - × ÷ on Decimal. Each operation computes the exact result (or, for division, enough quotient
// digits and whether a remainder is left) in 256-bit integers and rounds once in
// DecimalKernel::finish. Common money values take a fast path that stays in 128 bits.

#include "Platform/Decimal.h"

#include "Platform/DecimalKernel.h"

#include <algorithm>

namespace tallyfern {

using namespace decimal_kernel;

namespace decimal_kernel {

int compare(const U256& a, const U256& b) {
    for (int i = 3; i >= 0; --i) {
        if (a.limb[i] != b.limb[i]) {
            return a.limb[i] < b.limb[i] ? -1 : 1;
        }
    }
    return 0;
}

U256 add(const U256& a, const U256& b) {
    U256 result;
    std::uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 sum = static_cast<u128>(a.limb[i]) + b.limb[i] + carry;
        result.limb[i] = static_cast<std::uint64_t>(sum);
        carry = static_cast<std::uint64_t>(sum >> 64);
    }
    return result;
}

U256 subtract(const U256& a, const U256& b) {
    U256 result;
    std::uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t lhs = a.limb[i];
        const std::uint64_t rhs = b.limb[i];
        result.limb[i] = lhs - rhs - borrow;
        borrow = (lhs < rhs || (lhs == rhs && borrow != 0)) ? 1 : 0;
    }
    return result;
}

U256 multiply(u128 a, u128 b) {
    const auto a0 = static_cast<std::uint64_t>(a);
    const auto a1 = static_cast<std::uint64_t>(a >> 64);
    const auto b0 = static_cast<std::uint64_t>(b);
    const auto b1 = static_cast<std::uint64_t>(b >> 64);
    const u128 p00 = static_cast<u128>(a0) * b0;
    const u128 p01 = static_cast<u128>(a0) * b1;
    const u128 p10 = static_cast<u128>(a1) * b0;
    const u128 p11 = static_cast<u128>(a1) * b1;
    U256 result;
    result.limb[0] = static_cast<std::uint64_t>(p00);
    const u128 middle =
        (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    result.limb[1] = static_cast<std::uint64_t>(middle);
    const u128 high = (middle >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<std::uint64_t>(p11);
    result.limb[2] = static_cast<std::uint64_t>(high);
    result.limb[3] = static_cast<std::uint64_t>((high >> 64) + (p11 >> 64));
    return result;
}

U256 mulPow10(U256 value, int power) {
    while (power > 19) {
        value = mulSmall(value, kPow10Chunk);
        power -= 19;
    }
    return mulSmall(value, static_cast<std::uint64_t>(kPow10[power]));
}

std::uint64_t divSmall(U256& value, std::uint64_t divisor) {
    u128 remainder = 0;
    for (int i = 3; i >= 0; --i) {
        const u128 current = (remainder << 64) | value.limb[i];
        value.limb[i] = static_cast<std::uint64_t>(current / divisor);
        remainder = current % divisor;
    }
    return static_cast<std::uint64_t>(remainder);
}

int digitCount(const U256& value) {
    if (value.fitsU128()) {
        return digitCount(value.low128());
    }
    const int bits = value.limb[3] != 0 ? 256 - std::countl_zero(value.limb[3])
                                        : 192 - std::countl_zero(value.limb[2]);
    const int estimate = (bits * 1233) >> 12;
    return estimate + (compare(value, kPow10Wide[estimate]) >= 0 ? 1 : 0);
}

} // namespace decimal_kernel

namespace {

// Knuth's long division (TAOCP vol. 2, 4.3.1, algorithm D) on 32-bit digits: u (m digits) by
// v (n ≥ 2 digits, top digit non-zero), m ≥ n. Writes m - n + 1 quotient digits and n remainder
// digits.
void divideDigits(const std::uint32_t* u, int m, const std::uint32_t* v, int n,
                  std::uint32_t* quotient, std::uint32_t* remainder) {
    constexpr std::uint64_t kBase = std::uint64_t(1) << 32;
    const int shift = std::countl_zero(v[n - 1]);
    const auto shiftedIn = [shift](std::uint32_t high, std::uint32_t low) {
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(high) << shift) |
                                          ((static_cast<std::uint64_t>(low) << shift) >> 32));
    };
    std::uint32_t vn[4] = {};
    std::uint32_t un[9] = {};
    for (int i = n - 1; i > 0; --i) {
        vn[i] = shiftedIn(v[i], v[i - 1]);
    }
    vn[0] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v[0]) << shift);
    un[m] = shiftedIn(0, u[m - 1]);
    for (int i = m - 1; i > 0; --i) {
        un[i] = shiftedIn(u[i], u[i - 1]);
    }
    un[0] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(u[0]) << shift);

    for (int j = m - n; j >= 0; --j) {
        const std::uint64_t top = (static_cast<std::uint64_t>(un[j + n]) << 32) | un[j + n - 1];
        std::uint64_t qhat = top / vn[n - 1];
        std::uint64_t rhat = top % vn[n - 1];
        while (qhat >= kBase || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= kBase) {
                break;
            }
        }
        std::uint64_t carry = 0;
        std::uint64_t borrow = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t product = qhat * vn[i] + carry;
            carry = product >> 32;
            const std::uint64_t difference =
                static_cast<std::uint64_t>(un[i + j]) - (product & 0xffffffffu) - borrow;
            un[i + j] = static_cast<std::uint32_t>(difference);
            borrow = difference >> 63;
        }
        const std::uint64_t difference = static_cast<std::uint64_t>(un[j + n]) - carry - borrow;
        un[j + n] = static_cast<std::uint32_t>(difference);
        if ((difference >> 63) != 0) {
            // qhat was one too large: add the divisor back.
            --qhat;
            std::uint64_t addCarry = 0;
            for (int i = 0; i < n; ++i) {
                const std::uint64_t sum = static_cast<std::uint64_t>(un[i + j]) + vn[i] + addCarry;
                un[i + j] = static_cast<std::uint32_t>(sum);
                addCarry = sum >> 32;
            }
            un[j + n] = static_cast<std::uint32_t>(un[j + n] + addCarry);
        }
        quotient[j] = static_cast<std::uint32_t>(qhat);
    }
    for (int i = 0; i < n; ++i) {
        remainder[i] = static_cast<std::uint32_t>(
            (static_cast<std::uint64_t>(un[i]) >> shift) |
            ((static_cast<std::uint64_t>(un[i + 1]) << 32 >> shift) & 0xffffffffu));
    }
}

} // namespace

u128 decimal_kernel::divideWide(U256& numerator, u128 divisor) {
    if ((divisor >> 64) == 0) {
        return divSmall(numerator, static_cast<std::uint64_t>(divisor));
    }
    std::uint32_t u[8];
    std::uint32_t v[4];
    for (int i = 0; i < 4; ++i) {
        u[2 * i] = static_cast<std::uint32_t>(numerator.limb[i]);
        u[2 * i + 1] = static_cast<std::uint32_t>(numerator.limb[i] >> 32);
        v[i] = static_cast<std::uint32_t>(divisor >> (32 * i));
    }
    int m = 8;
    while (m > 0 && u[m - 1] == 0) {
        --m;
    }
    int n = 4;
    while (v[n - 1] == 0) {
        --n;
    }
    if (m < n) {
        const u128 remainder = numerator.low128();
        numerator = U256();
        return remainder;
    }
    std::uint32_t q[8] = {};
    std::uint32_t r[4] = {};
    divideDigits(u, m, v, n, q, r);
    for (int i = 0; i < 4; ++i) {
        numerator.limb[i] =
            static_cast<std::uint64_t>(q[2 * i]) | (static_cast<std::uint64_t>(q[2 * i + 1]) << 32);
    }
    u128 remainder = 0;
    for (int i = n - 1; i >= 0; --i) {
        remainder = (remainder << 32) | r[i];
    }
    return remainder;
}

namespace {

struct Operand {
    bool negative;
    u128 coefficient;
    std::int64_t exponent;
};

Decimal addOperands(Operand x, Operand y) {
    if (x.exponent < y.exponent) {
        std::swap(x, y);
    }
    // x has the larger exponent. A y wholly below the digit where the result gets rounded acts
    // only through its sign and being non-zero; stand in a single unit for it just below that
    // digit so that the shift stays small.
    const int xDigits = digitCount(x.coefficient);
    const std::int64_t standIn = x.exponent + xDigits - (Decimal::kMaxDigits + 2);
    if (y.exponent + digitCount(y.coefficient) - 1 < standIn) {
        y.coefficient = 1;
        y.exponent = standIn;
    }
    const auto shift = static_cast<int>(x.exponent - y.exponent); // at most 77 - xDigits
    const U256 xWide =
        shift <= 38 ? multiply(x.coefficient, kPow10[shift]) : mulPow10(U256(x.coefficient), shift);
    const U256 yWide(y.coefficient);
    if (x.negative == y.negative) {
        return DecimalKernel::finish(x.negative, add(xWide, yWide), y.exponent);
    }
    const int order = compare(xWide, yWide);
    if (order == 0) {
        return Decimal();
    }
    return order > 0 ? DecimalKernel::finish(x.negative, subtract(xWide, yWide), y.exponent)
                     : DecimalKernel::finish(y.negative, subtract(yWide, xWide), y.exponent);
}

Decimal sum(const Decimal& a, const Decimal& b, bool negateB) {
    if (a.isNaN() || b.isNaN()) {
        return Decimal::nan();
    }
    const bool bNegative = b.isNegative() != negateB;
    if (b.isZero()) {
        return a;
    }
    if (a.isZero()) {
        return negateB ? b.negated() : b;
    }
    const bool aNegative = a.isNegative();
    // Fast path: both aligned to the smaller exponent stay below 10^38.
    const int low = std::min(a.exponent(), b.exponent());
    const int shift = std::max(a.exponent(), b.exponent()) - low;
    if (shift <= 37 && low <= kFastMaxExponent) {
        const u128 limit = kPow10[38 - shift];
        u128 x = a.coefficient();
        u128 y = b.coefficient();
        if (a.exponent() > b.exponent() ? x < limit : y < limit) {
            (a.exponent() > b.exponent() ? x : y) *= kPow10[shift];
            u128 magnitude;
            bool negative = aNegative;
            if (aNegative == bNegative) {
                magnitude = x + y; // below 2 × 10^38 < 2^128
            } else if (x >= y) {
                magnitude = x - y;
            } else {
                magnitude = y - x;
                negative = bNegative;
            }
            if (magnitude < kCoefficientLimit) {
                return magnitude == 0 ? Decimal() : DecimalKernel::make(negative, magnitude, low);
            }
            return DecimalKernel::finish(negative, U256(magnitude), low);
        }
    }
    return addOperands({aNegative, a.coefficient(), a.exponent()},
                       {bNegative, b.coefficient(), b.exponent()});
}

} // namespace

Decimal operator+(const Decimal& a, const Decimal& b) {
    return sum(a, b, false);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return sum(a, b, true);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    if (a.m_nan || b.m_nan) {
        return Decimal::nan();
    }
    const bool negative = a.m_negative != b.m_negative;
    if (a.m_coefficient == 0 || b.m_coefficient == 0) {
        return Decimal();
    }
    const std::int64_t exponent = std::int64_t(a.m_exponent) + b.m_exponent;
    if ((a.m_coefficient >> 64) == 0 && (b.m_coefficient >> 64) == 0) {
        const u128 product = a.m_coefficient * b.m_coefficient; // two 64-bit factors fit
        if (product < kCoefficientLimit && exponent >= kEtiny && exponent <= kFastMaxExponent) {
            return DecimalKernel::make(negative, product, static_cast<int>(exponent));
        }
        return DecimalKernel::finish(negative, U256(product), exponent);
    }
    return DecimalKernel::finish(negative, multiply(a.m_coefficient, b.m_coefficient), exponent);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (a.m_nan || b.m_nan || b.m_coefficient == 0) {
        return Decimal::nan();
    }
    if (a.m_coefficient == 0) {
        return Decimal();
    }
    // Scale the dividend so that the quotient has at least 39 digits: one more than is kept, so
    // whether a remainder is left only breaks ties.
    const int scale =
        Decimal::kMaxDigits + 1 + digitCount(b.m_coefficient) - digitCount(a.m_coefficient);
    U256 quotient = scale <= 38 ? multiply(a.m_coefficient, kPow10[scale])
                                : mulPow10(U256(a.m_coefficient), scale);
    const bool remainderLeft = divideWide(quotient, b.m_coefficient) != 0;
    const std::int64_t exponent = std::int64_t(a.m_exponent) - b.m_exponent - scale;
    return DecimalKernel::finish(a.m_negative != b.m_negative, quotient, exponent,
                                 remainderLeft ? Rest::belowHalf : Rest::zero);
}

} // namespace tallyfern
