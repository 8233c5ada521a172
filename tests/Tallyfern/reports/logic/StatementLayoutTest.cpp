#include "Model/Report/ReportTestSupport.h"
#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/reports/logic/StatementLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tallyfern {
namespace {

using namespace reporttest;

// Every glyph half its font size wide, every line 1.2 sizes tall: page breaks become exact.
class FixedMetrics : public TextMeasurer {
public:
    double height(StatementFont font, std::string_view, std::optional<double>) const override {
        return lineHeight(font);
    }
    double width(StatementFont font, std::string_view text) const override {
        return 0.5 * fontSpec(font).pointSize * static_cast<double>(text.size());
    }
    double lineHeight(StatementFont font) const override { return 1.2 * fontSpec(font).pointSize; }
};

Report reportOf(const std::vector<ItemSnapshot>& items, const std::vector<Tag>& tags = {}) {
    return Report::build(items, kDay, Currency::USD, std::nullopt, tags);
}

StatementLayout layout(const Report& report) {
    return layoutStatement(report, FixedMetrics(), "en_US");
}

// The texts in drawing order, each with its page index.
struct PlacedText {
    std::size_t page;
    const TextItem* item;
};

std::vector<PlacedText> texts(const StatementLayout& layout) {
    std::vector<PlacedText> result;
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        for (const StatementItem& item : layout.pages[p].items) {
            if (const auto* text = std::get_if<TextItem>(&item)) {
                result.push_back({p, text});
            }
        }
    }
    return result;
}

std::vector<PlacedText> textsWhere(const StatementLayout& layout,
                                   const std::function<bool(const TextItem&)>& keep) {
    std::vector<PlacedText> all = texts(layout);
    std::erase_if(all, [&](const PlacedText& placed) { return !keep(*placed.item); });
    return all;
}

std::vector<PlacedText> textsReading(const StatementLayout& layout, std::string_view text) {
    return textsWhere(layout, [&](const TextItem& item) { return item.text == text; });
}

std::vector<ItemSnapshot> expenses(int count, const std::vector<std::string>& tagIds = {}) {
    std::vector<ItemSnapshot> result;
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> tags;
        if (!tagIds.empty()) {
            tags.push_back(tagIds[static_cast<std::size_t>(i) % tagIds.size()]);
        }
        result.push_back(flow("Expense " + std::to_string(i + 1), ItemSubtype::expense,
                              std::to_string(100 + i), tags));
    }
    return result;
}

// Every page has content above its "Page i of M" footer, rows stay inside the content area, a
// section or group title keeps a row of its table on its page, and a subtotal or total stays on
// the page of the row above it.
void expectWholePages(const StatementLayout& result) {
    const std::size_t pageCount = result.pages.size();

    for (std::size_t p = 0; p < pageCount; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const auto& items = result.pages[p].items;
        // The footer comes last and names the page and the count; something stands above it.
        ASSERT_GE(items.size(), 2U);
        const auto* footer = std::get_if<TextItem>(&items.back());
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->text,
                  "Page " + std::to_string(p + 1) + " of " + std::to_string(pageCount));
        EXPECT_EQ(footer->rect.y, statement::kFooterTop);
        EXPECT_EQ(footer->rect.x + footer->rect.width, statement::kRight);
    }

    // Everything but the footer stays inside the page's content area, totals included.
    for (const PlacedText& row : textsWhere(result, [](const TextItem& item) {
             return item.rect.y < statement::kFooterTop;
         })) {
        EXPECT_GE(row.item->rect.y, statement::kTop);
        EXPECT_LE(row.item->rect.y + row.item->rect.height, statement::kBottomLimit)
            << row.item->text;
    }

    // A section or group title has a row of its table below it on its page, and a subtotal
    // or total row stands on the page of the row above it.
    const std::vector<PlacedText> all = texts(result);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TextItem& item = *all[i].item;
        if (item.font == StatementFont::sectionTitle || item.font == StatementFont::groupTitle) {
            if (item.text == "Annual Cash Flow") {
                continue;
            }
            const auto next = std::find_if(all.begin() + static_cast<long>(i) + 1, all.end(),
                                           [](const PlacedText& placed) {
                                               return placed.item->font ==
                                                      StatementFont::tableBody;
                                           });
            ASSERT_NE(next, all.end()) << item.text;
            EXPECT_EQ(next->page, all[i].page) << item.text << " is orphaned";
        }
        if ((item.font == StatementFont::subtotal || item.font == StatementFont::total) &&
            item.align == TextAlign::left) {
            const auto previous = std::find_if(
                std::make_reverse_iterator(all.begin() + static_cast<long>(i)), all.rend(),
                [](const PlacedText& placed) {
                    return placed.item->font == StatementFont::tableBody;
                });
            ASSERT_NE(previous, all.rend()) << item.text;
            EXPECT_EQ(previous->page, all[i].page) << item.text << " left its last row";
        }
    }
    // The closing note ends the statement.
    const auto disclaimer = textsReading(
        result, "This report is for informational purposes only and does not constitute "
                "financial advice.");
    ASSERT_EQ(disclaimer.size(), 1U);
    EXPECT_EQ(disclaimer[0].page, pageCount - 1);
}

