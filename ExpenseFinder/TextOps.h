#pragma once

// Unicode text helpers shared by the statement reader, the column detector and the merchant
// normaliser. Texts travel as UTF-8 std::string; ICU does the case mapping and the counting of
// user-perceived characters (grapheme clusters). Case mappings are the locale-independent ones.
// Trimming removes the Unicode space separators (category Zs) and tabs, never line breaks.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace tallyfern::textops {

[[nodiscard]] icu::UnicodeString fromUtf8(std::string_view text);
[[nodiscard]] std::string toUtf8(const icu::UnicodeString& text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
[[nodiscard]] bool isValidUtf8(std::string_view bytes);

[[nodiscard]] std::string lowercased(std::string_view text);
[[nodiscard]] icu::UnicodeString lowercased(icu::UnicodeString text);
[[nodiscard]] icu::UnicodeString uppercased(icu::UnicodeString text);

[[nodiscard]] std::string_view trimmed(std::string_view text);
[[nodiscard]] icu::UnicodeString trimmed(const icu::UnicodeString& text);
[[nodiscard]] inline bool isBlank(std::string_view text) {
    return trimmed(text).empty();
}
[[nodiscard]] inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// ASCII digits alone; an empty text passes.
[[nodiscard]] inline bool isDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}
[[nodiscard]] inline bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] inline char asciiLowercased(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
[[nodiscard]] inline bool isOneOf(std::string_view word,
                                  std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Number of user-perceived characters.
[[nodiscard]] std::size_t characterCount(const icu::UnicodeString& text);
[[nodiscard]] std::size_t characterCount(std::string_view text);

// Length in UTF-16 units of the first user-perceived character (0 for an empty text).
[[nodiscard]] int32_t firstCharacterLength(const icu::UnicodeString& text);

// The text cut after `maxCodePoints` code points (never inside a UTF-8 sequence).
[[nodiscard]] std::string_view prefixOfCodePoints(std::string_view text, std::size_t maxCodePoints);

// Whether any code point of the text passes `test`; ill-formed bytes pass none.
[[nodiscard]] bool containsCodePoint(std::string_view text, bool (*test)(UChar32));
[[nodiscard]] bool containsLetter(std::string_view text);

} // namespace tallyfern::textops
