// Queries of the scenario store, and the two edits of the scenario header.

#include "Model/Pipelines/TextOrder.h"
#include "Model/Pipelines/TwelveMonthTotals.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ScenarioStoreInternal.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <map>

namespace tallyfern {

namespace {

template <class V>
V valueOr(const std::unordered_map<std::string, V>& map, std::string_view key, V fallback) {
    // A miss returns the fallback and adds nothing to the map, which operator[] would do.
    const auto found = map.find(std::string(key));
    return found == map.end() ? fallback : found->second;
}

// The reference points at a function-local static, so it stays valid after the call. A subtype
// that links to nothing gets the empty list, and linkCandidates then finds no item for it.
const std::vector<ItemSubtype>& linkTargets(ItemSubtype subtype) {
    static const std::vector<ItemSubtype> kTransfers = {ItemSubtype::checking, ItemSubtype::savings,
                                                        ItemSubtype::brokerageCash};
    static const std::vector<ItemSubtype> kSavingsPlan = {
        ItemSubtype::checking, ItemSubtype::savings, ItemSubtype::brokerageCash,
        ItemSubtype::allocated};
    static const std::vector<ItemSubtype> kNone;
    switch (subtype) {
    case ItemSubtype::contribution:
    case ItemSubtype::withdrawal:
        return kTransfers;
    case ItemSubtype::savingsPlan:
        return kSavingsPlan;
    default:
        return kNone;
    }
}

// Case-folded UTF-16 text, for comparisons that ignore letter case but nothing else.
icu::UnicodeString folded(std::string_view text) {
    // Folding can change the length of a text, so words and queries are compared in folded form: a
    // name with "Straße" folds to "strasse" and is found by "STRASS".
    icu::UnicodeString result = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    result.foldCase();
    return result;
}

// Expects a query that the caller has folded already; just the word is folded here. An empty query
// is a prefix of any word, so searchItems then returns the items that have at least one word.
bool beginsWith(std::string_view word, const icu::UnicodeString& foldedQuery) {
    return folded(word).startsWith(foldedQuery);
}

// The item's name split at spaces (empty pieces dropped), then its symbol.
std::vector<std::string_view> searchWords(const Item& item) {
    // The pieces are views into the item's own name and symbol, so they must not outlive the item
    // or a change of it.
    std::vector<std::string_view> words;
    std::string_view rest = item.name;
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        // With no space left, find gives npos and substr takes the whole rest, so the last word
        // needs no case of its own.
        const std::string_view word = rest.substr(0, space);
        if (!word.empty()) {
            words.push_back(word);
        }
        if (space == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(space + 1);
    }
    if (item.symbol && !item.symbol->empty()) {
        words.push_back(*item.symbol);
    }
    return words;
}

} // namespace

// ---- Through the indexes ----

std::optional<Item> ScenarioStore::item(std::string_view itemId) const {
    assertOwnerThread();
    // The map holds places, not items, and a place counts in the list behind indexedItems(), which
    // can differ from m_items.
    if (const auto found = m_itemById.find(std::string(itemId)); found != m_itemById.end()) {
        return indexedItems()[found->second];
    }
    return std::nullopt;
}

std::optional<Folder> ScenarioStore::folder(std::string_view folderId) const {
    assertOwnerThread();
    if (const auto found = m_folderById.find(std::string(folderId)); found != m_folderById.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::vector<Item> ScenarioStore::itemsIn(std::string_view folderId) const {
    assertOwnerThread();
    std::vector<Item> items;
    if (const auto found = m_itemsByFolderId.find(std::string(folderId));
        found != m_itemsByFolderId.end()) {
        const std::vector<Item>& indexed = indexedItems();
        items.reserve(found->second.size());
        for (const std::size_t place : found->second) {
            items.push_back(indexed[place]);
        }
    }
    return items;
}

// Gives pointers into the list instead of copies. The result carries the list along with them, so
// the pointers must not be used once that list is let go.
ScenarioStore::SharedItems ScenarioStore::sharedItemsIn(std::string_view folderId) const {
    assertOwnerThread();
    SharedItems shared;
    // The places in the index belong to the earlier list while there is one, so it is taken before
    // m_items. Places from one list used on the other could point at wrong items or past the end.
    shared.list = m_indexedItemsBefore ? m_indexedItemsBefore : m_items;
    if (const auto found = m_itemsByFolderId.find(std::string(folderId));
        found != m_itemsByFolderId.end()) {
        shared.items.reserve(found->second.size());
        for (const std::size_t place : found->second) {
            shared.items.push_back(&(*shared.list)[place]);
        }
    }
    return shared;
}

std::size_t ScenarioStore::itemCountIn(std::string_view folderId) const {
    assertOwnerThread();
    const auto found = m_itemsByFolderId.find(std::string(folderId));
    return found == m_itemsByFolderId.end() ? 0 : found->second.size();
}

std::vector<Item> ScenarioStore::allItemsIn(std::string_view folderId) const {
    return itemsIn(folderId);
}

std::vector<Tag> ScenarioStore::tagsFor(std::string_view itemId) const {
    assertOwnerThread();
    const auto found = m_tagsByItemId.find(std::string(itemId));
    return found == m_tagsByItemId.end() ? std::vector<Tag>{} : *found->second;
}

std::vector<NoticeRule> ScenarioStore::noticeRulesFor(std::string_view itemId) const {
    assertOwnerThread();
    return valueOr(m_noticeRulesByItemId, itemId, {});
}

// ---- Scans of the lists ----

std::vector<DashboardWidget> ScenarioStore::widgetsFor(std::string_view dashboardId) const {
    assertOwnerThread();
    for (const Dashboard& dashboard : m_dashboards) {
        if (dashboard.dashboardId == dashboardId) {
            return dashboard.widgets;
        }
    }
    return {};
}

// Dashboards without a folder are passed over here; nonFolderDashboards returns exactly those. If
// two dashboards name the folder, the earlier one in m_dashboards wins.
std::optional<Dashboard> ScenarioStore::dashboardFor(std::string_view folderId) const {
    assertOwnerThread();
    for (const Dashboard& dashboard : m_dashboards) {
        if (dashboard.folderId && *dashboard.folderId == folderId) {
            return dashboard;
        }
    }
    return std::nullopt;
}

std::vector<Dashboard> ScenarioStore::nonFolderDashboards() const {
    assertOwnerThread();
    std::vector<Dashboard> result;
    std::copy_if(m_dashboards.begin(), m_dashboards.end(), std::back_inserter(result),
                 [](const Dashboard& dashboard) { return !dashboard.folderId; });
    return result;
}

std::set<Currency> ScenarioStore::activeCurrencies() const {
    assertOwnerThread();
    // Starting from the scenario's own currency keeps the result from being empty when there are
    // no items.
    std::set<Currency> result{m_scenario.currency};
    for (const Item& item : *m_items) {
        result.insert(item.currency);
    }
    return result;
}

std::vector<Item> ScenarioStore::itemsLinkedTo(std::string_view itemId) const {
    assertOwnerThread();
    std::vector<Item> result;
    std::copy_if(
        m_items->begin(), m_items->end(), std::back_inserter(result),
        [&](const Item& item) { return item.linkedItemId && *item.linkedItemId == itemId; });
    return result;
}

std::vector<Item> ScenarioStore::itemsOfSubtypes(const std::set<ItemSubtype>& subtypes) const {
    assertOwnerThread();
    std::vector<Item> result;
    std::copy_if(m_items->begin(), m_items->end(), std::back_inserter(result),
                 [&](const Item& item) { return subtypes.contains(item.subtype); });
    return result;
}

// An item qualifies when its subtype is a target for the given one and its currency is the same. A
// withdrawal in euros is offered checking, savings and brokerage cash items in euros, while a
// checking subtype is offered nothing, as its target list is empty.
std::vector<Item> ScenarioStore::linkCandidates(ItemSubtype subtype, Currency currency) const {
    assertOwnerThread();
    const auto& targets = linkTargets(subtype);
    std::vector<Item> result;
    std::copy_if(m_items->begin(), m_items->end(), std::back_inserter(result),
                 [&](const Item& item) {
                     return item.currency == currency && std::find(targets.begin(), targets.end(),
                                                                   item.subtype) != targets.end();
                 });
    return result;
}

// ---- Edit rules and the PIN ----

bool ScenarioStore::pinHashMatches(std::string_view digest) const {
    assertOwnerThread();
    // With no PIN hash stored nothing matches, not even an empty digest.
    if (!m_scenario.pinHash) {
        return false;
    }
    const std::string& stored = *m_scenario.pinHash;
    // Every byte of the stored hash is looked at whatever the digest holds, so the time taken
    // tells nothing about how much of a guess was right.
    unsigned difference = stored.size() == digest.size() ? 0U : 1U;
    // Differences are gathered with OR, so a bit once set stays set. For a stored "ab" and a
    // digest "a", the value starts at 1 for the unequal lengths, the missing byte counts as 0, and
    // 'b' adds 0x62, which leaves 0x63 and no match.
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const unsigned char guess = i < digest.size() ? static_cast<unsigned char>(digest[i]) : 0U;
        difference |= static_cast<unsigned char>(stored[i]) ^ guess;
    }
    return difference == 0;
}

std::optional<EditRule> ScenarioStore::effectiveEditRule(const Item& item) const {
    assertOwnerThread();
    return item.editRule ? item.editRule : m_scenario.defaultEditRule;
}

std::vector<Share> ScenarioStore::shares(std::string_view itemId) const {
    assertOwnerThread();
    const auto package = m_documentPackage.lock();
    if (!package) {
        return {};
    }
    try {
        return package->shares(itemId);
    } catch (const std::exception&) {
        return {}; // an unreadable share file shows as no entries; the file stays as it is
    }
}

// ---- Derived values ----

MonthQuarterYear ScenarioStore::mqy(const Item& item) const {
    assertOwnerThread();
    // Reads the cached amounts and works nothing out. An item missing from the cache gets zero in
    // its own currency.
    if (const auto found = m_mqyCache.find(item.itemId); found != m_mqyCache.end()) {
        return found->second;
    }
    return MonthQuarterYear::zero(item.currency);
}

// Gives the yield as a fraction, not a percentage: yearly payments of 120, 40 shares and a price
// of 60 make 120 / 40 / 60 = 0.05. No value comes back when payments, a usable price or a positive
// yearly amount is missing.
std::optional<Decimal> ScenarioStore::dividendYield(const Item& item,
                                                    const std::optional<MarketPrice>& price) const {
    assertOwnerThread();
    if (item.payments.empty()) {
        return std::nullopt;
    }
    Decimal pricePerShare;
    if (price) {
        // A price in another currency is not converted, and the item's summary is not tried in its
        // place.
        if (price->currency != item.currency) {
            return std::nullopt;
        }
        pricePerShare = price->price;
    } else if (item.summary) {
        pricePerShare = item.summary->price();
    } else {
        return std::nullopt;
    }
    if (!(pricePerShare > Decimal())) {
        return std::nullopt;
    }
    const Decimal shareCount = item.summary ? item.summary->count : Decimal();
    if (shareCount > Decimal()) {
        // This comes from the cache through mqy, so an item whose amounts are not cached has no
        // yield.
        const Decimal yearly = mqy(item).yearly();
        if (!(yearly > Decimal())) {
            return std::nullopt;
        }
        return yearly / shareCount / pricePerShare;
    }
    // Without a positive share count the payments are worked out for a count of 1, and the result
    // needs dividing by the price alone: 3 a year at a price of 60 gives 0.05.
    const Decimal perShare =
        paymentAmounts(item.payments, Decimal(1), item.currency, today(), nullptr).yearly();
    if (!(perShare > Decimal())) {
        return std::nullopt;
    }
    return perShare / pricePerShare;
}

std::optional<PaymentCategory>
ScenarioStore::defaultPaymentCategory(ItemSubtype subtype, std::string_view folderId) const {
    assertOwnerThread();
    // The qualified name is needed: inside the class the member of the same name hides the free
    // function.
    const auto fallback = tallyfern::defaultPaymentCategory(subtype);
    if (supportedPaymentCategories(subtype).size() < 2) {
        return fallback;
    }
    // Counted by category in declaration order, so that a tie goes to the earlier category.
    std::map<PaymentCategory, std::int64_t> counts;
    for (const Item& item : *m_items) {
        if (item.subtype == subtype && item.folderId == folderId && item.paymentCategory) {
            ++counts[*item.paymentCategory];
        }
    }
    if (counts.empty()) {
        return fallback;
    }
    // max_element returns the first of equal maxima, which together with the map's order settles
    // ties. Comparing with <= instead would break that.
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return most->first;
}

std::unordered_map<std::string, std::int64_t> ScenarioStore::itemCountsPerTag() const {
    assertOwnerThread();
    std::unordered_map<std::string, std::int64_t> counts;
    for (const Item& item : *m_items) {
        for (const std::string& tagId : item.tagIds) {
            ++counts[tagId];
        }
    }
    return counts;
}

std::unordered_map<std::string, std::set<std::string>>
ScenarioStore::tagAssociations(const std::set<std::string>& itemIds) const {
    assertOwnerThread();
    std::unordered_map<std::string, std::set<std::string>> result;
    for (const Item& item : *m_items) {
        if (!itemIds.contains(item.itemId)) {
            continue;
        }
        for (const std::string& tagId : item.tagIds) {
            result[tagId].insert(item.itemId);
        }
    }
    return result;
}

std::vector<ItemSearchResult> ScenarioStore::searchItems(std::string_view query) const {
    assertOwnerThread();
    const icu::UnicodeString foldedQuery = folded(query);
    std::vector<ItemSearchResult> results;
    for (const Item& item : *m_items) {
        const auto words = searchWords(item);
        const bool matches = std::any_of(words.begin(), words.end(), [&](std::string_view word) {
            return beginsWith(word, foldedQuery);
        });
        if (!matches) {
            continue;
        }
        // An item whose folder is not in the index still shows up, with an empty folder name.
        const auto folder = m_folderById.find(item.folderId);
        results.push_back(
            {item, folder == m_folderById.end() ? std::string() : folder->second.name});
    }
    // Stable, so items whose names textLess ranks alike stay in list order.
    std::stable_sort(results.begin(), results.end(),
                     [](const ItemSearchResult& a, const ItemSearchResult& b) {
                         return textLess(a.item.name, b.item.name);
                     });
    return results;
}

// ---- Header edits ----

void ScenarioStore::updateScenario(const ScenarioInfo& info) {
    ChangeScope scope(*this);
    if (!(m_scenario == info)) {
        m_scenario = info;
    }
    // Set after the copy, so the time in the given info does not survive.
    m_scenario.modified = now();
    announce(StoreField::scenario);
    plainStep();
}

// Takes away the hash, the default rule and the items' own rules in one step; effectiveEditRule
// then returns no rule for the stored items.
void ScenarioStore::removePin() {
    ChangeScope scope(*this);
    m_scenario.pinHash.reset();
    m_scenario.defaultEditRule.reset();
    m_scenario.modified = now();
    announce(StoreField::scenario);
    const Instant at = now();
    for (std::size_t place = 0; place < m_items->size(); ++place) {
        if ((*m_items)[place].editRule) {
            // Called inside the check, so the list is left alone when no item has a rule. The item
            // is fetched for writing after this call, so that the reference comes from the list as
            // it then stands.
            itemsWillChange();
            Item& item = (*m_items)[place];
            item.editRule.reset();
            item.modified = at;
            announce(StoreField::items);
        }
    }
    plainStep();
}

} // namespace tallyfern
