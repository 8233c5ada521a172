/*
 * Supplies the colour choices of a picker and the value and allocation texts of a group header.
 */
#include "Tallyfern/components/logic/SmallViewTexts.h"

#include "Model/Records/CurrencyFormatter.h"

#include <charconv>

namespace tallyfern {

std::vector<ColorSetting> offeredColors(bool showPrimary) {
    std::vector<ColorSetting> colors;
    for (const auto color : allColorSettings())
        if (showPrimary || color != ColorSetting::primary)
            colors.push_back(color);
    return colors;
}

std::string groupMarketValueText(const Decimal& value, Currency currency,
                                 const CurrencyFormatter& formatter) {
    return formatter.format(currency, value, false);
}

std::string groupAllocationText(double percent) {
    // The conversion ignores the locale, so the decimal sign is a point everywhere. A number too
    // long for the buffer reads "0.0%".
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 1);
    if (result.ec != std::errc())
        return "0.0%";
    return std::string(buffer, result.ptr) + "%";
}

} // namespace tallyfern
