/*
 * Writes a payment field by field into a keyed record and rebuilds it from the same keys, so a key
 * changed in one method must change in the other. Reading goes through the unchecked constructor,
 * which lets a stored payment that breaks an invariant still load.
 */
#include "Model/Records/Payment.h"

#include "Model/Records/IDGenerator.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

void Payment::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", m_paymentId);
    encoder.encode("pu", m_purpose);
    encoder.encodeIfPresent("b", m_begin);
    encoder.encodeIfPresent("e", m_end);
    encoder.encode("o", m_occurs);
    encoder.encodeIfPresent("s", shares());
    encoder.encode("bs", m_basis);
    encoder.encode("a", m_amount);
    encoder.encodeIfPresent("u", units());
    encoder.encodeIfPresent("ul", unitsLabel());
    encoder.encodeIfPresent("n", notes());
}

Payment Payment::decode(const KeyedDecoder& decoder) {
    // A record without an id gets a new one at each reading, so reading it twice need not give
    // equal payments.
    auto paymentId = decoder.decodeIfPresent<std::string>("id");
    const auto purpose = decoder.decodeIfPresent<PaymentPurpose>("pu");
    const auto begin = decoder.decodeIfPresent<Day>("b");
    const auto end = decoder.decodeIfPresent<Day>("e");
    auto occurs = decoder.decode<Occurs>("o");
    auto shares = decoder.decodeIfPresent<Occurs>("s");
    const auto basis = decoder.decode<Basis>("bs");
    const auto amount = decoder.decode<Decimal>("a");
    const auto units = decoder.decodeIfPresent<double>("u");
    Payment payment(Unchecked{}, paymentId ? std::move(*paymentId) : IDGenerator::newID(),
                    purpose.value_or(PaymentPurpose::general), begin, end, std::move(occurs),
                    std::move(shares), basis, amount, units);
    // The constructor takes neither text, so both are set afterwards.
    payment.setUnitsLabel(decoder.decodeIfPresent<std::string>("ul"));
    payment.setNotes(decoder.decodeIfPresent<std::string>("n"));
    return payment;
}

} // namespace tallyfern
