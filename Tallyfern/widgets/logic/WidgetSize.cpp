/*
 * Translates widget sizes to and from their stored texts and into grid spans. Reading is the
 * reverse of writing: widgetSizeFromCode looks for the size whose code() equals the text, so the
 * texts are spelled in one place. Spans from a size or a text all come from span(), a text passing
 * through widgetSizeOrSmall first. fitsColumnCount keeps its own thresholds, which must match the
 * widths in span().
 */
#include "Tallyfern/widgets/logic/WidgetSize.h"

namespace tallyfern {

const std::vector<WidgetSize>& allWidgetSizes() {
    // Parsing searches this list, so a size left out of it would never be recognised and its
    // stored text would read as small.
    static const std::vector<WidgetSize> sizes = {WidgetSize::small, WidgetSize::medium,
                                                  WidgetSize::tall,  WidgetSize::large,
                                                  WidgetSize::wide,  WidgetSize::fullWidth,
                                                  WidgetSize::sidebar};
    return sizes;
}

std::string_view code(WidgetSize size) {
    switch (size) {
    case WidgetSize::small: return "small";
    case WidgetSize::medium: return "medium";
    case WidgetSize::tall: return "tall";
    case WidgetSize::large: return "large";
    case WidgetSize::wide: return "wide";
    case WidgetSize::fullWidth: return "fullWidth";
    case WidgetSize::sidebar: return "sidebar";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new size lacks a case.
    return "small";
}

std::optional<WidgetSize> widgetSizeFromCode(std::string_view text) {
    for (const WidgetSize size : allWidgetSizes()) {
        if (code(size) == text) {
            return size;
        }
    }
    return std::nullopt;
}

WidgetSize widgetSizeOrSmall(std::string_view text) {
    return widgetSizeFromCode(text).value_or(WidgetSize::small);
}

std::string_view label(WidgetSize size) {
    switch (size) {
    case WidgetSize::small: return "Small";
    case WidgetSize::medium: return "Medium";
    case WidgetSize::tall: return "Tall";
    case WidgetSize::large: return "Large";
    case WidgetSize::wide: return "Wide";
    case WidgetSize::fullWidth: return "Full Width";
    case WidgetSize::sidebar: return "Sidebar";
    }
    return "Small";
}

WidgetSpan span(WidgetSize size, std::int64_t columnCount) {
    switch (size) {
    case WidgetSize::medium: return {2, 1};
    case WidgetSize::tall: return {1, 2};
    case WidgetSize::large: return {2, 2};
    case WidgetSize::wide: return {3, 2};
    // The count is used as given: 4 columns give {4, 2}. The other spans are not cut to the grid,
    // so wide stays {3, 2} even on two columns.
    case WidgetSize::fullWidth: return {columnCount, 2};
    case WidgetSize::small:
    case WidgetSize::sidebar: return {1, 1};
    }
    return {1, 1};
}

WidgetSpan spanOfSizeText(std::string_view text, std::int64_t columnCount) {
    return span(widgetSizeOrSmall(text), columnCount);
}

std::int64_t columnSpan(WidgetSize size, std::int64_t columnCount) {
    return span(size, columnCount).columns;
}

bool fitsColumnCount(WidgetSize size, std::int64_t columnCount) {
    switch (size) {
    case WidgetSize::small:
    case WidgetSize::tall: return columnCount >= 1;
    case WidgetSize::medium:
    case WidgetSize::large: return columnCount >= 2;
    case WidgetSize::wide: return columnCount >= 3;
    // Its width is the grid's own, so no grid is too narrow for it.
    case WidgetSize::fullWidth: return true;
    case WidgetSize::sidebar: return false;
    }
    return false;
}

} // namespace tallyfern
