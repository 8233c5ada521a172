#pragma once

// The content of one item's share file: its dated share or balance entries under "s" (required).

#include "Model/Records/Share.h"

#include <vector>

namespace tallyfern {

class KeyedEncoder;
class KeyedDecoder;

struct ShareArchive {
    std::vector<Share> shares;

    void encode(KeyedEncoder& encoder) const;
    static ShareArchive decode(const KeyedDecoder& decoder);

    friend bool operator==(const ShareArchive&, const ShareArchive&) = default;
};

} // namespace tallyfern
