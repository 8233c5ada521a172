/*
 * Converts a window frame to one line of text and back, derives a key from a document's path, and
 * fits a frame into an available area. What text() writes, parse() reads back as long as width and
 * height are positive; malformed text yields no frame at all, never a partial one.
 */
#include "Tallyfern/app/logic/WindowFrame.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tallyfern::WindowFrames {

namespace {
// The leading space belongs to the mark: removing the mark must leave no trailing space, which
// parse() refuses.
constexpr std::string_view kMaximizedMark = " maximized";
} // namespace

std::string key(std::string_view documentPath) {
    // FNV-1a: a path holds separators that a defaults key must not, and the key need not be read.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : documentPath) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    // Sixteen hex digits, padded with zeros, and the terminating null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "TallyfernDocumentWindow.frame." + std::string(hex);
}

std::string text(const WindowFrame& frame) {
    return std::to_string(frame.x) + ' ' + std::to_string(frame.y) + ' ' +
           std::to_string(frame.width) + ' ' + std::to_string(frame.height) +
           (frame.maximized ? std::string(kMaximizedMark) : std::string());
}

std::optional<WindowFrame> parse(std::string_view text) {
    const bool maximized = text.ends_with(kMaximizedMark);
    if (maximized) {
        text.remove_suffix(kMaximizedMark.size());
    }
    std::vector<int> numbers;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    // Stops after a fifth number, which is already enough to reject the text.
    while (at != end && numbers.size() < 5) {
        int value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc()) {
            return std::nullopt;
        }
        numbers.push_back(value);
        at = next;
        if (at != end) {
            // Numbers are parted by exactly one space, as from_chars skips no leading blanks.
            if (*at != ' ' || at + 1 == end) {
                return std::nullopt;
            }
            ++at;
        }
    }
    if (numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0) {
        return std::nullopt;
    }
    return WindowFrame{numbers[0], numbers[1], numbers[2], numbers[3], maximized};
}

// The base width wins, even over a narrower available width.
int firstWidth(int contentWidth, int availableWidth) {
    return std::max(kBaseWidth, std::min(contentWidth, availableWidth));
}

WindowFrame fitted(const WindowFrame& frame, const WindowFrame& available, int minimumWidth,
                   int minimumHeight) {
    WindowFrame result = frame;
    result.width = std::max(std::min(frame.width, available.width), minimumWidth);
    result.height = std::max(std::min(frame.height, available.height), minimumHeight);
    const auto place = [](int at, int size, int areaStart, int areaSize) {
        // The furthest start that keeps the window inside: in an area from 0 to 1000, a window 300
        // wide asked to start at 900 starts at 700. If the minimum size exceeds the area, the
        // window starts at the area's own start. The 64-bit sum cannot overflow.
        const std::int64_t last = static_cast<std::int64_t>(areaStart) + areaSize - size;
        return static_cast<int>(std::max<std::int64_t>(
            areaStart, std::min<std::int64_t>(at, last)));
    };
    result.x = place(frame.x, result.width, available.x, available.width);
    result.y = place(frame.y, result.height, available.y, available.height);
    return result;
}

} // namespace tallyfern::WindowFrames
