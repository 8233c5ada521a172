#include "Model/Records/MarketPrice.h"

namespace tallyfern {

void MarketPrice::encode(KeyedEncoder& encoder) const {
    encoder.encode("price", price);
    encoder.encode("currency", currency);
}

MarketPrice MarketPrice::decode(const KeyedDecoder& decoder) {
    MarketPrice marketPrice;
    marketPrice.price = decoder.decode<Decimal>("price");
    marketPrice.currency = decoder.decode<Currency>("currency");
    return marketPrice;
}

} // namespace tallyfern
