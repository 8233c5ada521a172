/*
 * Turns the store's currencies, the live item rows and the page's state into plain values for a
 * header row to show. DashboardHeaderModel::make() takes the full entry list from currencyMenu()
 * and then decides whether it is worth offering. The store is only read.
 */
#include "Tallyfern/dashboard/logic/DashboardHeaderModel.h"

#include "Model/Store/ScenarioStore.h"

#include <algorithm>

namespace tallyfern {

std::vector<CurrencyMenuEntry> currencyMenu(const ScenarioStore& store,
                                            const ItemSnapshotRows& liveRows, Currency active) {
    std::set<Currency> usedCurrencies = store.activeCurrencies();
    // The way back to the document's currency is always on the menu of a dashboard shown in
    // another one.
    if (active != store.currency()) {
        usedCurrencies.insert(store.currency());
    }
    std::vector<Currency> inUse(usedCurrencies.begin(), usedCurrencies.end());
    // The set is ordered by Currency value, so the entries are sorted again by the text of their
    // codes.
    std::sort(inUse.begin(), inUse.end(),
              [](Currency a, Currency b) { return code(a) < code(b); });
    std::vector<CurrencyMenuEntry> entries;
    for (const Currency currency : inUse) {
        // Empty rows are skipped. A currency without a live row still gets an entry, with "(0)".
        const auto count = std::count_if(liveRows.begin(), liveRows.end(), [&](const auto& row) {
            return row && row->currency() == currency;
        });
        entries.push_back({currency,
                           std::string(code(currency)) + " (" + std::to_string(count) + ")",
                           currency == active});
    }
    return entries;
}

DashboardHeaderModel DashboardHeaderModel::make(const ScenarioStore& store,
                                                const ItemSnapshotRows& liveRows,
                                                const Input& input) {
    DashboardHeaderModel model;
    model.showsBadge = !input.effectiveAssumptions.isZero();
    model.whatIfTinted = model.showsBadge;
    model.showsSettings = input.canEdit;
    model.showsEditToggle = input.canEdit && input.hasWidgets;
    model.controlsEnabled = !input.isEditing;
    model.editToggleHelp = input.isEditing ? "Done Editing" : "Edit Dashboard";
    auto entries = tallyfern::currencyMenu(store, liveRows, input.activeCurrency);
    // A single entry is still a menu when another currency is active: with a USD document shown in
    // EUR that no item uses, the list is just USD, and it is the way back.
    if (entries.size() >= 2 || input.activeCurrency != store.currency()) {
        model.currencyMenu = std::move(entries);
    }
    model.currencyTitle = std::string(code(input.activeCurrency));
    return model;
}

} // namespace tallyfern
