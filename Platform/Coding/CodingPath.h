#pragma once

// Where in a value tree a coder is: the keys and array indexes from the root.

#include <cstddef>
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
    [[nodiscard]] const std::vector<CodingKey>& keys() const { return m_keys; }
    [[nodiscard]] bool empty() const { return m_keys.empty(); }
    // "items[3].p[0].o" — for logs and test output, never for users.
    [[nodiscard]] std::string toString() const;

private:
    std::vector<CodingKey> m_keys;
};

} // namespace tallyfern
