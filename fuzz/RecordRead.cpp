// Reads arbitrary bytes as a binary property list and then as each kind of stored record.
// Whatever reads must write stably (after the first rewrite, which may drop empty lists and
// legacy keys) and must survive the derived texts: tag letters from hostile names and currency
// formatting of any price that reads.

#include "Model/Records/GroupBySelection.h"
#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/Dashboard.h"
#include "Model/Records/Folder.h"
#include "Model/Records/GainLoss.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Records/Merchant.h"
#include "Model/Records/ShareSummary.h"
#include "Model/Records/Tag.h"
#include "Model/Records/Tombstone.h"
#include "Platform/Coding/PropertyList.h"

#include <cstdlib>

using namespace tallyfern;

namespace {

template <class T> std::optional<T> tryDecode(const Value& tree) {
    try {
        return decodeFromValue<T>(tree);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// Bytes, not trees, are compared: a NaN read into a double field is unequal to itself.
template <class T> void checkStableRewrite(const T& record) {
    const std::string first = plist::encode(record);
    const T again = plist::decode<T>(first);
    if (plist::encode(again) != first) {
        std::abort();
    }
}

template <class T> std::optional<T> readAndCheck(const Value& tree) {
    auto record = tryDecode<T>(tree);
    if (record) {
        checkStableRewrite(*record);
    }
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Value tree;
    try {
        tree = plist::read(bytes, plist::ReadLimits{.maxDepth = 64, .maxObjects = 100'000});
    } catch (const DecodingError&) {
        return 0;
    }

    if (auto tag = readAndCheck<Tag>(tree)) {
        (void)tag->iconEffective();
        (void)TagIcon::defaultLetter(tag->name);
        (void)TagIcon::letterClamped(tag->name);
        (void)TagIcon::smartLetters({tag->name, tag->tagId, tag->name});
    }
    (void)readAndCheck<Folder>(tree);
    (void)readAndCheck<Dashboard>(tree);
    if (auto widget = readAndCheck<DashboardWidget>(tree)) {
        (void)widget->configurationFilter();
    }
    (void)readAndCheck<Merchant>(tree);
    (void)readAndCheck<Tombstone>(tree);
    (void)readAndCheck<Share>(tree);
    if (auto summary = readAndCheck<ShareSummary>(tree)) {
        (void)summary->price();
    }
    (void)readAndCheck<GroupBySelection>(tree);
    (void)readAndCheck<TagKind>(tree);
    const CurrencyFormatter& formatter = CurrencyFormatter::shared("en_US");
    if (auto price = readAndCheck<MarketPrice>(tree)) {
        (void)formatter.format(price->currency, price->price, true);
        (void)formatter.formatWithMaxFractionDigits(price->currency, price->price, 6);
    }
    if (auto gain = readAndCheck<GainLoss>(tree)) {
        (void)gain->percent();
        (void)formatter.formatCompact(gain->currency, gain->amount);
    }
    return 0;
}
