#pragma once

// A window's cache of each dashboard's view settings kept outside the document: the what-if
// amounts and the display currency. An entry is read from the user's defaults on the first
// request for its dashboard and then lives, changed in place, as long as the window. The display
// currency is stored under "dashboardCurrency." + id only while it differs from the document's.
// Main thread only.

#include "Model/Records/Currency.h"
#include "Tallyfern/document/logic/Assumptions.h"

#include <functional>
#include <map>
#include <string>

namespace tallyfern {

class Defaults;
class ScenarioStore;

class DashboardSettingsStore {
public:
    struct Settings {
        Assumptions assumptions;
        Currency activeCurrency = Currency::USD;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    explicit DashboardSettingsStore(Defaults& defaults) : m_defaults(defaults) {}

    // The entry for the dashboard, created from the defaults on first use.
    const Settings& settings(const std::string& dashboardId, Currency documentCurrency);
    // The entry as the dashboard shows it: a display currency that no item uses any more falls
    // back to the document's (the choice stays stored, and returns with such an item).
    [[nodiscard]] Settings shown(const std::string& dashboardId, const ScenarioStore& store);
    [[nodiscard]] bool hasEntry(const std::string& dashboardId) const {
        return m_entries.contains(dashboardId);
    }

    // The stored currency code, or the default when none is stored or the text is no code.
    [[nodiscard]] Currency loadActiveCurrency(const std::string& dashboardId,
                                              Currency defaultCurrency) const;
    // Changes an existing entry and stores the choice (removing the key for the document
    // currency).
    void setActiveCurrency(const std::string& dashboardId, Currency currency,
                           Currency documentCurrency);
    // Changes an existing entry and stores the amounts (removing the key when all are zero).
    void setAssumptions(const std::string& dashboardId, const Assumptions& amounts);

    [[nodiscard]] static std::string currencyKey(const std::string& dashboardId);
    // Told after every change of an entry.
    void setListener(std::function<void()> listener) { m_listener = std::move(listener); }

private:
    void changed() const;

    Defaults& m_defaults;
    std::map<std::string, Settings> m_entries;
    std::function<void()> m_listener;
};

} // namespace tallyfern
