/*
 * Reduces a lookup outcome to one optional quote by probing the variant's two quote-carrying
 * alternatives in turn.
 */
#include "Tallyfern/components/logic/StockLookupState.h"

namespace tallyfern {

std::optional<FetchedQuote> StockLookupState::quote() const {
    if (const auto* found = as<Found>())
        return found->quote;
    if (const auto* multiple = as<FoundMultiple>())
        return multiple->primary;
    return std::nullopt;
}

} // namespace tallyfern
