#include "Model/Records/Share.h"

#include "Model/Records/IDGenerator.h"

namespace tallyfern {

Share Share::make(Decimal count, Decimal price, Day day) {
    return Share(IDGenerator::newID(), count, price, count * price, day);
}

void Share::setCount(const Decimal& count) {
    m_fields.m_count = count;
    m_fields.m_cost = count * m_fields.m_price;
}

void Share::setPrice(const Decimal& price) {
    m_fields.m_price = price;
    m_fields.m_cost = m_fields.m_count * price;
}

void Share::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", m_shareId);
    encoder.encode("c", count());
    encoder.encode("p", price());
    encoder.encode("k", cost());
    encoder.encode("d", day());
    encoder.encodeIfPresent("yo", yearOnly());
    encoder.encodeIfPresent("n", notes());
}

Share Share::decode(const KeyedDecoder& decoder) {
    // One key after the other, so that a damaged entry always reports its first bad key.
    std::string shareId = decoder.decode<std::string>("id");
    const Decimal count = decoder.decode<Decimal>("c");
    const Decimal price = decoder.decode<Decimal>("p");
    const Decimal cost = decoder.decode<Decimal>("k");
    const Day day = decoder.decode<Day>("d");
    const std::optional<bool> yearOnly = decoder.decodeIfPresent<bool>("yo");
    std::optional<std::string> notes = decoder.decodeIfPresent<std::string>("n");
    return Share(std::move(shareId), count, price, cost, day, yearOnly, std::move(notes));
}

} // namespace tallyfern
