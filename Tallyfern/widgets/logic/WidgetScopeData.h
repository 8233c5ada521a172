#pragma once

// The one bundle every widget view receives from its host: the items it may show (all in the
// display currency), the tags, the day described, two optional write-back actions and the three
// query evaluators. The dashboard page builds it for its grid; the sidebar builds one without
// write-back actions for a pinned widget. Copied by value; the closures own whatever they
// capture, and a host whose objects are gone answers `unavailable` and writes nothing.
//
// Main thread only: the lookups and the subtype tests are linear scans that stop at the first hit.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Pipelines/PaymentPipeline.h"
#include "Model/Projection/ProjectionPipeline.h"
#include "Model/Records/Currency.h"
#include "Model/Records/Tag.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct WidgetScopeData {
    // Asks the host to record the amount (not a difference) as the item's balance, in the form
    // the user sees it (an allocated goal positive); the host stores it in the item's own form
    // and applies the item's edit rule and the PIN lock to the amounts as seen.
    using UpdateBalance = std::function<void(const std::string& itemId, const Decimal& amount)>;
    // Asks the host to store the note of the widget with that id.
    using UpdateWidgetNotes =
        std::function<void(const std::string& widgetId, const std::optional<std::string>& notes)>;
    using EvaluateItems = std::function<ItemPipeline::Output(const ItemPipeline&)>;
    using EvaluateProjection = std::function<ProjectionPipeline::Output(const ProjectionPipeline&)>;
    using EvaluatePayments = std::function<PaymentPipeline::Output(const PaymentPipeline&)>;

    ItemSnapshotRows allItems;
    Currency currency = Currency::USD;
    std::vector<Tag> tags;
    Day day;
    // The user's locale, in which the widgets' headers name a month ("March Income").
    std::string localeId;
    UpdateBalance updateBalance;         // empty: the host offers no write-back
    UpdateWidgetNotes updateWidgetNotes; // empty: the host offers no write-back
    EvaluateItems evaluate;
    EvaluateProjection evaluateProjection;
    EvaluatePayments evaluatePayment;

    // The first item whose id equals the id exactly; nothing without an id or a match.
    [[nodiscard]] ItemSnapshotRef item(const std::optional<std::string>& itemId) const;

    // Whether one item is of a subtype of the set; false for no items. What-if items count by
    // their subtype like any other.
    [[nodiscard]] bool hasIncomeItems() const;     // the seven income subtypes
    [[nodiscard]] bool hasExpenseItems() const;    // expense, expense log
    [[nodiscard]] bool hasInvestmentItems() const; // stock, crypto
    // Every subtype that is neither income, expense, expense log nor a transfer (contribution,
    // savings plan, withdrawal).
    [[nodiscard]] bool hasBalanceItems() const;

    // The evaluators, answering `unavailable` where the host gave none.
    [[nodiscard]] ItemPipeline::Output evaluateItems(const ItemPipeline& query) const;
    [[nodiscard]] ProjectionPipeline::Output
    evaluateProjectionQuery(const ProjectionPipeline& query) const;
    [[nodiscard]] PaymentPipeline::Output evaluatePayments(const PaymentPipeline& query) const;
};

} // namespace tallyfern
