#include "Platform/IntegerText.h"

#include <algorithm>
#include <charconv>

namespace tallyfern {

std::optional<std::int64_t> parseInteger(std::string_view text, IntegerSigns signs) {
    if (signs == IntegerSigns::plusOrMinus && text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) {
            return std::nullopt;
        }
    }
    const std::size_t digitsFrom = signs != IntegerSigns::none && text.starts_with('-') ? 1 : 0;
    const std::string_view digits = text.substr(digitsFrom);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt; // out of 64 bits
    }
    return value;
}

} // namespace tallyfern
