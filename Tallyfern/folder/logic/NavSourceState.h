#pragma once

// The net-asset-value source of a fund, as its sheet edits it: a ticker whose quote gives the NAV,
// or a value the user types. The sheet starts on the typed value when the item has one above
// zero, else on the item's NAV ticker (never the holding's own ticker: a fund's NAV usually has a
// ticker of its own, and a prefilled one would be saved by a careless Save).
//
// A ticker is saved only once a lookup of that very text found a quote: editing the text after a
// lookup drops its outcome, so Save never stores a symbol nobody looked up. Saving keeps one
// source and clears the other; clearing removes both.

#include "Model/Records/Item.h"
#include "Platform/Decimal.h"
#include "Tallyfern/components/logic/StockLookupState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tallyfern {

struct NavSourceState {
    enum class Mode : std::uint8_t { symbol, manual };
    Mode mode = Mode::symbol;
    std::string symbolText;
    std::optional<Decimal> manualValue;
    StockLookupState lookup;
    // The symbol of the last lookup started.
    std::optional<std::string> lookedUp;

    [[nodiscard]] static NavSourceState forItem(const Item& item);
    // Whether the item has a source to clear: a NAV ticker, or a NAV above zero.
    [[nodiscard]] static bool hasSource(const Item& item);

    // The ticker trimmed of spaces and tabs and upper-cased; none when nothing is left.
    [[nodiscard]] std::optional<std::string> symbol() const;
    // Starts a lookup of the normalised text, which replaces the typed one; answers the symbol
    // to ask for, none when the text is blank.
    [[nodiscard]] std::optional<std::string> startLookup();
    // The typed text changed: the outcome of a lookup of other text no longer holds.
    void symbolEdited(std::string text);
    // The outcome of the lookup of `asked`; a found quote's own symbol replaces the text. An answer
    // for text that has since been edited, or for an older lookup, is dropped.
    void lookupAnswered(const std::string& asked, StockLookupState outcome);
    [[nodiscard]] bool canSave() const;
    // The item with this source; the other source cleared.
    [[nodiscard]] Item applied(Item item) const;
    [[nodiscard]] static Item cleared(Item item);
};

} // namespace tallyfern
