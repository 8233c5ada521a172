#pragma once

// The edit-rules tab of the settings sheet: setting up the document's four-digit PIN, changing
// and removing it, and the document's default edit rule. The document keeps only the PIN's stored
// form made by the window's edit lock; typed PINs are wiped once they have been used. Checking the
// current PIN goes through the edit lock, so wrong tries wait as they do at the lock's prompt.

#include "Model/Records/EditRule.h"
#include "Model/Store/ScenarioInfo.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

class EditGuard;
class ScenarioStore;

class EditRulesModel {
public:
    using Save = std::function<void(const ScenarioInfo&)>;

    enum class Alert : std::uint8_t {
        none,
        verifyForChange, // "Enter Current PIN", then "Change PIN"
        verifyForRemove, // "Enter Current PIN", then "Remove PIN?"
        changePin,       // "Change PIN"
        removePin,       // "Remove PIN?"
    };

    EditRulesModel(ScenarioStore& store, EditGuard& guard, Save save);

    // Four characters as a person sees them, each of them numeric (digits of any script count).
    [[nodiscard]] static bool isValidPin(std::string_view entry);
    // What the set-up fields keep of a typed text: its first four characters, without those that
    // are not numeric.
    [[nodiscard]] static std::string filteredEntry(std::string_view text);

    std::string newPin;
    std::string confirmPin;
    std::string verifyPin;

    [[nodiscard]] const std::optional<std::string>& pinError() const { return m_error; }
    [[nodiscard]] Alert alert() const { return m_alert; }
    // "Set PIN" is enabled while "New PIN" holds exactly four characters.
    [[nodiscard]] bool canSetPin() const;

    // The set-up form's "Set PIN": stores the PIN and unlocks the editor.
    void setPin(const ScenarioInfo& scenario);
    // "Change PIN…" and "Remove PIN…": open the next alert, asking for the current PIN first while
    // the editor is locked.
    void beginChange();
    void beginRemove();
    // "Continue" of "Enter Current PIN".
    void continueVerify(const ScenarioInfo& scenario);
    // "Change" of "Change PIN": replaces the stored PIN; the lock keeps its state.
    void changePin(const ScenarioInfo& scenario);
    // "Remove" of "Remove PIN?": no PIN, no default rule, no item rules; the editor is locked.
    void removePin();
    // Any "Cancel", or an alert closing otherwise.
    void dismissAlert();
    // Whether `verifyPin` is the document's PIN; `verifyPin` is emptied either way.
    bool verifyCurrentPin(const ScenarioInfo& scenario);

    // The "Document Default" picker.
    void setDefaultRule(const ScenarioInfo& scenario, std::optional<EditRule> rule);

private:
    // Checks the new PIN and its confirmation; the stored form of the new PIN, or none with the
    // error set.
    std::optional<std::string> confirmedDigest();
    void clearEntries();

    ScenarioStore& m_store;
    EditGuard& m_guard;
    Save m_save;
    std::optional<std::string> m_error;
    Alert m_alert = Alert::none;
};

} // namespace tallyfern
