#include "Tallyfern/folder/logic/NavSourceState.h"

#include "Tallyfern/components/logic/TickerSearchText.h"

#include <algorithm>
#include <cctype>

namespace tallyfern {

NavSourceState NavSourceState::forItem(const Item& item) {
    NavSourceState state;
    if (item.navValue && *item.navValue > Decimal(0)) {
        state.mode = Mode::manual;
        state.valueText = item.navValue->toString();
    }
    state.symbolText = item.navSymbol.value_or(item.symbol.value_or(""));
    return state;
}

std::optional<std::string> NavSourceState::symbol() const {
    std::string text = trimmedSymbol(symbolText);
    if (text.empty()) {
        return std::nullopt;
    }
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::optional<Decimal> NavSourceState::value() const {
    const auto parsed = Decimal::parse(trimmedSymbol(valueText));
    if (!parsed || *parsed <= Decimal(0)) {
        return std::nullopt;
    }
    return parsed;
}

bool NavSourceState::canSave() const {
    return mode == Mode::symbol ? symbol().has_value() : value().has_value();
}

Item NavSourceState::applied(Item item) const {
    if (mode == Mode::symbol) {
        item.navSymbol = symbol();
        item.navValue.reset();
    } else {
        item.navValue = value();
        item.navSymbol.reset();
    }
    return item;
}

} // namespace tallyfern
