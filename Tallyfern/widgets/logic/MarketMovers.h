#pragma once

// The figures of the market movers widget: the day's holdings with shares, paired with their
// cached quotes, split into gainers (largest rise first) and losers (largest fall first), with
// the row limit of each size and the texts of a row and its detail popover.
//
// A holding needs a symbol and a cached quote; the first row of a symbol (exactly as stored) wins
// and later rows of that symbol add nothing. The quote's price and change are in the quote's own
// currency (a US listing in dollars on a euro dashboard); the holding's market value is in the
// holding's currency (the dashboard's). A quote whose currency is not one of ours is shown in the
// holding's currency. Plain values and pure functions.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Records/DashboardWidget.h"
#include "Quotes/FetchedQuote.h"
#include "Tallyfern/components/logic/GainLossText.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

struct Mover {
    std::string symbol; // upper-cased
    std::string name;
    Decimal price;
    Decimal change;
    Decimal changePercent; // 0 when the previous close is 0
    Decimal shares;
    Decimal marketValue;
    Currency currency = Currency::USD;      // of the holding and its market value
    Currency quoteCurrency = Currency::USD; // of the price and the change
    friend bool operator==(const Mover&, const Mover&) = default;
};

struct MoverLists {
    std::vector<Mover> gainers;
    std::vector<Mover> losers;
};

using QuoteOfSnapshot = std::function<std::optional<FetchedQuote>(const ItemSnapshot&)>;

[[nodiscard]] ItemPipeline marketMoversQuery(const DashboardWidget& widget, const Day& day,
                                             Currency currency);
[[nodiscard]] std::vector<Mover> moversFromRows(const ItemSnapshotRows& rows,
                                                const QuoteOfSnapshot& quoteOf);
[[nodiscard]] MoverLists splitMovers(const std::vector<Mover>& movers);
// 5 rows a side for small, medium and sidebar cards (and unknown sizes), 9 for the taller ones.
[[nodiscard]] int moverRowLimit(std::string_view sizeCode);
// k = n … 1 with n = min(limit, longer side); empty when both sides are empty.
[[nodiscard]] std::vector<int> moverCandidates(const MoverLists& lists, int rowLimit);

// "▲" or "▼" (nothing for a flat mover).
[[nodiscard]] std::string moverArrow(const Mover& mover);
// The size of the move, "3.1%".
[[nodiscard]] std::string moverPercentText(const Mover& mover);
// The price in the quote's currency, with cents.
[[nodiscard]] std::string moverPriceText(const CurrencyFormatter& formatter, const Mover& mover);
// The popover's change lines with their tones: "+$1.23" and "+3.14%"; a fall keeps the
// formatter's minus. "+" only above zero: a change that shows as zero reads "$0.00" or "0.00%",
// in no gain or loss colour.
[[nodiscard]] SignedFigure moverChangeText(const CurrencyFormatter& formatter, const Mover& mover);
[[nodiscard]] SignedFigure moverChangePercentText(const Mover& mover);

} // namespace tallyfern
