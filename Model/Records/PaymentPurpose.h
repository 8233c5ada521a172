#pragma once

// What a payment is for: a general payment, a regular dividend or a special dividend.
//
// Stored by its code ("gen", "reg", "spe"), matched exactly; reading any other text fails with
// "Unknown PaymentPurpose raw value: " and the text. A payment stored without a purpose is
// general (the payment's reader decides that). Hashing feeds the code.

#include "Platform/Coding/Coding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class PaymentPurpose : std::uint8_t {
    general,
    regularDividend,
    specialDividend,
};

inline constexpr std::array<PaymentPurpose, 3> kAllPaymentPurposes = {
    PaymentPurpose::general, PaymentPurpose::regularDividend, PaymentPurpose::specialDividend};

[[nodiscard]] std::string_view code(PaymentPurpose purpose);
[[nodiscard]] std::optional<PaymentPurpose> paymentPurposeFromCode(std::string_view text);

template <> struct Coding<PaymentPurpose> {
    static void encode(PaymentPurpose value, Encoder& encoder);
    static PaymentPurpose decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::PaymentPurpose> {
    std::size_t operator()(tallyfern::PaymentPurpose value) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(value));
    }
};
