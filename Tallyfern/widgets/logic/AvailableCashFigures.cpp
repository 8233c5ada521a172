/*
 * Sums the day's market value per cash subtype and sets the sum against a minimum and a target.
 * The answer to availableCashQuery goes into availableCashTotal, whose amount() adds up the signed
 * rows, while CashThresholds::of supplies the limits that cashLegend prints. The settings
 * functions change the widget itself, so what writeCashThresholds stores is what
 * CashThresholds::of reads next.
 */
#include "Tallyfern/widgets/logic/AvailableCashFigures.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <algorithm>

namespace tallyfern {

const std::vector<ItemSubtype>& cashSubtypeChoices() {
    static const std::vector<ItemSubtype> kChoices{
        ItemSubtype::checking,      ItemSubtype::savings,   ItemSubtype::cash,
        ItemSubtype::brokerageCash, ItemSubtype::allocated, ItemSubtype::expected,
        ItemSubtype::creditCard};
    return kChoices;
}

const std::set<ItemSubtype>& cashDefaultSubtypes() {
    // Built from cashSubtypeChoices, so a subtype added there also enters the query's filter.
    static const std::set<ItemSubtype> kDefaults(cashSubtypeChoices().begin(),
                                                 cashSubtypeChoices().end());
    return kDefaults;
}

CashThresholds CashThresholds::of(const DashboardWidget& widget) {
    // Each limit falls back separately and only when unset: a stored 0 stays 0.
    return {widget.minimum.value_or(1000), widget.target.value_or(5000)};
}

Decimal CashTotal::amount() const {
    Decimal total;
    for (const auto& row : rows)
        total = total + row.total;
    return total;
}

ItemPipeline availableCashQuery(const DashboardWidget& widget, const Day& day, Currency currency) {
    ItemPipeline query = widgetItemQuery(Timeframe::day(day), currency);
    query.filter = ItemPipelineFilter(ItemPipelineFilter::Subtypes{cashDefaultSubtypes()})
                       .merged(widget.configurationFilter());
    // One sum per subtype, since availableCashTotal needs the rows; amount() adds them up again.
    query.groupBy = ItemPipelineGroupBy::column(ItemPipelineColumn::subtype);
    query.aggregate = ItemAggregate::sum(ItemPipelineColumn::marketValue);
    return query;
}

CashTotal availableCashTotal(const ItemPipelineEvaluation& answer) {
    CashTotal total{subtypeGroups(answer, false)};
    // Ordered by magnitude, so a card at -3000 precedes checking at 2000; equal magnitudes keep
    // the answer's order.
    std::stable_sort(
        total.rows.begin(), total.rows.end(),
        [](const SubtypeGroup& a, const SubtypeGroup& b) { return a.total.abs() > b.total.abs(); });
    return total;
}

Rgba cashLevelColor(double value, double minimum, double target) {
    const double range = target - minimum;
    // For 1000 and 5000 the range is 4000, the width 400 and the offset 2000. A range of 5 would
    // give a width of 0.5, which is raised to 1. Equal or reversed limits take the fixed pair 1
    // and 0.5, so neither figure drops to zero or below.
    const double width = range <= 1 ? 1 : std::max(1.0, range * 0.1);
    const double nextOffset = range <= 1 ? 0.5 : range * 0.5;
    return bandColor(value, minimum, target, width, nextOffset);
}

std::vector<BandLegendRow> cashLegend(const CurrencyFormatter& formatter, Currency currency,
                                      const CashThresholds& thresholds) {
    const std::string minimum =
        WidgetTexts::whole(formatter, currency, WidgetTexts::decimalOf(thresholds.minimum));
    const std::string target =
        WidgetTexts::whole(formatter, currency, WidgetTexts::decimalOf(thresholds.target));
    return {
        {SystemColor::red, "Below " + minimum, "Under minimum"},
        {SystemColor::yellow, minimum + " \u2013 " + target, "Working range"},
        {SystemColor::green, "Above " + target, "Target met"},
    };
}

std::vector<PreviewSample> cashPreviewSamples(double minimum, double target) {
    // 1000 and 5000 give 500, 3000, 5000 and 7000.
    return {
        {"Low", minimum * 0.5},
        {"Mid", (minimum + target) * 0.5},
        {"Target", target},
        {"Above", target + (target - minimum) * 0.5},
    };
}

bool isCashSubtypeIncluded(const DashboardWidget& widget, ItemSubtype subtype) {
    const auto& set = widget.subtypes ? *widget.subtypes : cashDefaultSubtypes();
    return set.contains(subtype);
}

void setCashSubtypeIncluded(DashboardWidget& widget, ItemSubtype subtype, bool included) {
    // An unset widget starts from the full default set, so switching off one subtype stores the
    // other six.
    std::set<ItemSubtype> set = widget.subtypes ? *widget.subtypes : cashDefaultSubtypes();
    if (included)
        set.insert(subtype);
    else
        set.erase(subtype);
    widget.subtypes = std::move(set);
}

void writeCashThresholds(DashboardWidget& widget, const Decimal& minimum, const Decimal& target) {
    const auto stored = [](const Decimal& amount) {
        const double value = amount.toDouble();
        return value >= 0 ? value : 0.0; // NaN fails the comparison too
    };
    widget.minimum = stored(minimum);
    widget.target = stored(target);
}

bool showsCashThresholdWarning(const Decimal& minimum, const Decimal& target) {
    // Equal amounts warn as well. This only reports; writeCashThresholds stores the pair in either
    // order.
    return !(minimum < target);
}

} // namespace tallyfern
