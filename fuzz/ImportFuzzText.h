#pragma once

// The first step of every CSV import target: arbitrary bytes checked as the imports check a file
// the user picks. A refused file must say why.

#include "Tallyfern/imports/logic/ImportFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace tallyfern::fuzzing {

// The file's text, or nothing when it is refused.
inline std::optional<std::string> importText(const std::uint8_t* data, std::size_t size) {
    csv::ImportText read =
        csv::decodeImportBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!read.text && read.failure.empty()) {
        std::abort();
    }
    return std::move(read.text);
}

} // namespace tallyfern::fuzzing
