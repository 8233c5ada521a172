#pragma once

// One scenario's split templates and last split, kept in the user defaults under
// "splitPresets-<scenario id>" (a JSON array of templates, oldest first) and
// "splitSession-<scenario id>" (a JSON object). Also the three built-in templates, which are never
// written.
//
// The saved list is read once, on the first loadSession(), savePreset() or deletePreset(); a
// missing or unreadable stored value reads as empty (the list) or absent (the last split) and is
// overwritten by the next write. Every change of the list is written at once. Encoding failures
// write nothing; the change still stands in memory. Main thread only.

#include "Platform/Defaults.h"
#include "Tallyfern/calculators/logic/SplitPreset.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class SplitPresetStore {
public:
    // At most this many saved templates after a save that adds one.
    static constexpr std::size_t kMaxSavedPresets = 10;

    SplitPresetStore(Defaults& defaults, std::string scenarioId);

    [[nodiscard]] const std::string& scenarioId() const { return m_scenarioId; }
    [[nodiscard]] const std::string& presetsKey() const { return m_presetsKey; }
    [[nodiscard]] const std::string& sessionKey() const { return m_sessionKey; }
    [[nodiscard]] bool isLoaded() const { return m_loaded; }

    // The saved list as read so far; reading it loads nothing.
    [[nodiscard]] const std::vector<SplitPreset>& presets() const { return m_presets; }
    [[nodiscard]] const SplitPreset* savedPreset(const std::string& id) const;

    // Replaces the saved template with the same id in place, or appends it and then drops the
    // oldest entry (one only) when the list holds more than the limit.
    void savePreset(const SplitPreset& preset);
    // Removes every saved template with this id; writes the list even when none matched.
    void deletePreset(const std::string& id);
    [[nodiscard]] std::optional<SplitSession> loadSession();
    void saveSession(const SplitSession& session);

    // "Simple (50/30/20)", "Paycheck Split" and "Envelope Budget", built once per run.
    [[nodiscard]] static const std::vector<SplitPreset>& builtinPresets();
    [[nodiscard]] static bool isBuiltinId(const std::string& id);

    // Called after every change of the saved list.
    void setOnPresetsChanged(std::function<void()> onChanged) {
        m_onPresetsChanged = std::move(onChanged);
    }

private:
    void loadPresetsIfNeeded();
    void persistPresets();

    Defaults& m_defaults;
    std::string m_scenarioId;
    std::string m_presetsKey;
    std::string m_sessionKey;
    bool m_loaded = false;
    std::vector<SplitPreset> m_presets;
    std::function<void()> m_onPresetsChanged;
};

} // namespace tallyfern
