/*
 * Ranks the day's held investments by the percentage change of their quotes. Rows answering
 * marketMoversQuery pass through moversFromRows, which pairs each symbol with a quote, and
 * splitMovers then sorts the movers into gainers and losers. moverCandidates offers row counts for
 * those lists, and the text functions format single movers.
 */
#include "Tallyfern/widgets/logic/MarketMovers.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Quotes/SymbolText.h"
#include "Tallyfern/folder/logic/FolderQuotes.h"
#include "Tallyfern/components/logic/GainLossText.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

namespace tallyfern {

namespace {

Mover moverOf(const ItemSnapshot& row, const FetchedQuote& quote) {
    Mover mover;
    // Needs a row with a symbol; moversFromRows skips the others before calling.
    mover.symbol = upperCased(*row.symbol());
    mover.name = row.name();
    mover.price = quote.price;
    mover.change = quote.change;
    // A change of 2 on a previous close of 50 gives 4. Without a previous close the percentage is
    // 0, which keeps the mover out of both lists in splitMovers.
    mover.changePercent =
        quote.previousClose.isZero() ? Decimal() : quote.change / quote.previousClose * 100;
    mover.shares = row.summary() ? row.summary()->count : Decimal();
    mover.marketValue = row.marketValue().value_or(Decimal());
    mover.currency = row.currency();
    const auto price = FolderQuotes::priceOf(quote);
    // The price and change may be in another currency than the holding, so the mover carries both.
    // Without a usable quote currency the row's own stands in.
    mover.quoteCurrency = price ? price->currency : row.currency();
    return mover;
}

} // namespace

ItemPipeline marketMoversQuery(const DashboardWidget& widget, const Day& day, Currency currency) {
    ItemPipeline query = widgetItemQuery(Timeframe::day(day), currency);
    query.filter = ItemPipelineFilter(ItemPipelineFilter::ItemTypes{{ItemType::investment}})
                       .merged(widget.configurationFilter())
                       .adding(ItemPipelineFilter::Compare{ItemPipelineNumericColumn::shares,
                                                           ComparisonOp::gt, Decimal()});
    return query;
}

std::vector<Mover> moversFromRows(const ItemSnapshotRows& rows, const QuoteOfSnapshot& quoteOf) {
    std::vector<Mover> movers;
    std::set<std::string> seen;
    for (const auto& row : rows) {
        if (!row || !row->symbol() || row->symbol()->empty())
            continue;
        // The first row of a symbol stands for it, with that row's shares and value. The symbol
        // counts as seen even if no quote is found, so a later row is not tried.
        if (!seen.insert(*row->symbol()).second)
            continue;
        if (const auto quote = quoteOf(*row))
            movers.push_back(moverOf(*row, *quote));
    }
    return movers;
}

MoverLists splitMovers(const std::vector<Mover>& movers) {
    MoverLists lists;
    for (const auto& mover : movers) {
        // A change of exactly zero lands in neither list.
        if (mover.changePercent > Decimal(0))
            lists.gainers.push_back(mover);
        else if (mover.changePercent < Decimal(0))
            lists.losers.push_back(mover);
    }
    std::stable_sort(
        lists.gainers.begin(), lists.gainers.end(),
        [](const Mover& a, const Mover& b) { return a.changePercent > b.changePercent; });
    // The steepest loss comes first: -8 before -3. Ties keep the order of the rows.
    std::stable_sort(lists.losers.begin(), lists.losers.end(), [](const Mover& a, const Mover& b) {
        return a.changePercent < b.changePercent;
    });
    return lists;
}

int moverRowLimit(std::string_view sizeCode) {
    static constexpr std::array<std::string_view, 4> kTall{"tall", "large", "wide", "fullWidth"};
    // An unknown size code gets 5 rows.
    return std::find(kTall.begin(), kTall.end(), sizeCode) != kTall.end() ? 9 : 5;
}

std::vector<int> moverCandidates(const MoverLists& lists, int rowLimit) {
    const int longest = static_cast<int>(std::max(lists.gainers.size(), lists.losers.size()));
    std::vector<int> candidates;
    // Counts run from the largest down and never exceed the longer list: 4 gainers, 2 losers and a
    // limit of 9 give 4, 3, 2, 1. Two empty lists give no candidates.
    for (int rows = std::min(rowLimit, longest); rows >= 1; --rows)
        candidates.push_back(rows);
    return candidates;
}

std::string moverArrow(const Mover& mover) {
    if (mover.changePercent > Decimal(0))
        return "\u25B2";
    if (mover.changePercent < Decimal(0))
        return "\u25BC";
    return {};
}

std::string moverPercentText(const Mover& mover) {
    // The sign is dropped here; moverArrow carries the direction.
    return WidgetTexts::percentOneDecimal(mover.changePercent.abs());
}

std::string moverPriceText(const CurrencyFormatter& formatter, const Mover& mover) {
    // Uses the quote's currency, as moverChangeText does, because price and change come from the
    // quote.
    return formatter.format(mover.quoteCurrency, mover.price, true);
}

SignedFigure moverChangeText(const CurrencyFormatter& formatter, const Mover& mover) {
    return signedAmount(formatter, mover.quoteCurrency, mover.change);
}

SignedFigure moverChangePercentText(const Mover& mover) {
    return signedPercent(mover.changePercent, 2, SignRule::aboveZero);
}

} // namespace tallyfern
