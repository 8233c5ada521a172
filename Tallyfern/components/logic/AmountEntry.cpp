#include "Tallyfern/components/logic/AmountEntry.h"

namespace tallyfern {

namespace {

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<Decimal> readTypedAmount(std::string_view text) {
    text = trimBlanks(text);
    std::string normal;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        normal += text.front();
        text.remove_prefix(1);
    }
    // Decimal::parse wants digits on both sides of a point; a typed "12." or ".5" is still a
    // number while the user is on the way to "12.5" or "0.5".
    if (text.empty() || text == ".")
        return std::nullopt;
    if (text.front() == '.')
        normal += '0';
    normal += text;
    if (normal.back() == '.')
        normal.pop_back();
    return Decimal::parse(normal);
}

std::string amountFieldText(const std::optional<Decimal>& amount) {
    return amount ? amount->toString() : std::string();
}

AmountTextEdit amountTextEdit(std::string_view text, bool allowNegative) {
    if (text.empty())
        return {.valid = true, .writesAmount = true, .amount = std::nullopt};
    auto amount = readTypedAmount(text);
    if (!amount || amount->isNaN() || (!allowNegative && amount->isNegative()))
        return {.valid = false, .writesAmount = false, .amount = std::nullopt};
    return {.valid = true, .writesAmount = true, .amount = amount};
}

Decimal steppedDown(const Decimal& amount, const Decimal& step) {
    const Decimal next = amount - step;
    if (amount > Decimal(0) && next < Decimal(0))
        return Decimal(0);
    return next;
}

Decimal steppedUp(const Decimal& amount, const Decimal& step) {
    const Decimal next = amount + step;
    if (amount < Decimal(0) && next > Decimal(0))
        return Decimal(0);
    return next;
}

} // namespace tallyfern
