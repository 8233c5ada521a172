#pragma once

// Exact base-10 numbers for every amount, price, share count and rate.
//
// A value is a sign, an unsigned coefficient of at most 38 decimal digits and a base-10 exponent,
// or NaN. Policies:
// - Equality and hashing are by numeric value: 1.5 == 1.50, and both hash alike. NaN equals NaN
//   (so containers stay sane) but is unordered against every number.
// - `+ - * /` are exact when the result fits 38 significant digits and otherwise round to 38 digits,
//   ties away from zero (Python's decimal with prec=38, ROUND_HALF_UP). Division by zero, an
//   exponent out of range and any operation on NaN give NaN.
// - Rounding to a number of places happens only where a caller asks for it, naming the mode.
// - Text: parse() accepts only the plain form ("-12.50", "0.3", "7"), whole text, "." as the
//   separator whatever the locale. toString() gives the canonical plain form: no exponent, no
//   trailing fractional zeros, no "-0"; NaN gives "NaN" and is never written to a file.
// - Range: the adjusted exponent (that of the leading digit) stays within ±9999, so that the plain
//   text of any value stays within about 10,000 characters. A larger result is NaN; a smaller one keeps fewer digits and at
//   last becomes zero (Python's Emax = 9999, Emin = -9999). parse() gives NaN for text beyond the
//   range.
// Values are immutable and safe to share between threads.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

enum class RoundingMode {
    halfUp,   // ties away from zero
    halfEven, // ties to the even neighbour
    halfDown, // ties toward zero
    down,     // toward zero (truncate)
    up,       // away from zero
    floor,    // toward negative infinity
    ceiling,  // toward positive infinity
};

class Decimal {
public:
    static constexpr int kMaxDigits = 38;
    static constexpr int kMaxAdjustedExponent = 9999;
    static constexpr int kMinAdjustedExponent = -9999;

    constexpr Decimal() = default; // zero
    Decimal(int value);            // NOLINT: implicit, integers are exact decimals
    Decimal(long value);           // NOLINT
    Decimal(long long value);      // NOLINT
    Decimal(unsigned value);       // NOLINT
    Decimal(unsigned long value);  // NOLINT
    Decimal(unsigned long long value); // NOLINT

    // coefficient × 10^exponent, rounded to 38 digits when the coefficient is longer.
    static Decimal fromParts(bool negative, unsigned __int128 coefficient, int exponent);
    static Decimal nan();

    // Strict plain text: optional "-" or "+", digits, optional "." and digits, at least one digit
    // on each side of a point (".5" and "5." are no numbers; leading zeros as in "007" are fine).
    // More than 38 significant digits round half up. Anything else (spaces, "1,5", "12abc", "",
    // ".", "1e5", "NaN") is no number.
    static std::optional<Decimal> parse(std::string_view text);
    // Also accepts an exponent ("1.5e-7", "2E+3"): the grammar of JSON numbers and of
    // scientific text from outside services.
    static std::optional<Decimal> parseScientific(std::string_view text);
    // For literals of the program that are known to be numbers; a bad literal is a programming
    // error and aborts.
    static Decimal precise(std::string_view literal);
    // Through the double's shortest round-trip text (std::to_chars); NaN and infinities give NaN.
    static Decimal fromDouble(double value);

    [[nodiscard]] bool isNaN() const { return m_nan; }
    [[nodiscard]] bool isZero() const { return !m_nan && m_coefficient == 0; }
    [[nodiscard]] bool isNegative() const { return !m_nan && m_negative && m_coefficient != 0; }
    // -1, 0 or 1; 0 for NaN.
    [[nodiscard]] int sign() const;
    [[nodiscard]] bool isInteger() const;

    [[nodiscard]] std::string toString() const;
    [[nodiscard]] double toDouble() const;
    // The integer part (toward zero) when it fits; nothing for NaN or when it does not fit.
    [[nodiscard]] std::optional<std::int64_t> toInt64() const;

    // To `scale` places after the point (a negative scale rounds to tens, hundreds…); a value
    // with no digit below that place comes back unchanged.
    [[nodiscard]] Decimal rounded(int scale, RoundingMode mode) const;
    [[nodiscard]] Decimal abs() const;
    [[nodiscard]] Decimal negated() const;

    // Raw parts, for codecs and hashing. The value is (-1)^negative × coefficient × 10^exponent.
    [[nodiscard]] unsigned __int128 coefficient() const { return m_coefficient; }
    [[nodiscard]] int exponent() const { return m_exponent; }
    [[nodiscard]] std::size_t hash() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const { return negated(); }
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

    friend bool operator==(const Decimal& a, const Decimal& b);
    // Unordered when either side is NaN.
    friend std::partial_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    friend struct DecimalKernel; // the arithmetic and text helpers build values from raw parts

    unsigned __int128 m_coefficient = 0;
    int m_exponent = 0;
    bool m_negative = false;
    bool m_nan = false;
};

std::ostream& operator<<(std::ostream& out, const Decimal& value);

} // namespace tallyfern

template <> struct std::hash<tallyfern::Decimal> {
    std::size_t operator()(const tallyfern::Decimal& value) const noexcept { return value.hash(); }
};
