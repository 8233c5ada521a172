#include "Platform/Coding/Encoder.h"

namespace tallyfern {

namespace {

constexpr std::size_t kExpectedKeys = 8;

void refuseNaN(const Decimal& value, const CodingPath& path) {
    if (value.isNaN()) {
        throw EncodingError(path, "Cannot encode a NaN decimal.");
    }
}

} // namespace

// MARK: Encoder

Encoder::Encoder(Value& slot, CodingPath path) : m_slot(&slot), m_path(std::move(path)) {}

void Encoder::encodeNull() {
    *m_slot = Value::null();
}
void Encoder::encode(bool value) {
    *m_slot = Value::boolean(value);
}
void Encoder::encode(std::int64_t value) {
    *m_slot = Value::integer(value);
}
void Encoder::encode(std::uint64_t value) {
    *m_slot = Value::unsignedInteger(value);
}
void Encoder::encode(double value) {
    *m_slot = Value::real(value);
}
void Encoder::encode(std::string_view value) {
    *m_slot = Value::string(std::string(value));
}

void Encoder::encode(const Decimal& value) {
    refuseNaN(value, m_path);
    *m_slot = Value::string(value.toString());
}

void Encoder::encodeNumber(const Decimal& value) {
    refuseNaN(value, m_path);
    *m_slot = Value::number(value);
}

void Encoder::encode(Instant value) {
    *m_slot = Value::date(value);
}
void Encoder::encode(const Bytes& value) {
    *m_slot = Value::data(value);
}
void Encoder::encodeValue(Value value) {
    *m_slot = std::move(value);
}

KeyedEncoder Encoder::keyed() {
    Value::Dictionary& dictionary = m_slot->mutableDictionary();
    if (dictionary.empty()) {
        // Records write a handful of keys: room for them up front spares the regrowth of every
        // record's dictionary when a year of snapshots is encoded.
        dictionary.reserve(kExpectedKeys);
    }
    return KeyedEncoder(dictionary, m_path);
}
UnkeyedEncoder Encoder::unkeyed() {
    return UnkeyedEncoder(m_slot->mutableArray(), m_path);
}

// MARK: KeyedEncoder

KeyedEncoder::KeyedEncoder(Value::Dictionary& dictionary, CodingPath path)
    : m_dictionary(&dictionary), m_path(std::move(path)) {
    m_path.share();
}

Encoder KeyedEncoder::encoder(std::string_view key) {
    Value& slot = m_dictionary->set(key, Value::null());
    return Encoder(slot, m_path.appending(std::string(key)));
}

KeyedEncoder KeyedEncoder::nestedKeyed(std::string_view key) {
    return encoder(key).keyed();
}
UnkeyedEncoder KeyedEncoder::nestedUnkeyed(std::string_view key) {
    return encoder(key).unkeyed();
}

// MARK: UnkeyedEncoder

UnkeyedEncoder::UnkeyedEncoder(Value::Array& array, CodingPath path)
    : m_array(&array), m_path(std::move(path)) {
    m_path.share();
}

std::size_t UnkeyedEncoder::count() const {
    return m_array->size();
}

Encoder UnkeyedEncoder::appendEncoder() {
    const std::size_t index = m_array->size();
    m_array->emplace_back();
    return Encoder(m_array->back(), m_path.appending(index));
}

KeyedEncoder UnkeyedEncoder::appendKeyed() {
    return appendEncoder().keyed();
}
UnkeyedEncoder UnkeyedEncoder::appendUnkeyed() {
    return appendEncoder().unkeyed();
}

} // namespace tallyfern
