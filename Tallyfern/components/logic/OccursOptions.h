#pragma once

// The vocabulary of payment timing that the occurrence field offers, and the labels it shows.
//
// Three lists, built once: the four simple rules, the cash-flow menu (weekly, then beginning,
// middle and end of month, quarter and year) and the stock menu (monthly, and the three quarter
// cycles of dividends). An option matches a rule when their schedules are equal, so a custom rule
// holding a preset's schedule shows as that preset. The field never makes a custom rule: every
// choice is a preset or a yearly date.

#include "Model/Records/PaymentOccurs.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tallyfern {

struct OccursOption {
    std::string title;
    std::string selectedTitle;
    PaymentOccurs value;
    // The option's identity: the occurrence code of its value.
    [[nodiscard]] std::string id() const { return value.stringValue(); }
    [[nodiscard]] bool matches(const PaymentOccurs& current) const { return value == current; }
};

struct OccursSection {
    std::string header;
    std::vector<OccursOption> options;
};

// Which control the field shows; flags are tested in the order simple, stock, cash flow, and
// none set shows the simple picker.
enum class OccursFieldMode { simple, stock, cashFlow };
[[nodiscard]] OccursFieldMode occursFieldMode(bool stockMode, bool cashFlowMode, bool simpleMode);

[[nodiscard]] const std::vector<OccursOption>& simpleOccursOptions();
[[nodiscard]] const std::vector<OccursSection>& cashFlowOccursSections();
[[nodiscard]] const std::vector<OccursSection>& stockOccursSections();

inline constexpr const char* kSpecificDateTitle = "On a Specific Date";
inline constexpr const char* kYearlySectionHeader = "Yearly";

// The selected title of the first matching stock option, else "Select".
[[nodiscard]] std::string stockOccursLabel(const PaymentOccurs& current);
// "Yearly, Mar 15" for a yearly date, else the selected title of the first matching cash-flow
// option, else "Select".
[[nodiscard]] std::string cashFlowOccursLabel(const PaymentOccurs& current);
// The index in the simple list of the option matching the rule; -1 when none does.
[[nodiscard]] int simpleOccursIndex(const PaymentOccurs& current);

// 28 for February (never 29), 30 for April, June, September and November, 31 otherwise (also for
// numbers outside 1 to 12).
[[nodiscard]] int occursDaysInMonth(std::int64_t month);

// "On a Specific Date": 1 January unless the rule already is a yearly date, which is kept.
[[nodiscard]] PaymentOccurs choosingSpecificDate(const PaymentOccurs& current);
// Moving a yearly date to another month keeps its day when the month has it, else the month's
// last day (31 May to June is 30 June).
[[nodiscard]] PaymentOccurs choosingMonth(const PaymentOccurs& current, int month);
[[nodiscard]] PaymentOccurs choosingDay(const PaymentOccurs& current, int day);

} // namespace tallyfern
