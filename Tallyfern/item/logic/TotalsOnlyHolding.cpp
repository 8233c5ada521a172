/*
 * Turns a holding's summed count and cost into display text, and typed totals back into one entry.
 * The figures are filled in stages, and an early return leaves the later ones at their defaults,
 * so a holding without a quote still shows its shares and costs.
 */
#include "Tallyfern/item/logic/TotalsOnlyHolding.h"

#include "Tallyfern/components/logic/GainLossText.h"

#include "Model/Records/CurrencyFormatter.h"

namespace tallyfern {

TotalsOnlyFigures TotalsOnlyFigures::make(const Item& item, const std::optional<MarketPrice>& quote,
                                          const CurrencyFormatter& formatter) {
    TotalsOnlyFigures figures;
    if (!item.summary || item.summary->count.isZero())
        return figures;
    figures.noShares = false;
    const Decimal count = item.summary->count;
    const Decimal cost = item.summary->cost;
    const Currency currency = item.currency;
    figures.shares = count.toString();
    figures.averageCost = formatter.format(currency, item.summary->price(), true);
    figures.totalCost = formatter.format(currency, cost, true);
    if (!quote)
        return figures;
    const Decimal value = quote->price * count;
    figures.marketValue = formatter.format(quote->currency, value, true);
    if (quote->currency != currency)
        return figures;
    const Decimal gain = value - cost;
    // With a cost of 150 and a value of 200 the gain is 50, and 50 / 150 × 100 gives 33.3%.
    // Dividing by the absolute cost keeps the percentage's sign that of the gain.
    const GainLossText text{
        currency, gain,
        cost.isZero() ? std::nullopt : std::optional(gain / cost.abs() * Decimal(100)), true};
    figures.gain = text.summaryText(formatter);
    figures.gainSign = gain.sign();
    return figures;
}

std::optional<std::string> editorAverageCost(const Decimal& count, const Decimal& costBasis,
                                             Currency currency,
                                             const CurrencyFormatter& formatter) {
    if (count.isNaN() || costBasis.isNaN() || count.sign() <= 0)
        return std::nullopt;
    return formatter.format(currency, costBasis / count, true);
}

std::optional<Share> totalsOnlyEntry(const Decimal& count, const Decimal& costBasis,
                                     const Day& today) {
    if (count.isNaN() || costBasis.isNaN())
        return std::nullopt;
    // A count of −10 with a cost of 500 gives −50 and is refused; −10 with −500 gives 50 and
    // passes.
    const Decimal price = count.isZero() ? Decimal(0) : costBasis / count;
    if (price.isNegative())
        return std::nullopt;
    return Share::make(count, price, today);
}

} // namespace tallyfern
