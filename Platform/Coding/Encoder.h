#pragma once

// Encoders write a record into a value tree (Value.h). An Encoder owns one slot; KeyedEncoder and
// UnkeyedEncoder write into a dictionary or array that stays valid while its parent grows.
// Decimals are written as their plain text (the documents' convention); encodeNumber writes an
// exact number instead, for JSON files whose readers expect numbers (the quote cache). A NaN
// decimal is never written: it throws EncodingError.

#include "Platform/Coding/Coding.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tallyfern {

class Encoder {
public:
    Encoder(Value& slot, CodingPath path);

    [[nodiscard]] const CodingPath& path() const { return m_path; }

    void encodeNull();
    void encode(bool value);
    void encode(std::int64_t value);
    void encode(std::uint64_t value);
    void encode(int value) { encode(static_cast<std::int64_t>(value)); }
    void encode(long long value) { encode(static_cast<std::int64_t>(value)); }
    void encode(unsigned value) { encode(static_cast<std::uint64_t>(value)); }
    void encode(unsigned long long value) { encode(static_cast<std::uint64_t>(value)); }
    void encode(double value);
    void encode(std::string_view value);
    void encode(const std::string& value) { encode(std::string_view(value)); }
    void encode(const char* value) { encode(std::string_view(value)); }
    void encode(const Decimal& value); // plain text
    void encodeNumber(const Decimal& value);
    void encode(Instant value);
    void encode(const Bytes& value);
    void encodeValue(Value value); // a ready-made subtree

    template <class T>
        requires KeyedCodable<T> || SingleValueCodable<T> || HasCoding<T>
    void encode(const T& value);
    template <class T> void encode(const std::vector<T>& values);

    KeyedEncoder keyed();
    UnkeyedEncoder unkeyed();

private:
    Value* m_slot;
    CodingPath m_path;
};

class KeyedEncoder {
public:
    KeyedEncoder(Value::Dictionary& dictionary, CodingPath path);

    [[nodiscard]] const CodingPath& path() const { return m_path; }

    template <class T> void encode(std::string_view key, const T& value) {
        encoder(key).encode(value);
    }
    // Leaves the key out when the value is absent.
    template <class T> void encodeIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) {
            encode(key, *value);
        }
    }
    void encodeNumber(std::string_view key, const Decimal& value) {
        encoder(key).encodeNumber(value);
    }

    // The slot of one key (made null, or replaced when the key was written before).
    Encoder encoder(std::string_view key);
    KeyedEncoder nestedKeyed(std::string_view key);
    UnkeyedEncoder nestedUnkeyed(std::string_view key);

private:
    Value::Dictionary* m_dictionary;
    CodingPath m_path;
};

class UnkeyedEncoder {
public:
    UnkeyedEncoder(Value::Array& array, CodingPath path);

    [[nodiscard]] const CodingPath& path() const { return m_path; }
    [[nodiscard]] std::size_t count() const;

    template <class T> void append(const T& value) { appendEncoder().encode(value); }
    Encoder appendEncoder();
    KeyedEncoder appendKeyed();
    UnkeyedEncoder appendUnkeyed();

private:
    Value::Array* m_array;
    CodingPath m_path;
};

template <class T>
    requires KeyedCodable<T> || SingleValueCodable<T> || HasCoding<T>
void Encoder::encode(const T& value) {
    if constexpr (HasCoding<T>) {
        Coding<T>::encode(value, *this);
    } else if constexpr (KeyedCodable<T>) {
        KeyedEncoder container = keyed();
        value.encode(container);
    } else {
        value.encode(*this);
    }
}

template <class T> void Encoder::encode(const std::vector<T>& values) {
    UnkeyedEncoder container = unkeyed();
    for (const auto& value : values) {
        container.append(value);
    }
}

// Encodes a value as a whole tree.
template <class T> Value encodeToValue(const T& value) {
    Value root;
    Encoder encoder(root, CodingPath{});
    encoder.encode(value);
    return root;
}

} // namespace tallyfern
