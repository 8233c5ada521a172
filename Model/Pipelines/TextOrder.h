#pragma once

// The standard order of key texts: by the Unicode scalar values of their canonically composed
// (NFC) forms, one after the other. For UTF-8 that is byte order of the NFC forms, so plain
// ASCII texts (ids, codes, decimal texts: nearly every key) compare without normalising.
// Invalid UTF-8 compares as if each bad byte were U+FFFD. Safe on any thread.

#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

// a before b in the standard text order.
[[nodiscard]] bool textLess(std::string_view a, std::string_view b);

// x before y: text by text from the first; a list that is a prefix of the other comes first.
[[nodiscard]] bool keysLess(const std::vector<std::string>& x, const std::vector<std::string>& y);

} // namespace tallyfern
