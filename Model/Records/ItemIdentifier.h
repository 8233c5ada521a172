#pragma once

// An item id where a hashable key is needed: equal and hashed as its text.

#include <functional>
#include <string>

namespace tallyfern {

struct ItemIdentifier {
    std::string value;

    friend bool operator==(const ItemIdentifier&, const ItemIdentifier&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::ItemIdentifier> {
    std::size_t operator()(const tallyfern::ItemIdentifier& identifier) const noexcept {
        return std::hash<std::string>{}(identifier.value);
    }
};
