/*
 * Turns amounts, percentages and item subtypes into the texts and colours that widgets show.
 * Rounding and currency layout are left to the currency formatter and the shared percentage
 * functions; the code here picks the scale, the digits and the suffix. Nothing is kept between
 * calls except the constant step table in compact.
 */
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/logic/GainLossText.h"
#include "Tallyfern/components/logic/ThresholdBarGeometry.h"

#include <array>
#include <cmath>
#include <utility>

namespace tallyfern {

std::string WidgetTexts::whole(const CurrencyFormatter& formatter, Currency currency,
                               const Decimal& amount) {
    return formatter.format(currency, amount, false);
}

std::string WidgetTexts::compact(const CurrencyFormatter& formatter, Currency currency,
                                 const Decimal& amount) {
    // Largest first, because the loop takes the first threshold reached: 1,250,000 passes over T
    // and B, stops at M and is formatted as 1.25 with "M" appended. In ascending order every
    // amount from 1,000 up would stop at K.
    static const std::array<std::pair<Decimal, const char*>, 4> kSteps{{
        {Decimal::precise("1000000000000"), "T"},
        {Decimal(1000000000), "B"},
        {Decimal(1000000), "M"},
        {Decimal(1000), "K"},
    }};
    // The magnitude only picks the step; the signed amount is divided, so -2,500 becomes -2.5 with
    // "K".
    const Decimal magnitude = amount.abs();
    for (const auto& [threshold, suffix] : kSteps) {
        if (magnitude >= threshold)
            return formatter.formatWithMaxFractionDigits(currency, amount / threshold, 2) + suffix;
    }
    return whole(formatter, currency, amount);
}

std::string WidgetTexts::fractionPercent(const Decimal& fraction) {
    return percentOneDecimal(fraction * 100);
}

std::string WidgetTexts::percentOneDecimal(const Decimal& percent) {
    return plainPercentText(percent, 1);
}

std::string WidgetTexts::signedPercentOneDecimal(double percent) {
    // NaN and the infinities have no decimal value, so they are written as zero.
    return signedPercentText(std::isfinite(percent) ? Decimal::fromDouble(percent) : Decimal(0), 1);
}

std::string WidgetTexts::countCaption(std::int64_t count) {
    // A count of 1, zero or a negative count gives no caption.
    return count >= 2 ? "\u00D7" + std::to_string(count) : std::string();
}

Decimal WidgetTexts::decimalOf(double value) {
    return Decimal::fromDouble(value);
}

SystemColor subtypeDotColor(ItemSubtype subtype) {
    // The colour hangs on the item type, so a new subtype gets its dot from the type itemType
    // gives it.
    switch (itemType(subtype)) {
    case ItemType::income:
        return SystemColor::blue;
    case ItemType::expense:
        return SystemColor::orange;
    case ItemType::balance:
        return SystemColor::teal;
    case ItemType::liability:
        return SystemColor::red;
    case ItemType::investment:
        return SystemColor::green;
    case ItemType::transfer:
        return SystemColor::purple;
    case ItemType::asset:
        return SystemColor::indigo;
    }
    return SystemColor::indigo;
}

ItemPipeline widgetItemQuery(const Timeframe& timeframe, Currency currency) {
    // Designated initializers must follow the order in which ItemPipeline declares its fields.
    // With groupBy empty, the key sort is only a starting value.
    return ItemPipeline{.timeframe = timeframe,
                        .filter = {},
                        .groupBy = std::nullopt,
                        .groupSort = GroupSort::key(),
                        .groupSortDescending = false,
                        .aggregate = std::nullopt,
                        .currency = currency};
}

Rgba bandColor(double value, double minimum, double target, double width, double nextOffset) {
    // The threshold bar's own geometry picks the colour, so it matches a bar given the same five
    // numbers.
    return ThresholdBarGeometry{value, minimum, target, width, nextOffset}.valueColor();
}

} // namespace tallyfern
