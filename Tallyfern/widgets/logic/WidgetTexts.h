#pragma once

// Texts and colours that several dashboard widgets share: whole and abbreviated amounts, the
// percentage forms of the charts and the buffer, the dot colour of each item subtype and the
// red-yellow-green-blue band colour of a value against a minimum and a target.
//
// Amounts go to the currency formatter as decimals; percentages are illustrations and are
// written from doubles with printf rules. Plain functions of their arguments.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Records/Currency.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"
#include "Tallyfern/components/logic/InterfaceColor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tallyfern {

class CurrencyFormatter;

struct WidgetTexts {
    WidgetTexts() = delete;

    // Without fraction digits ("$1,235").
    [[nodiscard]] static std::string whole(const CurrencyFormatter& formatter, Currency currency,
                                           const Decimal& amount);
    // Below 1,000 in magnitude the whole amount; otherwise the amount in thousands, millions,
    // billions or trillions with at most two fraction digits and "K", "M", "B" or "T".
    [[nodiscard]] static std::string compact(const CurrencyFormatter& formatter, Currency currency,
                                             const Decimal& amount);
    // "12.3%" of a fraction (0.1234).
    [[nodiscard]] static std::string fractionPercent(const Decimal& fraction);
    // "12.3%" and "+12.3%", rounded as every percentage is (plainPercentText).
    [[nodiscard]] static std::string percentOneDecimal(const Decimal& percent);
    [[nodiscard]] static std::string signedPercentOneDecimal(double percent);
    // "×3" for a count of 2 or more; empty otherwise.
    [[nodiscard]] static std::string countCaption(std::int64_t count);
    // A threshold kept as a double, as a decimal for money.
    [[nodiscard]] static Decimal decimalOf(double value);
};

// The fixed dot colour of a subtype in the balance popovers: income blue, expenses orange,
// cash accounts teal, liabilities red, investments green, transfers purple, assets indigo.
[[nodiscard]] SystemColor subtypeDotColor(ItemSubtype subtype);

// The band colour of a value: red at or below the minimum, yellow in the working range, green from
// the target, blue from target + nextOffset + width, blended across each edge over `width`.
[[nodiscard]] Rgba bandColor(double value, double minimum, double target, double width,
                             double nextOffset);

// A query of the timeframe's rows in the currency: no filter, grouping or aggregate.
[[nodiscard]] ItemPipeline widgetItemQuery(const Timeframe& timeframe, Currency currency);

// Whether the day shown lies before today (the widgets' "past day" empty states).
[[nodiscard]] inline bool isPastDay(const Day& day, const Day& today) {
    return day < today;
}

} // namespace tallyfern
