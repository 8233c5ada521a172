#include "Tallyfern/widgets/logic/ItemSummaryFigures.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/logic/GainLossText.h"
#include "Tallyfern/folder/logic/FolderQuotes.h"

namespace tallyfern {

ItemSummaryBody itemSummaryBody(ItemSubtype subtype) {
    switch (itemType(subtype)) {
    case ItemType::investment:
        return ItemSummaryBody::investment;
    case ItemType::income:
    case ItemType::expense:
    case ItemType::transfer:
        return ItemSummaryBody::nameOnly;
    case ItemType::balance:
    case ItemType::liability:
    case ItemType::asset:
        return ItemSummaryBody::balance;
    }
    return ItemSummaryBody::balance;
}

Decimal itemSummaryBalance(const ItemSnapshot& item) {
    const Decimal balance = item.summary() ? item.summary()->cost : Decimal();
    return item.subtype() == ItemSubtype::allocated ? balance.abs() : balance;
}

Decimal balanceToStore(ItemSubtype subtype, const Decimal& entered) {
    return subtype == ItemSubtype::allocated ? entered.negated() : entered;
}

std::optional<GainLoss> itemSummaryGainLoss(const ItemSnapshot& item) {
    const auto value = item.marketValue();
    if (!value || !item.summary() || item.summary()->cost.isZero())
        return std::nullopt;
    const Decimal amount = *value - item.summary()->cost;
    return GainLoss{item.currency(), amount, amount / item.summary()->cost};
}

CardView itemSummaryInvestmentCard(const ItemSnapshot& snapshot,
                                   const std::optional<FetchedQuote>& quote,
                                   const CurrencyFormatter& formatter) {
    // A quote in no currency of ours is not shown as if it were in the item's.
    const auto price = FolderQuotes::priceOf(quote);
    // The value and the gain are those of the price the card shows, worked out as net worth and
    // the statement work out a priced holding's value; a price in another currency leaves the
    // snapshot's own.
    const bool priced = price && price->currency == snapshot.currency();
    const ItemSnapshot item = priced ? snapshot.withMarketPrice(price) : snapshot;
    CardView card;
    card.itemId = item.itemId();
    card.investment = true;
    card.subtype = item.subtype();
    card.name = item.name();
    card.ticker = item.symbol().value_or("");
    if (price) {
        card.priceText = formatter.format(price->currency, price->price, true);
        // The card is small: the day's change as a percentage only.
        const GainLossText change{price->currency, quote->change, quote->changePercent(), true};
        card.changeText = change.percentText().value_or("");
        card.changeTone = quote->change < Decimal(0) ? CellTone::loss : CellTone::gain;
    }
    if (const auto value = item.marketValue())
        card.valueText = formatter.format(item.currency(), *value, false);
    if (item.summary())
        card.sharesText = item.summary()->count.toString() + " shares";
    if (const auto gain = itemSummaryGainLoss(item)) {
        const GainLossText text{gain->currency, gain->amount, gain->percent(), false};
        card.caption = text.amountText(formatter) + " (" + text.percentText().value_or("") + ")";
    }
    return card;
}

} // namespace tallyfern
