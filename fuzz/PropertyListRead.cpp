// Reads arbitrary bytes as a binary property list with the program's own limits. Anything but a
// tree or a DecodingError is a finding, and so is a blow-up of time or memory (scripts/fuzz runs
// it under an RSS limit); a tree that was read must also write, and read back equal, and read part
// by part give the same tree.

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
        // Read part by part, the file is refused too, on opening or when its root is built.
        try {
            const plist::Document document(bytes, limits);
            (void)document.build(document.root());
        } catch (const DecodingError&) {
            return 0;
        }
        std::abort();
    }
    {
        const plist::Document document(bytes, limits);
        if (!(document.build(document.root()) == tree)) {
            std::abort();
        }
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
