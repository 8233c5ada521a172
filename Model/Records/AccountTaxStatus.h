#pragma once

// Whether the income and growth of an account or holding are taxed.
//
// Stored as one text: "std" or "txF". The document reader also takes the older "txS" for
// `taxAdvantaged` (nothing writes it) and fails on any other text with
// "Unknown AccountTaxStatus raw value: " and the text. `accountTaxStatusFromRawValue` is strict
// and knows only the two current codes.

#include "Platform/Coding/Coding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class AccountTaxStatus : std::uint8_t {
    standardDefault,
    taxAdvantaged,
};

inline constexpr std::array<AccountTaxStatus, 2> kAllAccountTaxStatuses = {
    AccountTaxStatus::standardDefault, AccountTaxStatus::taxAdvantaged};

[[nodiscard]] std::string_view code(AccountTaxStatus status);
// "std" or "txF" only.
[[nodiscard]] std::optional<AccountTaxStatus> accountTaxStatusFromRawValue(std::string_view text);
// The document reader's rule: "std", "txF" or "txS"; anything else throws DecodingError
// (dataCorrupted) with the system's text.
[[nodiscard]] AccountTaxStatus parseAccountTaxStatus(std::string_view text);

[[nodiscard]] std::string_view displayName(AccountTaxStatus status);
[[nodiscard]] std::string_view explanation(AccountTaxStatus status);
[[nodiscard]] std::string_view examples(AccountTaxStatus status);

template <> struct Coding<AccountTaxStatus> {
    static void encode(AccountTaxStatus status, Encoder& encoder);
    static AccountTaxStatus decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::AccountTaxStatus> {
    std::size_t operator()(tallyfern::AccountTaxStatus status) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(status));
    }
};
