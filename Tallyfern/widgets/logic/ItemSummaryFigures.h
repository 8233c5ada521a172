#pragma once

// The figures of the item summary widget: which body one item gets (an editable balance, its
// subtype badge only, or the compact investment card), the balance it shows and the amount a
// balance entry stores. Allocated buckets are kept negated in the document; the widget shows and
// takes their magnitude and stores the negation.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Quotes/FetchedQuote.h"
#include "Tallyfern/folder/logic/FolderTableView.h"

#include <optional>

namespace tallyfern {

class CurrencyFormatter;

enum class ItemSummaryBody { balance, nameOnly, investment };

[[nodiscard]] ItemSummaryBody itemSummaryBody(ItemSubtype subtype);
// The recorded balance (the summary's cost; 0 without one), a magnitude for allocated items.
[[nodiscard]] Decimal itemSummaryBalance(const ItemSnapshot& item);
// What a balance typed into the widget is stored as.
[[nodiscard]] Decimal balanceToStore(ItemSubtype subtype, const Decimal& entered);
// The market value less the cost, and its ratio to the cost; none without a value or a summary,
// or at a cost of zero.
[[nodiscard]] std::optional<GainLoss> itemSummaryGainLoss(const ItemSnapshot& item);
// The compact investment card of a holding: price and the day's change from the quote (none on a
// past day), value, shares, and the gain or loss as its caption. With a quote in the item's
// currency the value and the gain are those of the quote's price: shares × price.
[[nodiscard]] CardView itemSummaryInvestmentCard(const ItemSnapshot& item,
                                                 const std::optional<FetchedQuote>& quote,
                                                 const CurrencyFormatter& formatter);

} // namespace tallyfern
