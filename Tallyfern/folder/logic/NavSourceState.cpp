/*
 * Keeps an edit of the source as plain values: forItem fills them, symbolEdited, startLookup and
 * lookupAnswered keep the text and the lookup's outcome in step, and applied writes one source
 * back. Texts are compared in their normalised form.
 */
#include "Tallyfern/folder/logic/NavSourceState.h"

#include "Tallyfern/components/logic/TickerSearchText.h"

#include <algorithm>
#include <cctype>

namespace tallyfern {

NavSourceState NavSourceState::forItem(const Item& item) {
    NavSourceState state;
    if (item.navValue && *item.navValue > Decimal(0)) {
        state.mode = Mode::manual;
        state.manualValue = item.navValue;
    }
    // Filled in manual mode too, so a stored ticker is there after a switch of mode.
    state.symbolText = item.navSymbol.value_or("");
    return state;
}

bool NavSourceState::hasSource(const Item& item) {
    return item.navSymbol.has_value() || (item.navValue && *item.navValue > Decimal(0));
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

std::optional<std::string> NavSourceState::startLookup() {
    auto asked = symbol();
    if (!asked) {
        return std::nullopt;
    }
    symbolText = *asked;
    lookedUp = asked;
    lookup = StockLookupState::loading();
    return asked;
}

void NavSourceState::symbolEdited(std::string text) {
    symbolText = std::move(text);
    // With "VTI" looked up, "vti " keeps the outcome and "VT" drops it. lookedUp stays, so a
    // pending answer is still accepted if the text returns to it.
    if (symbol() != lookedUp) {
        lookup = StockLookupState::idle();
    }
}

void NavSourceState::lookupAnswered(const std::string& asked, StockLookupState outcome) {
    if (lookedUp != asked || symbol() != asked) {
        return;
    }
    lookup = std::move(outcome);
    if (const auto quote = lookup.quote()) {
        symbolText = quote->symbol;
    }
}

bool NavSourceState::canSave() const {
    if (mode == Mode::manual) {
        return manualValue && *manualValue > Decimal(0);
    }
    const auto quote = lookup.quote();
    // Compared with the quote's symbol, not lookedUp, because an answer may have replaced the
    // text.
    return quote && symbol() == quote->symbol;
}

// Does not ask canSave: a blank symbol would leave the item without either source.
Item NavSourceState::applied(Item item) const {
    if (mode == Mode::symbol) {
        item.navSymbol = symbol();
        item.navValue.reset();
    } else {
        item.navValue = manualValue;
        item.navSymbol.reset();
    }
    return item;
}

Item NavSourceState::cleared(Item item) {
    item.navSymbol.reset();
    item.navValue.reset();
    return item;
}

} // namespace tallyfern
