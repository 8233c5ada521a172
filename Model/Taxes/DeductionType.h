#pragma once

// The kind of one deduction line of a result. Stored by its code ("std", "qbi", "prof", "cont");
// reading any other text fails with "Unknown DeductionType raw value: " and the text.

#include "Platform/Coding/Coding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class DeductionType : std::uint8_t {
    standard,
    qbi,
    profile,
    contribution,
};

inline constexpr std::size_t kDeductionTypeCount = 4;

inline constexpr std::array<DeductionType, kDeductionTypeCount> kDeductionTypeDisplayOrder = {
    DeductionType::standard, DeductionType::profile, DeductionType::contribution,
    DeductionType::qbi};

[[nodiscard]] std::string_view code(DeductionType type);
[[nodiscard]] std::optional<DeductionType> deductionTypeFromCode(std::string_view text);
[[nodiscard]] std::string_view displayName(DeductionType type);

template <> struct Coding<DeductionType> {
    static void encode(DeductionType type, Encoder& encoder);
    static DeductionType decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::DeductionType> {
    std::size_t operator()(tallyfern::DeductionType type) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(type));
    }
};
