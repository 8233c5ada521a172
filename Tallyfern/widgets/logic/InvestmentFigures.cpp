/*
 * Builds two one-day sums over the same investment holdings, one of market value and one of yearly
 * reinvested payments. Both go through investmentFilter and sumQuery, so a change to the widget's
 * filter reaches both alike. scalarOrZero reads either answer, and reinvestmentText turns the
 * second into a caption.
 */
#include "Tallyfern/widgets/logic/InvestmentFigures.h"

#include "Tallyfern/widgets/logic/WidgetTexts.h"

namespace tallyfern {

namespace {

ItemPipelineFilter investmentFilter(const DashboardWidget& widget) {
    return ItemPipelineFilter(ItemPipelineFilter::ItemTypes{{ItemType::investment}})
        .merged(widget.configurationFilter());
}

ItemPipeline sumQuery(ItemPipelineFilter filter, ItemPipelineColumn column, const Day& day,
                      Currency currency) {
    ItemPipeline query = widgetItemQuery(Timeframe::day(day), currency);
    query.filter = std::move(filter);
    query.aggregate = ItemAggregate::sum(column);
    return query;
}

} // namespace

ItemPipeline investmentTotalQuery(const DashboardWidget& widget, const Day& day,
                                  Currency currency) {
    return sumQuery(investmentFilter(widget), ItemPipelineColumn::marketValue, day, currency);
}

ItemPipeline reinvestmentQuery(const DashboardWidget& widget, const Day& day, Currency currency) {
    // Adds the payment category on top of the shared filter, so the reinvesting holdings are a
    // subset of those in the total.
    return sumQuery(investmentFilter(widget).adding(
                        ItemPipelineFilter::PaymentCategories{{PaymentCategory::reinvestment}}),
                    ItemPipelineColumn::yearlyPaymentAmount, day, currency);
}

Decimal scalarOrZero(const ItemPipelineEvaluation& answer) {
    return answer.scalar().value_or(Decimal());
}

std::optional<std::string> reinvestmentText(const CurrencyFormatter& formatter, Currency currency,
                                            const Decimal& reinvestment) {
    // Zero is dropped too, so an answer that scalarOrZero turned into 0 shows no caption.
    if (!(reinvestment > Decimal(0)))
        return std::nullopt;
    return "Reinvesting " + WidgetTexts::whole(formatter, currency, reinvestment) + "/yr";
}

} // namespace tallyfern
