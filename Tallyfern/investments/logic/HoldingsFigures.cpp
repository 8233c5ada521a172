/*
 * Turns an item, its payments and an optional market quote into ready-made texts for a holdings
 * summary. make() fills the figures from the item's summary and asks incomePerYear() for the
 * income, on which the yield text depends. Figures that cannot be given stay empty optionals, so a
 * caller can tell them from a zero.
 */
#include "Tallyfern/investments/logic/HoldingsFigures.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Payments/MonthQuarterYear.h"
#include "Model/Records/SharesOnDay.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/investments/logic/InvestmentText.h"

namespace tallyfern {

std::optional<Decimal> HoldingsFigures::incomePerYear(const std::vector<Payment>& payments,
                                                      const Decimal& count, Currency currency,
                                                      const Day& today) {
    // No income is given for a zero or negative count.
    if (!(count > Decimal())) {
        return std::nullopt;
    }
    const auto running = active(payments, today);
    std::optional<Decimal> yearly;
    // A single payment uses its own yearly rate, while several are added up over twelve months
    // from today at a fixed count. With no active payment neither branch runs and yearly stays
    // empty.
    if (running.size() == 1) {
        if (const auto amounts = MonthQuarterYear::fromPayment(running.front(), currency, count)) {
            yearly = amounts->yearly();
        }
    } else if (running.size() > 1) {
        yearly =
            MonthQuarterYear::twelveMonthTotal(currency, FixedSharesOnDay(count), running, today)
                .yearly();
    }
    if (!yearly || !(*yearly > Decimal())) {
        return std::nullopt;
    }
    return yearly;
}

HoldingsFigures HoldingsFigures::make(const Item& item, const std::vector<Payment>& payments,
                                      const std::optional<MarketPrice>& quote,
                                      const ScenarioStore& store, const Day& today,
                                      const CurrencyFormatter& formatter) {
    HoldingsFigures figures;
    // Without a summary the default figures go back, with hasSummary false and every text empty.
    if (!item.summary) {
        return figures;
    }
    figures.hasSummary = true;
    const Decimal count = item.summary->count;
    const Decimal cost = item.summary->cost;
    const Currency currency = item.currency;
    figures.sharesText = count.toString();
    figures.averageCostText = formatter.format(currency, item.summary->price(), true);
    figures.totalCostText = formatter.format(currency, cost, true);
    if (quote) {
        // Price and currency both come from the quote: 10 shares at 50 give 500 in the quote's
        // currency.
        figures.marketValueText = formatter.format(quote->currency, quote->price * count, true);
    }
    figures.gain = item.gainLoss(quote);
    if (const auto income = incomePerYear(payments, count, currency, today)) {
        figures.incomeText = formatter.format(currency, *income, true);
        if (const auto ratio = store.dividendYield(item, quote)) {
            // The ratio is a fraction, so 0.0235 becomes "(2.35%)". It is looked up only when
            // there is an income to show beside it.
            figures.yieldText = "(" + fixedPlaces(*ratio * Decimal(100), 2) + "%)";
        }
    }
    return figures;
}

} // namespace tallyfern
