#include "Model/Records/ShareType.h"

namespace tallyfern {
namespace {

constexpr std::array<std::string_view, 5> kCodes{"n", "s", "d", "c", "l"};

} // namespace

std::string_view code(ShareHistory history) {
    return kCodes[static_cast<std::size_t>(history)];
}

std::optional<ShareHistory> shareHistoryFromCode(std::string_view text) {
    return caseForCode<ShareHistory>(kCodes, text);
}

ShareHistory parseShareHistory(std::string_view text) {
    return parseCode("ShareType.History", text, shareHistoryFromCode);
}

} // namespace tallyfern
