// Reads arbitrary bytes as the quote cache file in a real caches folder. A cache that loads
// writes and loads back equal; one that does not is moved aside with its bytes intact and never
// overwritten.

#include "FuzzScratch.h"
#include "Platform/Coding/CodingError.h"
#include "Quotes/QuoteCacheFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace tallyfern;
namespace fs = std::filesystem;

namespace {

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path folder = fuzzing::scratch().fresh();
    {
        std::ofstream out(folder / QuoteCacheFile::kFileName, std::ios::binary);
        out << bytes;
    }
    QuoteCacheFile cache(folder);
    const QuoteCacheFile::Loaded loaded = cache.load();
    if (loaded.movedAsideTo) {
        if (contentsOf(*loaded.movedAsideTo) != bytes || fs::exists(cache.path())) {
            std::abort(); // the unreadable cache was not kept as it was
        }
        return 0;
    }
    std::string encoded;
    try {
        encoded = QuoteCacheFile::encoded(loaded.envelope);
    } catch (const EncodingError&) {
        return 0;
    }
    cache.submit(encoded);
    cache.writePending();
    QuoteCacheFile again(folder);
    const QuoteCacheFile::Loaded reloaded = again.load();
    if (reloaded.movedAsideTo || !(reloaded.envelope == loaded.envelope)) {
        std::abort(); // what was written does not read back
    }
    return 0;
}
