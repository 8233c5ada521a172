#pragma once

// The settings sheet of one document: which content it shows, its tabs, and the currency change
// with its confirmation. The sheet edits a working copy of the scenario header; every confirmed
// change is written to the store at once and the working copy follows it.

#include "Model/Records/Currency.h"
#include "Model/Store/ScenarioInfo.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class ScenarioStore;

enum class SettingsTab : std::uint8_t { currency, display, pinLock };

struct SettingsSegment {
    std::string title;
    SettingsTab tab;
};

class SettingsSheetModel {
public:
    enum class Content : std::uint8_t {
        noDocument,    // no header to edit
        editRulesOnly, // a default edit rule guards the document and the editor is locked
        tabs,          // the segmented control and the selected tab
    };

    // The working copy starts as the store's header.
    explicit SettingsSheetModel(ScenarioStore* store);

    // The currencies a document may use, in offering order.
    [[nodiscard]] static const std::array<Currency, 10>& documentCurrencies();
    // The segments of the control, in order; "Edit Rules" makes the PIN set-up reachable.
    [[nodiscard]] static const std::vector<SettingsSegment>& segments();

    [[nodiscard]] Content content(bool editorUnlocked) const;
    [[nodiscard]] const std::optional<ScenarioInfo>& workingCopy() const { return m_working; }
    // Takes the store's header again (after a change made around the working copy).
    void reload();

    [[nodiscard]] SettingsTab selectedTab() const { return m_tab; }
    void selectTab(SettingsTab tab) { m_tab = tab; }

    // Writes the header to the store and makes it the working copy.
    void save(const ScenarioInfo& info);

    // A choice in the picker only asks: the working copy keeps its currency until confirmed.
    void chooseCurrency(Currency currency) { m_pending = currency; }
    [[nodiscard]] std::optional<Currency> pendingCurrency() const { return m_pending; }
    // The confirmation's text; none when nothing is pending.
    [[nodiscard]] std::optional<std::string> currencyChangeMessage() const;
    // "Change": the header with the pending currency, without its tax profile unless the new
    // currency is USD, is written. Nothing is pending afterwards.
    void applyPendingCurrency();
    // "Cancel", or the confirmation closing any other way.
    void cancelPendingCurrency() { m_pending.reset(); }

private:
    ScenarioStore* m_store;
    std::optional<ScenarioInfo> m_working;
    SettingsTab m_tab = SettingsTab::currency;
    std::optional<Currency> m_pending;
};

} // namespace tallyfern
