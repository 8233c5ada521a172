#include "Model/Records/Item.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

void Item::encode(KeyedEncoder& encoder) const {
    encoder.encode("i", itemId);
    encoder.encode("f", folderId);
    encoder.encode("s", subtype);
    encoder.encode("sh", shareHistory);
    encoder.encode("n", name);
    encoder.encodeIfPresent("no", notes);
    encoder.encodeIfPresent("sy", symbol);
    encoder.encodeIfPresent("ns", navSymbol.get());
    encoder.encodeIfPresent("nv", navValue.get());
    if (!payments.empty()) {
        encoder.encode("p", payments);
    }
    encoder.encodeIfPresent("sm", summary.get());
    encoder.encodeIfPresent("tr", taxRule);
    encoder.encodeIfPresent("ln", linkedItemId.get());
    encoder.encodeIfPresent("pc", paymentCategory);
    encoder.encodeIfPresent("ad", annualDeduction.get());
    encoder.encodeIfPresent("er", editRule);
    if (!tagIds.empty()) {
        encoder.encode("tg", tagIds);
    }
    encoder.encode("c", codingIndex(currency));
    if (taxStatus == AccountTaxStatus::taxAdvantaged) {
        encoder.encode("tx", taxStatus);
    }
    if (modified != Instant::distantPast()) {
        encoder.encode("lm", modified);
    }
}

namespace {

Currency decodeCurrency(const KeyedDecoder& decoder) {
    const auto index = decoder.decode<std::int64_t>("c");
    if (const auto currency = currencyFromCodingIndex(index)) {
        return *currency;
    }
    decoder.dataCorrupted("c", "Unknown currency index " + std::to_string(index));
}

} // namespace

Item Item::decode(const KeyedDecoder& decoder) {
    Item item;
    item.itemId = decoder.decode<std::string>("i");
    item.folderId = decoder.decode<std::string>("f");
    item.subtype = decoder.decode<ItemSubtype>("s");
    item.shareHistory = decoder.decode<ShareHistory>("sh");
    item.name = decoder.decode<std::string>("n");
    item.notes = decoder.decodeIfPresent<std::string>("no");
    item.symbol = decoder.decodeIfPresent<std::string>("sy");
    item.navSymbol = decoder.decodeIfPresent<std::string>("ns");
    item.navValue = decoder.decodeIfPresent<Decimal>("nv");
    item.payments =
        decoder.decodeIfPresent<std::vector<Payment>>("p").value_or(std::vector<Payment>{});
    item.summary = decoder.decodeIfPresent<ShareSummary>("sm");
    item.taxRule = decoder.decodeIfPresent<IncomeTaxRule>("tr");
    item.linkedItemId = decoder.decodeIfPresent<std::string>("ln");
    item.paymentCategory = decoder.decodeIfPresent<PaymentCategory>("pc");
    item.annualDeduction = decoder.decodeIfPresent<Decimal>("ad");
    item.editRule = decoder.decodeIfPresent<EditRule>("er");
    item.tagIds = decoder.decodeIfPresent<std::vector<std::string>>("tg").value_or(
        std::vector<std::string>{});
    item.currency = decodeCurrency(decoder);
    item.taxStatus =
        decoder.decodeIfPresent<AccountTaxStatus>("tx").value_or(AccountTaxStatus::standardDefault);
    item.modified = decoder.decodeIfPresent<Instant>("lm").value_or(Instant::distantPast());
    return item;
}

} // namespace tallyfern
