#include "Platform/Coding/Decoder.h"

#include "Platform/Coding/Base64.h"

#include <charconv>
#include <cmath>

namespace tallyfern {

namespace {

// How a found value is named in a type-mismatch description.
std::string_view describe(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::null:
        return "null";
    case Value::Kind::boolean:
        return "a boolean";
    case Value::Kind::integer:
    case Value::Kind::real:
        return "a number";
    case Value::Kind::string:
        return "a string";
    case Value::Kind::data:
        return "data";
    case Value::Kind::date:
        return "a date";
    case Value::Kind::array:
        return "an array";
    case Value::Kind::dictionary:
        return "a dictionary";
    }
    return "an unknown value";
}

// A number as its text, for error descriptions.
std::string numberText(const Value& value) {
    if (const auto* text = value.numberText()) {
        return *text;
    }
    if (const auto integer = value.asInt64()) {
        return std::to_string(*integer);
    }
    if (const auto integer = value.asUInt64()) {
        return std::to_string(*integer);
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.asDouble().value_or(0));
    return std::string(buffer, result.ptr);
}

} // namespace

// MARK: Decoder

Decoder::Decoder(const Value& value, CodingPath path) : m_value(&value), m_path(std::move(path)) {}

void Decoder::dataCorrupted(std::string description) const {
    throw DecodingError::dataCorrupted(m_path, std::move(description));
}

void Decoder::typeMismatch(std::string_view expected) const {
    if (m_value->isNull()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, m_path,
                            "Expected " + std::string(expected) + " value but found null instead.");
    }
    throw DecodingError(DecodingError::Kind::typeMismatch, m_path,
                        "Expected to decode " + std::string(expected) + " but found " +
                            std::string(describe(*m_value)) + " instead.");
}

bool Decoder::decodeBool() const {
    if (const auto value = m_value->asBool()) {
        return *value;
    }
    typeMismatch("Bool");
}

std::int64_t Decoder::decodeInt64() const {
    if (!m_value->isNumber()) {
        typeMismatch("Int64");
    }
    if (const auto value = m_value->asInt64()) {
        return *value;
    }
    dataCorrupted("Number " + numberText(*m_value) + " does not fit in Int64.");
}

std::uint64_t Decoder::decodeUInt64() const {
    if (!m_value->isNumber()) {
        typeMismatch("UInt64");
    }
    if (const auto value = m_value->asUInt64()) {
        return *value;
    }
    dataCorrupted("Number " + numberText(*m_value) + " does not fit in UInt64.");
}

double Decoder::decodeDouble() const {
    if (const auto value = m_value->asDouble()) {
        return *value;
    }
    typeMismatch("Double");
}

std::string Decoder::decodeString() const {
    if (const auto* value = m_value->asString()) {
        return *value;
    }
    typeMismatch("String");
}

Decimal Decoder::decodeDecimal() const {
    if (const auto* text = m_value->asString()) {
        // Text beyond the decimal range parses to NaN, which could never be written back.
        if (const auto value = Decimal::parse(*text); value && !value->isNaN()) {
            return *value;
        }
        dataCorrupted("Invalid decimal value (" + *text + ")");
    }
    if (!m_value->isNumber()) {
        typeMismatch("Decimal");
    }
    if (const auto value = m_value->asDecimal(); value && !value->isNaN()) {
        return *value;
    }
    dataCorrupted("Invalid decimal value (" + numberText(*m_value) + ")");
}

Instant Decoder::decodeInstant() const {
    if (const auto value = m_value->asDate()) {
        return *value;
    }
    // JSON has no dates: they travel as seconds since 2001.
    if (const auto seconds = m_value->asDouble()) {
        return Instant{*seconds};
    }
    typeMismatch("Date");
}

Bytes Decoder::decodeData() const {
    if (const auto* value = m_value->asData()) {
        return *value;
    }
    // JSON has no data: it travels as base64 text.
    if (const auto* text = m_value->asString()) {
        if (auto bytes = base64::decode(*text)) {
            return std::move(*bytes);
        }
        dataCorrupted("Encountered Data is not valid Base64.");
    }
    typeMismatch("Data");
}

KeyedDecoder Decoder::keyed() const {
    if (!m_value->asDictionary()) {
        typeMismatch("Dictionary");
    }
    return KeyedDecoder(*m_value, m_path);
}

UnkeyedDecoder Decoder::unkeyed() const {
    if (!m_value->asArray()) {
        typeMismatch("Array");
    }
    return UnkeyedDecoder(*m_value, m_path);
}

// MARK: KeyedDecoder

KeyedDecoder::KeyedDecoder(const Value& dictionary, CodingPath path)
    : m_dictionary(&dictionary), m_path(std::move(path)) {
    if (!dictionary.asDictionary()) {
        Decoder(dictionary, m_path).typeMismatch("Dictionary");
    }
    m_path.share();
}

bool KeyedDecoder::contains(std::string_view key) const {
    return m_dictionary->find(key) != nullptr;
}

std::vector<std::string> KeyedDecoder::keys() const {
    std::vector<std::string> keys;
    const auto& entries = *m_dictionary->asDictionary();
    keys.reserve(entries.size());
    for (const auto& entry : entries) {
        keys.push_back(entry.key);
    }
    return keys;
}

Decoder KeyedDecoder::decoder(std::string_view key) const {
    if (auto slot = decoderIfPresent(key)) {
        return std::move(*slot);
    }
    throw DecodingError(DecodingError::Kind::keyNotFound, m_path.appending(std::string(key)),
                        "No value associated with key \"" + std::string(key) + "\".");
}

std::optional<Decoder> KeyedDecoder::decoderIfPresent(std::string_view key) const {
    const Value* value = m_dictionary->find(key);
    if (!value) {
        return std::nullopt;
    }
    return Decoder(*value, m_path.appending(std::string(key)));
}

KeyedDecoder KeyedDecoder::nestedKeyed(std::string_view key) const {
    return decoder(key).keyed();
}

UnkeyedDecoder KeyedDecoder::nestedUnkeyed(std::string_view key) const {
    return decoder(key).unkeyed();
}

void KeyedDecoder::dataCorrupted(std::string description) const {
    throw DecodingError::dataCorrupted(m_path, std::move(description));
}

void KeyedDecoder::dataCorrupted(std::string_view key, std::string description) const {
    throw DecodingError::dataCorrupted(m_path.appending(std::string(key)), std::move(description));
}

// MARK: UnkeyedDecoder

UnkeyedDecoder::UnkeyedDecoder(const Value& array, CodingPath path)
    : m_array(&array), m_path(std::move(path)) {
    if (!array.asArray()) {
        Decoder(array, m_path).typeMismatch("Array");
    }
    m_path.share();
}

std::size_t UnkeyedDecoder::count() const {
    return m_array->asArray()->size();
}

Decoder UnkeyedDecoder::next() {
    if (isAtEnd()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, m_path.appending(m_index),
                            "Unkeyed container is at end.");
    }
    const std::size_t index = m_index++;
    return Decoder((*m_array->asArray())[index], m_path.appending(index));
}

} // namespace tallyfern
