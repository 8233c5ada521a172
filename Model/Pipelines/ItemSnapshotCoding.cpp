// The stored form of an item snapshot inside the per-year snapshot files.

#include "Model/Pipelines/ItemSnapshot.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

namespace {

// A price read from "mp": plain decimal text (documents) or a number (lenient); nothing when the
// value is neither, or not a usable number.
std::optional<Decimal> readMarketPrice(const Value& value) {
    std::optional<Decimal> price;
    if (const std::string* text = value.asString()) {
        price = Decimal::parse(*text);
    } else if (value.isNumber()) {
        price = value.asDecimal();
    }
    if (price && price->isNaN()) {
        return std::nullopt;
    }
    return price;
}

Currency decodeCurrencyPosition(const KeyedDecoder& decoder) {
    const std::int64_t position = decoder.decode<std::int64_t>("c");
    if (const auto currency = currencyFromCodingIndex(position)) {
        return *currency;
    }
    decoder.dataCorrupted("c", "Unknown currency index " + std::to_string(position));
}

} // namespace

void ItemSnapshot::encode(KeyedEncoder& encoder) const {
    encoder.encode("i", m_itemId);
    encoder.encode("n", m_name);
    encoder.encode("s", m_subtype);
    if (m_taxStatus == AccountTaxStatus::taxAdvantaged) {
        encoder.encode("tx", m_taxStatus);
    }
    encoder.encodeIfPresent("sy", m_symbol);
    encoder.encodeIfPresent("sm", summary());
    if (m_marketPrice) {
        encoder.encode("mp", m_marketPrice->toString());
    } else if (m_unreadMarketPrice) {
        encoder.encoder("mp").encodeValue(*m_unreadMarketPrice);
    }
    encoder.encode("c", codingIndex(m_currency));
    encoder.encode("d", m_day);
    if (!m_payments.empty()) {
        encoder.encode("p", m_payments);
    }
    encoder.encodeIfPresent("pc", m_paymentCategory);
    if (m_annualDeduction) {
        encoder.encodeNumber("ad", *m_annualDeduction); // older files hold it as text, still read
    }
    encoder.encodeIfPresent("tr", taxRule());
    if (!m_tagIds.empty()) {
        encoder.encode("tg", m_tagIds);
    }
}

ItemSnapshot ItemSnapshot::decode(const KeyedDecoder& decoder) {
    return decodeWithDay(decoder, std::nullopt, nullptr);
}

ItemSnapshot ItemSnapshot::decode(const KeyedDecoder& decoder, const Day& dayWhenMissing,
                                  const ItemSnapshot* earlier) {
    return decodeWithDay(decoder, dayWhenMissing, earlier);
}

ItemSnapshot ItemSnapshot::decodeWithDay(const KeyedDecoder& decoder,
                                         const std::optional<Day>& dayWhenMissing,
                                         const ItemSnapshot* earlier) {
    ItemSnapshot snapshot;
    snapshot.m_itemId = decoder.decode<std::string>("i");
    snapshot.m_name = decoder.decode<std::string>("n");
    snapshot.m_subtype = decoder.decode<ItemSubtype>("s");
    snapshot.m_taxStatus =
        decoder.decodeIfPresent<AccountTaxStatus>("tx").value_or(AccountTaxStatus::standardDefault);
    snapshot.m_symbol = decoder.decodeIfPresent<std::string>("sy");
    if (auto summary = decoder.decodeIfPresent<ShareSummary>("sm")) {
        // Equal down to the recorded file size, so that writing the row back gives its bytes.
        const std::optional<ShareSummary>* before = earlier ? &earlier->summary() : nullptr;
        if (before && *before == summary && (*before)->sharesBytes == summary->sharesBytes) {
            snapshot.m_summary = earlier->m_summary;
        } else {
            snapshot.m_summary = std::move(summary);
        }
    }
    if (const auto slot = decoder.decoderIfPresent("mp"); slot && !slot->isNull()) {
        snapshot.m_marketPrice = readMarketPrice(slot->value());
        if (!snapshot.m_marketPrice) {
            snapshot.m_unreadMarketPrice = std::make_shared<const Value>(slot->value());
        }
    }
    snapshot.m_currency = decodeCurrencyPosition(decoder);
    const auto daySlot = decoder.decoderIfPresent("d");
    if (dayWhenMissing && (!daySlot || daySlot->isNull())) {
        snapshot.m_day = *dayWhenMissing;
    } else {
        snapshot.m_day = decoder.decode<Day>("d");
    }
    snapshot.m_payments =
        decoder.decodeIfPresent<std::vector<Payment>>("p").value_or(std::vector<Payment>{});
    snapshot.m_paymentCategory = decoder.decodeIfPresent<PaymentCategory>("pc");
    snapshot.m_annualDeduction = decoder.decodeIfPresent<Decimal>("ad");
    snapshot.m_taxRule = decoder.decodeIfPresent<IncomeTaxRule>("tr");
    snapshot.m_tagIds = decoder.decodeIfPresent<std::vector<std::string>>("tg").value_or(
        std::vector<std::string>{});
    return snapshot;
}

} // namespace tallyfern
