#pragma once

// Where a document window opens and how big it is. The frame the user leaves a document's window
// in is kept in the user's defaults under a key made from the document's path, and comes back the
// next time that document opens, moved and shrunk as needed to lie on the screen. A document
// without a kept frame opens at the base size, widened as far as the screen has room towards
// what the dashboard's widest grid needs beside the sidebar, so that its cards show their names.
//
// A window left maximized keeps the frame it had before it was maximized (its normal frame) and
// the mark that it was maximized: it opens maximized again, and un-maximizing it gives back the
// frame the user chose, never a window the size of the screen.

#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

struct WindowFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

namespace WindowFrames {

inline constexpr int kBaseWidth = 1000;
inline constexpr int kBaseHeight = 700;

// The defaults key of a document's window frame; one document, one key.
[[nodiscard]] std::string key(std::string_view documentPath);
// "x y width height", followed by " maximized" for a maximized window; parsing refuses anything
// else, and sizes that are not positive.
[[nodiscard]] std::string text(const WindowFrame& frame);
[[nodiscard]] std::optional<WindowFrame> parse(std::string_view text);

// The width of a window seen for the first time: the base width, widened towards what the content
// needs (`contentWidth`) as far as the screen's free area allows.
[[nodiscard]] int firstWidth(int contentWidth, int availableWidth);
// The frame kept inside the screen's free area: no larger than the area (nor smaller than the
// minimum), and moved so that all of it lies on the area.
[[nodiscard]] WindowFrame fitted(const WindowFrame& frame, const WindowFrame& available,
                                 int minimumWidth, int minimumHeight);

} // namespace WindowFrames

} // namespace tallyfern
