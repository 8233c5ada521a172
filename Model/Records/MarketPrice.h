#pragma once

// The current price of one unit (share or coin) of a holding, in a currency. Never converted.
//
// Stored form (whole-word keys): "price" (decimal text) and "currency" (code), both required.

#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"

namespace tallyfern {

struct MarketPrice {
    Decimal price;
    Currency currency = Currency::USD;

    void encode(KeyedEncoder& encoder) const;
    static MarketPrice decode(const KeyedDecoder& decoder);

    friend bool operator==(const MarketPrice&, const MarketPrice&) = default;
};

} // namespace tallyfern
