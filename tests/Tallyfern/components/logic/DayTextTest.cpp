#include "Tallyfern/components/logic/DayText.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

// Each kind of place writes a day or a month in its one form.
TEST(DayText, OneFormPerKindOfPlace) {
    const struct {
        Day day;
        const char* text;
        const char* compact;
        const char* month;
        const char* shortMonth;
        const char* monthYear;
    } cases[] = {
        {Day(2025, 3, 7), "Mar 7, 2025", "3/7/25", "March", "Mar", "Mar 2025"},
        {Day(2009, 1, 5), "Jan 5, 2009", "1/5/09", "January", "Jan", "Jan 2009"},
        {Day(2010, 12, 31), "Dec 31, 2010", "12/31/10", "December", "Dec", "Dec 2010"},
        {Day(2000, 9, 30), "Sep 30, 2000", "9/30/00", "September", "Sep", "Sep 2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dayText(c.day), c.text);
        EXPECT_EQ(compactDayText(c.day), c.compact);
        EXPECT_EQ(monthName(c.day.month()), c.month);
        EXPECT_EQ(shortMonthName(c.day.month()), c.shortMonth);
        EXPECT_EQ(monthYearText(c.day), c.monthYear);
    }
    // A damaged month still shows something.
    for (const std::int64_t month : {0, 13, -1}) {
        EXPECT_EQ(monthName(month), "???");
        EXPECT_EQ(shortMonthName(month), "???");
    }
}

} // namespace
} // namespace tallyfern
