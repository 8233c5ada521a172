#include "Platform/Coding/CodingPath.h"

#include <algorithm>

namespace tallyfern {

CodingPath CodingPath::appendingKey(CodingKey key) const {
    CodingPath path;
    path.m_shared = m_last ? std::make_shared<const Node>(Node{m_shared, *m_last}) : m_shared;
    path.m_last.emplace(std::move(key));
    path.m_size = m_size + 1;
    return path;
}

CodingPath CodingPath::appending(std::string key) const {
    return appendingKey(CodingKey(std::in_place_type<std::string>, std::move(key)));
}

CodingPath CodingPath::appending(std::size_t index) const {
    return appendingKey(CodingKey(std::in_place_type<std::size_t>, index));
}

void CodingPath::share() {
    if (m_last) {
        m_shared = std::make_shared<const Node>(Node{std::move(m_shared), std::move(*m_last)});
        m_last.reset();
    }
}

std::vector<CodingKey> CodingPath::keys() const {
    std::vector<CodingKey> keys;
    keys.reserve(m_size);
    if (m_last) {
        keys.push_back(*m_last);
    }
    for (const Node* node = m_shared.get(); node; node = node->parent.get()) {
        keys.push_back(node->key);
    }
    std::reverse(keys.begin(), keys.end());
    return keys;
}

std::string CodingPath::toString() const {
    std::string text;
    for (const auto& key : keys()) {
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
