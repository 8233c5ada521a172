// The edits of a statement review. None of them touches the document; each marks what it changed
// so that applying writes it.

#include "Tallyfern/review/logic/StatementReviewModel.h"

#include "Model/Records/UnicodeText.h"

#include <algorithm>
#include <unordered_set>

namespace tallyfern {

// ---- Rename ----

void StatementReviewModel::beginRename(const Uuid& id) {
    ChangeScope scope(*this);
    std::string name;
    if (const auto* item = findItem(id)) {
        name = item->name;
    } else if (const auto* merchant = findMerchant(id)) {
        name = merchant->name;
    } else {
        return;
    }
    if (m_editingName != name || m_editingId != id) {
        changed(ReviewChange::rename);
    }
    // The name first, so that a field shown for the id already holds it.
    m_editingName = std::move(name);
    m_editingId = id;
}

void StatementReviewModel::setEditingName(std::string text) {
    ChangeScope scope(*this);
    if (m_editingName != text) {
        m_editingName = std::move(text);
        changed(ReviewChange::rename);
    }
}

void StatementReviewModel::cancelRename() {
    ChangeScope scope(*this);
    if (m_editingId || !m_editingName.empty()) {
        changed(ReviewChange::rename);
    }
    m_editingId.reset();
    m_editingName.clear();
}

void StatementReviewModel::commitRename() {
    ChangeScope scope(*this);
    if (!m_editingId) {
        return;
    }
    const Uuid id = *m_editingId;
    m_editingId.reset();
    changed(ReviewChange::rename);
    std::string text = unicode_text::trimmingSpacesAndTabs(m_editingName);
    if (text.empty()) {
        return;
    }
    if (auto* item = findItem(id)) {
        item->name = std::move(text);
        markItem(id);
    } else if (auto* holder = itemHolding(id)) {
        findMerchant(id)->name = std::move(text);
        markMerchant(id);
        markItem(holder->id);
    } else if (auto* merchant = findMerchant(id)) {
        merchant->name = std::move(text);
        markMerchant(id);
    } else {
        return;
    }
    changed(ReviewChange::proposal);
}

// ---- Tag, assign, move ----

void StatementReviewModel::setTag(const Uuid& itemId, std::optional<std::string> tagId) {
    ChangeScope scope(*this);
    if (auto* item = findItem(itemId)) {
        item->tagId = std::move(tagId);
        markItem(itemId);
        changed(ReviewChange::proposal);
    }
}

void StatementReviewModel::assignMerchant(const Uuid& merchantId, const Uuid& itemId) {
    ChangeScope scope(*this);
    const auto found =
        std::find_if(m_unassigned.begin(), m_unassigned.end(),
                     [&](const auto& merchant) { return merchant.id == merchantId; });
    auto* item = findItem(itemId);
    if (found == m_unassigned.end() || item == nullptr) {
        return;
    }
    item->merchants.push_back(std::move(*found));
    m_unassigned.erase(found);
    markItem(itemId);
    markMerchant(merchantId);
    changed(ReviewChange::proposal);
}

CandidateMerchant StatementReviewModel::takeOutOfItem(const Uuid& itemId, const Uuid& merchantId) {
    auto* item = findItem(itemId);
    auto& merchants = item->merchants;
    const auto found = std::find_if(merchants.begin(), merchants.end(), [&](const auto& merchant) {
        return merchant.id == merchantId;
    });
    CandidateMerchant taken = std::move(*found);
    merchants.erase(found);
    if (merchants.empty()) {
        std::erase_if(m_items, [&](const auto& candidate) { return candidate.id == itemId; });
    } else {
        markItem(itemId);
    }
    changed(ReviewChange::proposal);
    return taken;
}

void StatementReviewModel::moveMerchant(const Uuid& merchantId, const Uuid& itemId) {
    ChangeScope scope(*this);
    const auto* source = itemHolding(merchantId);
    if (source == nullptr || source->id == itemId || findItem(itemId) == nullptr) {
        return;
    }
    CandidateMerchant moved = takeOutOfItem(source->id, merchantId);
    // Taking the merchant out may have dropped its item and moved the target in the list.
    findItem(itemId)->merchants.push_back(std::move(moved));
    markItem(itemId);
    markMerchant(merchantId);
}

void StatementReviewModel::moveToUncategorized(const Uuid& merchantId) {
    ChangeScope scope(*this);
    const auto* source = itemHolding(merchantId);
    if (source == nullptr) {
        return;
    }
    CandidateMerchant moved = takeOutOfItem(source->id, merchantId);
    moved.status = CandidateStatus::newProposal;
    m_unassigned.push_back(std::move(moved));
    markMerchant(merchantId);
}

// ---- Merge ----

std::optional<Uuid> StatementReviewModel::mergeMerchants(const ReviewIdSet& merchantIds) {
    ChangeScope scope(*this);
    std::vector<CandidateMerchant> found;
    for (const auto& id : merchantIds) {
        if (const auto merchant = this->merchant(id)) {
            found.push_back(*merchant);
        }
    }
    if (found.size() < 2) {
        return std::nullopt;
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.totalSpend > b.totalSpend; });
    const Uuid survivor = found.front().id;
    for (auto it = found.begin() + 1; it != found.end(); ++it) {
        mergeMerchant(it->id, survivor);
    }
    return survivor;
}

