#include "Platform/Coding/CodingPath.h"

namespace tallyfern {

CodingPath CodingPath::appending(std::string key) const {
    CodingPath path = *this;
    path.m_keys.emplace_back(std::move(key));
    return path;
}

CodingPath CodingPath::appending(std::size_t index) const {
    CodingPath path = *this;
    path.m_keys.emplace_back(index);
    return path;
}

std::string CodingPath::toString() const {
    std::string text;
    for (const auto& key : m_keys) {
        if (const auto* name = std::get_if<std::string>(&key)) {
            if (!text.empty()) {
                text += '.';
            }
            text += *name;
        } else {
            text += '[' + std::to_string(std::get<std::size_t>(key)) + ']';
        }
    }
    return text;
}

} // namespace tallyfern
