#include "ExpenseFinder/TextPattern.h"

#include "ExpenseFinder/TextOps.h"

namespace tallyfern {

TextPattern::TextPattern(std::string_view pattern, Case letterCase) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    const uint32_t flags = letterCase == Case::insensitive ? UREGEX_CASE_INSENSITIVE : 0;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(textops::fromUtf8(pattern), flags, where, status));
    if (U_SUCCESS(status)) {
        m_pattern = std::move(compiled);
    }
}

std::unique_ptr<icu::RegexMatcher> TextPattern::matcher(const icu::UnicodeString& text) const {
    if (!m_pattern) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> made(m_pattern->matcher(text, status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    made->setTimeLimit(kTimeLimit, status);
    made->setStackLimit(kStackLimitBytes, status);
    return U_SUCCESS(status) ? std::move(made) : nullptr;
}

std::optional<TextPattern::Match> TextPattern::firstMatch(const icu::UnicodeString& text) const {
    auto found = matcher(text);
    UErrorCode status = U_ZERO_ERROR;
    if (!found || !found->find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    const Match match{found->start(status), found->end(status)};
    return U_SUCCESS(status) ? std::optional(match) : std::nullopt;
}

icu::UnicodeString TextPattern::replacingMatches(const icu::UnicodeString& text,
                                                 const icu::UnicodeString& replacement) const {
    auto found = matcher(text);
    if (!found) {
        return text;
    }
    // RegexMatcher::replaceAll stops quietly at a time-out and returns what it has so far, so
    // the loop is ours and a limit hit anywhere gives back the original text.
    icu::UnicodeString result;
    int32_t copiedUpTo = 0;
    bool replaced = false;
    UErrorCode status = U_ZERO_ERROR;
    while (found->find(status)) {
        const int32_t start = found->start(status);
        const int32_t end = found->end(status);
        if (U_FAILURE(status)) {
            return text;
        }
        result.append(text, copiedUpTo, start - copiedUpTo);
        result.append(replacement);
        copiedUpTo = end;
        replaced = true;
    }
    if (U_FAILURE(status) || !replaced) {
        return text;
    }
    result.append(text, copiedUpTo, text.length() - copiedUpTo);
    return result;
}

} // namespace tallyfern
