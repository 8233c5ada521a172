#pragma once

// Turns a raw statement description (POS DEBIT CORNER CAFE #123 SEATTLE WA) into a short, stable
// merchant name (Corner Cafe): lower-case, collapse white space, strip payment-channel prefixes,
// trailing reference noise and locations, cut a store number, then title-case. A step that would
// leave nothing (or too little) is not applied, so only a blank description becomes empty.
//
// Descriptions are outside input and some location patterns backtrack heavily, so only the first
// kMaxDescriptionLength code points are normalised, and every match runs under TextPattern's
// limits. The patterns are compiled once and shared; normalize() is pure and thread-safe.

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyfern {

class MerchantNormalizer {
public:
    static constexpr std::size_t kMaxDescriptionLength = 200;

    [[nodiscard]] std::string normalize(std::string_view description) const;
};

} // namespace tallyfern
