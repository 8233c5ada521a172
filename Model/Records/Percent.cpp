#include "Model/Records/Percent.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

namespace {

constexpr std::string_view kDecimalKey = "decimal";

Decimal clampToPercentRange(const Decimal& value) {
    if (value.isNaN() || value < Decimal(0)) {
        return Decimal(0);
    }
    if (value > Decimal(100)) {
        return Decimal(100);
    }
    return value;
}

} // namespace

Percent::Percent(const Decimal& value) : m_decimal(clampToPercentRange(value)) {}
Percent::Percent(int value) : Percent(Decimal(value)) {}
Percent::Percent(long long value) : Percent(Decimal(value)) {}
Percent::Percent(double value) : Percent(Decimal::fromDouble(value)) {}

Percent Percent::unclamped(const Decimal& value) {
    Percent percent;
    percent.m_decimal = value;
    return percent;
}

const Percent& Percent::zero() {
    static const Percent kZero;
    return kZero;
}

std::string Percent::description() const {
    return m_decimal.toString() + "%";
}

Decimal Percent::percentOf(const Decimal& amount) const {
    return amount * fraction();
}

Decimal Percent::fraction() const {
    return m_decimal / Decimal(100);
}

void Percent::encode(KeyedEncoder& encoder) const {
    encoder.encode(kDecimalKey, m_decimal);
}

Percent Percent::decode(const KeyedDecoder& decoder) {
    return unclamped(decoder.decode<Decimal>(kDecimalKey));
}

} // namespace tallyfern
