#pragma once

// The 13 colour choices of tags, folders, dashboards and widgets, stored by their case name.
//
// The interface maps each choice to a colour of its own; the model keeps only the codes, their
// order (the order of the colour swatches) and which text colour reads on a fill of each.

#include "Platform/Coding/EnumCoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class ColorSetting : std::uint8_t {
    primary,
    red,
    orange,
    yellow,
    mint,
    green,
    teal,
    cyan,
    blue,
    indigo,
    purple,
    brown,
    black,
};

inline constexpr std::size_t kColorSettingCount = 13;

enum class ColorScheme : std::uint8_t { light, dark };
enum class ContrastingTextColor : std::uint8_t { black, white };

// Every colour choice in declaration order.
[[nodiscard]] const std::array<ColorSetting, kColorSettingCount>& allColorSettings();

[[nodiscard]] std::string_view code(ColorSetting color);
[[nodiscard]] std::optional<ColorSetting> colorSettingFromCode(std::string_view text);
// Throws DecodingError "Unknown ColorSetting raw value: <text>".
[[nodiscard]] ColorSetting parseColorSetting(std::string_view text);

// The text colour drawn on a fill of this colour (the letters of a prominent tag badge).
[[nodiscard]] ContrastingTextColor contrastingTextColor(ColorSetting color, ColorScheme scheme);

template <> struct Coding<ColorSetting> {
    static void encode(ColorSetting value, Encoder& encoder) { encoder.encode(code(value)); }
    static ColorSetting decode(const Decoder& decoder) {
        return decodeCode<ColorSetting>(decoder, "ColorSetting", colorSettingFromCode);
    }
};

} // namespace tallyfern
