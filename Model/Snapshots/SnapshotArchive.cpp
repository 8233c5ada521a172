#include "Model/Snapshots/SnapshotArchive.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

void SnapshotArchive::encode(KeyedEncoder& encoder) const {
    encoder.encode("ss", snapshots);
}

SnapshotArchive SnapshotArchive::decode(const KeyedDecoder& decoder) {
    return SnapshotArchive{decoder.decode<std::vector<Snapshot>>("ss")};
}

} // namespace tallyfern
