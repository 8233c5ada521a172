#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tallyfern::textops {
namespace {

template <class Char> bool isAscii(std::basic_string_view<Char> text) {
    return std::all_of(text.begin(), text.end(),
                       [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) < 0x80; });
}

// In ASCII only a carriage return followed by a line feed joins two code units.
template <class Char> std::size_t asciiCharacterCount(std::basic_string_view<Char> text) {
    std::size_t count = text.size();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i - 1] == '\r' && text[i] == '\n') {
            --count;
        }
    }
    return count;
}

bool isHorizontalSpace(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

// Breaking is the costly part of counting, so each thread keeps one iterator.
icu::BreakIterator* characterBreaker() {
    thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return breaker.get();
}

} // namespace

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    // ICU's decoder refuses overlong forms, surrogates and values past U+10FFFF; a window of one
    // sequence at a time keeps its 32-bit offsets within any text.
    for (std::size_t at = 0; at < bytes.size();) {
        const auto window = static_cast<int32_t>(std::min<std::size_t>(4, bytes.size() - at));
        int32_t length = 0;
        UChar32 c = 0;
        U8_NEXT(bytes.data() + at, length, window, c);
        if (c < 0) {
            return false;
        }
        at += static_cast<std::size_t>(length);
    }
    return true;
}

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), asciiLowercased);
        return out;
    }
    return toUtf8(lowercased(fromUtf8(text)));
}

icu::UnicodeString lowercased(icu::UnicodeString text) {
    return std::move(text.toLower(icu::Locale::getRoot()));
}

icu::UnicodeString uppercased(icu::UnicodeString text) {
    return std::move(text.toUpper(icu::Locale::getRoot()));
}

std::string_view trimmed(std::string_view text) {
    // Most cells start and end with a visible ASCII character: nothing to trim.
    const auto visible = [](char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x80; };
    if (text.empty() || (visible(text.front()) && visible(text.back()))) {
        return text;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    for (int32_t next = 0; begin < size; begin = next) {
        UChar32 c = 0;
        U8_NEXT(data, next, size, c);
        if (c < 0 || !isHorizontalSpace(c)) {
            break;
        }
    }
    int32_t end = size;
    for (int32_t previous = size; end > begin; end = previous) {
        UChar32 c = 0;
        U8_PREV(data, begin, previous, c);
        if (c < 0 || !isHorizontalSpace(c)) {
            break;
        }
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

icu::UnicodeString trimmed(const icu::UnicodeString& text) {
    // char32At() of a pair's trailing half gives the whole code point.
    int32_t begin = 0;
    while (begin < text.length() && isHorizontalSpace(text.char32At(begin))) {
        begin = text.moveIndex32(begin, 1);
    }
    int32_t end = text.length();
    while (end > begin && isHorizontalSpace(text.char32At(end - 1))) {
        end = text.moveIndex32(end, -1);
    }
    return icu::UnicodeString(text, begin, end - begin);
}

std::size_t characterCount(const icu::UnicodeString& text) {
    const std::u16string_view units(text.getBuffer(), static_cast<std::size_t>(text.length()));
    if (isAscii(units)) {
        return asciiCharacterCount(units);
    }
    icu::BreakIterator* breaker = characterBreaker();
    if (breaker == nullptr) {
        return static_cast<std::size_t>(text.countChar32());
    }
    breaker->setText(text);
    std::size_t count = 0;
    for (int32_t at = breaker->next(); at != icu::BreakIterator::DONE; at = breaker->next()) {
        ++count;
    }
    return count;
}

std::size_t characterCount(std::string_view text) {
    return isAscii(text) ? asciiCharacterCount(text) : characterCount(fromUtf8(text));
}

int32_t firstCharacterLength(const icu::UnicodeString& text) {
    if (text.isEmpty()) {
        return 0;
    }
    icu::BreakIterator* breaker = characterBreaker();
    if (breaker == nullptr) {
        return U16_LENGTH(text.char32At(0));
    }
    breaker->setText(text);
    const int32_t end = breaker->next();
    return end == icu::BreakIterator::DONE ? text.length() : end;
}

std::string_view prefixOfCodePoints(std::string_view text, std::size_t maxCodePoints) {
    std::size_t codePoints = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Every byte that is not a continuation byte starts a code point.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (codePoints == maxCodePoints) {
                return text.substr(0, i);
            }
            ++codePoints;
        }
    }
    return text;
}

bool containsCodePoint(std::string_view text, bool (*test)(UChar32)) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < size;) {
        UChar32 c = 0;
        U8_NEXT(data, i, size, c);
        if (c >= 0 && test(c)) {
            return true;
        }
    }
    return false;
}

bool containsLetter(std::string_view text) {
    return containsCodePoint(text, [](UChar32 c) -> bool { return u_isalpha(c); });
}

} // namespace tallyfern::textops
