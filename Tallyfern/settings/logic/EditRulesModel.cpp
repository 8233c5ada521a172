/*
 * Runs the PIN forms as a small state machine: a begin call picks an alert by the editor's lock
 * state, continueVerify moves from checking the current PIN to the change or removal, and the
 * final call acts on it. Setting and changing a PIN share one validation step that yields a
 * digest, which is put into a copy of the caller's header and passed to the save callback. Removal
 * goes to the store directly instead. Typed text lives in public fields, and a failed step leaves
 * its reason in the error.
 */
#include "Tallyfern/settings/logic/EditRulesModel.h"

#include "Model/Records/UnicodeText.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/logic/EditGuard.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tallyfern {

namespace {

constexpr std::size_t kPinLength = 4;

void wipe(std::string& text) {
    // Writing through a volatile pointer keeps the compiler from dropping these stores as dead;
    // clear() alone resets the length and may leave the digits in memory.
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[i] = '\0';
    }
    text.clear();
}

// A character is numeric by the numeric type of its first code point.
bool isNumericCharacter(std::string_view character) {
    if (character.empty()) {
        return false;
    }
    int32_t offset = 0;
    UChar32 codePoint = 0;
    U8_NEXT(character.data(), offset, static_cast<int32_t>(character.size()), codePoint);
    // U8_NEXT yields a negative value for ill-formed UTF-8, which counts as not numeric.
    return codePoint >= 0 &&
           u_getIntPropertyValue(codePoint, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace

EditRulesModel::EditRulesModel(ScenarioStore& store, EditGuard& guard, Save save)
    : m_store(store), m_guard(guard), m_save(std::move(save)) {}

bool EditRulesModel::isValidPin(std::string_view entry) {
    const auto characters = unicode_text::graphemes(entry);
    if (characters.size() != kPinLength) {
        return false;
    }
    for (const std::string& character : characters) {
        if (!isNumericCharacter(character)) {
            return false;
        }
    }
    return true;
}

std::string EditRulesModel::filteredEntry(std::string_view text) {
    std::string kept;
    const auto characters = unicode_text::graphemes(text);
    // The cut to four comes before the filter, so later characters never move up: "12a45" is cut
    // to "12a4" and gives "124", not "1245".
    for (std::size_t i = 0; i < characters.size() && i < kPinLength; ++i) {
        if (isNumericCharacter(characters[i])) {
            kept += characters[i];
        }
    }
    return kept;
}

// Checks the length only, so "12ab" enables the button and is then refused by confirmedDigest with
// an error.
bool EditRulesModel::canSetPin() const { return unicode_text::graphemes(newPin).size() == kPinLength; }

std::optional<std::string> EditRulesModel::confirmedDigest() {
    if (!isValidPin(newPin)) {
        m_error = "PIN must be exactly 4 digits";
        return std::nullopt;
    }
    // The comparison is by bytes, so the same digits typed in two different scripts do not match.
    if (newPin != confirmPin) {
        m_error = "PINs don't match";
        return std::nullopt;
    }
    return m_guard.digestOf(newPin);
}

void EditRulesModel::clearEntries() {
    wipe(newPin);
    wipe(confirmPin);
    m_error.reset();
}

void EditRulesModel::setPin(const ScenarioInfo& scenario) {
    const auto digest = confirmedDigest();
    // On failure the typed entries stay in place beside the error, unlike in changePin.
    if (!digest) {
        return;
    }
    // Start from the whole header, since the save callback receives a full ScenarioInfo and not a
    // single field.
    ScenarioInfo info = scenario;
    info.pinHash = *digest;
    m_save(info);
    m_guard.setEditorUnlocked(true);
    clearEntries();
}

void EditRulesModel::beginChange() {
    m_error.reset();
    wipe(newPin);
    wipe(confirmPin);
    wipe(verifyPin);
    m_alert = m_guard.isEditorUnlocked() ? Alert::changePin : Alert::verifyForChange;
}

void EditRulesModel::beginRemove() {
    m_error.reset();
    wipe(verifyPin);
    m_alert = m_guard.isEditorUnlocked() ? Alert::removePin : Alert::verifyForRemove;
}

void EditRulesModel::continueVerify(const ScenarioInfo& scenario) {
    // Remember which alert asked before closing it; a failed check then leaves no alert open, only
    // the error.
    const Alert asked = m_alert;
    m_alert = Alert::none;
    if (!verifyCurrentPin(scenario)) {
        return;
    }
    if (asked == Alert::verifyForChange) {
        m_alert = Alert::changePin;
    } else if (asked == Alert::verifyForRemove) {
        m_alert = Alert::removePin;
    }
}

bool EditRulesModel::verifyCurrentPin(const ScenarioInfo& scenario) {
    // Without a stored PIN the guard is not asked, so the entry has to be wiped here.
    if (!scenario.pinHash) {
        wipe(verifyPin);
        m_error = "Incorrect PIN";
        return false;
    }
    switch (m_guard.verifyPin(verifyPin)) {
    case EditGuard::Check::matches:
        return true;
    case EditGuard::Check::tooSoon:
        m_error = "Too many attempts. Try again in a moment.";
        return false;
    case EditGuard::Check::wrongPin:
    case EditGuard::Check::noPin:
        break;
    }
    m_error = "Incorrect PIN";
    return false;
}

void EditRulesModel::changePin(const ScenarioInfo& scenario) {
    m_alert = Alert::none;
    const auto digest = confirmedDigest();
    if (!digest) {
        // The alert is gone with its fields; what was typed in them goes too.
        wipe(newPin);
        wipe(confirmPin);
        return;
    }
    ScenarioInfo info = scenario;
    info.pinHash = *digest;
    m_save(info);
    clearEntries();
}

void EditRulesModel::removePin() {
    m_alert = Alert::none;
    // This bypasses the save callback, so a working copy held elsewhere is stale until it is
    // reloaded from the store.
    m_store.removePin();
    m_guard.lock();
    m_error.reset();
}

void EditRulesModel::dismissAlert() {
    m_alert = Alert::none;
    wipe(verifyPin);
}

void EditRulesModel::setDefaultRule(const ScenarioInfo& scenario, std::optional<EditRule> rule) {
    ScenarioInfo info = scenario;
    // A rule of nullopt clears the document default.
    info.defaultEditRule = rule;
    m_save(info);
}

} // namespace tallyfern
