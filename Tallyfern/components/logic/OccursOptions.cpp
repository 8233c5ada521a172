/*
 * Builds the preset lists of the occurrence field and maps between them and a payment rule. Labels
 * and indexes come from searching a list for the first option equal to the rule, so list order
 * decides if two options match. The choosing functions work the other way, making a new rule from
 * the current one and leaving the current one unchanged.
 */
#include "Tallyfern/components/logic/OccursOptions.h"

#include "Tallyfern/components/logic/DayText.h"

#include <algorithm>

namespace tallyfern {

namespace {

using K = PaymentOccurs::Kind;

// The title is the text in the open menu, the selected title the text once chosen; they differ
// where the menu relies on its section header for context.
OccursOption option(std::string title, std::string selectedTitle, K kind) {
    return {std::move(title), std::move(selectedTitle), PaymentOccurs(kind)};
}

// "Select" means that no option holds the rule's schedule, as for a custom rule unlike every
// preset in these sections.
std::string firstMatchingTitle(const std::vector<OccursSection>& sections,
                               const PaymentOccurs& current) {
    for (const auto& section : sections)
        for (const auto& entry : section.options)
            if (entry.matches(current))
                return entry.selectedTitle;
    return "Select";
}

} // namespace

// Simple mode overrides the other two flags, and stock wins when both stock and cash flow are set.
OccursFieldMode occursFieldMode(bool stockMode, bool cashFlowMode, bool simpleMode) {
    if (simpleMode)
        return OccursFieldMode::simple;
    if (stockMode)
        return OccursFieldMode::stock;
    if (cashFlowMode)
        return OccursFieldMode::cashFlow;
    return OccursFieldMode::simple;
}

// Monthly, Quarterly and Yearly hold the same kinds that the cash-flow menu offers as the end of
// the month, quarter and year. The list is built on the first call and lives on, so the returned
// reference stays valid.
const std::vector<OccursOption>& simpleOccursOptions() {
    static const std::vector<OccursOption> options{
        option("Weekly", "Weekly", K::weekly),
        option("Monthly", "Monthly", K::monthlyLastWeekday),
        option("Quarterly", "Quarterly", K::quarterlyOnLastWeekday),
        option("Yearly", "Yearly", K::yearlyLastWeekday),
    };
    return options;
}

const std::vector<OccursSection>& cashFlowOccursSections() {
    static const std::vector<OccursSection> sections{
        {"Weekly", {option("Weekly", "Weekly", K::weekly)}},
        {"Monthly",
         {option("Beginning of Month", "Monthly, beginning", K::monthlyFirstWeekday),
          option("Middle of Month", "Monthly, mid-month", K::monthlyMidMonth),
          option("End of Month", "Monthly, end", K::monthlyLastWeekday)}},
        {"Quarterly",
         {option("Beginning of Quarter", "Quarterly, beginning", K::quarterlyOnFirstWeekday),
          option("Middle of Quarter", "Quarterly, mid-quarter", K::quarterlyMidMonth),
          option("End of Quarter", "Quarterly, end", K::quarterlyOnLastWeekday)}},
        {kYearlySectionHeader,
         {option("Beginning of Year", "Yearly, beginning", K::yearlyFirstWeekday),
          option("Middle of Year", "Yearly, mid-year", K::yearlyMidYear),
          option("End of Year", "Yearly, end", K::yearlyLastWeekday)}},
    };
    return sections;
}

// The three quarterly sections repeat the same titles, so only the selected titles name the cycle.
// The March cycle uses the plain quarterly kinds of the cash-flow menu: "Quarterly, end" there is
// "Quarterly (Mar), end" here.
const std::vector<OccursSection>& stockOccursSections() {
    static const std::vector<OccursSection> sections{
        {"Monthly",
         {option("Beginning of Month", "Beginning of Month", K::monthlyFirstWeekday),
          option("Middle of Month", "Middle of Month", K::monthlyMidMonth),
          option("End of Month", "End of Month", K::monthlyLastWeekday)}},
        {"Quarterly \u2013 Mar/Jun/Sep/Dec",
         {option("Beginning of Quarter", "Quarterly (Mar), beginning", K::quarterlyOnFirstWeekday),
          option("Middle of Quarter", "Quarterly (Mar), mid-quarter", K::quarterlyMidMonth),
          option("End of Quarter", "Quarterly (Mar), end", K::quarterlyOnLastWeekday)}},
        {"Quarterly \u2013 Jan/Apr/Jul/Oct",
         {option("Beginning of Quarter", "Quarterly (Jan), beginning",
                 K::quarterlyJanOnFirstWeekday),
          option("Middle of Quarter", "Quarterly (Jan), mid-quarter", K::quarterlyJanMidMonth),
          option("End of Quarter", "Quarterly (Jan), end", K::quarterlyJanOnLastWeekday)}},
        {"Quarterly \u2013 Feb/May/Aug/Nov",
         {option("Beginning of Quarter", "Quarterly (Feb), beginning",
                 K::quarterlyFebOnFirstWeekday),
          option("Middle of Quarter", "Quarterly (Feb), mid-quarter", K::quarterlyFebMidMonth),
          option("End of Quarter", "Quarterly (Feb), end", K::quarterlyFebOnLastWeekday)}},
    };
    return sections;
}

std::string stockOccursLabel(const PaymentOccurs& current) {
    return firstMatchingTitle(stockOccursSections(), current);
}

std::string cashFlowOccursLabel(const PaymentOccurs& current) {
    // A yearly date is answered before the search because no section lists one; the label is built
    // from its month and day instead.
    if (current.isYearlyOnDate()) {
        return "Yearly, " + englishShortMonthName(current.yearlyOnDateMonth().value_or(0)) + " " +
               std::to_string(current.yearlyOnDateDay().value_or(0));
    }
    return firstMatchingTitle(cashFlowOccursSections(), current);
}

int simpleOccursIndex(const PaymentOccurs& current) {
    const auto& options = simpleOccursOptions();
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].matches(current))
            return static_cast<int>(i);
    return -1;
}

// Holding February to 28 days keeps a yearly date to days that exist in every year.
int occursDaysInMonth(std::int64_t month) {
    switch (month) {
    case 2:
        return 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

PaymentOccurs choosingSpecificDate(const PaymentOccurs& current) {
    return current.isYearlyOnDate() ? current : PaymentOccurs::yearlyOnDate(1, 1);
}

// A rule that is not a yearly date starts from day 1. The day is cut for good: 31 May moved to
// June becomes 30 June, and moved on to July it stays 30, since the earlier day is not remembered.
PaymentOccurs choosingMonth(const PaymentOccurs& current, int month) {
    const std::int64_t day = current.yearlyOnDateDay().value_or(1);
    return PaymentOccurs::yearlyOnDate(month,
                                       std::min<std::int64_t>(day, occursDaysInMonth(month)));
}

// Keeps the month of a yearly date and takes January for any other rule. The day is passed on as
// given, without the cut that choosingMonth makes.
PaymentOccurs choosingDay(const PaymentOccurs& current, int day) {
    return PaymentOccurs::yearlyOnDate(current.yearlyOnDateMonth().value_or(1), day);
}

} // namespace tallyfern
