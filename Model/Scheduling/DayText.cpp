// Texts of a day for the user: month names, the abbreviated date and relative captions, all from
// ICU with the locale the caller passes in.

#include "Model/Scheduling/Day.h"

#include "Model/Scheduling/DayFormatter.h"
#include "Model/Scheduling/IcuText.h"
#include "Platform/Clock.h"

#include <unicode/dtfmtsym.h>
#include <unicode/reldatefmt.h>

#include <algorithm>

namespace tallyfern {

namespace {

using icu_text::toUtf8;

struct Difference {
    std::int64_t amount = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_DAY;
};

// Whole years, else months, else weeks, else days (at least one) from one day to a later one,
// the way a calendar counts them: a month is whole once adding it does not pass the later day.
Difference coarseDifference(const Day& from, const Day& to) {
    std::int64_t years = to.year() - from.year();
    if (from.adding(years, 0, 0, 0) > to) {
        --years;
    }
    if (years >= 1) {
        return {years, UDAT_REL_UNIT_YEAR};
    }
    std::int64_t months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    if (from.addingMonths(months) > to) {
        --months;
    }
    if (months >= 1) {
        return {months, UDAT_REL_UNIT_MONTH};
    }
    const std::int64_t days = from.daysTowards(to);
    if (days >= 7) {
        return {days / 7, UDAT_REL_UNIT_WEEK};
    }
    return {std::max<std::int64_t>(days, 1), UDAT_REL_UNIT_DAY};
}

} // namespace

std::string Day::monthName(const std::string& localeId) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(localeId.c_str()), status);
    std::int32_t count = 0;
    const icu::UnicodeString* names =
        symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
    if (U_FAILURE(status) || names == nullptr || m_month < 1 || m_month > count) {
        return {};
    }
    return toUtf8(names[m_month - 1]);
}

std::string Day::localizedShort(const std::string& localeId) const {
    return DayFormatter::shared(localeId).abbreviated(*this);
}

std::string Day::coarseRelativeString(const Clock& clock, const std::string& localeId) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::RelativeDateTimeFormatter formatter(icu::Locale(localeId.c_str()), nullptr,
                                                   UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE,
                                                   status);
    if (U_FAILURE(status)) {
        return description();
    }
    const Day today = Day::today(clock);
    Difference difference;
    if (*this == today) {
        difference = {0, UDAT_REL_UNIT_DAY};
    } else if (*this < today) {
        difference = coarseDifference(*this, today);
        difference.amount = -difference.amount;
    } else {
        // Days ahead read forward ("tomorrow", "in 3 days"), never as a day back.
        difference = coarseDifference(today, *this);
    }
    icu::UnicodeString text;
    formatter.format(static_cast<double>(difference.amount), difference.unit, text, status);
    if (U_FAILURE(status)) {
        return description();
    }
    return toUtf8(text);
}

} // namespace tallyfern