TEST(StatementLayout, LongReportsBreakIntoWholePages) {
    struct Case {
        const char* name;
        std::vector<ItemSnapshot> items;
        std::vector<Tag> tags;
        std::size_t minimumPages;
    };
    std::vector<ItemSnapshot> mixed = expenses(60, {"food", "home"});
    for (int i = 0; i < 40; ++i) {
        const auto status = i % 2 == 0 ? AccountTaxStatus::standardDefault
                                       : AccountTaxStatus::taxAdvantaged;
        mixed.push_back(holding("Fund " + std::to_string(i), ItemSubtype::stock, "10", "900",
                                "95", status));
        mixed.push_back(account("Bank " + std::to_string(i), ItemSubtype::checking, "1000"));
    }
    const Case kCases[] = {
        {"150 expenses", expenses(150), {}, 3},
        {"150 expenses in three categories", expenses(150, {"food", "home", "fun"}),
         {tag("food", "Food", 1), tag("home", "Home", 2), tag("fun", "Fun", 3)}, 3},
        {"several sections with titled groups", mixed,
         {tag("food", "Food", 1), tag("home", "Home", 2)}, 3},
        {"a short report", expenses(3), {}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const StatementLayout result = layout(reportOf(c.items, c.tags));
        EXPECT_GE(result.pages.size(), c.minimumPages);
        expectWholePages(result);
    }
}

TEST(StatementLayout, ATitleNeverEndsAPage) {
    // Growing the first section walks the next section's title, then each of its rows, past the
    // foot of the first page.
    for (int count = 20; count <= 50; ++count) {
        SCOPED_TRACE(std::to_string(count) + " accounts");
        std::vector<ItemSnapshot> items;
        for (int i = 0; i < count; ++i) {
            items.push_back(account("Bank " + std::to_string(i), ItemSubtype::checking, "10"));
        }
        // A euro account gives the cash total a second line to keep above the footer.
        items.push_back(account("Euro", ItemSubtype::savings, "10", Currency::EUR));
        items.push_back(account("Card", ItemSubtype::creditCard, "300"));
        items.push_back(account("Loan", ItemSubtype::loan, "3000"));
        expectWholePages(layout(reportOf(items)));
    }
}

TEST(StatementLayout, ATableRunsOnWithoutRepeatingItsHeaders) {
    const StatementLayout result = layout(reportOf(expenses(150)));
    ASSERT_GE(result.pages.size(), 3U);
    const auto headers = textsReading(result, "Annual Amount");
    ASSERT_EQ(headers.size(), 1U);
    // Every expense appears once, in order, and the rows fill the pages they run over.
    const auto names = textsWhere(result, [](const TextItem& item) {
        return item.font == StatementFont::tableBody && item.text.starts_with("Expense ");
    });
    ASSERT_EQ(names.size(), 150U);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].item->text, "Expense " + std::to_string(i + 1));
    }
    const auto onSecondPage = std::count_if(names.begin(), names.end(),
                                            [](const PlacedText& p) { return p.page == 1; });
    // 16-point rows between y 29 and 763.
    EXPECT_EQ(onSecondPage, static_cast<long>((statement::kBottomLimit - statement::kTop) / 16));
}

