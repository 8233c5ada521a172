/*
 * Checks how a note is rendered, which links may open, and what editing stores. renderNote turns
 * the text into spans that carry style flags and an optional link, and the helpers read them back
 * as plain text or by exact span text. isOpenableLink is a separate question, asked of a link
 * after rendering. limitedNote and noteCommit cover the editor: the first cuts long text, the
 * second decides what to write on leaving.
 */
#include "Tallyfern/widgets/logic/NoteText.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

// Joins the spans in order and drops their styles, which gives the text a reader sees.
std::string joined(const std::vector<NoteSpan>& spans) {
    std::string text;
    for (const auto& span : spans)
        text += span.text;
    return text;
}

// Finds the first span whose whole text matches, or null. The pointer goes into the caller's
// vector, so the vector must be held in a variable for as long as the pointer is used.
const NoteSpan* spanWith(const std::vector<NoteSpan>& spans, const std::string& text) {
    for (const auto& span : spans) {
        if (span.text == text)
            return &span;
    }
    return nullptr;
}

TEST(NoteRendering, InlineMarkdown) {
    struct Case {
        const char* name;
        const char* note;
        const char* shown;
    };
    // Inline marks disappear only when they form a pair. Block syntax such as headings and lists
    // is kept as typed, and spaces and line breaks are not collapsed.
    const Case cases[] = {
        {"strong", "pay **rent** today", "pay rent today"},
        {"heading stays literal", "# Plans\n- one\n- two", "# Plans\n- one\n- two"},
        {"spaces and line breaks kept", "a  b\n\n  c", "a  b\n\n  c"},
        {"unclosed marks are literal", "2 * 3 and **open", "2 * 3 and **open"},
        {"underscores inside words", "snake_case_name", "snake_case_name"},
        {"escapes", "\\*not emphasis\\*", "*not emphasis*"},
        {"code keeps its marks", "`**x**`", "**x**"},
        {"markdown link shows its label", "see [the plan](https://plan.example.com)",
         "see the plan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(renderNote(c.note)), c.shown);
    }
    const auto styled = renderNote("**bold** *em* `code` ~~gone~~");
    ASSERT_TRUE(spanWith(styled, "bold"));
    EXPECT_TRUE(spanWith(styled, "bold")->strong);
    EXPECT_TRUE(spanWith(styled, "em")->emphasis);
    EXPECT_TRUE(spanWith(styled, "code")->code);
    EXPECT_TRUE(spanWith(styled, "gone")->strikethrough);
}

TEST(NoteRendering, DetectsLinks) {
    struct Case {
        const char* name;
        const char* note;
        const char* linkedText;
        // No value means that nothing in the note may be linked.
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {"bare domain", "check example.com.", "example.com", "http://example.com"},
        {"web address", "(https://bank.example/login?x=1)", "https://bank.example/login?x=1",
         "https://bank.example/login?x=1"},
        {"mail address", "mail me@example.org", "me@example.org", "mailto:me@example.org"},
        {"markdown link keeps its target", "[example.com](https://other.example)", "example.com",
         "https://other.example"},
        {"a number is no domain", "pi is 3.14", "3.14", std::nullopt},
        {"an abbreviation is no domain", "e.g. this", "e.g", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto spans = renderNote(c.note);
        const NoteSpan* span = spanWith(spans, c.linkedText);
        // Text that is not a link need not be a span of its own, so the lookup may find nothing.
        // All spans are checked instead, before the assertion that needs a match.
        if (!c.link) {
            for (const auto& s : spans)
                EXPECT_EQ(s.link, std::nullopt);
            continue;
        }
        ASSERT_TRUE(span);
        EXPECT_EQ(span->link, c.link);
    }
}

TEST(NoteRendering, OnlyWebAndMailLinksOpen) {
    EXPECT_TRUE(isOpenableLink("https://example.com"));
    // The scheme is compared without regard to letter case.
    EXPECT_TRUE(isOpenableLink("HTTP://example.com"));
    EXPECT_TRUE(isOpenableLink("mailto:me@example.org"));
    EXPECT_FALSE(isOpenableLink("file:///etc/passwd"));
    EXPECT_FALSE(isOpenableLink("javascript:alert(1)"));
    EXPECT_FALSE(isOpenableLink("smb://server/share"));
    // Rendering keeps the target of such a link on the span, so code that opens links has to ask
    // isOpenableLink first.
    const auto spans = renderNote("[open](file:///etc/passwd)");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_FALSE(isOpenableLink(*spans[0].link));
}

TEST(NoteEditing, LengthLimitCountsCharacters) {
    EXPECT_EQ(limitedNote(std::string(2500, 'a')), std::string(2000, 'a'));
    std::string accents;
    for (int i = 0; i < 2100; ++i)
        accents += "e\u0301"; // one character of two code points
    const std::string limited = limitedNote(accents);
    // The limit is 2000 characters as a reader counts them, each here an "e" with a combining
    // accent. Counting code points would stop after 1000 of them, and counting bytes even sooner.
    EXPECT_EQ(limited.size(), 2000 * std::string("e\u0301").size());
    EXPECT_EQ(limitedNote("short"), "short");
}

TEST(NoteEditing, WhatLeavingTheEditorWrites) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string working;
        // There are two levels: no NoteWrite means leave the store alone, while a NoteWrite
        // holding no text means remove the note.
        std::optional<NoteWrite> write;
    };
    const Case cases[] = {
        {"blank without a note writes nothing", std::nullopt, "  \n\t", std::nullopt},
        {"blank removes a stored note", "old", " \n ", NoteWrite{std::nullopt}},
        {"typed text is stored untrimmed", std::nullopt, "  hi  ", NoteWrite{"  hi  "}},
        {"unchanged text writes nothing", "same", "same", std::nullopt},
        {"a change is stored", "old", "new", NoteWrite{"new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // White space matters only in deciding whether the text is blank. Text with content is
        // stored with its outer spaces, as "  hi  " shows.
        EXPECT_EQ(noteCommit(c.stored, c.working), c.write);
    }
}

} // namespace
} // namespace tallyfern
