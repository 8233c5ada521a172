#include "Model/Notices/ProposedChange.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

#include <array>
#include <ostream>

namespace tallyfern {

namespace {

constexpr std::array<std::string_view, 3> kTags = {"ud", "ap", "alb"};

// Strictly text: a number under one of these keys is a type mismatch, not a decimal. A text
// beyond the decimal range parses to NaN, which must never reach the arithmetic.
Decimal parseDecimalText(const KeyedDecoder& decoder, std::string_view key, const Decoder& slot) {
    const std::string text = slot.decodeString();
    if (const auto value = Decimal::parse(text); value && !value->isNaN()) {
        return *value;
    }
    decoder.dataCorrupted(key, "Invalid decimal value (" + text + ")");
}

Decimal decodeDecimalString(const KeyedDecoder& decoder, std::string_view key) {
    return parseDecimalText(decoder, key, decoder.decoder(key));
}

std::optional<Decimal> decodeDecimalStringIfPresent(const KeyedDecoder& decoder,
                                                    std::string_view key) {
    const auto slot = decoder.decoderIfPresent(key);
    if (!slot || slot->isNull()) {
        return std::nullopt;
    }
    return parseDecimalText(decoder, key, *slot);
}

ProposedChange::Kind decodeKind(const KeyedDecoder& decoder) {
    const std::string text = decoder.decode<std::string>("t");
    if (const auto kind = proposedChangeKindFromTag(text)) {
        return *kind;
    }
    decoder.dataCorrupted("t", "Unknown ProposedChange type: " + text);
}

} // namespace

std::string_view tag(ProposedChange::Kind kind) {
    return kTags[static_cast<std::size_t>(kind)];
}

std::optional<ProposedChange::Kind> proposedChangeKindFromTag(std::string_view text) {
    for (std::size_t index = 0; index < kTags.size(); ++index) {
        if (kTags[index] == text) {
            return static_cast<ProposedChange::Kind>(index);
        }
    }
    return std::nullopt;
}

ProposedChange ProposedChange::updateDividend(std::string paymentId, Decimal currentYearlyRate,
                                              Decimal newAmount) {
    return ProposedChange(UpdateDividend{std::move(paymentId), currentYearlyRate, newAmount});
}

ProposedChange ProposedChange::addPayment(Payment payment) {
    return ProposedChange(AddPayment{std::move(payment)});
}

ProposedChange ProposedChange::adjustLinkedBalance(std::string targetItemId, Decimal delta) {
    return ProposedChange(AdjustLinkedBalance{std::move(targetItemId), delta});
}

void ProposedChange::encode(KeyedEncoder& encoder) const {
    encoder.encode("t", tag(kind()));
    if (const auto* update = asUpdateDividend()) {
        encoder.encode("pid", update->paymentId);
        encoder.encode("cyr", update->currentYearlyRate);
        encoder.encode("na", update->newAmount);
    } else if (const auto* add = asAddPayment()) {
        encoder.encode("p", add->payment);
    } else if (const auto* adjust = asAdjustLinkedBalance()) {
        encoder.encode("tid", adjust->targetItemId);
        encoder.encode("d", adjust->delta);
    }
}

ProposedChange ProposedChange::decode(const KeyedDecoder& decoder) {
    switch (decodeKind(decoder)) {
    case Kind::updateDividend: {
        auto paymentId = decoder.decode<std::string>("pid");
        const Decimal currentYearlyRate =
            decodeDecimalStringIfPresent(decoder, "cyr").value_or(Decimal());
        const Decimal newAmount = decodeDecimalString(decoder, "na");
        return updateDividend(std::move(paymentId), currentYearlyRate, newAmount);
    }
    case Kind::addPayment:
        return addPayment(decoder.decode<Payment>("p"));
    case Kind::adjustLinkedBalance: {
        auto targetItemId = decoder.decode<std::string>("tid");
        const Decimal delta = decodeDecimalString(decoder, "d");
        return adjustLinkedBalance(std::move(targetItemId), delta);
    }
    }
    decoder.dataCorrupted("t", "Unknown ProposedChange type");
}

std::size_t ProposedChange::hash() const {
    std::size_t seed = std::hash<std::size_t>{}(m_change.index());
    if (const auto* update = asUpdateDividend()) {
        hashCombine(seed,
                    hashValues(update->paymentId, update->currentYearlyRate, update->newAmount));
    } else if (const auto* add = asAddPayment()) {
        hashCombine(seed, add->payment.hash());
    } else if (const auto* adjust = asAdjustLinkedBalance()) {
        hashCombine(seed, hashValues(adjust->targetItemId, adjust->delta));
    }
    return seed;
}

std::ostream& operator<<(std::ostream& out, const ProposedChange& change) {
    if (const auto* update = change.asUpdateDividend()) {
        return out << "updateDividend(" << update->paymentId << ", " << update->currentYearlyRate
                   << " -> " << update->newAmount << ")";
    }
    if (const auto* add = change.asAddPayment()) {
        return out << "addPayment(" << add->payment << ")";
    }
    const auto* adjust = change.asAdjustLinkedBalance();
    return out << "adjustLinkedBalance(" << adjust->targetItemId << ", " << adjust->delta << ")";
}

} // namespace tallyfern
