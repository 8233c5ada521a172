#pragma once

// What every dated entry of an item's share or balance history reads as: a count (units, or an
// amount of money; sells are negative), a price per unit (1 for money), a cost, a day, whether
// only the year of the day is known, and notes. Share (stored) and ShareData (input) satisfy it.

#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <concepts>
#include <optional>
#include <string>

namespace tallyfern {

template <class T>
concept ShareInfo = requires(const T& entry) {
    { entry.count() } -> std::convertible_to<Decimal>;
    { entry.price() } -> std::convertible_to<Decimal>;
    { entry.cost() } -> std::convertible_to<Decimal>;
    { entry.day() } -> std::convertible_to<Day>;
    { entry.yearOnly() } -> std::convertible_to<std::optional<bool>>;
    { entry.notes() } -> std::convertible_to<std::optional<std::string>>;
};

} // namespace tallyfern
