// Decimal text: strict parsing of the plain and scientific forms, the canonical plain text, and
// the conversions to and from double, which go through text.

#include "Platform/Decimal.h"

#include "Platform/DecimalKernel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace tallyfern {

using namespace decimal_kernel;

namespace {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Beyond this an exponent is out of range whatever the digits, so larger ones are held here
// instead of overflowing.
constexpr std::int64_t kExponentCap = std::int64_t(1) << 40;

std::optional<Decimal> parseText(std::string_view text, bool allowExponent) {
    std::size_t i = 0;
    const std::size_t size = text.size();
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t integerBegin = i;
    while (i < size && isDigit(text[i])) {
        ++i;
    }
    const std::size_t integerEnd = i;
    if (integerEnd == integerBegin) {
        return std::nullopt; // no digit before the point: "", "-", ".5"
    }
    std::size_t fractionBegin = i;
    std::size_t fractionEnd = i;
    if (i < size && text[i] == '.') {
        fractionBegin = ++i;
        while (i < size && isDigit(text[i])) {
            ++i;
        }
        fractionEnd = i;
        if (fractionEnd == fractionBegin) {
            return std::nullopt; // "5."
        }
    }
    std::int64_t exponent = 0;
    if (allowExponent && i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        const std::size_t exponentBegin = i;
        while (i < size && isDigit(text[i])) {
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
            ++i;
        }
        if (i == exponentBegin) {
            return std::nullopt;
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    if (i != size) {
        return std::nullopt;
    }

    // Keep the first 38 significant digits; the rest only decide the rounding.
    u128 coefficient = 0;
    int significant = 0;
    std::int64_t dropped = 0;
    char firstDropped = '0';
    bool stickyDropped = false;
    const auto take = [&](char c) {
        if (significant == 0 && c == '0') {
            return;
        }
        if (significant < Decimal::kMaxDigits) {
            coefficient = coefficient * 10 + static_cast<unsigned>(c - '0');
            ++significant;
        } else {
            if (dropped == 0) {
                firstDropped = c;
            } else if (c != '0') {
                stickyDropped = true;
            }
            ++dropped;
        }
    };
    for (std::size_t k = integerBegin; k < integerEnd; ++k) {
        take(text[k]);
    }
    for (std::size_t k = fractionBegin; k < fractionEnd; ++k) {
        take(text[k]);
    }
    Rest rest = Rest::zero;
    if (firstDropped > '5' || (firstDropped == '5' && stickyDropped)) {
        rest = Rest::aboveHalf;
    } else if (firstDropped == '5') {
        rest = Rest::half;
    } else if (firstDropped != '0' || stickyDropped) {
        rest = Rest::belowHalf;
    }
    const auto fractionDigits = static_cast<std::int64_t>(fractionEnd - fractionBegin);
    return DecimalKernel::finish(negative, U256(coefficient), exponent + dropped - fractionDigits,
                                 rest);
}

// The coefficient's digits without trailing zeros, and the exponent adjusted to match.
struct Digits {
    char buffer[40];
    int length = 0;
    std::int64_t exponent = 0;
};

Digits significantDigits(u128 coefficient, int exponent) {
    Digits digits;
    digits.exponent = exponent;
    char* end;
    if ((coefficient >> 64) == 0) {
        end = std::to_chars(digits.buffer, digits.buffer + sizeof digits.buffer,
                            static_cast<std::uint64_t>(coefficient))
                  .ptr;
    } else {
        // Below 10^38: the high part has at most 19 digits and the low part is padded to 19.
        const auto high = static_cast<std::uint64_t>(coefficient / kPow10Chunk);
        char* middle = std::to_chars(digits.buffer, digits.buffer + 20, high).ptr;
        auto rest = static_cast<std::uint64_t>(coefficient % kPow10Chunk);
        end = middle + 19;
        for (char* out = end; out != middle; rest /= 10) {
            *--out = static_cast<char>('0' + rest % 10);
        }
    }
    while (end[-1] == '0') {
        --end;
        ++digits.exponent;
    }
    digits.length = static_cast<int>(end - digits.buffer);
    return digits;
}

} // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
    return parseText(text, false);
}

std::optional<Decimal> Decimal::parseScientific(std::string_view text) {
    return parseText(text, true);
}

Decimal Decimal::precise(std::string_view literal) {
    const auto value = parse(literal);
    if (!value || value->isNaN()) {
        std::fprintf(stderr, "Decimal::precise: not a decimal literal: \"%.*s\"\n",
                     static_cast<int>(literal.size()), literal.data());
        std::abort();
    }
    return *value;
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) {
        return nan();
    }
    char buffer[64];
    // The scientific form gives the shortest digits that read back as the same double; the plain
    // overload would write a large integer's exact binary value ("7456220498007499776").
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return parseScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)))
        .value_or(nan());
}

std::string Decimal::toString() const {
    if (m_nan) {
        return "NaN";
    }
    if (m_coefficient == 0) {
        return "0";
    }
    const Digits digits = significantDigits(m_coefficient, m_exponent);
    const std::string_view body(digits.buffer, static_cast<std::size_t>(digits.length));
    std::string text;
    if (m_negative) {
        text += '-';
    }
    if (digits.exponent >= 0) {
        text.reserve(text.size() + body.size() + static_cast<std::size_t>(digits.exponent));
        text += body;
        text.append(static_cast<std::size_t>(digits.exponent), '0');
    } else if (-digits.exponent >= digits.length) {
        text += "0.";
        text.append(static_cast<std::size_t>(-digits.exponent - digits.length), '0');
        text += body;
    } else {
        const auto integerLength = static_cast<std::size_t>(digits.length + digits.exponent);
        text += body.substr(0, integerLength);
        text += '.';
        text += body.substr(integerLength);
    }
    return text;
}

double Decimal::toDouble() const {
    if (m_nan) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (m_coefficient == 0) {
        return 0.0; // no negative zero, as in the text
    }
    // "<digits>e<exponent>" needs no decimal point, so no locale can interfere; from_chars rounds
    // to nearest.
    char buffer[64];
    char* end = buffer;
    if (m_negative) {
        *end++ = '-';
    }
    const Digits digits = significantDigits(m_coefficient, m_exponent);
    end = std::copy(digits.buffer, digits.buffer + digits.length, end);
    *end++ = 'e';
    end = std::to_chars(end, buffer + sizeof buffer, digits.exponent).ptr;
    double value = 0;
    const auto result = std::from_chars(buffer, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        const bool large = digits.exponent + digits.length > 0;
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
        return m_negative ? -value : value;
    }
    return value;
}

} // namespace tallyfern
