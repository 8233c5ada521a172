/*
 * Sorts a mixed selection of ids into items, merchants and aliases, and derives from that which
 * actions apply and how they run. The sorting happens once in the constructor and is not
 * refreshed, while some methods still read the model through the stored pointer. The model must
 * therefore outlive the object, and after an action has changed it a new selection should be
 * built. The actions return the ids of what they produced or filled, or an empty set when there
 * was nothing to act on.
 */
#include "Tallyfern/review/logic/CandidateRowSelection.h"

#include "Tallyfern/review/logic/StatementReviewModel.h"

namespace tallyfern {

namespace {

// The result points into the merchant's own detail list, so it must not be kept beyond a change to
// that merchant.
const AliasDetail* findAlias(const CandidateMerchant& merchant, const Uuid& id) {
    if (!merchant.aliasDetails) {
        return nullptr;
    }
    for (const AliasDetail& detail : *merchant.aliasDetails) {
        if (detail.id == id) {
            return &detail;
        }
    }
    return nullptr;
}

// Uncategorized merchants first, then the merchants of each item, as the model looks them up.
const AliasDetail* findAlias(const StatementReviewModel& model, const Uuid& id) {
    for (const auto& merchant : model.unassignedMerchants()) {
        if (const auto* detail = findAlias(merchant, id)) {
            return detail;
        }
    }
    for (const auto& item : model.items()) {
        for (const auto& merchant : item.merchants) {
            if (const auto* detail = findAlias(merchant, id)) {
                return detail;
            }
        }
    }
    return nullptr;
}

bool isUnassigned(const StatementReviewModel& model, const Uuid& id) {
    for (const auto& merchant : model.unassignedMerchants()) {
        if (merchant.id == id) {
            return true;
        }
    }
    return false;
}

} // namespace

CandidateRowSelection::CandidateRowSelection(const ReviewIdSet& selection,
                                             const StatementReviewModel& model)
    : m_model(&model) {
    // The first lookup that succeeds decides the kind, and an id the model no longer knows is
    // dropped.
    for (const Uuid& id : selection) {
        if (model.item(id)) {
            m_items.insert(id);
        } else if (model.merchant(id)) {
            m_merchants.insert(id);
            // Unassigned merchants are a subset of the merchants, recorded separately because
            // assign uses a different model call for them.
            if (isUnassigned(model, id)) {
                m_unassigned.insert(id);
            }
        } else if (findAlias(model, id)) {
            m_aliases.insert(id);
        }
    }
}

// The target must be unambiguous, so anything but exactly one selected item gives an empty set.
// Merchants already inside that item are left out, as moving them would change nothing.
ReviewIdSet CandidateRowSelection::merchantsToAssign() const {
    ReviewIdSet result;
    if (m_items.size() != 1) {
        return result;
    }
    const ReviewIdSet inside = m_model->merchantIds(*m_items.begin());
    for (const Uuid& id : m_merchants) {
        if (!inside.contains(id)) {
            result.insert(id);
        }
    }
    return result;
}

// One item allows assign at most, and two or more items allow nothing. An item selected with a
// merchant it already holds, and no alias, therefore gives an empty list. Without items the
// actions can add up: two merchants, one of them unassigned, plus an alias give merge,
// addToExpense and promote, in that order.
std::vector<CandidateRowAction> CandidateRowSelection::actions() const {
    std::vector<CandidateRowAction> result;
    if (m_items.size() == 1) {
        if (!merchantsToAssign().empty() || !m_aliases.empty()) {
            result.push_back(CandidateRowAction::assign);
        }
        return result;
    }
    if (!m_items.empty()) {
        return result;
    }
    if (m_merchants.size() >= 2) {
        result.push_back(CandidateRowAction::merge);
    }
    if (!m_unassigned.empty()) {
        result.push_back(CandidateRowAction::addToExpense);
    }
    if (!m_aliases.empty()) {
        result.push_back(CandidateRowAction::promote);
    }
    return result;
}

std::string CandidateRowSelection::title(CandidateRowAction action) const {
    switch (action) {
    case CandidateRowAction::assign: {
        // An item that has since left the model gives the title without a name instead of failing.
        const auto item = m_items.empty() ? std::nullopt : m_model->item(*m_items.begin());
        return "Assign to " + (item ? item->name : std::string());
    }
    case CandidateRowAction::merge: return "Merge Merchants";
    case CandidateRowAction::addToExpense: return "Add to Expense";
    case CandidateRowAction::promote: return "Promote to Merchant";
    }
    return {};
}

bool CandidateRowSelection::showsMoreHint() const {
    return m_merchants.size() == 1 && m_items.empty();
}

ReviewIdSet CandidateRowSelection::assign(StatementReviewModel& model) const {
    if (m_items.size() != 1) {
        return {};
    }
    const Uuid target = *m_items.begin();
    // Worked out before the promotions below, because it reads the model and those calls change
    // it.
    const ReviewIdSet toAssign = merchantsToAssign();
    std::vector<Uuid> promoted;
    for (const Uuid& alias : m_aliases) {
        if (const auto id = model.promoteAlias(alias)) {
            promoted.push_back(*id);
        }
    }
    // Merchants that were unassigned at construction are assigned; the others sit in another item
    // and are moved out of it. Merchants made from aliases follow in a separate loop, since their
    // ids did not exist when the selection was sorted.
    for (const Uuid& merchant : toAssign) {
        if (m_unassigned.contains(merchant)) {
            model.assignMerchant(merchant, target);
        } else {
            model.moveMerchant(merchant, target);
        }
    }
    for (const Uuid& merchant : promoted) {
        model.assignMerchant(merchant, target);
    }
    return {target};
}

ReviewIdSet CandidateRowSelection::merge(StatementReviewModel& model) const {
    // The model may decline the merge, for which the result is an empty set.
    const auto survivor = model.mergeMerchants(m_merchants);
    return survivor ? ReviewIdSet{*survivor} : ReviewIdSet{};
}

ReviewIdSet CandidateRowSelection::promote(StatementReviewModel& model) const {
    ReviewIdSet result;
    for (const Uuid& alias : m_aliases) {
        // An alias that yields no merchant is skipped, so the result can be smaller than the
        // selection.
        if (const auto id = model.promoteAlias(alias)) {
            result.insert(*id);
        }
    }
    return result;
}

// Looks ids up in the same order as the constructor above, but keeps unknown ones as a "?" chip,
// so there is one chip for each selected id.
std::vector<CandidateRowChip> selectionChips(const ReviewIdSet& selection,
                                             const StatementReviewModel& model) {
    std::vector<CandidateRowChip> chips;
    for (const Uuid& id : selection) {
        if (const auto item = model.item(id)) {
            chips.push_back({id, "Expense", item->name});
        } else if (const auto merchant = model.merchant(id)) {
            chips.push_back({id, "Merchant", merchant->name});
        } else if (const auto* alias = findAlias(model, id)) {
            chips.push_back({id, "Alias", alias->name});
        } else {
            chips.push_back({id, "", "?"});
        }
    }
    return chips;
}

} // namespace tallyfern
