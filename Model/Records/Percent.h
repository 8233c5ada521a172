#pragma once

// A percentage held in percent: a `decimal` of 20 means 20 %. Users of a rate divide by 100.
//
// Policies:
// - Values built by the program are clamped to 0...100 (below 0 gives 0, above 100 gives 100; a
//   NaN input gives 0). A value read from a document is taken as stored, unclamped, so a stored
//   250 stays 250 (`Percent::unclamped`).
// - Equality and hashing are those of the decimal number: 20 equals 20.0.
// - Stored as a keyed record with the single, required key "decimal" holding the number.
// - Nothing rounds. Values are immutable and safe to share between threads.

#include "Platform/Decimal.h"

#include <cstddef>
#include <functional>
#include <string>

namespace tallyfern {

class Encoder;
class KeyedEncoder;
class KeyedDecoder;

class Percent {
public:
    Percent() = default; // 0 %
    explicit Percent(const Decimal& value);
    explicit Percent(int value);
    explicit Percent(long long value);
    // Converted through the double's shortest text, then clamped.
    explicit Percent(double value);

    // As stored, without clamping: the reading side and callers that must keep any value.
    [[nodiscard]] static Percent unclamped(const Decimal& value);
    [[nodiscard]] static const Percent& zero();

    [[nodiscard]] const Decimal& decimal() const { return m_decimal; }
    // "12.5%": the decimal's plain text followed by "%".
    [[nodiscard]] std::string description() const;
    // amount × (decimal ÷ 100), the division first.
    [[nodiscard]] Decimal percentOf(const Decimal& amount) const;
    // decimal ÷ 100, the fraction that a rate applies.
    [[nodiscard]] Decimal fraction() const;

    void encode(KeyedEncoder& encoder) const;
    static Percent decode(const KeyedDecoder& decoder);

    friend bool operator==(const Percent& a, const Percent& b) {
        return a.m_decimal == b.m_decimal;
    }

private:
    Decimal m_decimal;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::Percent> {
    std::size_t operator()(const tallyfern::Percent& value) const noexcept {
        return value.decimal().hash();
    }
};
