#include "ExpenseFinder/MerchantNormalizer.h"

#include "ExpenseFinder/TextOps.h"
#include "ExpenseFinder/TextPattern.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tallyfern {
namespace {

using Case = TextPattern::Case;

// Payment-channel prefixes; "\*" is a literal asterisk.
constexpr std::array<const char*, 36> kPrefixes = {
    R"(pos debit)",
    R"(pos purchase)",
    R"(pos pnt)",
    R"(pos )",
    R"(dbt purchase)",
    R"(checkcard \d{4})",
    R"(checkcard)",
    R"(ach web-single)",
    R"(ach pmt)",
    R"(ach )",
    R"(sq \*)",
    R"(sq\*)",
    R"(dd \*doordash\s*)",
    R"(dd \*)",
    R"(doordash\s+)",
    R"(uber eats\s+)",
    R"(grubhub\s+)",
    R"(instacart\s+)",
    R"(mlg\*)",
    R"(tst\*)",
    R"(in \*)",
    R"(sp \*)",
    R"(sp )",
    R"(py \*)",
    R"(pp\*)",
    R"(paypal \*)",
    R"(openai \*)",
    R"(zap\*)",
    R"(debit card purchase)",
    R"(recurring payment)",
    R"(autopay payment)",
    R"(automatic payment -?\s*(thank you)?)",
    R"(direct deposit)",
    R"(direct dep)",
    R"(external transfer)",
    R"(xfer)",
};

// Trailing reference noise, case-sensitive: the text is lower-case by then ([A-Z0-9]: digits).
constexpr std::array<const char*, 7> kTrailingNoise = {
    R"(\s*\(return\)\s*$)", R"(\s*(id:|payment id:|pmt id:).*$)",
    R"(\s*x+-?x+\s*$)",     R"(\s*[#\*][A-Za-z0-9]{4,}$)",
    R"(\s*#\s*$)",          R"(\s+[A-Z0-9]{8,}$)",
    R"(\s+\d{5,}$)",
};

// Addresses, telephone numbers, web names and state or country codes at the end.
constexpr std::array<const char*, 9> kLocations = {
    R"(\s+\d+\s+[\w\s]+\d{4,5}(-\d{4})?\s*[a-z]{2}\s+(usa|can)\s*$)",
    R"(\s*\d[\w\s,.#&'/-]+\d{5}(-\d{4})?\s*[a-z]{2}\s+(usa|can)\s*$)",
    R"(\s+\d+\s+[\w\s]+[a-z]\d[a-z]\s+\d[a-z]\d\s+[a-z]{2}\s+can\s*$)",
    R"(\s+\d+\s+[\w\s]+\d{7,}\s+\d{5}\s*[a-z]{2}\s+(usa|can)\s*$)",
    R"(\s+\d{3}-?\d{3}-?\d{4}(\s+[a-z]{2})?\s*$)",
    // The bill-pay address one large online retailer prints on card statements.
    R"(\s+amzn\.com/bill\s*$)",
    R"(\s+(www\.)?[a-z0-9-]+\.(com|co|net|org|io)(/\S+)?(\s+[a-z]{2})?\s*$)",
    R"(\s+[a-z]+\s+[a-z]{2}\s*$)",
    R"(\s+[a-z]{2}\s*$)",
};

constexpr std::array<const char16_t*, 9> kShortWords = {u"a",  u"an", u"at", u"by", u"in",
                                                        u"of", u"on", u"or", u"to"};

template <std::size_t N>
std::vector<TextPattern> compileAll(const std::array<const char*, N>& sources,
                                    std::string_view before, std::string_view after,
                                    Case letterCase) {
    std::vector<TextPattern> patterns;
    for (const char* source : sources) {
        patterns.emplace_back(std::string(before) + source + std::string(after), letterCase);
    }
    return patterns;
}

struct Patterns {
    // Prefixes are anchored at the start and take the white space after them.
    std::vector<TextPattern> prefixes = compileAll(kPrefixes, "^", R"(\s*)", Case::insensitive);
    std::vector<TextPattern> noise = compileAll(kTrailingNoise, "", "", Case::sensitive);
    std::vector<TextPattern> locations = compileAll(kLocations, "", "", Case::insensitive);
    TextPattern whiteSpace{R"(\s+)", Case::sensitive};
    TextPattern storeNumber{R"(\s*#\d*\s*$)", Case::sensitive};
};

const Patterns& patterns() {
    static const Patterns shared;
    return shared;
}

// Every run of white space (line breaks included) made one space.
icu::UnicodeString collapsedWhiteSpace(const icu::UnicodeString& text) {
    return patterns().whiteSpace.replacingMatches(text, icu::UnicodeString(u' '));
}

icu::UnicodeString stripTrailingNoise(icu::UnicodeString text) {
    for (const auto& pattern : patterns().noise) {
        text = pattern.removingMatches(text);
    }
    return text;
}

// Each pattern's matches removed in turn, where that leaves at least `minimum` characters.
icu::UnicodeString stripped(icu::UnicodeString text, const std::vector<TextPattern>& list,
                            std::size_t minimum) {
    for (const auto& pattern : list) {
        icu::UnicodeString rest = textops::trimmed(pattern.removingMatches(text));
        if (textops::characterCount(rest) >= minimum) {
            text = std::move(rest);
        }
    }
    return text;
}

icu::UnicodeString cutStoreNumber(const icu::UnicodeString& text) {
    const auto match = patterns().storeNumber.firstMatch(text);
    if (!match) {
        return text;
    }
    icu::UnicodeString head(text, 0, match->start);
    return textops::characterCount(head) >= 3 ? head : text;
}

bool isShortWord(const icu::UnicodeString& word) {
    return std::any_of(kShortWords.begin(), kShortWords.end(), [&](const char16_t* shortWord) {
        return word == icu::UnicodeString(shortWord);
    });
}

icu::UnicodeString titleCase(const icu::UnicodeString& text) {
    icu::UnicodeString out;
    int32_t at = 0;
    while (at <= text.length()) {
        const int32_t space = text.indexOf(u' ', at);
        const int32_t end = space < 0 ? text.length() : space;
        if (end > at) {
            const icu::UnicodeString word =
                textops::lowercased(icu::UnicodeString(text, at, end - at));
            if (!out.isEmpty()) {
                out.append(u' ');
            }
            if (textops::characterCount(word) > 2 || !isShortWord(word)) {
                // The first user-perceived character, upper-cased; the rest stays lower-case.
                const int32_t split = textops::firstCharacterLength(word);
                out.append(textops::uppercased(icu::UnicodeString(word, 0, split)));
                out.append(word, split, word.length() - split);
            } else {
                out.append(word);
            }
        }
        at = end + 1;
    }
    return out;
}

} // namespace

std::string MerchantNormalizer::normalize(std::string_view description) const {
    const std::string_view capped = textops::prefixOfCodePoints(description, kMaxDescriptionLength);
    icu::UnicodeString text = textops::lowercased(textops::fromUtf8(capped));
    text = collapsedWhiteSpace(text);
    text = stripped(std::move(text), patterns().prefixes, 1);
    text = stripTrailingNoise(std::move(text));
    for (int pass = 0; pass < 2; ++pass) {
        text = stripped(std::move(text), patterns().locations, 3);
    }
    text = textops::trimmed(collapsedWhiteSpace(text));
    text = cutStoreNumber(text);
    return textops::toUtf8(titleCase(text));
}

} // namespace tallyfern
