#pragma once

// Whether a tracked ticker names a share (or fund) or a crypto-currency. Only shares consult an
// exchange's trading hours.

#include <cstdint>

namespace tallyfern {

enum class SymbolKind : std::uint8_t {
    stock,
    crypto,
};

} // namespace tallyfern
