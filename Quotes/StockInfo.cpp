#include "Quotes/StockInfo.h"

#include "Quotes/SymbolText.h"

namespace tallyfern {

std::string StockInfo::normalizeSymbol(std::string_view text) {
    return upperCased(trimmingSpacesAndTabs(text));
}

} // namespace tallyfern
