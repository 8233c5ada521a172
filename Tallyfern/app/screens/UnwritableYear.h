#pragma once

// A snapshot year as a damaged file may leave it for the screens that show what happens then: it
// reads, but cannot be written back, because a market price kept as it was read holds a null.

#include <cstdint>

namespace tallyfern {
class DocumentPackage;
}

namespace tallyfern::ui {

// Puts such a file as the year's, with snapshots of 1 March and 1 June.
void putUnwritableYear(DocumentPackage& package, std::int64_t year);

} // namespace tallyfern::ui
