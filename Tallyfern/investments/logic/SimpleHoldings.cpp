#include "Tallyfern/investments/logic/SimpleHoldings.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/ShareStore.h"
#include "Model/Store/ScenarioStore.h"

namespace tallyfern {

Decimal SimpleHoldings::currentCount(const Item& item) {
    return item.summary ? item.summary->count : Decimal();
}

bool SimpleHoldings::isCountEditable(const std::optional<EditRule>& effectiveRule,
                                     bool editorUnlocked) {
    return !effectiveRule || *effectiveRule == EditRule::increaseOnly || editorUnlocked;
}

CountCommit SimpleHoldings::decide(const std::optional<EditRule>& effectiveRule,
                                   const Decimal& oldCount, const Decimal& newCount,
                                   bool editorUnlocked) {
    if (!effectiveRule || (*effectiveRule == EditRule::increaseOnly && oldCount < newCount) ||
        editorUnlocked) {
        return CountCommit::writeNow;
    }
    return CountCommit::askForPin;
}

std::optional<std::string> SimpleHoldings::marketValueText(const Item& item,
                                                           const std::optional<MarketPrice>& quote,
                                                           const CurrencyFormatter& formatter) {
    if (!quote) {
        return std::nullopt;
    }
    return formatter.format(quote->currency, quote->price * currentCount(item), true);
}

void SimpleHoldings::writeCount(ScenarioStore& store, const Item& item, const Day& today,
                                const Decimal& count) {
    const Item current = store.item(item.itemId).value_or(item);
    (void)store.shareStore(current).updateSimpleAmount(today, count);
}

} // namespace tallyfern