TEST(StatementLayout, AForeignLineAddsTheCurrencyColumnAndCode) {
    struct Case {
        const char* name;
        Currency foreign;
        bool expectCode;
    };
    const Case kCases[] = {
        {"all lines in dollars", Currency::USD, false},
        {"one line in euros", Currency::EUR, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const StatementLayout result = layout(reportOf({
            account("Checking", ItemSubtype::checking, "2500"),
            account("Euro Savings", ItemSubtype::savings, "1000", c.foreign),
            flow("Salary", ItemSubtype::salary, "60000"),
            account("Card", ItemSubtype::creditCard, "300"),
        }));
        // Every table (cash, liabilities, income) gets the column, or none does.
        EXPECT_EQ(textsReading(result, "Ccy").size(), c.expectCode ? 3U : 0U);
        const auto date = textsWhere(result, [](const TextItem& item) {
            return item.font == StatementFont::meta && item.text.starts_with("March 14, 2025");
        });
        ASSERT_EQ(date.size(), 1U);
        const auto code = textsWhere(result, [](const TextItem& item) {
            return item.font == StatementFont::metaBold && item.text == "USD";
        });
        if (c.expectCode) {
            EXPECT_EQ(date[0].item->text, "March 14, 2025 \u00B7 ");
            ASSERT_EQ(code.size(), 1U);
            // The code ends the line at the right edge, right after the date.
            EXPECT_EQ(code[0].item->rect.x, date[0].item->rect.x + date[0].item->rect.width);
            EXPECT_EQ(code[0].item->rect.x + code[0].item->rect.width, statement::kRight);
            EXPECT_EQ(code[0].item->color, StatementColor::currencyMeta);
            EXPECT_EQ(textsReading(result, "EUR").size(), 1U);
            // The euro line is totalled apart, never added into the dollar total.
            EXPECT_TRUE(textsReading(result, "Total Cash & Banking").empty());
            EXPECT_EQ(textsReading(result, "Total Cash & Banking in USD").size(), 1U);
            EXPECT_EQ(textsReading(result, "Total Cash & Banking in EUR").size(), 1U);
            EXPECT_EQ(textsReading(result, "\u20AC1,000.00").size(), 2U); // the cell and its total
            // The name column gives up the currency column's width.
            const auto name = textsReading(result, "Euro Savings");
            ASSERT_EQ(name.size(), 1U);
            EXPECT_NEAR(name[0].item->rect.width, 0.38 * statement::kContentWidth - 12, 1e-9);
        } else {
            EXPECT_EQ(date[0].item->text, "March 14, 2025");
            EXPECT_EQ(date[0].item->rect.x + date[0].item->rect.width, statement::kRight);
            EXPECT_TRUE(code.empty());
            EXPECT_EQ(textsReading(result, "Total Cash & Banking").size(), 1U);
        }
    }
}

TEST(StatementLayout, GroupsGetTitlesAndSubtotalsOnlyWhenASectionHasSeveral) {
    const StatementLayout split = layout(reportOf(
        {flow("Rent", ItemSubtype::expense, "12000", {"home"}),
         flow("Groceries", ItemSubtype::expense, "6000", {"food"}),
         flow("Gifts", ItemSubtype::expense, "500")},
        {tag("home", "Home", 1), tag("food", "Food", 2)}));
    for (const char* expected : {"Home", "Food", "Other"}) {
        EXPECT_EQ(textsReading(split, expected).size(), 1U) << expected;
        EXPECT_EQ(textsReading(split, std::string(expected) + " Subtotal").size(), 1U);
    }
    EXPECT_EQ(textsReading(split, "Annual Amount").size(), 3U);
    EXPECT_EQ(textsReading(split, "Total Expenses").size(), 1U);
    // The section total and the cash flow's expenses.
    EXPECT_EQ(textsReading(split, "$18,500.00").size(), 2U);

    // One tagged group alone: no group title, no subtotal.
    const StatementLayout single = layout(reportOf(
        {flow("Rent", ItemSubtype::expense, "12000", {"home"})}, {tag("home", "Home", 1)}));
    EXPECT_TRUE(textsReading(single, "Home").empty());
    EXPECT_TRUE(textsReading(single, "Home Subtotal").empty());
    EXPECT_EQ(textsReading(single, "Total Expenses").size(), 1U);
}

TEST(StatementLayout, InvestmentCellsShowDashesSignsAndColours) {
    const StatementLayout result = layout(reportOf({
        holding("Gainer", ItemSubtype::stock, "12.5", "1000", "100"),
        holding("Loser", ItemSubtype::stock, "10", "1000", "90"),
        holding("Gift", ItemSubtype::stock, "3", "0", "0"),
        bareHolding("Unpriced"),
    }));
    struct Expect {
        const char* text;
        StatementColor color;
    };
    const Expect kCells[] = {
        {"12.5", StatementColor::text},     {"+$250.00", StatementColor::positive},
        {"-$100.00", StatementColor::negative}, {"$0.00", StatementColor::text},
    };
    for (const Expect& cell : kCells) {
        const auto found = textsReading(result, cell.text);
        ASSERT_FALSE(found.empty()) << cell.text;
        EXPECT_EQ(found[0].item->color, cell.color) << cell.text;
        EXPECT_EQ(found[0].item->align, TextAlign::right) << cell.text;
    }
    // Zero cost and the bare holding's absent values are dashes, the one the screens show.
    EXPECT_GE(textsReading(result, "\u2014").size(), 5U);
    EXPECT_TRUE(textsReading(result, "\u2013").empty());
    // No income or expenses: no cash-flow block.
    EXPECT_TRUE(textsReading(result, "Annual Cash Flow").empty());
}

TEST(StatementLayout, SummaryShowsShareOfNetWorthAndTheBreakdown) {
    const StatementLayout result = layout(reportOf({
        account("Checking", ItemSubtype::checking, "1000"),
        account("Loan", ItemSubtype::loan, "250"),
        holding("Plain", ItemSubtype::stock, "1", "50", "100"),
        holding("IRA", ItemSubtype::stock, "1", "50", "150", AccountTaxStatus::taxAdvantaged),
    }));
    // Net worth 1000; the loan is a negative share in parentheses.
    // The hero, the summary's cash row, the checking row and the section total.
    EXPECT_EQ(textsReading(result, "$1,000.00").size(), 4U);
    EXPECT_EQ(textsReading(result, "(25.0%)").size(), 1U);
    EXPECT_EQ(textsReading(result, "100.0%").size(), 1U);
    EXPECT_EQ(textsReading(result, "Standard: $100.00     Tax-Advantaged: $150.00").size(), 1U);
    const auto hero = textsReading(result, "NET WORTH");
    ASSERT_EQ(hero.size(), 1U);
    EXPECT_EQ(hero[0].item->align, TextAlign::center);
}

// Shares of net worth are drawn only against a positive net worth: against a negative one a
// holding would read as a negative share and the debts as more than the whole.
TEST(StatementLayout, SummaryDrawsNoSharesOfANetWorthAtOrBelowZero) {
    const struct {
        const char* name;
        const char* loan;
    } cases[] = {{"negative net worth", "1300"}, {"zero net worth", "1000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StatementLayout result = layout(reportOf({
            account("Checking", ItemSubtype::checking, "900"),
            account("Loan", ItemSubtype::loan, c.loan),
            holding("Plain", ItemSubtype::stock, "1", "50", "100"),
        }));
        EXPECT_TRUE(textsWhere(result, [](const TextItem& item) {
                        return item.text.ends_with("%") || item.text.ends_with("%)");
                    }).empty());
    }
}

// Every text colour of the printed statement reads on the white page, small print included.
TEST(StatementLayout, EveryTextColourReadsOnThePage) {
    const StatementColor texts[] = {StatementColor::text,     StatementColor::header,
                                    StatementColor::muted,    StatementColor::positive,
                                    StatementColor::negative, StatementColor::subtotal,
                                    StatementColor::supplemental, StatementColor::currencyMeta,
                                    StatementColor::footer};
    const Rgba page{1, 1, 1, 1};
    for (const StatementColor color : texts) {
        const Rgb ink = rgb(color);
        const double ratio = contrastRatio({ink.red / 255.0, ink.green / 255.0, ink.blue / 255.0, 1},
                                           page);
        EXPECT_GE(ratio, kMinimumTextContrast) << "colour " << static_cast<int>(color);
    }
}

} // namespace
} // namespace tallyfern
