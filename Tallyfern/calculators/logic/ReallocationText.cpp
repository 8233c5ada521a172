#include "Tallyfern/calculators/logic/ReallocationText.h"

namespace tallyfern {
namespace {

// The value rounded to `places` decimals, written with exactly that many.
std::string fixedText(const Decimal& value, int places) {
    std::string text = value.rounded(places, RoundingMode::halfUp).toString();
    const auto point = text.find('.');
    const std::size_t have = point == std::string::npos ? 0 : text.size() - point - 1;
    if (point == std::string::npos) {
        text.push_back('.');
    }
    text.append(static_cast<std::size_t>(places) - have, '0');
    return text;
}

} // namespace

std::string formatShares(const Decimal& shares) {
    if (shares.isNaN()) {
        return "0";
    }
    const Decimal whole = shares.rounded(0, RoundingMode::halfUp);
    return whole == shares ? whole.toString() : fixedText(shares, 4);
}

std::string formatChangePercent(const Decimal& ratio) {
    if (ratio.isNaN()) {
        return "+0.00%";
    }
    const std::string text = fixedText(ratio * Decimal(100), 2);
    return (text.front() == '-' ? text : "+" + text) + "%";
}

} // namespace tallyfern
