#pragma once

// The United States filing status. Stored by its code ("us/single", "us/head", "us/widower",
// "us/joint", "us/separate"); reading any other text fails with
// "Unknown FilingStatus raw value: " and the text.

#include "Platform/Coding/Coding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class FilingStatus : std::uint8_t {
    single,
    headOfHousehold,
    widowerWithChild,
    marriedJoint,
    marriedSeparate,
};

inline constexpr std::size_t kFilingStatusCount = 5;

inline constexpr std::array<FilingStatus, kFilingStatusCount> kAllFilingStatuses = {
    FilingStatus::single, FilingStatus::headOfHousehold, FilingStatus::widowerWithChild,
    FilingStatus::marriedJoint, FilingStatus::marriedSeparate};

[[nodiscard]] std::string_view code(FilingStatus status);
[[nodiscard]] std::optional<FilingStatus> filingStatusFromCode(std::string_view text);
[[nodiscard]] std::string_view displayName(FilingStatus status);

template <> struct Coding<FilingStatus> {
    static void encode(FilingStatus status, Encoder& encoder);
    static FilingStatus decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::FilingStatus> {
    std::size_t operator()(tallyfern::FilingStatus status) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(status));
    }
};
