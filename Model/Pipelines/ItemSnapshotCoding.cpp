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
    // Text that parses to a non-number counts as unreadable too, so the caller keeps the raw value
    // instead of a price that would spoil later sums.
    if (price && price->isNaN()) {
        return std::nullopt;
    }
    return price;
}

// Nothing is returned after dataCorrupted, so this relies on that call not coming back.
Currency decodeCurrencyPosition(const KeyedDecoder& decoder) {
    const std::int64_t position = decoder.decode<std::int64_t>("c");
    if (const auto currency = currencyFromCodingIndex(position)) {
        return *currency;
    }
    decoder.dataCorrupted("c", "Unknown currency index " + std::to_string(position));
}

} // namespace

void ItemSnapshot::encode(KeyedEncoder& encoder) const {
    const Body& body = *m_body;
    encoder.encode("i", body.itemId);
    encoder.encode("n", body.name);
    encoder.encode("s", body.subtype);
    // The key is left out otherwise, and decoding reads a missing "tx" as standardDefault.
    if (body.taxStatus == AccountTaxStatus::taxAdvantaged) {
        encoder.encode("tx", body.taxStatus);
    }
    encoder.encodeIfPresent("sy", body.symbol);
    encoder.encodeIfPresent("sm", summary());
    // A usable price takes precedence. Decoding fills the unread value just when there is no
    // price, and withMarketPrice() clears it, so the two do not compete.
    if (body.marketPrice) {
        encoder.encode("mp", body.marketPrice->toString());
    } else if (body.unreadMarketPrice) {
        encoder.encoder("mp").encodeValue(*body.unreadMarketPrice);
    }
    encoder.encode("c", codingIndex(body.currency));
    encoder.encode("d", m_day);
    // An empty list is not written; decoding turns the missing key back into an empty list, so the
    // row still compares equal. Tags work the same way.
    if (!body.payments.empty()) {
        encoder.encode("p", body.payments);
    }
    encoder.encodeIfPresent("pc", body.paymentCategory);
    if (body.annualDeduction) {
        encoder.encodeNumber("ad", *body.annualDeduction); // older files hold it as text, still read
    }
    encoder.encodeIfPresent("tr", taxRule());
    if (!body.tagIds.empty()) {
        encoder.encode("tg", body.tagIds);
    }
}

ItemSnapshot ItemSnapshot::decode(const KeyedDecoder& decoder) {
    // With no fallback day, a missing "d" reaches the plain Day decoding below and fails there.
    return decodeWithDay(decoder, std::nullopt, nullptr);
}

ItemSnapshot ItemSnapshot::decode(const KeyedDecoder& decoder, const Day& dayWhenMissing,
                                  const ItemSnapshot* earlier) {
    return decodeWithDay(decoder, dayWhenMissing, earlier);
}

// Fills a body that is still private to this call, then hands it over as const. Later changes
// would show in each row sharing it, so all fields must be set before the return.
ItemSnapshot ItemSnapshot::decodeWithDay(const KeyedDecoder& decoder,
                                         const std::optional<Day>& dayWhenMissing,
                                         const ItemSnapshot* earlier) {
    auto body = std::make_shared<Body>();
    body->itemId = decoder.decode<std::string>("i");
    body->name = decoder.decode<std::string>("n");
    body->subtype = decoder.decode<ItemSubtype>("s");
    body->taxStatus =
        decoder.decodeIfPresent<AccountTaxStatus>("tx").value_or(AccountTaxStatus::standardDefault);
    body->symbol = decoder.decodeIfPresent<std::string>("sy");
    if (auto summary = decoder.decodeIfPresent<ShareSummary>("sm")) {
        // Equal down to the recorded file size, so that writing the row back gives its bytes.
        const std::optional<ShareSummary>* before = earlier ? &earlier->summary() : nullptr;
        // Summary equality ignores sharesBytes, hence the separate comparison. The order matters:
        // the incoming summary is present, so equality proves the earlier one is too, and only
        // then may it be dereferenced.
        if (before && *before == summary && (*before)->sharesBytes == summary->sharesBytes) {
            body->summary = earlier->m_body->summary;
        } else {
            body->summary = std::move(summary);
        }
    }
    // A null "mp" is treated like a missing one and is not written back; any other value that
    // gives no price is kept for encode().
    if (const auto slot = decoder.decoderIfPresent("mp"); slot && !slot->isNull()) {
        body->marketPrice = readMarketPrice(slot->value());
        if (!body->marketPrice) {
            body->unreadMarketPrice = std::make_shared<const Value>(slot->value());
        }
    }
    body->currency = decodeCurrencyPosition(decoder);
    Day day;
    const auto daySlot = decoder.decoderIfPresent("d");
    // The fallback covers a missing or null "d" alone. One that is present but malformed still
    // goes to the Day decoding, so a damaged date is not quietly replaced by the day of the
    // surrounding snapshot.
    if (dayWhenMissing && (!daySlot || daySlot->isNull())) {
        day = *dayWhenMissing;
    } else {
        day = decoder.decode<Day>("d");
    }
    body->payments =
        decoder.decodeIfPresent<std::vector<Payment>>("p").value_or(std::vector<Payment>{});
    body->paymentCategory = decoder.decodeIfPresent<PaymentCategory>("pc");
    body->annualDeduction = decoder.decodeIfPresent<Decimal>("ad");
    body->taxRule = decoder.decodeIfPresent<IncomeTaxRule>("tr");
    body->tagIds = decoder.decodeIfPresent<std::vector<std::string>>("tg").value_or(
        std::vector<std::string>{});
    return ItemSnapshot(std::move(body), day);
}

} // namespace tallyfern
