#pragma once

// Strict reading of a whole decimal integer from text that comes from documents and files.
//
// The whole text must be the number: ASCII digits, led by a sign only where the caller allows
// one, and within 64 bits. Spaces, separators, an empty text, a lone sign, "+-1" and values out of
// range all give nothing rather than a partial or clamped number.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class IntegerSigns {
    none,        // "12" only: a field that is never negative (a month, a day)
    minusOnly,   // "12", "-12"
    plusOrMinus, // "12", "-12", "+12"
};

[[nodiscard]] std::optional<std::int64_t> parseInteger(std::string_view text, IntegerSigns signs);

} // namespace tallyfern
