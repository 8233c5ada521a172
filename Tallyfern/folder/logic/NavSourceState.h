#pragma once

// The net-asset-value source of a fund, as its sheet edits it: a ticker whose quote gives the NAV,
// or a value the user types. The sheet starts on the typed value when the item has one above
// zero, else on the ticker (the item's NAV ticker, or its own ticker when it has none yet).
// Saving keeps one source and clears the other.

#include "Model/Records/Item.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tallyfern {

struct NavSourceState {
    enum class Mode : std::uint8_t { symbol, manual };
    Mode mode = Mode::symbol;
    std::string symbolText;
    std::string valueText;

    [[nodiscard]] static NavSourceState forItem(const Item& item);

    // The ticker trimmed and upper-cased; none when nothing is left.
    [[nodiscard]] std::optional<std::string> symbol() const;
    // The typed value when it reads as a number above zero.
    [[nodiscard]] std::optional<Decimal> value() const;
    [[nodiscard]] bool canSave() const;
    // The item with this source; the other source cleared.
    [[nodiscard]] Item applied(Item item) const;
};

} // namespace tallyfern
