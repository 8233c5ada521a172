#pragma once

// Whose earnings a social contribution charges. Stored by its code ("ae", "em", "se"); reading
// any other text fails with "Unknown SocialContributionScope raw value: " and the text.

#include "Model/Records/IncomeTaxCategory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class SocialContributionScope : std::uint8_t {
    allEarned,
    employed,
    selfEmployed,
};

[[nodiscard]] std::string_view code(SocialContributionScope scope);
[[nodiscard]] std::optional<SocialContributionScope>
socialContributionScopeFromCode(std::string_view text);
// The income categories whose sum is the scope's earnings.
[[nodiscard]] IncomeTaxCategorySet incomeCategories(SocialContributionScope scope);

template <> struct Coding<SocialContributionScope> {
    static void encode(SocialContributionScope scope, Encoder& encoder);
    static SocialContributionScope decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::SocialContributionScope> {
    std::size_t operator()(tallyfern::SocialContributionScope scope) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(scope));
    }
};
