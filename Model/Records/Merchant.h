#pragma once

// A payee found in bank and card statements, with the statement texts (aliases) that belong to
// it, optionally linked to the expense item its spending makes up.
//
// Stored form, keys in writing order: "id", "n" (required), "a" (when not empty), "ii" (when
// present), "lm" (when not the distant past). The item id is not checked against the items.
// Equality and hashing cover all five fields, the aliases in order.

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Instant.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct Merchant {
    std::string merchantId;
    std::string name;
    std::vector<std::string> aliases;
    std::optional<std::string> itemId;
    Instant modified = Instant::distantPast();

    // A new merchant with a fresh id and modified at the distant past.
    [[nodiscard]] static Merchant make(std::string name, std::vector<std::string> aliases,
                                       std::optional<std::string> itemId);

    void encode(KeyedEncoder& encoder) const;
    static Merchant decode(const KeyedDecoder& decoder);

    friend bool operator==(const Merchant&, const Merchant&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::Merchant> {
    std::size_t operator()(const tallyfern::Merchant& merchant) const noexcept;
};
