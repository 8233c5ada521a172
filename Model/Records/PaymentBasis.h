#pragma once

// How a payment's stored amount becomes the amount of one occurrence (`Payment::Basis`):
//   shares       "sh"  an amount per share and occurrence
//   fixed        "fx"  the amount of every occurrence
//   units        "un"  a price per unit, times the payment's units
//   yearlyFixed  "yr"  a yearly total, spread over the rule's occurrences per year
//   yearlyShares "rt"  a yearly rate per share, spread the same way
//   period       "p"   a total over the payment's days, paid every day
//
// Stored by its code, matched exactly; reading any other text fails with
// "Unknown Basis raw value: " and the text. Hashing feeds the code.

#include "Platform/Coding/Coding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class PaymentBasis : std::uint8_t {
    shares,
    fixed,
    units,
    yearlyFixed,
    yearlyShares,
    period,
};

inline constexpr std::array<PaymentBasis, 6> kAllPaymentBases = {
    PaymentBasis::shares,      PaymentBasis::fixed,        PaymentBasis::units,
    PaymentBasis::yearlyFixed, PaymentBasis::yearlyShares, PaymentBasis::period};

[[nodiscard]] std::string_view code(PaymentBasis basis);
[[nodiscard]] std::optional<PaymentBasis> paymentBasisFromCode(std::string_view text);

// The bases whose amount is multiplied by a share count.
[[nodiscard]] constexpr bool isShareBased(PaymentBasis basis) {
    return basis == PaymentBasis::shares || basis == PaymentBasis::yearlyShares;
}

template <> struct Coding<PaymentBasis> {
    static void encode(PaymentBasis value, Encoder& encoder);
    static PaymentBasis decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::PaymentBasis> {
    std::size_t operator()(tallyfern::PaymentBasis value) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(value));
    }
};
