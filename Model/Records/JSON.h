#pragma once

// The one shared JSON coder of the model, for structured values kept as JSON text inside another
// record (a dashboard widget's settings) and for migrating older documents. Output is compact with
// sorted keys. Failures are the coders' own EncodingError and DecodingError, passed on unchanged;
// callers that treat a failure as no value catch them. Stateless and safe from any thread.

#include "Platform/Coding/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class JSON {
public:
    JSON() = delete;

    template <class T> [[nodiscard]] static std::string encode(const T& value) {
        return json::encode(value);
    }

    // Absent or empty text gives nothing without decoding.
    template <class T>
    [[nodiscard]] static std::optional<T> decode(std::optional<std::string_view> text) {
        if (!text || text->empty()) {
            return std::nullopt;
        }
        return json::decode<T>(*text);
    }

    // Absent or empty text gives the empty list; otherwise the text must be a JSON array.
    template <class T>
    [[nodiscard]] static std::vector<T> decodeArray(std::optional<std::string_view> text) {
        if (!text || text->empty()) {
            return {};
        }
        return json::decode<std::vector<T>>(*text);
    }
};

} // namespace tallyfern
