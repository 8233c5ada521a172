#pragma once

// One compiled ICU regular expression, applied to statement text under fixed limits.
//
// Statement descriptions and cells are outside input, and several of our patterns backtrack
// heavily on long text, so every match runs with a step limit and a backtracking-stack limit.
// A match that hits a limit, like a pattern that failed to compile, counts as no match: a
// replacement then leaves the text unchanged rather than half-replaced.
// The compiled pattern is immutable and may be shared by threads; each call makes its own matcher.

#include <memory>
#include <optional>
#include <string_view>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace tallyfern {

class TextPattern {
public:
    enum class Case { sensitive, insensitive };

    // About 10,000 matcher steps per unit: a fraction of a millisecond each.
    static constexpr int32_t kTimeLimit = 40;
    static constexpr int32_t kStackLimitBytes = 1 << 20;

    TextPattern(std::string_view pattern, Case letterCase);

    // Where the first match lies (start and end index in UTF-16 units), if any.
    struct Match {
        int32_t start = 0;
        int32_t end = 0;
    };
    [[nodiscard]] std::optional<Match> firstMatch(const icu::UnicodeString& text) const;
    [[nodiscard]] bool finds(const icu::UnicodeString& text) const {
        return firstMatch(text).has_value();
    }
    // Every match replaced by a literal text; unchanged when nothing matches or a limit is hit.
    [[nodiscard]] icu::UnicodeString replacingMatches(const icu::UnicodeString& text,
                                                      const icu::UnicodeString& replacement) const;
    [[nodiscard]] icu::UnicodeString removingMatches(const icu::UnicodeString& text) const {
        return replacingMatches(text, icu::UnicodeString());
    }

private:
    [[nodiscard]] std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString& text) const;

    std::unique_ptr<icu::RegexPattern> m_pattern;
};

} // namespace tallyfern
