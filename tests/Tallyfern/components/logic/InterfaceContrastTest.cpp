#include "Tallyfern/components/logic/ReadableFadeOpacity.h"

#include <gtest/gtest.h>

#include <algorithm>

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

struct FadeCase {
    const char* name;
    Rgba color;
    double opacity;
    // Whether the colour keeps its contrast (up to the aim for text) against the faded base, or
    // fades with the card.
    bool keepsContrast;
};

// A card faded over the window: text that read on the card still reads after the fade, keeping
// the contrast it had (up to the aim for text) as far as the faded card allows; fills, faint
// lines and soft glyph edges fade with the card, and so does text that reads at the full fade.
TEST(InterfaceContrast, FadeKeepsTextReadable) {
    const Rgba base = grey(255);
    const Rgba under = grey(236);
    const double aim = kMinimumTextContrast + kAntialiasingMargin;
    const FadeCase cases[] = {
        {"secondary text at 70 %", grey(0x6b), 0.7, true},
        {"a caption's grey at 5:1", grey(0x70), 0.7, true},
        {"secondary text at 15 %", grey(0x6b), 0.15, true},
        {"a figure's green", Rgba{0.10, 0.50, 0.20, 1}, 0.7, true},
        {"black text reads faded", grey(0), 0.7, false},
        {"a light fill", grey(230), 0.7, false},
        {"a faint grey below the text minimum", grey(0x90), 0.7, false},
        {"no fade", grey(0x6b), 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double opacity = readableFadeOpacity(c.color, base, under, c.opacity);
        const Rgba fadedBase = composited(withAlpha(base, c.opacity), under);
        const double shown = contrastRatio(composited(withAlpha(c.color, opacity), under), fadedBase);
        if (c.keepsContrast) {
            const double keeps = std::min({contrastRatio(c.color, base), aim,
                                           contrastRatio(c.color, fadedBase)});
            EXPECT_GE(shown, keeps);
            EXPECT_GE(shown, kMinimumTextContrast);
            // No less fade than that takes.
            EXPECT_LT(contrastRatio(composited(withAlpha(c.color, opacity - 0.01), under),
                                    fadedBase),
                      keeps);
        } else {
            EXPECT_DOUBLE_EQ(opacity, c.opacity);
        }
    }
}

} // namespace
} // namespace tallyfern
