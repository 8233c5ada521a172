#include "Quotes/PercentEncoding.h"

namespace tallyfern {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            result.push_back(c);
        } else {
            result.push_back('%');
            result.push_back(kHex[byte >> 4]);
            result.push_back(kHex[byte & 0x0F]);
        }
    }
    return result;
}

std::string encodedQuery(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string query;
    for (const auto& [name, value] : items) {
        if (!query.empty()) {
            query.push_back('&');
        }
        query += percentEncoded(name);
        query.push_back('=');
        query += percentEncoded(value);
    }
    return query;
}

std::optional<std::string> encodedPathSegment(std::string_view text) {
    if (text.empty() || text == "." || text == "..") {
        return std::nullopt;
    }
    return percentEncoded(text);
}

} // namespace tallyfern
