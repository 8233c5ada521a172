#include "Model/Taxes/TaxBracketRow.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

namespace tallyfern {

void TaxBracketRow::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("t", threshold);
    encoder.encode("r", rate);
}

TaxBracketRow TaxBracketRow::decode(const KeyedDecoder& decoder) {
    return TaxBracketRow{
        decoder.decodeIfPresent<Uuid>("id").value_or(Uuid::random()),
        decoder.decodeIfPresent<Decimal>("t").value_or(Decimal(0)),
        decoder.decodeIfPresent<Percent>("r").value_or(Percent(0)),
    };
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::TaxBracketRow>::operator()(
    const tallyfern::TaxBracketRow& row) const noexcept {
    return tallyfern::HashBuilder().add(row.id).add(row.threshold).add(row.rate).value();
}
