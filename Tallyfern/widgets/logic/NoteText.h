#pragma once

// The notes widget's text rules: the rendering of a note's inline markdown with its web and mail
// addresses turned into links, the 2,000-character limit of the working copy, and what leaving the
// editor writes.
//
// Rendering interprets strong (** or __), emphasis (* or _), inline code (`), strikethrough (~~),
// links ([label](address)) and backslash escapes; everything else, headings, lists and quotes
// included, stays literal text with its spaces and line breaks. An unclosed delimiter is literal.
// Addresses are found in the rendered characters: http and https addresses, bare domain names
// (linked as http) and mail addresses (linked as mailto); a range that already carries a markdown
// link keeps it. Only http, https and mailto links ever open. Characters are grapheme clusters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

struct NoteSpan {
    std::string text;
    bool strong = false;
    bool emphasis = false;
    bool code = false;
    bool strikethrough = false;
    std::optional<std::string> link;
    friend bool operator==(const NoteSpan&, const NoteSpan&) = default;
};

inline constexpr std::size_t kNoteCharacterLimit = 2000;

// The spans of a note in reading order; their texts joined are what the reader sees.
[[nodiscard]] std::vector<NoteSpan> renderNote(std::string_view text);
// The first 2,000 characters of a working copy; the copy itself when it is shorter.
[[nodiscard]] std::string limitedNote(std::string_view text);
// Whether a link may be opened: its scheme is http, https or mailto (in any letter case).
[[nodiscard]] bool isOpenableLink(std::string_view address);

// What leaving the editor writes: nothing, or the note (none removes it). Blank text removes a
// stored note; otherwise the text is written as typed unless it equals the stored note.
struct NoteWrite {
    std::optional<std::string> notes;
    friend bool operator==(const NoteWrite&, const NoteWrite&) = default;
};
[[nodiscard]] std::optional<NoteWrite> noteCommit(const std::optional<std::string>& stored,
                                                  const std::string& working);

} // namespace tallyfern
