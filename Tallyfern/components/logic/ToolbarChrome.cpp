#include "Tallyfern/components/logic/ToolbarChrome.h"

namespace tallyfern {

std::string valueColumnLabelText(std::string_view text) {
    std::string lower(text);
    // Captions are the program's own English texts; bytes beyond ASCII pass through unchanged.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

ValueTextColor valueIncomeOrExpenseColor(bool inSelectedFocusedRow, bool selected) {
    return inSelectedFocusedRow || selected ? ValueTextColor::selectedRowText : ValueTextColor::own;
}

} // namespace tallyfern