namespace {

// The detail that stands for a merchant's own transactions when it has no breakdown yet.
AliasDetail ownDetail(const CandidateMerchant& merchant, const Decimal& total, int count) {
    std::string rawAlias = merchant.aliases.empty() ? unicode_text::lowercased(merchant.name)
                                                    : merchant.aliases.front();
    return {Uuid::random(), merchant.name, std::move(rawAlias), total, count};
}

std::vector<std::string> aliasUnion(const std::vector<std::string>& first,
                                    const std::vector<std::string>& second) {
    // The target's aliases keep their order and the absorbed ones follow, each text once.
    std::vector<std::string> joined;
    std::unordered_set<std::string> seen;
    for (const auto* list : {&first, &second}) {
        for (const auto& alias : *list) {
            if (seen.insert(alias).second) {
                joined.push_back(alias);
            }
        }
    }
    return joined;
}

} // namespace

void StatementReviewModel::mergeMerchant(const Uuid& absorbedId, const Uuid& targetId) {
    ChangeScope scope(*this);
    if (absorbedId == targetId || findMerchant(absorbedId) == nullptr ||
        findMerchant(targetId) == nullptr) {
        return;
    }
    CandidateMerchant absorbed;
    if (const auto* holder = itemHolding(absorbedId)) {
        absorbed = takeOutOfItem(holder->id, absorbedId);
    } else {
        const auto found =
            std::find_if(m_unassigned.begin(), m_unassigned.end(),
                         [&](const auto& merchant) { return merchant.id == absorbedId; });
        absorbed = std::move(*found);
        m_unassigned.erase(found);
        changed(ReviewChange::proposal);
    }

    auto& target = *findMerchant(targetId);
    const Decimal targetTotal = target.totalSpend;
    const int targetCount = target.transactionCount;
    target.aliases = aliasUnion(target.aliases, absorbed.aliases);
    target.totalSpend = targetTotal + absorbed.totalSpend;
    target.transactionCount = targetCount + absorbed.transactionCount;

    std::vector<AliasDetail> details =
        target.aliasDetails ? *target.aliasDetails
                            : std::vector<AliasDetail>{ownDetail(target, targetTotal, targetCount)};
    if (absorbed.aliasDetails) {
        details.insert(details.end(), absorbed.aliasDetails->begin(), absorbed.aliasDetails->end());
    } else {
        details.push_back(ownDetail(absorbed, absorbed.totalSpend, absorbed.transactionCount));
    }
    std::stable_sort(details.begin(), details.end(),
                     [](const auto& a, const auto& b) { return a.totalSpend > b.totalSpend; });
    target.aliasDetails = std::move(details);

    if (const auto* holder = itemHolding(targetId)) {
        markItem(holder->id);
    }
    markMerchant(targetId);
    if (m_dirtyMerchantIds.erase(absorbedId)) {
        changed(ReviewChange::dirtySets);
    }
    changed(ReviewChange::proposal);
}

// ---- Promote ----

std::optional<Uuid> StatementReviewModel::promoteAlias(const Uuid& aliasDetailId) {
    ChangeScope scope(*this);
    const auto owner = aliasOwner(aliasDetailId);
    if (!owner) {
        return std::nullopt;
    }
    const auto& details = *owner->merchant.aliasDetails;
    const auto position = static_cast<std::size_t>(
        std::find_if(details.begin(), details.end(),
                     [&](const auto& detail) { return detail.id == aliasDetailId; }) -
        details.begin());
    const AliasDetail detail = details[position];
    removeAliasDetail(position, owner->merchant, owner->itemId);

    CandidateMerchant promoted{.id = Uuid::random(),
                               .name = detail.name,
                               .aliases = {detail.rawAlias},
                               .totalSpend = detail.totalSpend,
                               .transactionCount = detail.transactionCount,
                               .categoryHint = ExpenseCategory::uncategorized,
                               .status = CandidateStatus::newProposal};
    const Uuid id = promoted.id;
    m_unassigned.push_back(std::move(promoted));
    markMerchant(id);
    changed(ReviewChange::proposal);
    return id;
}

