#pragma once

// A comparison of a value v with a threshold t, both decimal numbers compared by value
// (2.50 = 2.5). lte is "not t < v" and gte "not v < t", written so because a NaN is unordered.

#include "Platform/Decimal.h"

#include <cstdint>

namespace tallyfern {

enum class ComparisonOp : std::uint8_t { lt, lte, gt, gte, eq, neq };

[[nodiscard]] inline bool evaluate(ComparisonOp op, const Decimal& value,
                                   const Decimal& threshold) {
    switch (op) {
    case ComparisonOp::lt:
        return value < threshold;
    case ComparisonOp::lte:
        return !(threshold < value);
    case ComparisonOp::gt:
        return threshold < value;
    case ComparisonOp::gte:
        return !(value < threshold);
    case ComparisonOp::eq:
        return value == threshold;
    case ComparisonOp::neq:
        return !(value == threshold);
    }
    return false;
}

} // namespace tallyfern
