/*
 * Checks the state behind a text field that is edited as a draft. beginEditing copies the owner's
 * text into the draft, save compares the trimmed draft with the owner's current text, and dismiss
 * throws the draft away. The state does not write to the owner; save hands back the text to store.
 */
#include "Tallyfern/components/logic/EditableTextState.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

TEST(EditableTextState, LockedFieldDoesNotOpen) {
    EditableTextState state(/*isRequired=*/true, /*isLocked=*/true);
    EXPECT_FALSE(state.beginEditing("Name"));
    EXPECT_FALSE(state.isEditing());
}

// closes and saved are separate answers: an unchanged text closes the field with nothing to store,
// while a blank required one keeps it open.
TEST(EditableTextState, SaveTrimsAndReportsOnlyChanges) {
    struct Case {
        const char* name;
        bool required;
        std::string owner;
        std::string draft;
        bool closes;
        std::optional<std::string> saved;
    };
    // Trimming removes spaces and tabs, including Unicode ones, but not line breaks. An empty
    // string in saved means that the text was cleared, whereas nullopt means that there is nothing
    // to store.
    const Case cases[] = {
        {"spaces around a word", true, "Old", "  Word\t", true, "Word"},
        {"no-break space trimmed too", true, "Old", "\u00A0Word\u2003", true, "Word"},
        {"line breaks stay", false, "Old", "a\n", true, "a\n"},
        {"same after trimming", true, "Word", " Word ", true, std::nullopt},
        {"required and blank stays open", true, "Word", "   ", false, std::nullopt},
        {"optional and cleared saves empty", false, "Word", "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditableTextState state(c.required, false);
        ASSERT_TRUE(state.beginEditing(c.owner));
        state.setDraftText(c.draft);
        const auto result = state.save(c.owner);
        EXPECT_EQ(result.closes, c.closes);
        EXPECT_EQ(result.saved, c.saved);
        EXPECT_EQ(state.isEditing(), !c.closes);
    }
}

TEST(EditableTextState, DoneDisabledForBlankRequiredDraft) {
    EditableTextState state(true, false);
    state.beginEditing("Name");
    EXPECT_TRUE(state.canSave());
    state.setDraftText(" \t ");
    EXPECT_FALSE(state.canSave());
    EditableTextState optional(false, false);
    // An optional field may be saved blank, since that is how its text is cleared.
    optional.beginEditing("");
    EXPECT_TRUE(optional.canSave());
}

TEST(EditableTextState, DismissDropsDraftAndNextOpenStartsFromOwner) {
    EditableTextState state(true, false);
    state.beginEditing("Name");
    state.setDraftText("Changed");
    state.dismiss();
    EXPECT_FALSE(state.isEditing());
    state.beginEditing("Name");
    EXPECT_EQ(state.draftText(), "Name");
}

} // namespace
} // namespace tallyfern
