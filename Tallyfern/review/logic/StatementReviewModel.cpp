#include "Tallyfern/review/logic/StatementReviewModel.h"

#include "Tallyfern/review/logic/ReviewFigures.h"

#include <algorithm>

namespace tallyfern {

StatementReviewModel::StatementReviewModel(ReviewStore& store, StatementAnalyzer& analyzer)
    : m_store(store), m_analyzer(analyzer) {}

StatementReviewModel::~StatementReviewModel() = default;

bool StatementReviewModel::hasChanges() const {
    return !m_dirtyItemIds.empty() || !m_dirtyMerchantIds.empty();
}

namespace {

std::vector<CandidateItem> itemsWithStatus(const std::vector<CandidateItem>& items,
                                           CandidateStatus status) {
    std::vector<CandidateItem> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.totalSpend() > b.totalSpend(); });
    std::erase_if(sorted, [status](const auto& item) { return item.status != status; });
    return sorted;
}

} // namespace

std::vector<CandidateItem> StatementReviewModel::existingItems() const {
    return itemsWithStatus(m_items, CandidateStatus::recognized);
}

std::vector<CandidateItem> StatementReviewModel::newItems() const {
    return itemsWithStatus(m_items, CandidateStatus::newProposal);
}

Decimal StatementReviewModel::monthlyTotal() const {
    Decimal itemsTotal;
    for (const auto& item : m_items) {
        itemsTotal += monthlyFigure(item.totalSpend(), m_monthCount);
    }
    Decimal unassignedTotal;
    for (const auto& merchant : m_unassigned) {
        unassignedTotal += monthlyFigure(merchant.totalSpend, m_monthCount);
    }
    return itemsTotal + unassignedTotal;
}

// ---- Lookups ----

namespace {

// The first item with the id; const or not as the list is.
template <class Items> auto itemIn(Items& items, const Uuid& itemId) -> decltype(&items.front()) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const auto& item) { return item.id == itemId; });
    return found == items.end() ? nullptr : &*found;
}

// Uncategorized merchants first, then those of each item in order.
template <class Merchants, class Items>
auto merchantIn(Merchants& unassigned, Items& items, const Uuid& merchantId)
    -> decltype(&unassigned.front()) {
    for (auto& merchant : unassigned) {
        if (merchant.id == merchantId) {
            return &merchant;
        }
    }
    for (auto& item : items) {
        for (auto& merchant : item.merchants) {
            if (merchant.id == merchantId) {
                return &merchant;
            }
        }
    }
    return nullptr;
}

template <class Items>
auto itemHoldingIn(Items& items, const Uuid& merchantId) -> decltype(&items.front()) {
    for (auto& item : items) {
        for (const auto& merchant : item.merchants) {
            if (merchant.id == merchantId) {
                return &item;
            }
        }
    }
    return nullptr;
}

} // namespace

CandidateItem* StatementReviewModel::findItem(const Uuid& itemId) {
    return itemIn(m_items, itemId);
}

CandidateMerchant* StatementReviewModel::findMerchant(const Uuid& merchantId) {
    return merchantIn(m_unassigned, m_items, merchantId);
}

CandidateItem* StatementReviewModel::itemHolding(const Uuid& merchantId) {
    return itemHoldingIn(m_items, merchantId);
}

ReviewIdSet StatementReviewModel::merchantIds(const Uuid& itemId) const {
    ReviewIdSet ids;
    if (const auto found = item(itemId)) {
        for (const auto& merchant : found->merchants) {
            ids.insert(merchant.id);
        }
    }
    return ids;
}

std::optional<CandidateItem> StatementReviewModel::item(const Uuid& itemId) const {
    if (const auto* found = itemIn(m_items, itemId)) {
        return *found;
    }
    return std::nullopt;
}

std::optional<CandidateMerchant> StatementReviewModel::merchant(const Uuid& merchantId) const {
    if (const auto* found = merchantIn(m_unassigned, m_items, merchantId)) {
        return *found;
    }
    return std::nullopt;
}

std::optional<Uuid> StatementReviewModel::itemId(const Uuid& merchantId) const {
    if (const auto* found = itemHoldingIn(m_items, merchantId)) {
        return found->id;
    }
    return std::nullopt;
}

namespace {

bool holdsDetail(const CandidateMerchant& merchant, const Uuid& detailId) {
    return merchant.aliasDetails &&
           std::any_of(merchant.aliasDetails->begin(), merchant.aliasDetails->end(),
                       [&](const auto& detail) { return detail.id == detailId; });
}

} // namespace

std::optional<StatementReviewModel::AliasOwner>
StatementReviewModel::aliasOwner(const Uuid& aliasDetailId) const {
    for (const auto& merchant : m_unassigned) {
        if (holdsDetail(merchant, aliasDetailId)) {
            return AliasOwner{merchant, std::nullopt};
        }
    }
    for (const auto& item : m_items) {
        for (const auto& merchant : item.merchants) {
            if (holdsDetail(merchant, aliasDetailId)) {
                return AliasOwner{merchant, item.id};
            }
        }
    }
    return std::nullopt;
}

// ---- Observation ----

StatementReviewModel::ListenerId StatementReviewModel::addListener(Listener listener) {
    const ListenerId id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void StatementReviewModel::removeListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void StatementReviewModel::changed(ReviewChanges changes) {
    m_pending |= changes;
}

void StatementReviewModel::deliver() {
    if (m_pending.empty()) {
        return;
    }
    const ReviewChanges changes = m_pending;
    m_pending = {};
    ++m_version;
    // A listener may remove itself while being told.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        listener(changes);
    }
}

void StatementReviewModel::markItem(const Uuid& id) {
    if (m_dirtyItemIds.insert(id)) {
        changed(ReviewChange::dirtySets);
    }
}

void StatementReviewModel::markMerchant(const Uuid& id) {
    if (m_dirtyMerchantIds.insert(id)) {
        changed(ReviewChange::dirtySets);
    }
}

void StatementReviewModel::setPhase(Phase phase) {
    m_phase = std::move(phase);
    changed(ReviewChange::phase);
}

} // namespace tallyfern
