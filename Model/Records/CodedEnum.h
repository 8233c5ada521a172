#pragma once

// Shared plumbing of the tax enumerations that are stored by a short code: the case of a code,
// and the reading that fails with "Unknown <Type> raw value: <text>".

#include "Platform/Coding/Decoder.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern::coded_enum {

template <class Enum, std::size_t Count>
std::optional<Enum> fromCode(const std::array<std::string_view, Count>& codes,
                             std::string_view text) {
    for (std::size_t index = 0; index < Count; ++index) {
        if (codes[index] == text) {
            return static_cast<Enum>(index);
        }
    }
    return std::nullopt;
}

template <class Enum, std::size_t Count>
Enum decode(const Decoder& decoder, const std::array<std::string_view, Count>& codes,
            std::string_view typeName) {
    const std::string text = decoder.decodeString();
    if (const auto value = fromCode<Enum>(codes, text)) {
        return *value;
    }
    decoder.dataCorrupted("Unknown " + std::string(typeName) + " raw value: " + text);
}

} // namespace tallyfern::coded_enum
