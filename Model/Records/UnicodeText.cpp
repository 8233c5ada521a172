#include "Model/Records/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace tallyfern::unicode_text {
namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

bool isSpaceOrTab(UChar32 c) {
    return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR;
}

// Calls visit(start, end) for each grapheme cluster of the text, in order, until it returns
// false.
template <class Visit> void forEachGrapheme(const icu::UnicodeString& text, Visit visit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        // Without break data every code point stands alone.
        for (int32_t start = 0; start < text.length();) {
            const int32_t end = text.moveIndex32(start, 1);
            if (!visit(start, end)) {
                return;
            }
            start = end;
        }
        return;
    }
    iterator->setText(text);
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
         start = end, end = iterator->next()) {
        if (!visit(start, end)) {
            return;
        }
    }
}

} // namespace

std::vector<std::string> graphemes(std::string_view text) {
    const icu::UnicodeString unicode = fromUtf8(text);
    std::vector<std::string> result;
    forEachGrapheme(unicode, [&](int32_t start, int32_t end) {
        result.push_back(toUtf8(unicode.tempSubStringBetween(start, end)));
        return true;
    });
    return result;
}

std::string prefix(std::string_view text, std::size_t count) {
    const icu::UnicodeString unicode = fromUtf8(text);
    int32_t cut = 0;
    std::size_t taken = 0;
    if (count > 0) {
        forEachGrapheme(unicode, [&](int32_t, int32_t end) {
            cut = end;
            return ++taken < count;
        });
    }
    return toUtf8(unicode.tempSubString(0, cut));
}

std::string uppercased(std::string_view text) {
    icu::UnicodeString unicode = fromUtf8(text);
    unicode.toUpper(icu::Locale::getRoot());
    return toUtf8(unicode);
}

std::string lowercased(std::string_view text) {
    icu::UnicodeString unicode = fromUtf8(text);
    unicode.toLower(icu::Locale::getRoot());
    return toUtf8(unicode);
}

std::string caseFolded(std::string_view text) {
    icu::UnicodeString unicode = fromUtf8(text);
    unicode.foldCase();
    return toUtf8(unicode);
}

std::string trimmingSpacesAndTabs(std::string_view text) {
    const icu::UnicodeString unicode = fromUtf8(text);
    int32_t start = 0;
    int32_t end = unicode.length();
    while (start < end && isSpaceOrTab(unicode.char32At(start))) {
        start = unicode.moveIndex32(start, 1);
    }
    while (end > start) {
        const int32_t last = unicode.moveIndex32(end, -1);
        if (!isSpaceOrTab(unicode.char32At(last))) {
            break;
        }
        end = last;
    }
    return toUtf8(unicode.tempSubStringBetween(start, end));
}

} // namespace tallyfern::unicode_text
