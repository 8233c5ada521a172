/*
 * Prepares the values and lists for placing uncategorized merchants. The static start function
 * folds the pending merchants into a suggested name, amount and folder. For the existing-expense
 * choice, the results of storeExpenses and proposedItemIds are the inputs of filteredExpenses,
 * which can then be run again for a new search text without the model.
 */
#include "Tallyfern/review/logic/CandidateRowAddToExpense.h"

#include "Model/Records/UnicodeText.h"
#include "Tallyfern/folder/logic/FolderTemplate.h"
#include "Tallyfern/review/logic/ReviewFigures.h"
#include "Tallyfern/review/logic/StatementReviewModel.h"

namespace tallyfern {

CandidateRowAddToExpense CandidateRowAddToExpense::start(const StatementReviewModel& model,
                                                         const ReviewIdSet& pendingMerchantIds,
                                                         const std::vector<Folder>& folders) {
    CandidateRowAddToExpense start;
    Decimal spend(0);
    std::optional<Decimal> best;
    // Walks the model's unassigned merchants instead of the pending ids, so an id that is no
    // longer unassigned adds nothing, and ties follow the model's order.
    for (const auto& merchant : model.unassignedMerchants()) {
        if (!pendingMerchantIds.contains(merchant.id)) {
            continue;
        }
        spend = spend + merchant.totalSpend;
        // The strict comparison keeps the first of equal spends, and the unset start lets even a
        // zero or negative spend supply the name. Spends of 40, 90 and 90 give the second
        // merchant's name and a total of 220, which over 3 months is proposed as 73.33.
        if (!best || merchant.totalSpend > *best) {
            best = merchant.totalSpend;
            start.name = merchant.name;
        }
    }
    start.amount = proposedMonthlyAmount(spend, model.monthCount());
    start.folderId = defaultExpenseFolderId(folders);
    return start;
}

std::string CandidateRowAddToExpense::defaultExpenseFolderId(const std::vector<Folder>& folders) {
    for (const Folder& folder : folders) {
        if (folderTemplate(folder.name) == FolderTemplate::expenses) {
            return folder.folderId;
        }
    }
    return folders.empty() ? std::string() : folders.front().folderId;
}

std::vector<Item> storeExpenses(const std::vector<Item>& items) {
    std::vector<Item> result;
    for (const Item& item : items) {
        if (item.subtype == ItemSubtype::expense) {
            result.push_back(item);
        }
    }
    return result;
}

std::set<std::string> proposedItemIds(const StatementReviewModel& model) {
    std::set<std::string> result;
    for (const auto& item : model.items()) {
        if (item.existingItemId) {
            result.insert(*item.existingItemId);
        }
    }
    return result;
}

std::vector<Item> filteredExpenses(const std::vector<Item>& expenses,
                                   const std::set<std::string>& proposed,
                                   const std::string& searchText) {
    const std::string needle = unicode_text::lowercased(searchText);
    std::vector<Item> result;
    for (const Item& item : expenses) {
        if (proposed.contains(item.itemId)) {
            continue;
        }
        // Both sides are lower-cased before the search, so "COF" finds "Coffee". An empty search
        // text lets through each expense not already proposed.
        if (needle.empty() || unicode_text::lowercased(item.name).find(needle) != std::string::npos) {
            result.push_back(item);
        }
    }
    return result;
}

std::string emptyExpensesMessage(const std::string& searchText) {
    return searchText.empty() ? "No expense items in document" : "No matches";
}

} // namespace tallyfern
