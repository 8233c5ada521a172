/*
 * Maps the four unit periods to their text codes and payment rules, and supplies the words for
 * units. Parsing has no table of its own: unitsPeriodFromCode() searches allUnitsPeriods() for the
 * period whose code() equals the text.
 */
#include "Tallyfern/components/logic/UnitsPeriod.h"

namespace tallyfern {

const std::array<UnitsPeriod, 4>& allUnitsPeriods() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<UnitsPeriod, 4> periods{UnitsPeriod::week, UnitsPeriod::month,
                                                    UnitsPeriod::quarter, UnitsPeriod::year};
    return periods;
}

std::string_view code(UnitsPeriod period) {
    switch (period) {
    case UnitsPeriod::week:
        return "week";
    case UnitsPeriod::month:
        return "month";
    case UnitsPeriod::quarter:
        return "quarter";
    case UnitsPeriod::year:
        return "year";
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast; occursOf()
    // falls back to the month as well.
    return "month";
}

std::optional<UnitsPeriod> unitsPeriodFromCode(std::string_view text) {
    // A new period must be added to that array too, or its code would be written but not read
    // back.
    for (const auto period : allUnitsPeriods())
        if (code(period) == text)
            return period;
    return std::nullopt;
}

PaymentOccurs occursOf(UnitsPeriod period) {
    switch (period) {
    case UnitsPeriod::week:
        return PaymentOccurs::weekly();
    case UnitsPeriod::month:
        return PaymentOccurs::monthlyLastWeekday();
    case UnitsPeriod::quarter:
        return PaymentOccurs::quarterlyOnLastWeekday();
    case UnitsPeriod::year:
        return PaymentOccurs::yearlyLastWeekday();
    }
    return PaymentOccurs::monthlyLastWeekday();
}

const std::array<std::string, 17>& unitWords() {
    // The size is part of the type: one word too many does not compile, one too few leaves an
    // empty string at the end.
    static const std::array<std::string, 17> words{
        "units",   "items",    "meals",        "drinks",  "rides", "trips",
        "visits",  "sessions", "hours",        "days",    "uses",  "tickets",
        "classes", "lessons",  "appointments", "gallons", "liters"};
    return words;
}

} // namespace tallyfern
