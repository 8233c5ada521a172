#pragma once

// Where in a value tree a coder is: the keys and array indexes from the root.
//
// Coders make a path for every value they visit and almost never read it (only errors do), so
// appending is cheap: a path shares its leading keys with the path it was made from and holds only
// its last key itself. A container's coder calls share() once, so that its many children share
// that key too instead of each copying it.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tallyfern {

using CodingKey = std::variant<std::string, std::size_t>;

class CodingPath {
public:
    CodingPath() = default;
    [[nodiscard]] CodingPath appending(std::string key) const;
    [[nodiscard]] CodingPath appending(std::size_t index) const;
    // Root first.
    [[nodiscard]] std::vector<CodingKey> keys() const;
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    // "items[3].p[0].o" — for logs and test output, never for users.
    [[nodiscard]] std::string toString() const;

    // Moves the last key into storage shared with the paths appended to this one afterwards.
    void share();

private:
    struct Node {
        std::shared_ptr<const Node> parent;
        CodingKey key;
    };

    [[nodiscard]] CodingPath appendingKey(CodingKey key) const;

    std::shared_ptr<const Node> m_shared; // the leading keys, last one first
    std::optional<CodingKey> m_last;      // the last key, unless it is in m_shared
    std::size_t m_size = 0;
};

} // namespace tallyfern
