#include "Model/Records/ColorSetting.h"

namespace tallyfern {
namespace {

constexpr std::array<std::string_view, kColorSettingCount> kCodes{
    "primary", "red",  "orange", "yellow", "mint",  "green", "teal",
    "cyan",    "blue", "indigo", "purple", "brown", "black",
};

constexpr std::array<ColorSetting, kColorSettingCount> makeAll() {
    std::array<ColorSetting, kColorSettingCount> all{};
    for (std::size_t i = 0; i < kColorSettingCount; ++i) {
        all[i] = static_cast<ColorSetting>(i);
    }
    return all;
}

constexpr std::array<ColorSetting, kColorSettingCount> kAll = makeAll();

} // namespace

const std::array<ColorSetting, kColorSettingCount>& allColorSettings() {
    return kAll;
}

std::string_view code(ColorSetting color) {
    return kCodes[static_cast<std::size_t>(color)];
}

std::optional<ColorSetting> colorSettingFromCode(std::string_view text) {
    return caseForCode<ColorSetting>(kCodes, text);
}

ColorSetting parseColorSetting(std::string_view text) {
    return parseCode("ColorSetting", text, colorSettingFromCode);
}

ContrastingTextColor contrastingTextColor(ColorSetting color, ColorScheme scheme) {
    const bool dark = scheme == ColorScheme::dark;
    switch (color) {
    case ColorSetting::primary:
        return dark ? ContrastingTextColor::black : ContrastingTextColor::white;
    case ColorSetting::yellow:
        return ContrastingTextColor::black;
    case ColorSetting::mint:
    case ColorSetting::cyan:
        return dark ? ContrastingTextColor::white : ContrastingTextColor::black;
    default:
        return ContrastingTextColor::white;
    }
}

} // namespace tallyfern
