/*
 * Holds one scenario's saved templates in memory and passes changes through to the user defaults.
 * A change first makes sure the stored list has been read, then alters the copy in memory, then
 * writes the whole list and tells the listener. The last split is not cached: it is read and
 * written directly under its own key. Built-in templates sit in a separate list that lookups of
 * saved ones don't search.
 */
#include "Tallyfern/calculators/logic/SplitPresetStore.h"

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Json.h"

#include <algorithm>

namespace tallyfern {
namespace {

// Row ids are drawn anew in each run. A remainder row is given 0 because its share is computed: in
// the paycheck template 30 + 15 + 15 + 20 = 80, which leaves 20 for Spending.
SplitRow builtinRow(std::string label, int percent, int colorIndex, bool isRemainder = false) {
    return SplitRow{newSplitId(), std::move(label), Decimal(percent), isRemainder, colorIndex};
}

std::vector<SplitPreset> makeBuiltinPresets() {
    return {
        {"builtin-simple",
         "Simple (50/30/20)",
         {builtinRow("Needs", 50, 0), builtinRow("Wants", 30, 1), builtinRow("Savings", 20, 2)},
         std::nullopt},
        {"builtin-paycheck",
         "Paycheck Split",
         {builtinRow("Rent", 30, 0), builtinRow("Bills", 15, 5), builtinRow("Groceries", 15, 3),
          builtinRow("Savings", 20, 2), builtinRow("Spending", 0, 1, true)},
         std::nullopt},
        {"builtin-envelope",
         "Envelope Budget",
         {builtinRow("Housing", 30, 0), builtinRow("Transportation", 10, 4),
          builtinRow("Food", 15, 3), builtinRow("Utilities", 10, 5), builtinRow("Insurance", 10, 6),
          builtinRow("Fun", 10, 1), builtinRow("Savings", 0, 2, true)},
         std::nullopt},
    };
}

} // namespace

// The keys are built from the member, since the parameter has been moved from by then; this relies
// on m_scenarioId being declared before them.
SplitPresetStore::SplitPresetStore(Defaults& defaults, std::string scenarioId)
    : m_defaults(defaults), m_scenarioId(std::move(scenarioId)),
      m_presetsKey("splitPresets-" + m_scenarioId), m_sessionKey("splitSession-" + m_scenarioId) {}

const std::vector<SplitPreset>& SplitPresetStore::builtinPresets() {
    static const std::vector<SplitPreset> presets = makeBuiltinPresets();
    return presets;
}

bool SplitPresetStore::isBuiltinId(const std::string& id) {
    const auto& builtins = builtinPresets();
    return std::any_of(builtins.begin(), builtins.end(),
                       [&](const SplitPreset& preset) { return preset.id == id; });
}

// The pointer leads into m_presets, so don't hold it across a save or delete. Before the list is
// loaded, the result is null for any id.
const SplitPreset* SplitPresetStore::savedPreset(const std::string& id) const {
    const auto found = std::find_if(m_presets.begin(), m_presets.end(),
                                    [&](const SplitPreset& preset) { return preset.id == id; });
    return found == m_presets.end() ? nullptr : &*found;
}

void SplitPresetStore::loadPresetsIfNeeded() {
    if (m_loaded) {
        return;
    }
    // Being set before the listener runs, it also keeps a listener that calls back into the store
    // from loading again.
    m_loaded = true; // a failed read is not retried
    const auto stored = m_defaults.string(m_presetsKey);
    if (!stored) {
        return;
    }
    try {
        m_presets = json::decode<std::vector<SplitPreset>>(*stored);
    } catch (const DecodingError&) {
        return; // unreadable: the list stays empty until the next save overwrites it
    }
    if (m_onPresetsChanged) {
        m_onPresetsChanged();
    }
}

void SplitPresetStore::persistPresets() {
    try {
        // Encoding finishes before anything is stored, so a failure leaves the previous text in
        // place.
        m_defaults.setString(m_presetsKey, json::encode(m_presets));
    } catch (const EncodingError&) {
    }
    if (m_onPresetsChanged) {
        m_onPresetsChanged();
    }
}

void SplitPresetStore::savePreset(const SplitPreset& preset) {
    loadPresetsIfNeeded();
    const auto found = std::find_if(m_presets.begin(), m_presets.end(),
                                    [&](const SplitPreset& saved) { return saved.id == preset.id; });
    // A replaced template keeps its place, and so its age. With ten saved, a new id makes eleven
    // and the first is dropped.
    if (found != m_presets.end()) {
        *found = preset;
    } else {
        m_presets.push_back(preset);
        if (m_presets.size() > kMaxSavedPresets) {
            m_presets.erase(m_presets.begin());
        }
    }
    persistPresets();
}

void SplitPresetStore::deletePreset(const std::string& id) {
    loadPresetsIfNeeded();
    std::erase_if(m_presets, [&](const SplitPreset& preset) { return preset.id == id; });
    persistPresets();
}

std::optional<SplitSession> SplitPresetStore::loadSession() {
    loadPresetsIfNeeded();
    const auto stored = m_defaults.string(m_sessionKey);
    if (!stored) {
        return std::nullopt;
    }
    try {
        // One row lacking a required key makes the whole split read as absent.
        return json::decode<SplitSession>(*stored);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

void SplitPresetStore::saveSession(const SplitSession& session) {
    try {
        m_defaults.setString(m_sessionKey, json::encode(session));
    } catch (const EncodingError&) {
    }
}

} // namespace tallyfern
