#pragma once

// Strict reading of a language model's JSON answer: an object whose values are all strings.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tallyfern {

// Nothing when the text is not UTF-8, not JSON, or not an object of string values.
[[nodiscard]] std::optional<std::unordered_map<std::string, std::string>>
readStringObject(std::string_view json);

} // namespace tallyfern
