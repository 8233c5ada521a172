#pragma once

// The keyword search of the symbol picker. Every pickable symbol has a lower-case text of words
// describing it (its own name first, then what it may stand for in a finance document); a query is
// trimmed of spaces and tabs, lower-cased, and matches where the text contains it as one run of
// characters, so "gro" finds growth, grocery and group alike.

#include "Model/Records/SymbolSetting.h"

#include <string_view>
#include <vector>

namespace tallyfern {

// The keyword text of a pickable symbol; empty for the symbols the picker never offers.
[[nodiscard]] std::string_view symbolKeywords(SymbolSetting symbol);

// The pickable symbols whose keywords hold the query, in offering order; all of them for an
// empty query.
[[nodiscard]] std::vector<SymbolSetting> searchSymbols(std::string_view query);

} // namespace tallyfern
