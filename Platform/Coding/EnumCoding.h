#pragma once

// Shared pieces of the enumerations that are stored by a short code text.
//
// Every such enumeration has, next to it, `code(E)`, an exact and case-sensitive
// `xFromCode(text)` that gives nothing for an unknown text, `parseX(text)` that throws the
// DecodingError below, and a Coding<E> specialisation that writes and reads the code as one text
// value. An unknown code is data corruption with the description "Unknown <Type> raw value: "
// followed by the text; the coding path travels in the error, not in the text.

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

[[nodiscard]] inline std::string unknownRawValueDescription(std::string_view typeName,
                                                            std::string_view text) {
    std::string description = "Unknown ";
    description += typeName;
    description += " raw value: ";
    description += text;
    return description;
}

[[noreturn]] inline void throwUnknownRawValue(std::string_view typeName, std::string_view text) {
    throw DecodingError::dataCorrupted(CodingPath{}, unknownRawValueDescription(typeName, text));
}

// The case whose position in `table` holds the text: the table lists the codes in case order,
// each row giving its code through `codeOf` (the row itself for a table of texts).
template <class E, class Table, class CodeOf = std::identity>
[[nodiscard]] std::optional<E> caseForCode(const Table& table, std::string_view text,
                                           CodeOf codeOf = {}) {
    for (std::size_t i = 0; i < std::size(table); ++i) {
        if (std::string_view(std::invoke(codeOf, table[i])) == text) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

// The value `lookup` finds for the text, or the unknown-raw-value error.
template <class Lookup>
[[nodiscard]] auto parseCode(std::string_view typeName, std::string_view text, Lookup lookup) {
    if (auto value = lookup(text)) {
        return *value;
    }
    throwUnknownRawValue(typeName, text);
}

// Reads one code text and looks it up; an unknown text fails at the decoder's path.
template <class E, class Lookup>
[[nodiscard]] E decodeCode(const Decoder& decoder, std::string_view typeName, Lookup lookup) {
    const std::string text = decoder.decodeString();
    if (std::optional<E> value = lookup(text)) {
        return *value;
    }
    decoder.dataCorrupted(unknownRawValueDescription(typeName, text));
}

} // namespace tallyfern