void StatementReviewModel::removeAliasDetail(std::size_t position, const CandidateMerchant& owner,
                                             const std::optional<Uuid>& itemId) {
    ChangeScope scope(*this);
    if (!owner.aliasDetails || position >= owner.aliasDetails->size()) {
        return;
    }
    // The owner is written back in its place, so it must still be there.
    CandidateMerchant* place = nullptr;
    if (itemId) {
        if (auto* item = findItem(*itemId)) {
            const auto found = std::find_if(item->merchants.begin(), item->merchants.end(),
                                            [&](const auto& m) { return m.id == owner.id; });
            place = found == item->merchants.end() ? nullptr : &*found;
        }
    } else {
        const auto found = std::find_if(m_unassigned.begin(), m_unassigned.end(),
                                        [&](const auto& m) { return m.id == owner.id; });
        place = found == m_unassigned.end() ? nullptr : &*found;
    }
    if (place == nullptr) {
        return;
    }

    CandidateMerchant updated = owner;
    const AliasDetail detail = (*updated.aliasDetails)[position];
    updated.aliasDetails->erase(updated.aliasDetails->begin() +
                                static_cast<std::ptrdiff_t>(position));
    std::erase(updated.aliases, detail.rawAlias);
    updated.totalSpend = updated.totalSpend - detail.totalSpend;
    updated.transactionCount -= detail.transactionCount;
    if (updated.aliasDetails->size() < 2) {
        updated.aliasDetails.reset();
    }
    *place = std::move(updated);
    if (itemId) {
        markItem(*itemId);
    }
    markMerchant(owner.id);
    changed(ReviewChange::proposal);
}

// ---- New and existing expenses ----

std::vector<CandidateMerchant>
StatementReviewModel::takeUnassigned(const ReviewIdSet& merchantIds) {
    std::vector<CandidateMerchant> selected;
    std::erase_if(m_unassigned, [&](CandidateMerchant& merchant) {
        if (!merchantIds.contains(merchant.id)) {
            return false;
        }
        selected.push_back(std::move(merchant));
        return true;
    });
    if (!selected.empty()) {
        changed(ReviewChange::proposal);
    }
    return selected;
}

std::optional<Uuid> StatementReviewModel::createItem(const ReviewIdSet& merchantIds,
                                                     std::string name, const Decimal& amount,
                                                     SimpleFrequency frequency,
                                                     std::optional<std::string> tagId,
                                                     std::optional<std::string> folderId) {
    ChangeScope scope(*this);
    auto selected = takeUnassigned(merchantIds);
    if (selected.empty()) {
        return std::nullopt;
    }
    CandidateItem item{.id = Uuid::random(),
                       .name = std::move(name),
                       .tagId = std::move(tagId),
                       .merchants = std::move(selected),
                       .status = CandidateStatus::newProposal,
                       .folderId = std::move(folderId),
                       .frequency = frequency,
                       .overrideAmount = amount};
    const Uuid id = item.id;
    for (const auto& merchant : item.merchants) {
        markMerchant(merchant.id);
    }
    m_items.push_back(std::move(item));
    markItem(id);
    return id;
}

std::optional<Uuid> StatementReviewModel::addMerchants(const ReviewIdSet& merchantIds,
                                                       const Item& documentItem) {
    ChangeScope scope(*this);
    auto selected = takeUnassigned(merchantIds);
    if (selected.empty()) {
        return std::nullopt;
    }
    for (const auto& merchant : selected) {
        markMerchant(merchant.id);
    }
    const auto proposal = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item.existingItemId == documentItem.itemId;
    });
    if (proposal != m_items.end()) {
        std::move(selected.begin(), selected.end(), std::back_inserter(proposal->merchants));
        markItem(proposal->id);
        return proposal->id;
    }
    CandidateItem item{.id = Uuid::random(),
                       .name = documentItem.name,
                       .existingItemId = documentItem.itemId,
                       .tagId = firstTag(documentItem),
                       .merchants = std::move(selected),
                       .status = CandidateStatus::recognized,
                       .folderId = documentItem.folderId};
    const Uuid id = item.id;
    m_items.push_back(std::move(item));
    markItem(id);
    return id;
}

} // namespace tallyfern
