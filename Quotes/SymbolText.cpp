#include "Quotes/SymbolText.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tallyfern {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isSpaceOrTab(UChar32 c) {
    return c == U'\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

} // namespace

std::string upperCased(std::string_view text) {
    if (isAscii(text)) { // the common case, without a round trip through UTF-16
        std::string result(text);
        for (char& c : result) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return result;
    }
    icu::UnicodeString wide = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    wide.toUpper(icu::Locale::getRoot());
    std::string result;
    wide.toUTF8String(result);
    return result;
}

std::string cryptoCacheKey(std::string_view symbol, std::string_view currencyCode) {
    return upperCased(symbol) + "-" + upperCased(currencyCode);
}

std::string trimmingSpacesAndTabs(std::string_view text) {
    const icu::UnicodeString wide = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    std::int32_t begin = 0;
    std::int32_t end = wide.length();
    while (begin < end && isSpaceOrTab(wide.char32At(begin))) {
        begin = wide.moveIndex32(begin, 1);
    }
    while (end > begin) {
        const std::int32_t last = wide.moveIndex32(end, -1);
        if (!isSpaceOrTab(wide.char32At(last))) {
            break;
        }
        end = last;
    }
    std::string result;
    wide.tempSubStringBetween(begin, end).toUTF8String(result);
    return result;
}

} // namespace tallyfern
