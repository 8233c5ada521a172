#pragma once

// The statement's own forms of a day, of a count and of an absent figure, shared by its HTML page
// and its printed pages so the two always read alike.

#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <string>
#include <string_view>

namespace tallyfern::report_text {

// The mark of a figure that is absent (no shares, no cost, no price): the em dash, as on screen.
inline constexpr std::string_view kMissingFigure = "\u2014";

// "MMMM d, yyyy" of the day's midnight in GMT; the day's plain text if ICU cannot.
std::string dayText(const Day& day, const icu::Locale& locale);

// The decimal in the locale's number style at the given precision; `fallback` for NaN or when ICU
// gives no text.
std::string numberText(const Decimal& value, const icu::Locale& locale,
                       const icu::number::Precision& precision, const std::string& fallback);

} // namespace tallyfern::report_text
