#pragma once

// The user's calendar as the expense finder uses it: the Gregorian calendar in the user's zone,
// which the injected clock supplies as a UTC offset per instant.

#include "Platform/Clock.h"
#include "Platform/Instant.h"

#include <chrono>

namespace tallyfern::localcalendar {

// The instant at which the given day starts in the user's zone.
[[nodiscard]] Instant startOfDay(const Clock& clock, std::chrono::year_month_day day);

// The day an instant falls on in the user's zone.
[[nodiscard]] std::chrono::year_month_day dayOf(const Clock& clock, Instant instant);

// year × 100 + month of the day an instant falls on in the user's zone.
[[nodiscard]] int monthKey(const Clock& clock, Instant instant);

} // namespace tallyfern::localcalendar
