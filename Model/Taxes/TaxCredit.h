#pragma once

// An amount taken off the tax. A refundable credit may take the tax below zero; a non-refundable
// one reduces it at most to zero. Stored keys "id", "l", "a", "ref", all written; missing ones
// read as a new id, "", 0 and false.

#include "Model/Taxes/Uuid.h"
#include "Platform/Decimal.h"

#include <string>

namespace tallyfern {

struct TaxCredit {
    Uuid id;
    std::string label;
    Decimal amount;
    bool refundable = false;

    void encode(KeyedEncoder& encoder) const;
    static TaxCredit decode(const KeyedDecoder& decoder);

    friend bool operator==(const TaxCredit&, const TaxCredit&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::TaxCredit> {
    std::size_t operator()(const tallyfern::TaxCredit& credit) const noexcept;
};
