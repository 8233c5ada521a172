/*
 * Turns the sheet's state into a stored item. buildNewItem only reads the state and the store and
 * returns a finished Item; createItem inserts that item, then adds its opening balance and notice
 * rule inside one batch, because both refer to the item by its id or its stored record. A refused
 * opening balance is held back until the batch has ended and the callback has run, and only then
 * reaches the caller.
 */
#include "Tallyfern/newitem/logic/NewItemCreation.h"

#include "Model/Records/Currency.h"
#include "Model/Records/IncomeTaxRule.h"
#include "Model/Records/Percent.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/logic/SubtypeDescriptions.h"

namespace tallyfern {

namespace {

// Tries the quote's currency first, then that of the exchange derived from the symbol, then the
// document's. Crypto takes the document currency even when it has a symbol.
Currency newItemCurrency(const NewItemSheetState& state, const std::optional<std::string>& symbol,
                         Currency documentCurrency) {
    if (state.selectedSubtype != ItemSubtype::stock || !symbol) {
        return documentCurrency;
    }
    if (const auto quote = state.quoteInUse(); quote && quote->currencyCode) {
        // A code that currencyFromCode does not know is passed over, so the exchange still gets
        // its turn before the document currency.
        if (const auto currency = currencyFromCode(*quote->currencyCode)) {
            return *currency;
        }
    }
    const auto exchange = StockExchange::fromSymbol(*symbol);
    return currencyFromCode(exchange.currencyCode()).value_or(documentCurrency);
}

// Only a simple history takes a plain amount through updateSimpleAmount, so logs, trades and kinds
// without a history are left out.
bool hasOpeningBalance(const Item& item) {
    return item.shareHistory == ShareHistory::simple && !item.isInvestmentWithSymbol();
}

} // namespace

// Checks only the subtype and the folder. The name, refused amounts and ticker readiness are
// canCreate's concern, so callers ask that first.
std::optional<Item> buildNewItem(const NewItemSheetState& state, const ScenarioStore& store) {
    if (!state.selectedSubtype) {
        return std::nullopt;
    }
    const auto folderId = state.destinationFolderId();
    if (!folderId) {
        return std::nullopt;
    }
    const ItemSubtype subtype = *state.selectedSubtype;
    std::optional<std::string> symbol;
    // Normalised the same way as in existingItemNameForTicker, so " aapl " is stored as "AAPL" and
    // is found by a later duplicate check.
    const std::string ticker = upperCasedAscii(trimmedSpacesAndTabs(state.tickerSymbol));
    if (state.isShareKind() && !ticker.empty()) {
        symbol = ticker;
    }
    Item item = Item::make(*folderId, trimmedSpacesAndTabs(state.name), subtype,
                           state.shareHistory(), symbol);
    item.currency = newItemCurrency(state, symbol, store.currency());
    item.taxStatus = Item::defaultTaxStatus(*folderId, store.items());
    item.setPaymentCategory(store.defaultPaymentCategory(subtype, *folderId));
    if (subtype == ItemSubtype::contribution || subtype == ItemSubtype::savingsPlan ||
        subtype == ItemSubtype::withdrawal) {
        item.linkedItemId = state.linkedItemId;
    }
    if (state.selectedExpenseTagId) {
        item.tagIds = {*state.selectedExpenseTagId};
    }
    // A missing, zero or negative deduction leaves the item's field as Item::make set it.
    if (subtype == ItemSubtype::contribution && state.annualDeduction &&
        *state.annualDeduction > Decimal()) {
        item.annualDeduction = state.annualDeduction;
    }
    // The percentage goes into Percent as a whole number: 25 is passed as 25, unlike the credit
    // line's rate, which firstPayments divides by 100. At 0 no rule is set.
    if (subtype == ItemSubtype::withdrawal && state.taxFreePercent > 0) {
        IncomeTaxRule::Allocation allocation;
        allocation.set(IncomeTaxCategory::returnOfCapital, Percent(Decimal(state.taxFreePercent)));
        item.taxRule = IncomeTaxRule(allocation);
    }
    item.payments = state.firstPayments();
    return item;
}

std::optional<std::string> createItem(const NewItemSheetState& state, ScenarioStore& store,
                                      const Clock& clock,
                                      const std::function<void(const std::string&)>& onCreated) {
    const auto item = buildNewItem(state, store);
    if (!item) {
        return std::nullopt;
    }
    const std::string itemId = item->itemId;
    // Keeps the error past the batch, so that the notice rule is still added and onCreated still
    // runs.
    std::exception_ptr openingBalanceError;
    store.performBatchUpdates([&] {
        store.insertItem(*item);
        if (hasOpeningBalance(*item)) {
            // An empty balance field is recorded as an opening balance of zero instead of being
            // skipped.
            Decimal amount = state.initialBalance.value_or(Decimal());
            // Allocated buckets hold their amount as a negative: 500 typed becomes -500.
            if (item->subtype == ItemSubtype::allocated) {
                amount = amount.negated();
            }
            try {
                // Prefers the store's own record now that the insert is done; the local copy
                // serves only if the lookup finds nothing.
                const Item* stored = store.itemById(itemId);
                (void)store.shareStore(stored ? *stored : *item)
                    .updateSimpleAmount(Day::today(clock), amount);
            } catch (const ShareStoreError&) {
                openingBalanceError = std::current_exception();
            }
        }
        // A subtype without a default notice type is treated as transferDue, the case that adds no
        // rule.
        switch (SubtypeDescriptions::defaultNoticeType(item->subtype)
                    .value_or(NoticeType::transferDue)) {
        case NoticeType::billDue:
            store.ensureBillDueRule(itemId);
            break;
        case NoticeType::dividendChange: {
            // The quote's dividend rate wins over the typed amount, which is used when there is no
            // quote or the quote has no rate.
            const auto quote = state.quoteInUse();
            store.ensureDividendChangeRule(
                itemId, quote && quote->dividendRate ? quote->dividendRate : state.dividendAmount);
            break;
        }
        case NoticeType::balanceUpdate:
            store.ensureBalanceUpdateRule(itemId, std::nullopt);
            break;
        case NoticeType::transferDue:
            break; // no default rule for this kind
        }
    });
    // Runs before the held error is rethrown, so the callback learns the id even when this
    // function ends in an exception and returns none.
    if (onCreated) {
        onCreated(itemId);
    }
    if (openingBalanceError) {
        std::rethrow_exception(openingBalanceError);
    }
    return itemId;
}

std::string addedToastText(const NewItemSheetState& state) {
    return "Added '" + state.name + "'";
}

} // namespace tallyfern
