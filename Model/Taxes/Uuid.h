#pragma once

// A 128-bit universally unique identifier, the identity of the rows of a tax profile (bracket
// rows, deductions, rules, credits). Its text is the standard 36-character form, upper-case hex in
// groups of 8-4-4-4-12; parsing also accepts lower-case digits and refuses anything else.
// `Uuid::random()` makes a version-4 id from a per-thread generator seeded by the system.

#include "Platform/Coding/Coding.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

class Uuid {
public:
    using Bytes16 = std::array<std::uint8_t, 16>;

    constexpr Uuid() = default; // all zero
    explicit constexpr Uuid(const Bytes16& bytes) : m_bytes(bytes) {}

    [[nodiscard]] static Uuid random();
    [[nodiscard]] static std::optional<Uuid> parse(std::string_view text);

    [[nodiscard]] const Bytes16& bytes() const { return m_bytes; }
    [[nodiscard]] std::string toString() const;
    [[nodiscard]] std::size_t hash() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;

private:
    Bytes16 m_bytes{};
};

// Stored as its 36-character text; any other text fails with "Invalid UUID string: " and the text.
template <> struct Coding<Uuid> {
    static void encode(const Uuid& id, Encoder& encoder);
    static Uuid decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::Uuid> {
    std::size_t operator()(const tallyfern::Uuid& id) const noexcept { return id.hash(); }
};
