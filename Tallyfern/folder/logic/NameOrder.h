#pragma once

// The order in which people expect names listed, as a file browser lists them: letter case
// ignored and runs of digits compared by their value ("Account 2" before "Account 10", "apple"
// before "Banana"). Uses an ICU collator of the given locale; each thread keeps its own.

#include <string>
#include <string_view>

namespace tallyfern {

[[nodiscard]] bool nameLess(std::string_view a, std::string_view b,
                            const std::string& localeId = "en_US");

} // namespace tallyfern
