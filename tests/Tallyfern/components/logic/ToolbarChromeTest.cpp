/*
 * Checks two small display rules of the toolbar and value columns: captions are lowered in ASCII
 * letters alone, and an amount changes colour with its row's selection.
 */
#include "Tallyfern/components/logic/ToolbarChrome.h"

#include <gtest/gtest.h>

#include <vector>

namespace tallyfern {
namespace {

TEST(ToolbarChrome, ValueCaptionsShowInLowerCase) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Market Value", "market value"},
        {"YTD Gain", "ytd gain"},
        {"already lower", "already lower"},
        {"Über 2024", "Über 2024"}, // bytes beyond ASCII pass through whole
        {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(valueColumnLabelText(text), shown) << text;
    }
}

TEST(ToolbarChrome, AnAmountTakesTheSelectedRowColourOnlyWhenSelected) {
    struct Case {
        bool inSelectedFocusedRow;
        bool selected;
        ValueTextColor expected;
    };
    // Either flag is enough for the selected row's colour; an amount keeps its own colour when
    // both are false. All four combinations are listed, so the rule is covered in full.
    const std::vector<Case> cases = {
        {false, false, ValueTextColor::own},
        {true, false, ValueTextColor::selectedRowText},
        {false, true, ValueTextColor::selectedRowText},
        {true, true, ValueTextColor::selectedRowText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueIncomeOrExpenseColor(c.inSelectedFocusedRow, c.selected), c.expected)
            << c.inSelectedFocusedRow << c.selected;
    }
}

} // namespace
} // namespace tallyfern
