// Reads arbitrary bytes as a binary property list with the program's own limits. Anything but a
// tree or a DecodingError is a finding, and so is a blow-up of time or memory (scripts/fuzz runs
// it under an RSS limit); a tree that was read must also write, and read back equal.

#include "Platform/Coding/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tallyfern;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const plist::ReadLimits limits;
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
    const Value again = plist::read(written, limits);
    if (!(again == tree)) {
        std::abort();
    }
    return 0;
}
