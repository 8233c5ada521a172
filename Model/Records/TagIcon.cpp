#include "Model/Records/TagIcon.h"

#include "Model/Records/TagKind.h"
#include "Model/Records/UnicodeText.h"
#include "Platform/Hashing.h"

namespace tallyfern {
namespace {

constexpr std::string_view kLetterPrefix = "letter:";
constexpr std::string_view kAutomatic = "auto";

std::string firstCharacterUppercased(const std::string& trimmed) {
    if (trimmed.empty()) {
        return "?";
    }
    return unicode_text::uppercased(unicode_text::prefix(trimmed, 1));
}

// Splits at characters that are exactly one space, dropping empty pieces.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> pieces;
    std::string current;
    for (std::string& character : unicode_text::graphemes(text)) {
        if (character == " ") {
            if (!current.empty()) {
                pieces.push_back(std::move(current));
                current.clear();
            }
        } else {
            current += character;
        }
    }
    if (!current.empty()) {
        pieces.push_back(std::move(current));
    }
    return pieces;
}

} // namespace

std::optional<TagIcon> TagIcon::from(std::string_view text) {
    if (text == kAutomatic) {
        return automatic();
    }
    if (text.starts_with(kLetterPrefix)) {
        std::string letters = unicode_text::prefix(text.substr(kLetterPrefix.size()), 2);
        return letter(letters.empty() ? "?" : std::move(letters));
    }
    if (auto symbolSetting = symbolSettingFromCode(text)) {
        return symbol(*symbolSetting);
    }
    return std::nullopt;
}

TagIcon TagIcon::letterClamped(std::string_view text) {
    std::string letters = unicode_text::prefix(text, 2);
    return letter(letters.empty() ? "?" : std::move(letters));
}

TagIcon TagIcon::defaultLetter(std::string_view name) {
    return letter(firstCharacterUppercased(unicode_text::trimmingSpacesAndTabs(name)));
}

TagIcon TagIcon::autoIcon(std::string_view name, const TagKind& /*kind*/) {
    const std::string trimmed = unicode_text::trimmingSpacesAndTabs(name);
    if (trimmed.empty()) {
        return letter(" ");
    }
    const std::vector<std::string> pieces = words(trimmed);
    if (pieces.size() >= 2) {
        return letter(unicode_text::uppercased(unicode_text::prefix(pieces[0], 1) +
                                               unicode_text::prefix(pieces[1], 1)));
    }
    return defaultLetter(trimmed);
}

std::map<std::string, TagIcon> TagIcon::smartLetters(const std::vector<std::string>& names) {
    std::map<std::string, std::size_t> groupSizes;
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string& name : names) {
        keys.push_back(firstCharacterUppercased(unicode_text::trimmingSpacesAndTabs(name)));
        ++groupSizes[keys.back()];
    }
    std::map<std::string, TagIcon> result;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string trimmed = unicode_text::trimmingSpacesAndTabs(names[i]);
        std::string letters;
        if (trimmed.empty()) {
            letters = "?";
        } else if (groupSizes[keys[i]] == 1) {
            // One character, then upper-cased: "ß" shows as "SS".
            letters = firstCharacterUppercased(trimmed);
        } else {
            letters = unicode_text::prefix(unicode_text::uppercased(trimmed), 2);
        }
        result.insert_or_assign(names[i], letter(std::move(letters)));
    }
    return result;
}

std::optional<SymbolSetting> TagIcon::symbolSetting() const {
    if (m_case != Case::symbol) {
        return std::nullopt;
    }
    return m_symbol;
}

std::optional<std::string> TagIcon::letters() const {
    if (m_case != Case::letter) {
        return std::nullopt;
    }
    return m_letters;
}

std::string TagIcon::stringValue() const {
    switch (m_case) {
    case Case::symbol:
        return std::string(code(m_symbol));
    case Case::letter:
        return std::string(kLetterPrefix) + m_letters;
    case Case::automatic:
        break;
    }
    return std::string(kAutomatic);
}

void TagIcon::encode(Encoder& encoder) const {
    encoder.encode(stringValue());
}

TagIcon TagIcon::decode(const Decoder& decoder) {
    return from(decoder.decodeString()).value_or(letter("?"));
}

bool operator==(const TagIcon& a, const TagIcon& b) {
    if (a.m_case != b.m_case) {
        return false;
    }
    switch (a.m_case) {
    case TagIcon::Case::symbol:
        return a.m_symbol == b.m_symbol;
    case TagIcon::Case::letter:
        return a.m_letters == b.m_letters;
    case TagIcon::Case::automatic:
        break;
    }
    return true;
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::TagIcon>::operator()(const tallyfern::TagIcon& icon) const noexcept {
    tallyfern::HashBuilder builder;
    builder.add(static_cast<int>(icon.iconCase()));
    if (const auto symbol = icon.symbolSetting()) {
        builder.add(tallyfern::code(*symbol));
    }
    if (const auto letters = icon.letters()) {
        builder.add(*letters);
    }
    return builder.value();
}
