/*
 * Turns the share section's user actions into writes on one item's share store. A TradeEntry
 * becomes ShareData, then a Share, which is inserted or updated inside a named batch of the
 * scenario store. Each function looks the item up again by id before it opens the share store, so
 * the Item passed in serves mainly as a key. Incomplete entries and refused splits are turned away
 * before a batch opens.
 */
#include "Tallyfern/investments/logic/ShareEdits.h"

#include "Model/Store/ShareStore.h"
#include "Model/Store/ScenarioStore.h"

namespace tallyfern {

namespace {

// The store's current copy: the section's copy may be older than the last share write.
Item currentItem(const ScenarioStore& store, const Item& item) {
    // An id the store no longer knows falls back to the caller's copy, so the share store can
    // still be opened.
    return store.item(item.itemId).value_or(item);
}

} // namespace

std::vector<Share> loadShares(ScenarioStore& store, const Item& item) {
    return store.shareStore(currentItem(store, item)).read();
}

bool recordTrade(ScenarioStore& store, const Item& item, const TradeEntry& entry, bool isSell) {
    const auto data = entry.shareData(isSell);
    // Empty only when the count or the price is missing. Whether both are above zero is
    // TradeEntry::isValid's test and is not repeated here.
    if (!data) {
        return false;
    }
    store.performBatchUpdates(isSell ? "Sell Shares" : "Buy Shares", [&] {
        store.shareStore(currentItem(store, item)).insertShare(Share::from(*data));
    });
    return true;
}

bool saveEditedShare(ScenarioStore& store, const Item& item, const Share& share,
                     const TradeEntry& entry) {
    // The edit sheet holds only a magnitude, so the sign comes from the share being edited: a
    // stored -5 edited to 7 is saved as -7.
    const auto data = entry.shareData(share.count().isNegative());
    if (!data) {
        return false;
    }
    Share changed = share;
    changed.update(*data);
    changed.setYearOnly(data->yearOnly());
    store.performBatchUpdates(
        "Edit Trade", [&] { store.shareStore(currentItem(store, item)).updateShare(changed); });
    return true;
}

void removeShare(ScenarioStore& store, const Item& item, const Share& share) {
    store.performBatchUpdates(
        "Delete Trade", [&] { store.shareStore(currentItem(store, item)).deleteShare(share); });
}

std::string trimmedNotes(const std::string& text) {
    static constexpr const char* kBlank = " \t\r\n";
    const auto first = text.find_first_not_of(kBlank);
    // Blank text has to leave here, because npos would make the length below meaningless.
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlank);
    // For "  a b " first is 2 and last is 4, so three characters remain and the inner space is
    // kept.
    return text.substr(first, last - first + 1);
}

void saveShareNotes(ScenarioStore& store, const Item& item, const Share& share,
                    const std::string& notes) {
    Share changed = share;
    const std::string trimmed = trimmedNotes(notes);
    // Blank notes are stored as no value rather than as an empty string.
    changed.setNotes(trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed));
    store.performBatchUpdates(
        "Edit Notes", [&] { store.shareStore(currentItem(store, item)).updateShare(changed); });
}

void applySplit(ScenarioStore& store, const Item& item, const Decimal& ratio) {
    // Refused before the batch opens, so that a split that is not made marks nothing edited.
    if (auto refusal = store.shareStore(currentItem(store, item)).splitRefusal(ratio)) {
        throw ShareStoreError(std::move(*refusal));
    }
    store.performBatchUpdates(
        "Split Shares", [&] { store.shareStore(currentItem(store, item)).applyStockSplit(ratio); });
}

std::optional<StockSplitRefusal> splitRefusal(ScenarioStore& store, const Item& item,
                                              const Decimal& ratio) {
    // Unlike applySplit, this check swallows the store's error, so it can be asked while the user
    // is still choosing a ratio.
    try {
        return store.shareStore(currentItem(store, item)).splitRefusal(ratio);
    } catch (const ShareStoreError&) {
        return std::nullopt;
    }
}

void convertToTotalsOnly(ScenarioStore& store, const Item& item) {
    store.performBatchUpdates("Keep Totals Only", [&] {
        (void)store.shareStore(currentItem(store, item)).convertToDiscrete();
    });
}

} // namespace tallyfern
