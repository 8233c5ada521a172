/*
 * Keeps dashboard settings in a map in front of the user's defaults. The first request for a
 * dashboard fills its entry, and later ones are answered from the map. Setters write to the
 * defaults, update the entry if there is one, and then call the listener, which therefore reads
 * the new values.
 */
#include "Tallyfern/document/logic/DashboardSettingsStore.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Defaults.h"

namespace tallyfern {

std::string DashboardSettingsStore::currencyKey(const std::string& dashboardId) {
    return "dashboardCurrency." + dashboardId;
}

const DashboardSettingsStore::Settings&
DashboardSettingsStore::settings(const std::string& dashboardId, Currency documentCurrency) {
    const auto found = m_entries.find(dashboardId);
    if (found != m_entries.end()) {
        return found->second;
    }
    Settings made{Assumptions::load(m_defaults, dashboardId),
                  loadActiveCurrency(dashboardId, documentCurrency)};
    // Map insertions leave references to other entries valid, so the returned one survives later
    // requests and sees changes made in place.
    return m_entries.emplace(dashboardId, made).first->second;
}

DashboardSettingsStore::Settings DashboardSettingsStore::shown(const std::string& dashboardId,
                                                              const ScenarioStore& store) {
    // Works on a copy, so the fallback below leaves the cached choice alone.
    Settings shown = settings(dashboardId, store.currency());
    if (shown.activeCurrency != store.currency() &&
        !store.activeCurrencies().contains(shown.activeCurrency)) {
        shown.activeCurrency = store.currency();
    }
    return shown;
}

Currency DashboardSettingsStore::loadActiveCurrency(const std::string& dashboardId,
                                                    Currency defaultCurrency) const {
    const auto stored = m_defaults.string(currencyKey(dashboardId));
    if (!stored) {
        return defaultCurrency;
    }
    return currencyFromCode(*stored).value_or(defaultCurrency);
}

void DashboardSettingsStore::setActiveCurrency(const std::string& dashboardId, Currency currency,
                                               Currency documentCurrency) {
    // With no entry yet, none is made: the first request will load what is stored below.
    if (const auto found = m_entries.find(dashboardId); found != m_entries.end()) {
        found->second.activeCurrency = currency;
    }
    // A missing key stands for the document's currency. In a USD document, choosing EUR stores a
    // code and choosing USD again removes it.
    if (currency == documentCurrency) {
        m_defaults.remove(currencyKey(dashboardId));
    } else {
        m_defaults.setString(currencyKey(dashboardId), std::string(code(currency)));
    }
    changed();
}

void DashboardSettingsStore::setAssumptions(const std::string& dashboardId,
                                            const Assumptions& amounts) {
    if (const auto found = m_entries.find(dashboardId); found != m_entries.end()) {
        found->second.assumptions = amounts;
    }
    amounts.save(m_defaults, dashboardId);
    changed();
}

void DashboardSettingsStore::changed() const {
    // Calling an empty std::function would throw.
    if (m_listener) {
        m_listener();
    }
}

} // namespace tallyfern
