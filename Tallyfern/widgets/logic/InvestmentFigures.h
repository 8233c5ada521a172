#pragma once

// The figures of the investments widget: the day's market value of the stock and crypto holdings
// (under the widget's tax-status or subtype filter) and the yearly payments of those that
// reinvest them. A query answer without a scalar (loading, unavailable) counts as 0.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Records/DashboardWidget.h"

#include <optional>
#include <string>

namespace tallyfern {

class CurrencyFormatter;

[[nodiscard]] ItemPipeline investmentTotalQuery(const DashboardWidget& widget, const Day& day,
                                                Currency currency);
[[nodiscard]] ItemPipeline reinvestmentQuery(const DashboardWidget& widget, const Day& day,
                                             Currency currency);
[[nodiscard]] Decimal scalarOrZero(const ItemPipelineEvaluation& answer);
// "Reinvesting $300/yr" for a positive amount; nothing otherwise.
[[nodiscard]] std::optional<std::string> reinvestmentText(const CurrencyFormatter& formatter,
                                                          Currency currency,
                                                          const Decimal& reinvestment);

} // namespace tallyfern
