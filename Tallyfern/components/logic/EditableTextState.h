#pragma once

// The rules of a click-to-edit text: opening the editor, when "Done" is enabled, and what a save
// hands to the owner. Trimming removes the Unicode space separators and tabs at both ends, never
// line breaks. Main thread only, like its widget.

#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

class EditableTextState {
public:
    EditableTextState(bool isRequired, bool isLocked)
        : m_required(isRequired), m_locked(isLocked) {}

    void setLocked(bool locked) { m_locked = locked; }
    [[nodiscard]] bool isLocked() const { return m_locked; }
    [[nodiscard]] bool isEditing() const { return m_editing; }
    [[nodiscard]] const std::string& draftText() const { return m_draft; }

    // Opens the editor on the owner's current text; false (and nothing opens) while locked.
    bool beginEditing(const std::string& ownerText);
    void setDraftText(std::string text) { m_draft = std::move(text); }
    [[nodiscard]] bool canSave() const;

    struct SaveResult {
        bool closes = false;
        // The trimmed text to hand to the owner, when it differs from the owner's.
        std::optional<std::string> saved;
    };
    // A required field whose trimmed draft is empty stays open and saves nothing.
    [[nodiscard]] SaveResult save(const std::string& ownerText);
    // The popover went away some other way: the draft is dropped.
    void dismiss() { m_editing = false; }

private:
    bool m_required;
    bool m_locked;
    bool m_editing = false;
    std::string m_draft;
};

} // namespace tallyfern
