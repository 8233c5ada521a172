/*
 * Answers a widget's questions about the bundle its host filled in. The subtype tests share one
 * scan, anyItem, which takes a predicate over the subtype, and the queries pass straight to the
 * host's closures. Nothing is cached, so an answer follows allItems and the closures as they stand
 * at the call.
 */
#include "Tallyfern/widgets/logic/WidgetScopeData.h"

#include <algorithm>

namespace tallyfern {
namespace {

bool isIncome(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::salary:
    case ItemSubtype::freelance:
    case ItemSubtype::rental:
    case ItemSubtype::pension:
    case ItemSubtype::socialSecurity:
    case ItemSubtype::cashBack:
    case ItemSubtype::otherIncome: return true;
    // A subtype not listed here counts as no income, and hasBalanceItems then takes it for a
    // balance unless isExpense or isTransfer claims it.
    default: return false;
    }
}

bool isExpense(ItemSubtype subtype) {
    return subtype == ItemSubtype::expense || subtype == ItemSubtype::expenseLog;
}

bool isTransfer(ItemSubtype subtype) {
    return subtype == ItemSubtype::contribution || subtype == ItemSubtype::savingsPlan ||
           subtype == ItemSubtype::withdrawal;
}

template <class Test> bool anyItem(const ItemSnapshotRows& items, Test test) {
    // A null row is skipped before its subtype is read.
    return std::any_of(items.begin(), items.end(),
                       [&](const ItemSnapshotRef& row) { return row && test(row->subtype()); });
}

} // namespace

ItemSnapshotRef WidgetScopeData::item(const std::optional<std::string>& itemId) const {
    return ItemSnapshot::first(itemId, allItems);
}

bool WidgetScopeData::hasIncomeItems() const {
    return anyItem(allItems, isIncome);
}

bool WidgetScopeData::hasExpenseItems() const {
    return anyItem(allItems, isExpense);
}

bool WidgetScopeData::hasInvestmentItems() const {
    return anyItem(allItems, [](ItemSubtype subtype) {
        return subtype == ItemSubtype::stock || subtype == ItemSubtype::crypto;
    });
}

bool WidgetScopeData::hasBalanceItems() const {
    return anyItem(allItems, [](ItemSubtype subtype) {
        // Stock and crypto pass this test too, so one stock item makes both hasInvestmentItems and
        // hasBalanceItems true.
        return !isIncome(subtype) && !isExpense(subtype) && !isTransfer(subtype);
    });
}

ItemPipeline::Output WidgetScopeData::evaluateItems(const ItemPipeline& query) const {
    // Calling an empty std::function throws, so each evaluator is tested first.
    return evaluate ? evaluate(query) : ItemPipeline::Output::unavailable();
}

ProjectionPipeline::Output
WidgetScopeData::evaluateProjectionQuery(const ProjectionPipeline& query) const {
    return evaluateProjection ? evaluateProjection(query) : ProjectionPipeline::Output::unavailable();
}

PaymentPipeline::Output WidgetScopeData::evaluatePayments(const PaymentPipeline& query) const {
    return evaluatePayment ? evaluatePayment(query) : PaymentPipeline::Output::unavailable();
}

} // namespace tallyfern
