#pragma once

// Record ids: every stored record (item, folder, tag, dashboard, widget, merchant, payment, share
// entry, notice rule) carries one. An id is the 16 bytes of a random version-4 UUID in unpadded
// URL-safe base64: 22 characters from A–Z, a–z, 0–9, "-" and "_". Ids are compared as plain
// text; nothing parses them. Safe to call from any thread.

#include <string>

namespace tallyfern {

class IDGenerator {
public:
    IDGenerator() = delete;

    [[nodiscard]] static std::string newID();
};

} // namespace tallyfern
