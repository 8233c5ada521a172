#include "Model/Records/ShareType.h"

namespace tallyfern {
namespace {

constexpr std::array<std::string_view, 5> kCodes{"n", "s", "d", "c", "l"};

} // namespace

std::string_view code(ShareHistory history) {
    return kCodes[static_cast<std::size_t>(history)];
}

std::optional<ShareHistory> shareHistoryFromCode(std::string_view text) {
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        if (kCodes[i] == text) {
            return kAllShareHistories[i];
        }
    }
    return std::nullopt;
}

ShareHistory parseShareHistory(std::string_view text) {
    if (auto history = shareHistoryFromCode(text)) {
        return *history;
    }
    throwUnknownRawValue("ShareType.History", text);
}

} // namespace tallyfern
