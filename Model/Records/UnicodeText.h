#pragma once

// The Unicode text operations that tag names need, done with ICU on UTF-8 text.
//
// "Characters" are user-perceived characters (extended grapheme clusters), case mapping is full
// and locale-independent (ß upper-cases to SS), and white space for trimming is the space
// separators (general category Zs) and the tab, never line breaks. Invalid UTF-8 reads as
// U+FFFD. Safe to call from any thread.

#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::unicode_text {

[[nodiscard]] std::vector<std::string> graphemes(std::string_view text);
// The first `count` characters (all of them when there are fewer).
[[nodiscard]] std::string prefix(std::string_view text, std::size_t count);
[[nodiscard]] std::string uppercased(std::string_view text);
[[nodiscard]] std::string lowercased(std::string_view text);
// Full case folding, for comparisons that ignore letter case: "Straße" and "STRASSE" fold alike.
[[nodiscard]] std::string caseFolded(std::string_view text);
// Without the spaces and tabs at both ends.
[[nodiscard]] std::string trimmingSpacesAndTabs(std::string_view text);

} // namespace tallyfern::unicode_text
