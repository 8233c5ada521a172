/*
 * Checks the short amount, percent and count texts and the dot colours of widgets, each against a
 * fixed expected value.
 */
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

TEST(WidgetTexts, CompactAmounts) {
    struct Case {
        const char* amount;
        const char* text;
    };
    // The unit is picked before rounding: 999.6 is below a thousand, so it becomes $1,000 without
    // a K, and 999999 stays in thousands and does not move up to $1.00M. The magnitude decides, so
    // -1200 gets a K too.
    const Case cases[] = {
        {"999", "$999"},          {"999.6", "$1,000"},         {"1000", "$1.00K"},
        {"2500000", "$2.50M"},    {"999999", "$1,000.00K"},    {"-1200", "-$1.20K"},
        {"3100000000", "$3.10B"}, {"7000000000000", "$7.00T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(WidgetTexts::compact(formatter(), Currency::USD, dec(c.amount)), c.text);
    }
}

TEST(WidgetTexts, PercentsAndCounts) {
    // This function scales a fraction, 0.1234 to 12.3%, while the signed one takes a number that
    // is already a percentage.
    EXPECT_EQ(WidgetTexts::fractionPercent(dec("0.1234")), "12.3%");
    EXPECT_EQ(WidgetTexts::signedPercentOneDecimal(20), "+20.0%");
    EXPECT_EQ(WidgetTexts::signedPercentOneDecimal(-4.25), "-4.3%"); // ties away from zero
    EXPECT_EQ(WidgetTexts::signedPercentOneDecimal(-0.01), "-0.0%"); // as printf signs it
    EXPECT_EQ(WidgetTexts::signedPercentOneDecimal(0), "+0.0%");
    EXPECT_EQ(WidgetTexts::countCaption(3), "\u00D73");
    EXPECT_EQ(WidgetTexts::countCaption(1), "");
}

TEST(WidgetTexts, SubtypeDotColours) {
    struct Case {
        ItemSubtype subtype;
        SystemColor color;
    };
    // One subtype stands for each of the seven colours.
    const Case cases[] = {
        {ItemSubtype::socialSecurity, SystemColor::blue},
        {ItemSubtype::expenseLog, SystemColor::orange},
        {ItemSubtype::expected, SystemColor::teal},
        {ItemSubtype::lineOfCredit, SystemColor::red},
        {ItemSubtype::crypto, SystemColor::green},
        {ItemSubtype::withdrawal, SystemColor::purple},
        {ItemSubtype::collectible, SystemColor::indigo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(code(c.subtype));
        EXPECT_EQ(subtypeDotColor(c.subtype), c.color);
    }
}

} // namespace
} // namespace tallyfern
