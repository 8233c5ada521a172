/*
 * Small helpers that turn decimals, trade days and money amounts into display text.
 */
#include "Tallyfern/investments/logic/InvestmentText.h"

#include "Tallyfern/components/logic/DayText.h"

#include "Model/Records/CurrencyFormatter.h"

#include <array>

namespace tallyfern {

// Rounds first and then pads with zeros to exactly the wanted number of places. With two places,
// 2.345 gives "2.35" and 2.5 gives "2.50"; a text without a point, such as "2", gets ".00".
std::string fixedPlaces(const Decimal& value, int places) {
    const Decimal rounded = value.rounded(places, RoundingMode::halfUp);
    std::string text = rounded.toString();
    if (places <= 0) {
        return text;
    }
    const auto point = text.find('.');
    if (point == std::string::npos) {
        return text + "." + std::string(static_cast<std::size_t>(places), '0');
    }
    const auto digits = text.size() - point - 1;
    // Rounding has already limited the digits to places, which this unsigned subtraction relies
    // on.
    return text + std::string(static_cast<std::size_t>(places) - digits, '0');
}

std::string tradeDayText(const Day& day, std::string_view localeId) {
    // Through the calendar's own normalisation, so a stored 31 April reads as 1 May.
    return dayText(Day::fromDate(day.date()), localeId);
}

std::string moneyText(const CurrencyFormatter& formatter, Currency currency, const Decimal& amount,
                      bool cents) {
    return formatter.format(currency, amount, cents);
}

} // namespace tallyfern
