#pragma once

// The icon of a tag badge: a symbol, a short text of letters, or automatic (letters derived from
// the tag's name when drawn).
//
// Stored as one text: the symbol's code, "letter:" followed by the letters, or "auto". Reading
// keeps at most two characters of a letter text and gives "?" for an empty one; a text that is
// none of the three forms reads as the letter icon "?" inside a tag (from() itself gives nothing).
// Characters are grapheme clusters and upper-casing is full case mapping (UnicodeText.h).

#include "Model/Records/SymbolSetting.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class TagKind;

class TagIcon {
public:
    enum class Case : std::uint8_t { symbol, letter, automatic };

    [[nodiscard]] static TagIcon symbol(SymbolSetting symbol) {
        return TagIcon(Case::symbol, symbol, {});
    }
    // Holds the text as given; the helpers below make the usual one or two letters.
    [[nodiscard]] static TagIcon letter(std::string text) {
        return TagIcon(Case::letter, SymbolSetting::tag, std::move(text));
    }
    [[nodiscard]] static TagIcon automatic() {
        return TagIcon(Case::automatic, SymbolSetting::tag, {});
    }

    // The parse of the one-text form; nothing for a text that is none of the three forms.
    [[nodiscard]] static std::optional<TagIcon> from(std::string_view text);
    // The first two characters as typed, or "?" for an empty text (the tag editor's letters).
    [[nodiscard]] static TagIcon letterClamped(std::string_view text);
    // The first character of the trimmed name, upper-cased; "?" when the trimmed name is empty.
    [[nodiscard]] static TagIcon defaultLetter(std::string_view name);
    // The letters an automatic icon shows for a name: the upper-cased initials of its first two
    // words, else its default letter; a single space for a blank name. The kind plays no part.
    [[nodiscard]] static TagIcon autoIcon(std::string_view name, const TagKind& kind);
    // Letter icons that tell the names apart by their first letters: a name alone with its first
    // letter gets that letter, names sharing it get their first two letters. Keyed by the names
    // as given.
    [[nodiscard]] static std::map<std::string, TagIcon>
    smartLetters(const std::vector<std::string>& names);

    [[nodiscard]] Case iconCase() const { return m_case; }
    // The symbol of a symbol icon; absent otherwise.
    [[nodiscard]] std::optional<SymbolSetting> symbolSetting() const;
    // The letters of a letter icon; absent otherwise.
    [[nodiscard]] std::optional<std::string> letters() const;

    // The one-text stored form.
    [[nodiscard]] std::string stringValue() const;

    // Writes stringValue(); reading a text never fails (unreadable gives the letter "?"), a
    // value of another kind does.
    void encode(Encoder& encoder) const;
    static TagIcon decode(const Decoder& decoder);

    friend bool operator==(const TagIcon& a, const TagIcon& b);

private:
    TagIcon(Case iconCase, SymbolSetting symbol, std::string letters)
        : m_case(iconCase), m_symbol(symbol), m_letters(std::move(letters)) {}

    Case m_case;
    SymbolSetting m_symbol; // meaningful for symbol icons only
    std::string m_letters;  // meaningful for letter icons only
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::TagIcon> {
    std::size_t operator()(const tallyfern::TagIcon& icon) const noexcept;
};
