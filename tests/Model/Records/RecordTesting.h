#pragma once

// Helpers for the record tests: building stored forms by hand, round trips, key sets and the
// exact decoding failures.

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Coding/Value.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tallyfern::test {

inline Value text(std::string value) {
    return Value::string(std::move(value));
}
inline Value integer(std::int64_t value) {
    return Value::integer(value);
}

inline Value dictionary(std::initializer_list<std::pair<std::string, Value>> entries) {
    Value result = Value::dictionary();
    for (const auto& [key, value] : entries) {
        result.set(key, value);
    }
    return result;
}

inline Value array(std::initializer_list<Value> elements) {
    Value result = Value::array();
    for (const auto& element : elements) {
        result.append(element);
    }
    return result;
}

// The keys of a stored dictionary, in stored order.
inline std::vector<std::string> keysOf(const Value& value) {
    std::vector<std::string> keys;
    if (const auto* entries = value.asDictionary()) {
        for (const auto& entry : *entries) {
            keys.push_back(entry.key);
        }
    }
    return keys;
}

// A copy of a stored dictionary without one key.
inline Value without(const Value& stored, std::string_view key) {
    Value result = Value::dictionary();
    for (const auto& entry : *stored.asDictionary()) {
        if (entry.key != key) {
            result.set(entry.key, entry.value);
        }
    }
    return result;
}

template <class T> T decodeValue(const Value& value) {
    return decodeFromValue<T>(value);
}

// A record as stored in a document: encoded, written as a binary property list and read back.
template <class T> Value storedForm(const T& record) {
    return plist::read(plist::encode(record));
}

// Writes the record as a binary property list and reads it back.
template <class T> T roundTrip(const T& record) {
    return decodeFromValue<T>(storedForm(record));
}

inline std::string joined(const std::vector<std::string>& keys) {
    std::string result;
    for (const auto& key : keys) {
        if (!result.empty()) {
            result += ",";
        }
        result += key;
    }
    return result;
}

// The description of the decoding error that reading `value` as T raises, or "no error".
template <class T> std::string decodingFailure(const Value& value) {
    try {
        (void)decodeFromValue<T>(value);
    } catch (const DecodingError& error) {
        return error.description();
    }
    return "no error";
}

template <class T> DecodingError::Kind decodingFailureKind(const Value& value) {
    try {
        (void)decodeFromValue<T>(value);
    } catch (const DecodingError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "decoding did not fail";
    return DecodingError::Kind::dataCorrupted;
}

} // namespace tallyfern::test
