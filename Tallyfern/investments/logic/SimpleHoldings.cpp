/*
 * Shows and changes the count of a holding kept as totals. A new count is wrapped in a closure and
 * handed to the edit gate, which decides when it runs; the closure then writes through the item's
 * share store and reports the outcome to the callback.
 */
#include "Tallyfern/investments/logic/SimpleHoldings.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/ShareStore.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

namespace tallyfern {

Decimal SimpleHoldings::currentCount(const Item& item) {
    return item.summary ? item.summary->count : Decimal();
}

std::optional<std::string> SimpleHoldings::marketValueText(const Item& item,
                                                           const std::optional<MarketPrice>& quote,
                                                           const CurrencyFormatter& formatter) {
    // No quote gives no text at all, while a quote on an empty holding still gives a formatted
    // zero.
    if (!quote) {
        return std::nullopt;
    }
    return formatter.format(quote->currency, quote->price * currentCount(item), true);
}

GateDecision SimpleHoldings::commitCount(ScenarioStore& store, ItemEditGate& gate, const Item& item,
                                         const Clock& clock, const Decimal& newCount,
                                         std::function<void(std::optional<std::string>)> done) {
    // A held write runs later from the PIN prompt, so it reports a refusal instead of throwing.
    auto write = [&store, &clock, item, newCount, done = std::move(done)] {
        // The closure owns copies of the item and the count but holds the store and the clock by
        // reference, so both must outlive a held write.
        std::optional<std::string> failure;
        try {
            writeCount(store, item, Day::today(clock), newCount);
        } catch (const ShareStoreError& error) {
            failure = error.localizedDescription();
        }
        if (done) {
            done(failure);
        }
    };
    // The gate receives the old count as well as the new one; the old one comes from the caller's
    // item, not from a fresh read.
    return gate.guardedWrite(item, currentCount(item), newCount, std::move(write));
}

void SimpleHoldings::writeCount(ScenarioStore& store, const Item& item, const Day& today,
                                const Decimal& count) {
    // Looked up when the write runs, since the item captured with a held write may have changed by
    // then.
    const Item current = store.item(item.itemId).value_or(item);
    (void)store.shareStore(current).updateSimpleAmount(today, count);
}

} // namespace tallyfern
