#include "Tallyfern/components/logic/DayText.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

// Days and a chart's months are written in the user's locale; under en_US they keep the forms the
// screens have always shown.
TEST(DayText, DaysAndChartMonthsInTheUsersLocale) {
    const struct {
        const char* locale;
        Day day;
        const char* text;
        const char* monthYear;
        const char* shortMonth;
    } cases[] = {
        {"en_US", Day(2025, 3, 7), "Mar 7, 2025", "Mar 2025", "Mar"},
        {"en_US", Day(2009, 1, 5), "Jan 5, 2009", "Jan 2009", "Jan"},
        {"en_US", Day(2026, 12, 1), "Dec 1, 2026", "Dec 2026", "Dec"},
        {"en_US", Day(2000, 9, 30), "Sep 30, 2000", "Sep 2000", "Sep"},
        {"de_DE", Day(2026, 12, 1), "1. Dez. 2026", "Dez. 2026", "Dez."},
        {"de_DE", Day(2025, 3, 7), "7. März 2025", "März 2025", "März"},
        {"de_CH", Day(2026, 12, 15), "15. Dez. 2026", "Dez. 2026", "Dez."},
        {"fr_FR", Day(2025, 3, 7), "7 mars 2025", "mars 2025", "mars"},
        {"en_GB", Day(2025, 3, 7), "7 Mar 2025", "Mar 2025", "Mar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        EXPECT_EQ(dayText(c.day, c.locale), c.text);
        EXPECT_EQ(monthYearText(c.day, c.locale), c.monthYear);
        EXPECT_EQ(shortMonthText(c.day, c.locale), c.shortMonth);
    }
}

// The forms their screens fix stay English and numeric, whatever the locale.
TEST(DayText, FixedForms) {
    const struct {
        Day day;
        const char* compact;
        const char* month;
        const char* shortMonth;
    } cases[] = {
        {Day(2025, 3, 7), "3/7/25", "March", "Mar"},
        {Day(2009, 1, 5), "1/5/09", "January", "Jan"},
        {Day(2010, 12, 31), "12/31/10", "December", "Dec"},
        {Day(2000, 9, 30), "9/30/00", "September", "Sep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compact);
        EXPECT_EQ(compactDayText(c.day), c.compact);
        EXPECT_EQ(englishMonthName(c.day.month()), c.month);
        EXPECT_EQ(englishShortMonthName(c.day.month()), c.shortMonth);
    }
    // A damaged month still shows something.
    for (const std::int64_t month : {0, 13, -1}) {
        EXPECT_EQ(englishMonthName(month), "???");
        EXPECT_EQ(englishShortMonthName(month), "???");
    }
}

} // namespace
} // namespace tallyfern
