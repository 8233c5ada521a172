#include "Tallyfern/components/logic/DayPickerRules.h"

#include "Platform/Clock.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

constexpr int kHour = 3600;

TEST(DayPickerRules, DayRoundTripsForUsersFarFromGmt) {
    const Day days[] = {Day(2024, 12, 31), Day(2025, 1, 1), Day(2024, 2, 29)};
    for (const int offset : {-10 * kHour, 0, 10 * kHour}) {
        for (const Day& day : days) {
            SCOPED_TRACE(offset);
            // The picker shows and returns instants in GMT, whatever the user's zone.
            EXPECT_EQ(pickedDay(pickerInstant(day)), day);
        }
    }
}

TEST(DayPickerRules, ChosenInstantNearMidnightGmt) {
    const Instant midnight = Day(2024, 12, 31).date();
    EXPECT_EQ(pickedDay(midnight.adding(10 * kHour)), Day(2024, 12, 31));
    EXPECT_EQ(pickedDay(midnight.adding(-10 * kHour)), Day(2024, 12, 30));
    EXPECT_EQ(pickedDay(midnight.adding(24 * kHour - 1)), Day(2024, 12, 31));
}

TEST(DayPickerRules, DefaultRangeByZone) {
    // Noon GMT, 15 June 2026.
    const Instant now = Day(2026, 6, 15).date().adding(12 * kHour);
    struct Case {
        const char* name;
        int offset;
        DayRange range;
    };
    const Case cases[] = {
        {"GMT", 0, {Day(2000, 1, 1), Day(2036, 12, 31)}},
        {"ten hours east starts the day before",
         10 * kHour,
         {Day(1999, 12, 31), Day(2036, 12, 31)}},
        {"ten hours west ends the day after", -10 * kHour, {Day(2000, 1, 1), Day(2037, 1, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeClock clock(now, c.offset);
        EXPECT_EQ(defaultDayPickerRange(clock), c.range);
    }
}

// The picker writes the day in the locale's order; a pattern it cannot show in the Gregorian
// calendar gives the ISO form.
TEST(DayPickerRules, DisplayFormatFollowsTheLocalesPattern) {
    const struct {
        const char* icu;
        const char* qt;
    } cases[] = {
        {"MMM d, y", "MMM d, yyyy"},                   // en_US
        {"d. MMM y", "d. MMM yyyy"},                   // de_DE
        {"d MMM y", "d MMM yyyy"},                     // fr_FR, en_GB
        {"y年M月d日", "yyyy年M月d日"},                 // ja_JP
        {"d 'de' MMM 'de' y", "d 'de' MMM 'de' yyyy"}, // quoted text kept
        {"dd.LLL.yy", "dd.MMM.yyyy"}, // a standalone month, a short year written whole
        {"EEE, MMM d, y", "ddd, MMM d, yyyy"},
        {"d MMM y G", "yyyy-MM-dd"}, // an era: not a Gregorian day
        {"U MMM d", "yyyy-MM-dd"},   // a cyclic year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icu);
        EXPECT_EQ(dayPickerDisplayFormat(c.icu), c.qt);
    }
}

} // namespace
} // namespace tallyfern
