/*
 * Keeps a working copy of the store's scenario header and passes edits through save, which writes
 * to the store and then reads the header back. A currency change takes two steps: the choice is
 * held as pending while a message is built for it, then it is applied or cancelled. With a null
 * store there is no working copy, and saving does nothing.
 */
#include "Tallyfern/settings/logic/SettingsSheetModel.h"

#include "Model/Store/ScenarioStore.h"

namespace tallyfern {

SettingsSheetModel::SettingsSheetModel(ScenarioStore* store) : m_store(store) { reload(); }

const std::array<Currency, 10>& SettingsSheetModel::documentCurrencies() {
    static const std::array<Currency, 10> currencies = {
        Currency::USD, Currency::EUR, Currency::GBP, Currency::CAD, Currency::AUD,
        Currency::JPY, Currency::CHF, Currency::SEK, Currency::NOK, Currency::NZD,
    };
    return currencies;
}

const std::vector<SettingsSegment>& SettingsSheetModel::segments() {
    static const std::vector<SettingsSegment> segments = {
        {"Currency", SettingsTab::currency},
        {"Display", SettingsTab::display},
        {"Edit Rules", SettingsTab::pinLock},
    };
    return segments;
}

SettingsSheetModel::Content SettingsSheetModel::content(bool editorUnlocked) const {
    if (!m_working || m_store == nullptr) {
        return Content::noDocument;
    }
    // The store's header decides, not the working copy, so that the sheet follows the lock.
    if (m_store->scenario().defaultEditRule && !editorUnlocked) {
        return Content::editRulesOnly;
    }
    return Content::tabs;
}

void SettingsSheetModel::reload() {
    if (m_store != nullptr) {
        m_working = m_store->scenario();
    } else {
        m_working.reset();
    }
}

void SettingsSheetModel::save(const ScenarioInfo& info) {
    if (m_store == nullptr) {
        return;
    }
    m_store->updateScenario(info);
    // Read back from the store instead of keeping `info`, so the working copy matches whatever the
    // store now holds.
    m_working = m_store->scenario();
}

std::optional<std::string> SettingsSheetModel::currencyChangeMessage() const {
    if (!m_pending) {
        return std::nullopt;
    }
    std::string text = "Change the document currency from ";
    if (m_working) {
        text += displayName(m_working->currency);
    }
    text += " to ";
    text += displayName(*m_pending);
    text += "? All amounts will be displayed in the new currency. This does not convert values.";
    // The same condition as in applyPendingCurrency, where the profile is dropped; change both
    // together. With a US profile, pending EUR adds the estimates warning, while pending USD adds
    // nothing because the profile is kept.
    if (m_working && m_working->taxProfile && *m_pending != Currency::USD) {
        // Name what goes: a custom profile is removed as well, not only the US estimates.
        text += m_working->taxProfile->kind() == TaxProfile::Kind::us
                    ? "\n\nUS tax estimates will be disabled."
                    : "\n\nThe custom tax profile will be removed.";
    }
    return text;
}

void SettingsSheetModel::applyPendingCurrency() {
    // Take the choice and clear it first, so that nothing stays pending even when the early return
    // is taken.
    const auto pending = m_pending;
    m_pending.reset();
    if (!pending || !m_working) {
        return;
    }
    ScenarioInfo info = *m_working;
    info.currency = *pending;
    if (*pending != Currency::USD) {
        info.taxProfile.reset();
    }
    save(info);
}

} // namespace tallyfern
