#pragma once

// The selection of rows in the review outline and what it offers. The selection is a set of
// record ids in the order they were selected; from it come four sets (items, merchants anywhere,
// uncategorized merchants, alias details), each the selected ids that name such a record now. An
// id whose record is gone stays selected but counts for nothing: its chip reads "?".
//
// The action bar offers: with one item selected, "Assign to <item>" when there is a merchant
// outside it or an alias to bring in; with no item selected, "Merge Merchants" for two or more
// merchants, "Add to Expense" for uncategorized merchants, "Promote to Merchant" for aliases.
// The actions run the model's edits and answer the selection that follows.

#include "Tallyfern/review/logic/ReviewIdSet.h"

#include <string>
#include <vector>

namespace tallyfern {

class StatementReviewModel;

enum class CandidateRowAction : std::uint8_t { assign, merge, addToExpense, promote };

struct CandidateRowChip {
    Uuid id;
    std::string kind; // "Expense", "Merchant", "Alias", or empty for a record that is gone
    std::string name; // "?" for a record that is gone
};

class CandidateRowSelection {
public:
    CandidateRowSelection(const ReviewIdSet& selection, const StatementReviewModel& model);

    [[nodiscard]] const ReviewIdSet& itemIds() const { return m_items; }
    [[nodiscard]] const ReviewIdSet& merchantIds() const { return m_merchants; }
    [[nodiscard]] const ReviewIdSet& unassignedIds() const { return m_unassigned; }
    [[nodiscard]] const ReviewIdSet& aliasIds() const { return m_aliases; }

    // The buttons of the action bar, in order.
    [[nodiscard]] std::vector<CandidateRowAction> actions() const;
    // "Assign to Groceries", "Merge Merchants", "Add to Expense", "Promote to Merchant".
    [[nodiscard]] std::string title(CandidateRowAction action) const;
    // The hint after a lone merchant's chip.
    [[nodiscard]] bool showsMoreHint() const;

    // The merchants the assign button brings into the one selected item.
    [[nodiscard]] ReviewIdSet merchantsToAssign() const;

    // Each action changes the model and answers the new selection.
    [[nodiscard]] ReviewIdSet assign(StatementReviewModel& model) const;
    [[nodiscard]] ReviewIdSet merge(StatementReviewModel& model) const;
    [[nodiscard]] ReviewIdSet promote(StatementReviewModel& model) const;

private:
    const StatementReviewModel* m_model;
    ReviewIdSet m_items;
    ReviewIdSet m_merchants;
    ReviewIdSet m_unassigned;
    ReviewIdSet m_aliases;
};

// One chip per selected id, in selection order.
[[nodiscard]] std::vector<CandidateRowChip> selectionChips(const ReviewIdSet& selection,
                                                           const StatementReviewModel& model);

} // namespace tallyfern
