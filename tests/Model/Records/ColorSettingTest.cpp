#include "Model/Records/ColorSetting.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using B = ContrastingTextColor;

struct ColorRow {
    std::string_view code;
    ContrastingTextColor onLight;
    ContrastingTextColor onDark;
};

const ColorRow kColorTable[] = {
    {"primary", B::white, B::black}, {"red", B::white, B::white},    {"orange", B::white, B::white},
    {"yellow", B::black, B::black},  {"mint", B::black, B::white},   {"green", B::white, B::white},
    {"teal", B::white, B::white},    {"cyan", B::black, B::white},   {"blue", B::white, B::white},
    {"indigo", B::white, B::white},  {"purple", B::white, B::white}, {"brown", B::white, B::white},
    {"black", B::white, B::white},
};

TEST(ColorSetting, CodesInSwatchOrderWithTheirTextColours) {
    ASSERT_EQ(allColorSettings().size(), std::size(kColorTable));
    for (std::size_t i = 0; i < std::size(kColorTable); ++i) {
        const auto& row = kColorTable[i];
        SCOPED_TRACE(row.code);
        const ColorSetting color = allColorSettings()[i];
        EXPECT_EQ(code(color), row.code);
        EXPECT_EQ(colorSettingFromCode(row.code), color);
        EXPECT_EQ(contrastingTextColor(color, ColorScheme::light), row.onLight);
        EXPECT_EQ(contrastingTextColor(color, ColorScheme::dark), row.onDark);
        EXPECT_EQ(test::decodeValue<ColorSetting>(encodeToValue(color)), color);
    }
}

TEST(ColorSetting, CodesAreCaseSensitive) {
    EXPECT_EQ(colorSettingFromCode("Red"), std::nullopt);
    EXPECT_EQ(test::decodingFailure<ColorSetting>(test::text("Red")),
              "Unknown ColorSetting raw value: Red");
}

} // namespace
} // namespace tallyfern
