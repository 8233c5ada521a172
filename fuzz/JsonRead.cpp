// Reads arbitrary bytes as JSON; whatever reads must write and read back to the same tree.

#include "Platform/Coding/Json.h"

#include <cstdlib>

using namespace tallyfern;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Value tree;
    try {
        tree = json::read(text, json::ReadLimits{.maxDepth = 64});
    } catch (const DecodingError&) {
        return 0;
    }
    // A tree read from JSON holds only finite numbers and valid UTF-8, so it always writes.
    const std::string written = json::write(tree);
    if (!(json::read(written, json::ReadLimits{.maxDepth = 64}) == tree)) {
        std::abort();
    }
    if (json::write(json::read(written)) != written) {
        std::abort();
    }
    return 0;
}
