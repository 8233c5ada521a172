#pragma once

// How a C++ type is coded to and from the value tree.
//
// A record type declares one of two pairs of members:
//   keyed record:  void encode(KeyedEncoder&) const;   static T decode(const KeyedDecoder&);
//   single value:  void encode(Encoder&) const;        static T decode(const Decoder&);
// (an enumeration stored by its code, a day stored as text, … use the single-value pair; a free
// type can instead specialise Coding<T>). Built in: bool, the integer types, double, std::string,
// Decimal (as its plain text), Instant (as a date), Bytes (as data), std::vector<T> (as an array).

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Value.h"

#include <concepts>
#include <limits>
#include <type_traits>

namespace tallyfern {

class Encoder;
class Decoder;
class KeyedEncoder;
class KeyedDecoder;
class UnkeyedEncoder;
class UnkeyedDecoder;

template <class T> struct Coding; // specialise for types that cannot carry members

template <class T>
concept KeyedCodable = requires(const T& value, KeyedEncoder& encoder, const KeyedDecoder& decoder) {
    value.encode(encoder);
    { T::decode(decoder) } -> std::same_as<T>;
};

template <class T>
concept SingleValueCodable = requires(const T& value, Encoder& encoder, const Decoder& decoder) {
    value.encode(encoder);
    { T::decode(decoder) } -> std::same_as<T>;
};

template <class T>
concept HasCoding = requires(const T& value, Encoder& encoder, const Decoder& decoder) {
    Coding<T>::encode(value, encoder);
    { Coding<T>::decode(decoder) } -> std::same_as<T>;
};

} // namespace tallyfern
