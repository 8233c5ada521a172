// Arbitrary bytes through both parsers: no crash, and every number read back from its own text
// is the same number.

#include "Platform/Decimal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition, const char* what, std::string_view input) {
    if (!condition) {
        std::fprintf(stderr, "%s for input \"%.*s\"\n", what, static_cast<int>(input.size()),
                     input.data());
        std::abort();
    }
}

void roundTrip(const tallyfern::Decimal& value, std::string_view input) {
    const std::string text = value.toString();
    if (value.isNaN()) {
        check(text == "NaN", "NaN text", input);
        check(!tallyfern::Decimal::parse(text), "NaN text parsed", input);
        return;
    }
    const auto again = tallyfern::Decimal::parse(text);
    check(again.has_value(), "canonical text not parsed", input);
    check(*again == value, "round trip changed the value", input);
    check(again->hash() == value.hash(), "round trip changed the hash", input);
    check(again->toString() == text, "canonical text not stable", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto plain = tallyfern::Decimal::parse(input);
    const auto scientific = tallyfern::Decimal::parseScientific(input);
    // The scientific grammar contains the plain one.
    check(!plain || (scientific && *scientific == *plain),
          "plain number rejected by the scientific parser", input);
    if (plain) {
        roundTrip(*plain, input);
    }
    if (scientific) {
        roundTrip(*scientific, input);
        const auto value = *scientific;
        const tallyfern::Decimal one(1);
        roundTrip(value + one, input);
        roundTrip(value * value, input);
        roundTrip(one / value, input);
        roundTrip(value.rounded(2, tallyfern::RoundingMode::halfEven), input);
        (void)value.toDouble();
        (void)value.toInt64();
    }
    return 0;
}
