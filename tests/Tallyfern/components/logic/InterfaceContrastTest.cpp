#include "Tallyfern/components/logic/InterfaceColor.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

Rgba grey(int level, double alpha = 1) {
    return {level / 255.0, level / 255.0, level / 255.0, alpha};
}

struct ContrastCase {
    const char* name;
    Rgba text;
    Rgba background;
    double expected;
};

// Reference values of the guidelines' formula: black on white is 21, equal colours 1, and
// #767676 on white the lightest grey that passes 4.5.
TEST(InterfaceContrast, MeasuresTheGuidelinesRatio) {
    const ContrastCase cases[] = {
        {"black on white", grey(0), grey(255), 21.0},
        {"white on black", grey(255), grey(0), 21.0},
        {"equal colours", grey(128), grey(128), 1.0},
        {"#767676 on white", grey(0x76), grey(255), 4.54},
        {"half-transparent black on white is mid grey", grey(0, 0.5), grey(255), 3.98},
        {"system blue on white", systemColor(SystemColor::blue), grey(255), 4.02},
        {"a background's alpha is ignored", grey(0), grey(255, 0.2), 21.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrastRatio(c.text, c.background), c.expected, 0.02) << c.name;
    }
}

// Faint text is moved toward the text colour only as far as it must go to read on every
// background it is drawn on; a colour that already reads is kept.
TEST(InterfaceContrast, ReadableColorGoesJustFarEnough) {
    const std::vector<Rgba> backgrounds = {grey(255), grey(239), grey(247)};
    const Rgba faint = grey(170);
    const Rgba readable = readableColor(faint, grey(0), backgrounds);
    for (const Rgba& background : backgrounds) {
        EXPECT_GE(contrastRatio(readable, background), kMinimumTextContrast);
    }
    // Not pushed all the way to black: still a grey lighter than #5a5a5a.
    EXPECT_GT(readable.red, 0x5a / 255.0);

    EXPECT_EQ(readableColor(grey(0), grey(0), backgrounds), grey(0));
    // Green gains on white come out darker, and pass.
    const Rgba green = readableColor(systemColor(SystemColor::green), grey(0), backgrounds);
    EXPECT_LT(green.green, systemColor(SystemColor::green).green);
    EXPECT_GE(contrastRatio(green, grey(239)), kMinimumTextContrast);
}

} // namespace
} // namespace tallyfern
