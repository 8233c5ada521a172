/*
 * Turns share entries into display strings for the transaction list and its confirmations. Nothing
 * is stored or sorted here: the rows come out in the order of the shares passed in. A negative
 * count is what marks a sale throughout, and the list and the remove message share dateText so
 * that both write a day alike.
 */
#include "Tallyfern/investments/logic/ShareTransactionRows.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/investments/logic/InvestmentText.h"

namespace tallyfern {

std::string ShareTransactionRows::dateText(const Share& share, std::string_view localeId) {
    // A missing flag counts as a full date. For a year-only entry the month and day are
    // placeholders (TradeEntry stores January 1), so only the year is shown.
    if (share.yearOnly().value_or(false)) {
        return std::to_string(share.day().year());
    }
    return tradeDayText(share.day(), localeId);
}

std::vector<ShareRow> ShareTransactionRows::rows(const std::vector<Share>& shares,
                                                 Currency currency,
                                                 const CurrencyFormatter& formatter) {
    std::vector<ShareRow> rows;
    rows.reserve(shares.size());
    for (const Share& share : shares) {
        const bool sale = share.count().isNegative();
        // The values are matched to ShareRow's fields by position. Most are strings, so two in the
        // wrong order would still compile.
        rows.push_back(
            {share.shareId(), dateText(share, formatter.localeId()), sale ? "SELL" : "BUY",
             share.count().toString(), formatter.format(currency, share.price(), true),
             formatter.format(currency, share.cost(), true), share.notes().value_or(""), sale});
    }
    return rows;
}

std::string ShareTransactionRows::removeMessage(const Share& share, std::string_view localeId) {
    return std::string("This will remove the ") + (share.count().isNegative() ? "sell" : "buy") +
           " record for " + share.count().toString() + " shares on " + dateText(share, localeId) +
           ".";
}

std::string ShareTransactionRows::convertMessage(const Item& item, Currency currency,
                                                 const CurrencyFormatter& formatter) {
    // An item without a summary is described as zero shares at zero cost.
    const Decimal count = item.summary ? item.summary->count : Decimal();
    const Decimal cost = item.summary ? item.summary->cost : Decimal();
    return "This will replace your individual trade history with a single snapshot of your "
           "current position (" +
           count.toString() + " shares, " + formatter.format(currency, cost, true) +
           " cost basis). This cannot be undone.";
}

} // namespace tallyfern
