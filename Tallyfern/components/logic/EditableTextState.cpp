/*
 * Copies the owner's text into a draft and, on saving, decides whether the editor closes and which
 * trimmed text is stored.
 */
#include "Tallyfern/components/logic/EditableTextState.h"

#include "Model/Records/UnicodeText.h"

namespace tallyfern {

bool EditableTextState::beginEditing(const std::string& ownerText) {
    if (m_locked)
        return false;
    m_draft = ownerText;
    m_editing = true;
    return true;
}

bool EditableTextState::canSave() const {
    return !m_required || !unicode_text::trimmingSpacesAndTabs(m_draft).empty();
}

EditableTextState::SaveResult EditableTextState::save(const std::string& ownerText) {
    std::string trimmed = unicode_text::trimmingSpacesAndTabs(m_draft);
    if (m_required && trimmed.empty())
        return {};
    SaveResult result{.closes = true, .saved = std::nullopt};
    // A draft "Rent " against "Rent" closes without a save. An optional field that was emptied
    // saves "", which differs from no value.
    if (trimmed != ownerText)
        result.saved = std::move(trimmed);
    m_editing = false;
    return result;
}

} // namespace tallyfern
