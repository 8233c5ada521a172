/*
 * Turns a twelve-month projection and a month's payments into the figures and rows that widgets
 * display. Callers build a query here, have it evaluated elsewhere and pass the result back, so
 * these functions only sum, choose a placeholder or format. The value and the summary read the
 * same key sets, which keeps their totals consistent for one frame. Received and remaining income
 * follow a separate path, from a payment query for the current month to a split at today.
 */
#include "Tallyfern/widgets/logic/ProjectionFigures.h"

#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include "Model/Records/CurrencyFormatter.h"

namespace tallyfern {

namespace {

// An unset period counts as yearly, so a widget without a stored choice shows the full
// twelve-month total.
bool isMonthly(const DashboardWidget& widget) {
    return widget.period.value_or(WidgetPeriod::yearly) == WidgetPeriod::monthly;
}

bool isAfterTax(const DashboardWidget& widget) {
    return widget.taxMode.value_or(WidgetTaxMode::beforeTax) == WidgetTaxMode::afterTax;
}

} // namespace

ProjectionPipeline twelveMonthProjection(Currency currency, const Day& today,
                                         const std::optional<TaxProfile>& taxProfile) {
    // Items are taken as they stand today, while the projection starts on the first of the month.
    // For 17 March the query reads the items of the 17th, and its twelve months run from March to
    // the following February.
    ItemPipeline from = widgetItemQuery(Timeframe::day(today), currency);
    return ProjectionPipeline{.from = std::move(from),
                              .begin = today.monthBegin(),
                              .months = 12,
                              .taxProfile = taxProfile,
                              .profile = std::nullopt};
}

const std::set<std::string>& projectionIncomeKeys() {
    static const std::set<std::string> kKeys{"income", "withdrawal"};
    return kKeys;
}

const std::set<std::string>& projectionExpenseKeys() {
    static const std::set<std::string> kKeys{"expense", "contribution"};
    return kKeys;
}

std::optional<ProjectionPlaceholder> projectionItemsPlaceholder(ProjectionValueKind kind,
                                                                bool hasItems, bool pastDay) {
    if (hasItems)
        return std::nullopt;
    // Taxes skip the past-day state: without items they lead to the add prompt on past days too.
    if (kind != ProjectionValueKind::taxes && pastDay)
        return ProjectionPlaceholder::noDataPast;
    return ProjectionPlaceholder::addItems;
}

std::string projectionTitle(ProjectionValueKind kind, const DashboardWidget& widget) {
    const bool monthly = isMonthly(widget);
    switch (kind) {
    case ProjectionValueKind::income:
        if (isAfterTax(widget))
            return monthly ? "Monthly After Tax" : "Yearly After Tax";
        return monthly ? "Monthly Income" : "Yearly Income";
    case ProjectionValueKind::expenses:
        return monthly ? "Monthly Expenses" : "Yearly Expenses";
    case ProjectionValueKind::taxes:
        return monthly ? "Monthly Taxes" : "Yearly Taxes";
    }
    return {};
}

std::string projectionNoProjectionHint(ProjectionValueKind kind) {
    switch (kind) {
    case ProjectionValueKind::income:
        return "No projected income";
    case ProjectionValueKind::expenses:
        return "No projected expenses";
    case ProjectionValueKind::taxes:
        return "No projected taxes";
    }
    return {};
}

ProjectionValue projectionValue(ProjectionValueKind kind, const DashboardWidget& widget,
                                const ProjectionPipelineEvaluation& answer) {
    // Loading is tested before the frame, so a missing frame means no projection only once the
    // answer has stopped loading.
    if (answer.isLoading())
        return {ProjectionPlaceholder::loading, {}, {}};
    const SeriesFrame* frame = answer.frame();
    if (!frame)
        return {ProjectionPlaceholder::noProjection, {}, {}};
    Decimal figure;
    switch (kind) {
    case ProjectionValueKind::income: {
        const Decimal gross = frame->total(projectionIncomeKeys());
        // The check is on gross income, before tax is taken off. An after-tax figure can therefore
        // be zero or negative and still be shown.
        if (!(gross > Decimal(0)))
            return {ProjectionPlaceholder::noProjection, {}, {}};
        figure = isAfterTax(widget) ? gross - frame->total(kProjectionTaxKey) : gross;
        break;
    }
    case ProjectionValueKind::expenses:
        figure = frame->total(projectionExpenseKeys());
        if (!(figure > Decimal(0)))
            return {ProjectionPlaceholder::noProjection, {}, {}};
        break;
    case ProjectionValueKind::taxes:
        // Unlike income and expenses, a tax total of zero is a valid figure and gets no
        // placeholder.
        figure = frame->total(kProjectionTaxKey);
        break;
    }
    // Division comes last, after tax is subtracted: gross 12000 with tax 2400 gives 9600 a year,
    // or 800 a month.
    if (isMonthly(widget))
        figure = figure / 12;
    return {ProjectionPlaceholder::none, projectionTitle(kind, widget), figure};
}

ProjectionSummary projectionSummary(const SeriesFrame& frame, const CurrencyFormatter& formatter,
                                    Currency currency) {
    // Both texts are formatted from the unrounded amount, so twelve times the displayed monthly
    // value may differ slightly from the displayed total.
    const auto row = [&](std::string label, const Decimal& amount, bool emphasised) {
        return SummaryRow{std::move(label), formatter.format(currency, amount, false),
                          formatter.format(currency, amount / 12, false) + "/mo", emphasised};
    };
    const Decimal income = frame.total(projectionIncomeKeys());
    const Decimal expenses = frame.total(projectionExpenseKeys());
    const Decimal taxes = frame.total(kProjectionTaxKey);
    ProjectionSummary summary;
    summary.rows.push_back(row("Income", income, false));
    summary.rows.push_back(row("Expenses", expenses, false));
    if (taxes > Decimal(0))
        summary.rows.push_back(row("Taxes", taxes, false));
    // Expenses don't enter this row; it is income less taxes, computed even when the Taxes row is
    // left out.
    summary.afterTax = row("After Tax", income - taxes, true);
    return summary;
}

PaymentPipeline currentMonthIncomePipeline(Currency currency, const Day& today) {
    ItemPipeline from = widgetItemQuery(Timeframe::day(today), currency);
    from.filter =
        ItemPipelineFilter(ItemPipelineFilter::PaymentCategories{{PaymentCategory::income}});
    const Day first = today.monthBegin();
    // The month's length depends on the year too, so February ends on the 28th or the 29th.
    const Day last(first.year(), first.month(), Day::monthLength(first.year(), first.month()));
    return PaymentPipeline{.from = std::move(from), .range = Days(first, last)};
}

MonthIncome monthIncome(const std::vector<PaymentOccurrence>& occurrences, const Day& today) {
    MonthIncome income;
    for (const auto& occurrence : occurrences) {
        // The comparison is strict: with today the 15th, a payment on the 14th is received and one
        // on the 15th still remains.
        if (occurrence.day < today)
            income.received = income.received + occurrence.amount;
        else
            income.remaining = income.remaining + occurrence.amount;
    }
    return income;
}

std::vector<MonthIncomeRow> monthIncomeRows(const MonthIncome& income,
                                            const CurrencyFormatter& formatter, Currency currency) {
    std::vector<MonthIncomeRow> rows;
    if (income.received > Decimal(0))
        rows.push_back({"Received", formatter.format(currency, income.received, false), false});
    rows.push_back({"Remaining", formatter.format(currency, income.remaining, false), false});
    rows.push_back({"Total", formatter.format(currency, income.total(), false), true});
    return rows;
}

} // namespace tallyfern
