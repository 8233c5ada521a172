#pragma once

// The seven sizes a dashboard widget can take, with their stored texts, picker labels and grid
// spans. A widget record keeps its size as text; every reader parses it exactly (case-sensitive),
// and where a span is needed a text that names no size counts as small.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

enum class WidgetSize : std::uint8_t { small, medium, tall, large, wide, fullWidth, sidebar };

// Columns by rows on a grid.
struct WidgetSpan {
    std::int64_t columns = 1;
    std::int64_t rows = 1;
    friend bool operator==(const WidgetSpan&, const WidgetSpan&) = default;
};

// Every size in declaration order.
[[nodiscard]] const std::vector<WidgetSize>& allWidgetSizes();
// "small", "medium", "tall", "large", "wide", "fullWidth", "sidebar".
[[nodiscard]] std::string_view code(WidgetSize size);
// Exact match of a stored text; nothing for any other text ("Medium", "").
[[nodiscard]] std::optional<WidgetSize> widgetSizeFromCode(std::string_view text);
// The stored text read as a size, small when it names none.
[[nodiscard]] WidgetSize widgetSizeOrSmall(std::string_view text);
// "Small", "Medium", "Tall", "Large", "Wide", "Full Width", "Sidebar".
[[nodiscard]] std::string_view label(WidgetSize size);
// The span on a grid of `columnCount` columns; only fullWidth depends on the count.
[[nodiscard]] WidgetSpan span(WidgetSize size, std::int64_t columnCount);
// The span of a stored size text (small for an unknown text).
[[nodiscard]] WidgetSpan spanOfSizeText(std::string_view text, std::int64_t columnCount);
// Columns the size spans on a grid of `columnCount` columns.
[[nodiscard]] std::int64_t columnSpan(WidgetSize size, std::int64_t columnCount);
// Whether a picker offers the size on a grid of that many columns: sidebar never, small and
// tall from one column, medium and large from two, wide from three, fullWidth always.
[[nodiscard]] bool fitsColumnCount(WidgetSize size, std::int64_t columnCount);

} // namespace tallyfern
