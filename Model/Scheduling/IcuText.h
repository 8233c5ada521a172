#pragma once

// Text between UTF-8 and ICU's strings, for the day texts that ICU formats.

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyfern::icu_text {

inline std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

inline icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

} // namespace tallyfern::icu_text
