#pragma once

// The stored form of a document PIN: the SHA-256 of its UTF-8 bytes as 64 lower-case
// hexadecimal digits. The text is hashed exactly as typed.

#include <string>
#include <string_view>

namespace tallyfern::ui {

[[nodiscard]] std::string hashPin(std::string_view pin);

} // namespace tallyfern::ui
