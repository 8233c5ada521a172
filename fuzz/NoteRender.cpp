// Arbitrary note text through the notes widget's inline markdown and link detection: no crash,
// the rendered characters never outnumber the typed ones, and the working copy's limit holds.

#include "Tallyfern/widgets/logic/NoteText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t shown = 0;
    for (const auto& span : tallyfern::renderNote(input)) {
        shown += span.text.size();
        check(!span.text.empty(), "empty span");
        if (span.link)
            (void)tallyfern::isOpenableLink(*span.link);
    }
    check(shown <= input.size(), "rendering added characters");
    check(tallyfern::limitedNote(input).size() <= input.size(), "limit grew the text");
    (void)tallyfern::noteCommit(std::string("stored"), std::string(input));
    return 0;
}
