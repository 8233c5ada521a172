#pragma once

// Decoders read a record from a value tree. They are cheap views (a node and its coding path), so
// a caller may retry a key as another type after catching a DecodingError.
//
// Conversions are strict: a string is never read as a number or the reverse, except that
// decodeDecimal reads the documents' plain decimal text and also numbers (exactly: integers, reals
// by their kept JSON text, other reals by their shortest text). Numbers convert from real to
// integer only when whole and in range. Where JSON has no kind of its own, decodeInstant also
// reads a number (seconds since 2001) and decodeData base64 text. Errors:
// - keyNotFound: a required key is missing;
// - valueNotFound: a required value is null;
// - typeMismatch: the node has another kind;
// - dataCorrupted: the value is of the right kind but unusable; decodeDecimal's text is
//   "Invalid decimal value (" + text + ")".

#include "Platform/Coding/Coding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class Decoder {
public:
    Decoder(const Value& value, CodingPath path);

    [[nodiscard]] const Value& value() const { return *m_value; }
    [[nodiscard]] const CodingPath& path() const { return m_path; }
    [[nodiscard]] bool isNull() const { return m_value->isNull(); }

    [[nodiscard]] bool decodeBool() const;
    [[nodiscard]] std::int64_t decodeInt64() const;
    [[nodiscard]] std::uint64_t decodeUInt64() const;
    [[nodiscard]] double decodeDouble() const;
    [[nodiscard]] std::string decodeString() const;
    [[nodiscard]] Decimal decodeDecimal() const;
    [[nodiscard]] Instant decodeInstant() const;
    [[nodiscard]] Bytes decodeData() const;

    // Built-in types, std::vector<T>, and types that declare decode().
    template <class T> [[nodiscard]] T decode() const;

    [[nodiscard]] KeyedDecoder keyed() const;
    [[nodiscard]] UnkeyedDecoder unkeyed() const;

    [[noreturn]] void dataCorrupted(std::string description) const;
    [[noreturn]] void typeMismatch(std::string_view expected) const;

private:
    const Value* m_value;
    CodingPath m_path;
};

class KeyedDecoder {
public:
    KeyedDecoder(const Value& dictionary, CodingPath path);

    [[nodiscard]] const CodingPath& path() const { return m_path; }
    [[nodiscard]] bool contains(std::string_view key) const;
    [[nodiscard]] std::vector<std::string> keys() const; // in stored order

    template <class T> [[nodiscard]] T decode(std::string_view key) const {
        return decoder(key).template decode<T>();
    }
    // Absent when the key is missing or holds null; a value of the wrong kind still fails.
    template <class T> [[nodiscard]] std::optional<T> decodeIfPresent(std::string_view key) const {
        auto slot = decoderIfPresent(key);
        if (!slot || slot->isNull()) {
            return std::nullopt;
        }
        return slot->template decode<T>();
    }

    // keyNotFound when the key is missing.
    [[nodiscard]] Decoder decoder(std::string_view key) const;
    [[nodiscard]] std::optional<Decoder> decoderIfPresent(std::string_view key) const;
    [[nodiscard]] KeyedDecoder nestedKeyed(std::string_view key) const;
    [[nodiscard]] UnkeyedDecoder nestedUnkeyed(std::string_view key) const;

    // A data-corruption error at this record (key empty) or at one of its keys.
    [[noreturn]] void dataCorrupted(std::string description) const;
    [[noreturn]] void dataCorrupted(std::string_view key, std::string description) const;

private:
    const Value* m_dictionary;
    CodingPath m_path;
};

class UnkeyedDecoder {
public:
    UnkeyedDecoder(const Value& array, CodingPath path);

    [[nodiscard]] const CodingPath& path() const { return m_path; }
    [[nodiscard]] std::size_t count() const;
    [[nodiscard]] bool isAtEnd() const { return m_index >= count(); }
    [[nodiscard]] std::size_t currentIndex() const { return m_index; }

    // valueNotFound past the end.
    Decoder next();
    template <class T> T decodeNext() { return next().template decode<T>(); }
    // Every remaining element.
    template <class T> std::vector<T> decodeAll() {
        std::vector<T> values;
        values.reserve(count() - m_index);
        while (!isAtEnd()) {
            values.push_back(decodeNext<T>());
        }
        return values;
    }

private:
    const Value* m_array;
    CodingPath m_path;
    std::size_t m_index = 0;
};

namespace coding_detail {
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
} // namespace coding_detail

template <class T> T Decoder::decode() const {
    if constexpr (std::is_same_v<T, bool>) {
        return decodeBool();
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        const std::int64_t wide = decodeInt64();
        if (wide < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            wide > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            dataCorrupted("Number " + std::to_string(wide) + " does not fit.");
        }
        return static_cast<T>(wide);
    } else if constexpr (std::is_integral_v<T>) {
        const std::uint64_t wide = decodeUInt64();
        if (wide > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            dataCorrupted("Number " + std::to_string(wide) + " does not fit.");
        }
        return static_cast<T>(wide);
    } else if constexpr (std::is_same_v<T, double>) {
        return decodeDouble();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return decodeString();
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return decodeDecimal();
    } else if constexpr (std::is_same_v<T, Instant>) {
        return decodeInstant();
    } else if constexpr (std::is_same_v<T, Bytes>) {
        return decodeData();
    } else if constexpr (coding_detail::IsVector<T>::value) {
        UnkeyedDecoder container = unkeyed();
        return container.template decodeAll<typename T::value_type>();
    } else if constexpr (HasCoding<T>) {
        return Coding<T>::decode(*this);
    } else if constexpr (KeyedCodable<T>) {
        return T::decode(keyed());
    } else {
        static_assert(SingleValueCodable<T>, "type has no decode()");
        return T::decode(*this);
    }
}

// Decodes a whole tree as one value of T.
template <class T> T decodeFromValue(const Value& root) {
    return Decoder(root, CodingPath{}).decode<T>();
}

} // namespace tallyfern
