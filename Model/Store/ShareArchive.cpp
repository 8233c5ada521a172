#include "Model/Store/ShareArchive.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

void ShareArchive::encode(KeyedEncoder& encoder) const {
    encoder.encode("s", shares);
}

ShareArchive ShareArchive::decode(const KeyedDecoder& decoder) {
    return ShareArchive{decoder.decode<std::vector<Share>>("s")};
}

} // namespace tallyfern
