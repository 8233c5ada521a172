#pragma once

// A named amount deducted from income. Stored keys: "id" (always), "l" (label, only when not
// empty), "a" (amount, only when not 0); missing ones read as a new id, "" and 0, so a deduction
// always reads back unchanged.

#include "Model/Taxes/Uuid.h"
#include "Platform/Decimal.h"

#include <string>

namespace tallyfern {

struct Deduction {
    Uuid id;
    std::string label;
    Decimal amount;

    void encode(KeyedEncoder& encoder) const;
    static Deduction decode(const KeyedDecoder& decoder);

    friend bool operator==(const Deduction&, const Deduction&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::Deduction> {
    std::size_t operator()(const tallyfern::Deduction& deduction) const noexcept;
};
