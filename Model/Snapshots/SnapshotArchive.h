#pragma once

// The content of one year's snapshot file: the snapshots of that calendar year under "ss"
// (required), in stored order. The file holds this as a binary property list compressed as one
// LZFSE stream; a snapshot that does not decode makes the whole archive unreadable.

#include "Model/Snapshots/Snapshot.h"

#include <vector>

namespace tallyfern {

class KeyedEncoder;
class KeyedDecoder;

struct SnapshotArchive {
    std::vector<Snapshot> snapshots;

    void encode(KeyedEncoder& encoder) const;
    static SnapshotArchive decode(const KeyedDecoder& decoder);

    friend bool operator==(const SnapshotArchive&, const SnapshotArchive&) = default;
};

} // namespace tallyfern
