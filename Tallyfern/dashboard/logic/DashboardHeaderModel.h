#pragma once

// What the dashboard page's header row shows: the what-if badge and button tint, the currency
// menu with its item counts, the settings button and the edit toggle with their enabled states.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Currency.h"
#include "Tallyfern/document/logic/Assumptions.h"

#include <string>
#include <vector>

namespace tallyfern {

class ScenarioStore;

struct CurrencyMenuEntry {
    Currency currency = Currency::USD;
    std::string text; // "USD (12)"
    bool checked = false;
    friend bool operator==(const CurrencyMenuEntry&, const CurrencyMenuEntry&) = default;
};

struct DashboardHeaderModel {
    bool showsBadge = false;        // a what-if amount is not zero
    bool whatIfTinted = false;      // the what-if symbol purple
    bool showsSettings = false;     // the gear
    bool showsEditToggle = false;   // needs widgets too
    bool controlsEnabled = true;    // badge, currency menu, what-if, gear: off while editing
    std::string editToggleHelp;     // "Edit Dashboard" / "Done Editing"
    std::vector<CurrencyMenuEntry> currencyMenu; // empty: no menu (fewer than two currencies)
    std::string currencyTitle;      // the active code

    struct Input {
        bool canEdit = false;
        bool hasWidgets = false;
        bool isEditing = false;
        Assumptions effectiveAssumptions;
        Currency activeCurrency = Currency::USD;
    };
    [[nodiscard]] static DashboardHeaderModel make(const ScenarioStore& store,
                                                   const ItemSnapshotRows& liveRows,
                                                   const Input& input);
};

// Every item's currency and the document's, by code; each with its count of live rows.
[[nodiscard]] std::vector<CurrencyMenuEntry> currencyMenu(const ScenarioStore& store,
                                                          const ItemSnapshotRows& liveRows,
                                                          Currency active);

} // namespace tallyfern
