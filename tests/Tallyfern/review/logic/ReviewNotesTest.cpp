// The counted texts of a review's results, and the naming of the rows it left out.

#include "Tallyfern/review/logic/ReviewNotes.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace review_notes;

// Holds the review's result texts to their exact wording, from plain counts through lists of line
// numbers to the full sentence for a file's left-out rows. The last builds on the same forms as
// the others, a noun that agrees with its number and lines joined by "and". Whole strings are
// compared, so a change in punctuation or in the order of reasons fails here.
TEST(ReviewNotes, CountsTakeTheSingularForOne) {
    struct Case {
        int files;
        int transactions;
        const char* text;
    };
    // Each noun follows its own number, and zero takes the plural.
    const Case kCases[] = {
        {1, 1, "1 file, 1 transaction"},
        {2, 40, "2 files, 40 transactions"},
        {1, 0, "1 file, 0 transactions"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(countsText(c.files, c.transactions), c.text);
    }
}

TEST(ReviewNotes, LineNumbersListTheFirstFewThenCountTheRest) {
    struct Case {
        std::vector<std::size_t> lines;
        const char* text;
    };
    // Five numbers are written out at most. Six lines give five and "1 more"; eight give five and
    // 8 - 5 = "3 more".
    const Case kCases[] = {
        {{4}, "line 4"},
        {{4, 9}, "lines 4 and 9"},
        {{2, 3, 5, 8, 13}, "lines 2, 3, 5, 8 and 13"},
        {{2, 3, 5, 8, 13, 21}, "lines 2, 3, 5, 8, 13 and 1 more"},
        {{2, 3, 5, 8, 13, 21, 34, 55}, "lines 2, 3, 5, 8, 13 and 3 more"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(lineNumbersText(c.lines), c.text);
    }
}

TEST(ReviewNotes, AFileNamesHowManyRowsWereLeftOutAndWhy) {
    using enum StatementRowProblem;
    const FileLeftOutRows file{"march.csv",
                               {{4, unreadableDate},
                                {5, otherCurrency},
                                {7, unreadableAmount},
                                {9, unreadableDate},
                                {12, tooManyFields}}};
    EXPECT_EQ(leftOutRowsText(file),
              "\u201Cmarch.csv\u201D: 5 rows left out. More fields than the header (a comma in an "
              "unquoted value): line 12. The date can\u2019t be read: lines 4 and 9. The amount is "
              "in another currency: line 5. The amount isn\u2019t a number: line 7.");
    EXPECT_EQ(leftOutRowsText({"one.csv", {{3, unclosedQuote}}}),
              "\u201Cone.csv\u201D: 1 row left out. A double quote never closes: line 3.");
    EXPECT_EQ(leftOutRowsText({"big.csv", {{2, tooLargeAmount}, {3, ambiguousAmount}}}),
              "\u201Cbig.csv\u201D: 2 rows left out. An unquoted amount with a comma could be one "
              "value or two: line 3. The amount is too large (amounts stay below "
              "1,000,000,000,000,000): line 2.");
}

} // namespace
} // namespace tallyfern
