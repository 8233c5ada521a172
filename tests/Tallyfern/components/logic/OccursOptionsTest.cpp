/*
 * Fixes how a payment's recurrence is shown and edited in the three field modes: simple, stock and
 * cash flow. Each mode offers its own options, so one value may have a label in one mode and none
 * in another. The date pickers return a new value instead of changing the one passed in, and the
 * tests feed each result into the next call. Option codes and positions are pinned too, because
 * units periods line up with the simple options by index.
 */
#include "Tallyfern/components/logic/OccursOptions.h"
#include "Tallyfern/components/logic/UnitsPeriod.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using K = PaymentOccurs::Kind;

TEST(OccursOptions, LabelsByMode) {
    struct Case {
        const char* name;
        PaymentOccurs value;
        std::string stock;
        std::string cashFlow;
        int simple;
    };
    const Case cases[] = {
        {"weekly", PaymentOccurs::weekly(), "Select", "Weekly", 0},
        {"yearly end", PaymentOccurs::yearlyLastWeekday(), "Select", "Yearly, end", 3},
        {"yearly date", PaymentOccurs::yearlyOnDate(3, 15), "Select", "Yearly, Mar 15", -1},
        {"month outside the year", PaymentOccurs::yearlyOnDate(13, 2), "Select", "Yearly, ??? 2",
         -1},
        {"January cycle", PaymentOccurs(K::quarterlyJanOnLastWeekday), "Quarterly (Jan), end",
         "Select", -1},
        {"beginning of month", PaymentOccurs::monthlyFirstWeekday(), "Beginning of Month",
         "Monthly, beginning", -1},
        {"custom holding a preset's schedule",
         PaymentOccurs::custom(PaymentOccurs::monthlyFirstWeekday().schedule()),
         "Beginning of Month", "Monthly, beginning", -1},
        {"end of month", PaymentOccurs::monthlyLastWeekday(), "End of Month", "Monthly, end", 1},
        {"once", PaymentOccurs::once(), "Select", "Select", -1},
        {"daily", PaymentOccurs::daily(), "Select", "Select", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stockOccursLabel(c.value), c.stock);
        EXPECT_EQ(cashFlowOccursLabel(c.value), c.cashFlow);
        EXPECT_EQ(simpleOccursIndex(c.value), c.simple);
    }
}

TEST(OccursOptions, StockMatchIsInOneSectionOnly) {
    // Counts through all sections without stopping at the first hit, so a second section claiming
    // the same value would show up as 2.
    int matches = 0;
    std::string header;
    for (const auto& section : stockOccursSections())
        for (const auto& option : section.options)
            if (option.matches(PaymentOccurs(K::quarterlyJanOnLastWeekday))) {
                ++matches;
                header = section.header;
            }
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(header, "Quarterly \u2013 Jan/Apr/Jul/Oct");
}

TEST(OccursOptions, OptionIdentityIsTheCode) {
    EXPECT_EQ(simpleOccursOptions()[1].id(), "me");
    EXPECT_EQ(cashFlowOccursSections()[2].options[1].id(), "qm");
    EXPECT_EQ(stockOccursSections()[3].options[0].id(), "q3b");
}

TEST(OccursOptions, ModeFlagsInOrderSimpleStockCashFlow) {
    // Precedence does not follow parameter order: the third flag beats the first, and the first
    // beats the second. With no flag set the mode is simple.
    EXPECT_EQ(occursFieldMode(true, false, true), OccursFieldMode::simple);
    EXPECT_EQ(occursFieldMode(true, true, false), OccursFieldMode::stock);
    EXPECT_EQ(occursFieldMode(false, true, false), OccursFieldMode::cashFlow);
    EXPECT_EQ(occursFieldMode(false, false, false), OccursFieldMode::simple);
}

TEST(OccursOptions, DaysInMonth) {
    // February has 28 days, as the function is given no year. Months outside 1 to 12 give 31.
    const std::pair<int, int> cases[] = {{1, 31},  {2, 28},  {4, 30}, {6, 30}, {9, 30},
                                         {11, 30}, {12, 31}, {0, 31}, {13, 31}};
    for (const auto& [month, days] : cases)
        EXPECT_EQ(occursDaysInMonth(month), days) << month;
}

TEST(OccursOptions, SpecificDateAndItsPickers) {
    // A value without a date starts at January 1, while one that already has a date keeps it.
    auto value = choosingSpecificDate(PaymentOccurs::weekly());
    EXPECT_EQ(cashFlowOccursLabel(value), "Yearly, Jan 1");
    value = choosingDay(value, 31);
    value = choosingSpecificDate(value);
    EXPECT_EQ(value.yearlyOnDateDay(), 31) << "pressing it again keeps the date";

    // The day is cut to the new month's length: January 31 becomes February 28, and May 31 becomes
    // June 30.
    value = choosingMonth(value, 2);
    EXPECT_EQ(value.yearlyOnDateMonth(), 2);
    EXPECT_EQ(value.yearlyOnDateDay(), 28);

    value = choosingMonth(PaymentOccurs::yearlyOnDate(5, 31), 6);
    EXPECT_EQ(value.yearlyOnDateDay(), 30);

    value = choosingDay(PaymentOccurs::yearlyOnDate(4, 15), 30);
    EXPECT_EQ(value.yearlyOnDateMonth(), 4);
    EXPECT_EQ(value.yearlyOnDateDay(), 30);
}

TEST(UnitsPeriod, TextsAndRules) {
    EXPECT_EQ(unitsPeriodFromCode("month"), UnitsPeriod::month);
    EXPECT_FALSE(unitsPeriodFromCode("Month").has_value());
    EXPECT_FALSE(unitsPeriodFromCode("").has_value());
    EXPECT_EQ(occursOf(UnitsPeriod::quarter), PaymentOccurs::quarterlyOnLastWeekday());
    // The two lists are paired by position, so reordering either one breaks this.
    for (std::size_t i = 0; i < allUnitsPeriods().size(); ++i)
        EXPECT_EQ(occursOf(allUnitsPeriods()[i]), simpleOccursOptions()[i].value);
    EXPECT_EQ(unitWords().front(), "units");
    EXPECT_EQ(unitWords().back(), "liters");
}

} // namespace
} // namespace tallyfern
