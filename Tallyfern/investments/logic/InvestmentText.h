#pragma once

// Small text helpers shared by the investment sections: fixed-place numbers, trade days and money
// in a given currency. English only; trade days are written in the locale passed in, money in the
// locale of the CurrencyFormatter the caller hands in.

#include "Model/Records/Currency.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <string>
#include <string_view>

namespace tallyfern {

class CurrencyFormatter;

// The value rounded half-up to `places` and written with exactly that many fraction digits
// ("16.7", "0.00"), like printf's "%.*f" but without passing through a double.
[[nodiscard]] std::string fixedPlaces(const Decimal& value, int places);
// "Jan 5, 2024" in en_US, "5. Jan. 2024" in de_DE.
[[nodiscard]] std::string tradeDayText(const Day& day, std::string_view localeId);
[[nodiscard]] std::string moneyText(const CurrencyFormatter& formatter, Currency currency,
                                    const Decimal& amount, bool cents = true);

} // namespace tallyfern
