#pragma once

// The sheet that places selected uncategorized merchants: as a new expense, or into an expense
// the document already has. It starts from the pending merchants: the name of the one with the
// largest spend (the first of equals), their spend per statement month rounded to cents (ties
// away from zero), and the document's expenses folder (by name, else the first folder). The
// existing-expense list holds the document's expense items (never expense logs) that the review
// does not already propose, filtered by a case-insensitive substring of the name; the search
// text is not trimmed.

#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Platform/Decimal.h"
#include "Tallyfern/review/logic/ReviewIdSet.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

class StatementReviewModel;

struct CandidateRowAddToExpense {
    std::string name;
    std::optional<Decimal> amount;
    std::string folderId;

    [[nodiscard]] static CandidateRowAddToExpense start(const StatementReviewModel& model,
                                                        const ReviewIdSet& pendingMerchantIds,
                                                        const std::vector<Folder>& folders);
    // The first folder named like the expenses folder, else the first folder, else empty.
    [[nodiscard]] static std::string defaultExpenseFolderId(const std::vector<Folder>& folders);

    // "Create Expense" needs a name (one blank counts) and an amount.
    [[nodiscard]] bool canCreate() const { return !name.empty() && amount.has_value(); }
};

// The document items the existing-expense tab may offer, in store order.
[[nodiscard]] std::vector<Item> storeExpenses(const std::vector<Item>& items);
// The document items the review's candidates already stand for.
[[nodiscard]] std::set<std::string> proposedItemIds(const StatementReviewModel& model);
[[nodiscard]] std::vector<Item> filteredExpenses(const std::vector<Item>& expenses,
                                                 const std::set<std::string>& proposed,
                                                 const std::string& searchText);
// "No expense items in document" without a search text, "No matches" with one.
[[nodiscard]] std::string emptyExpensesMessage(const std::string& searchText);

} // namespace tallyfern
