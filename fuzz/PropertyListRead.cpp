// Reads arbitrary bytes as a binary property list. Anything but a tree or a DecodingError is a
// finding; a tree that was read must also write, and read back equal.

#include "Platform/Coding/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tallyfern;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small limits keep each run quick; the checks they guard are the same at any size.
    const plist::ReadLimits limits{.maxDepth = 64, .maxObjects = 10'000};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Value tree;
    try {
        tree = plist::read(bytes, limits);
    } catch (const DecodingError&) {
        return 0;
    }

    std::string written;
    try {
        written = plist::write(tree);
    } catch (const EncodingError&) {
        return 0; // null, which the format can read but we never write
    }
    // Larger files may expand their strings past the reader's allowance, which is proportional to
    // the file, once shared objects are written out in full.
    if (size > 1024) {
        return 0;
    }
    const Value again = plist::read(written, limits);
    if (!(again == tree)) {
        std::abort();
    }
    return 0;
}
