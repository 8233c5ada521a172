#pragma once

// The rules behind the small pieces that give page headers and value columns their look: the
// caption under a value is shown in lower case, and a coloured amount turns to the text colour of
// a selected row so it stays readable on the selection.

#include <string>
#include <string_view>

namespace tallyfern {

// The caption under a value in a table or card ("Market Value" shows as "market value").
[[nodiscard]] std::string valueColumnLabelText(std::string_view text);

enum class ValueTextColor { own, selectedRowText };

// A coloured amount keeps its colour unless it sits in a selected row of a focused list, or its
// owner marks it selected.
[[nodiscard]] ValueTextColor valueIncomeOrExpenseColor(bool inSelectedFocusedRow, bool selected);

} // namespace tallyfern
