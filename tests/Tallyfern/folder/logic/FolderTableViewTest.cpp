/*
 * Checks what the folder tables and cards put on screen: cell texts, tones, symbols, details,
 * badges and header totals. Most tests open a folder with items, add quotes where prices matter,
 * and take the quote table afterwards. Section builders then turn items and quotes into rows, and
 * the view functions turn those into cells using a locale, a currency and a period. The header and
 * badge tests build their sections by hand, so they check the view step without the section
 * builders.
 */
#include "FolderTestSupport.h"

#include "Tallyfern/folder/logic/FolderTableView.h"

namespace tallyfern::test {
namespace {

// Adds a cell lookup to the store fixture, so that checks can name an item and a column instead of
// positions that shift with sorting or with the visible columns.
class FolderTableViewTest : public FolderStoreTest {
protected:
    // Finds the column's position in the view's column list and uses it as the index into the
    // row's cells, so both must run in the same order. The column has to be one the view shows,
    // since the search ends on a match; an item without a row throws. The result refers into the
    // view, which must outlive it, so keep the view in a named variable.
    const TableCell& cell(const FolderTableView& view, const std::string& itemId,
                          FolderColumn column) const {
        std::size_t index = 0;
        while (view.columns[index].column != column) {
            ++index;
        }
        for (const auto& section : view.sections) {
            for (const auto& row : section.rows) {
                if (row.itemId == itemId) {
                    return row.cells[index];
                }
            }
        }
        throw std::logic_error("no row " + itemId);
    }
};

TEST_F(FolderTableViewTest, InvestmentCellsNeverMixCurrencies) {
    using C = FolderColumn;
    // Each holding has 10 shares in dollars and a recorded cost of 100, apart from loss with 200.
    // The quotes added below decide which case it stands for.
    Item home = holding("home", "f", "10", "100", ItemSubtype::stock, "HOME");
    Item abroad = holding("abroad", "f", "10", "100", ItemSubtype::stock, "ABRD");
    Item loss = holding("loss", "f", "10", "200", ItemSubtype::stock, "LOSS");
    Item drip = holding("drip", "f", "10", "100", ItemSubtype::stock, "DRIP");
    Item unquoted = holding("unquoted", "f", "10", "100", ItemSubtype::stock, "NOQ");
    Item flat = holding("flat", "f", "10", "100", ItemSubtype::stock, "FLAT");
    Item dip = holding("dip", "f", "10", "100", ItemSubtype::stock, "DIP");
    drip.paymentCategory = PaymentCategory::reinvestment;
    drip.payments = {monthly("d", "0.5")};
    drip.payments[0] = Payment("d", PaymentPurpose::general, std::nullopt, std::nullopt,
                               PaymentOccurs::monthlyMidMonth(), std::nullopt, PaymentBasis::fixed,
                               dec("5"), std::nullopt);
    open({folderRecord("f")}, {home, abroad, loss, drip, unquoted, flat, dip});
    // The day's change is 0.3 against 12, which gives the +2.50% expected below.
    addQuote(quote("HOME", "12", "USD", "0.3", "12"));
    addQuote(quote("ABRD", "12", "EUR", "-0.12", "12"));
    addQuote(quote("LOSS", "15"));
    addQuote(quote("DRIP", "10"));
    // A change of -0.0001 against 12 is about -0.0008 percent, below zero but too small for two
    // decimals.
    addQuote(quote("FLAT", "12", "USD", "-0.0001", "12"));
    // Ten shares at 9.9999 are worth 99.999, which is 0.001 below the cost of 100. The loss rounds
    // to zero both as an amount and as a percent.
    addQuote(quote("DIP", "9.9999"));
    const FolderQuotes table = quotes();
    // Kept in a named variable because the input is given pointers to these items, which must stay
    // valid until the sections are built.
    const std::vector<Item> items = store->items();
    InvestmentTableInput input;
    input.localeId = kLocale;
    input.ungroupedItems = pointersTo(items);
    input.totalMarketValue = Decimal(0); // the two currencies leave no folder total
    // The checks find their rows by item id, so they hold whatever order this sort produces.
    input.sortOrder = {InvestmentComparator::forColumn(C::value, false)};
    const std::vector<C> visible{C::symbol,      C::name,  C::price,      C::change, C::gainLoss,
                                 C::gainLossPct, C::value, C::allocation, C::payment};
    // The set holding the value column lists the muted columns; that is what gives home's value
    // cell its tertiary tone.
    const FolderTableView view = investmentTableView(investmentSections(input, sources(table)),
                                                     visible, {C::value}, TableFormatting{kLocale});

    EXPECT_EQ(cell(view, "home", C::price).text, "$12.00");
    EXPECT_EQ(cell(view, "home", C::change).text, "+2.50%");
    EXPECT_EQ(cell(view, "home", C::change).tone, CellTone::gain);
    // Ten shares at 12 are worth 120 against a cost of 100, so the gain is 20, or 20 percent.
    EXPECT_EQ(cell(view, "home", C::gainLoss).text, "+$20.00");
    EXPECT_EQ(cell(view, "home", C::gainLossPct).text, "+20.00%");
    EXPECT_EQ(cell(view, "home", C::allocation).text, "") << "no total across two currencies";
    EXPECT_EQ(cell(view, "home", C::value).tone, CellTone::tertiary) << "muted column";

    // Price and change need nothing but the quote, so they still show for a euro quote. Gain and
    // value would set euros against dollars, so the gain stays blank and the value falls back to
    // the recorded cost.
    EXPECT_EQ(cell(view, "abroad", C::price).text, "€12.00") << "in the quote's own currency";
    EXPECT_EQ(cell(view, "abroad", C::change).tone, CellTone::loss);
    EXPECT_EQ(cell(view, "abroad", C::gainLoss).text, "") << "a euro price against dollar cost";
    EXPECT_EQ(cell(view, "abroad", C::gainLossPct).text, "");
    EXPECT_EQ(cell(view, "abroad", C::value).text, "$100.00") << "valued at its cost";

    // A holding without a quote shows dashes, one with an unchanged quote shows the change.
    EXPECT_EQ(cell(view, "unquoted", C::price).text, "\u2014");
    EXPECT_EQ(cell(view, "unquoted", C::change).text, "\u2014");
    EXPECT_EQ(cell(view, "unquoted", C::change).tone, CellTone::tertiary);
    EXPECT_EQ(cell(view, "loss", C::change).text, "+0.00%");
    // Ten shares at 15 are worth 150 against a cost of 200.
    EXPECT_EQ(cell(view, "loss", C::gainLoss).text, "-$50.00");
    EXPECT_EQ(cell(view, "loss", C::gainLoss).tone, CellTone::loss);
    EXPECT_EQ(cell(view, "drip", C::gainLoss).text, "$0.00");
    // Ten shares at 10 equal the cost exactly. A gain of zero takes the gain tone, and red is for
    // amounts truly below zero, which is what sets this cell apart from dip with the same text.
    EXPECT_EQ(cell(view, "drip", C::gainLoss).tone, CellTone::gain);
    // A fall too small to show keeps the minus "%+.2f%%" writes and the red of a fall; a loss of
    // a tenth of a cent reads "$0.00" ("+" only above zero) but in red, like its percent.
    EXPECT_EQ(cell(view, "flat", C::change).text, "-0.00%");
    EXPECT_EQ(cell(view, "flat", C::change).tone, CellTone::loss);
    EXPECT_EQ(cell(view, "dip", C::gainLoss).text, "$0.00");
    EXPECT_EQ(cell(view, "dip", C::gainLoss).tone, CellTone::loss);
    EXPECT_EQ(cell(view, "dip", C::gainLossPct).text, "-0.00%");
    EXPECT_EQ(cell(view, "dip", C::gainLossPct).tone, CellTone::loss);
    EXPECT_EQ(cell(view, "drip", C::payment).symbol, "arrow.trianglehead.2.clockwise");
    EXPECT_EQ(cell(view, "drip", C::payment).tone, CellTone::secondary);
    // The formatting was given no period, so the payment heading is the monthly one.
    EXPECT_EQ(view.columns.back().heading, "Monthly");
}

TEST_F(FolderTableViewTest, SingularAndMixedCellsShowAmountsPausesAndDetails) {
    Item paused = recurring("paused", "f", ItemSubtype::expense, "10");
    paused.payments = {monthly("old", "10", *Day::parse("2023-01-01"))};
    Item pay = recurring("pay", "f", ItemSubtype::salary, "3000");
    Item euro = recurring("euro", "f", ItemSubtype::expense, "50", Currency::EUR);
    open({folderRecord("f")}, {paused, pay, euro, holding("s", "f", "12", "120"),
                               holding("c", "f", "0.5", "100", ItemSubtype::crypto),
                               balanceItem("card", "f", ItemSubtype::creditCard, "250")});
    const FolderQuotes table = quotes();
    // The sections and the formatting are given the same period, so that the heading and the
    // amounts under it describe the same quarter.
    const TableFormatting quarterly{kLocale, Currency::USD, MonthQuarterYear::Column::quarterly};
    SingularTableInput input;
    input.localeId = kLocale;
    input.itemType = ItemType::expense;
    // An expense table takes expenses, so the two are picked by hand here; the salary, the
    // holdings and the card appear in the mixed table further down.
    const std::vector<Item> expenses{*store->item("paused"), *store->item("euro")};
    input.ungroupedItems = pointersTo(expenses);
    input.sortOrder = {FolderRowComparator::forColumn(FolderColumn::payment, false)};
    const FolderTableView singular = singularTableView(
        singularSections(input, sources(table, MonthQuarterYear::Column::quarterly)),
        ItemType::expense, quarterly);
    // Also guards the index on the next line, because a failed ASSERT leaves the test before
    // columns[1] is read.
    ASSERT_EQ(singular.columns.size(), 2U) << "no value column in an expense folder";
    EXPECT_EQ(singular.columns[1].heading, "Quarterly");
    // Three months of 50 make 150, and the amount stays in the item's own euros although the
    // formatting names dollars.
    EXPECT_EQ(cell(singular, "euro", FolderColumn::payment).text, "€150.00");
    EXPECT_EQ(cell(singular, "euro", FolderColumn::payment).tone, CellTone::expense);
    // A paused item shows a symbol in its payment cell, and its name steps back to the secondary
    // tone.
    EXPECT_EQ(cell(singular, "paused", FolderColumn::payment).symbol, "pause.circle");
    EXPECT_EQ(cell(singular, "paused", FolderColumn::name).tone, CellTone::secondary);

    MemoryDefaults defaults;
    // The mixed table starts from the whole folder instead of a chosen list, so items of different
    // types end up side by side in one view.
    const FolderData data = FolderData::build("f", *store, table, defaults, {}, kLocale);
    const FolderTableView mixed =
        mixedTableView(mixedSections(data, sources(table), kLocale), TableFormatting{kLocale});
    EXPECT_TRUE(mixed.showsHeadings) << "headings like every other folder table";
    // Neither the sources nor the formatting name a period this time, so the heading is monthly
    // again.
    EXPECT_EQ(mixed.columns[2].heading, "Monthly");
    EXPECT_EQ(cell(mixed, "pay", FolderColumn::payment).tone, CellTone::income);
    EXPECT_EQ(cell(mixed, "pay", FolderColumn::payment).detail, "monthly");
    // A salary has a payment but no worth of its own, so its value cell is blank instead of
    // showing a zero.
    EXPECT_EQ(cell(mixed, "pay", FolderColumn::value).text, "");
    // The detail under a name depends on the kind of item: a stock gives its count with a unit,
    // crypto the bare count, and a card its subtype.
    EXPECT_EQ(cell(mixed, "s", FolderColumn::name).detail, "12 Shares");
    EXPECT_EQ(cell(mixed, "c", FolderColumn::name).detail, "0.5");
    EXPECT_EQ(cell(mixed, "card", FolderColumn::value).text, "$250.00");
    EXPECT_EQ(cell(mixed, "card", FolderColumn::value).detail, "balance");
    EXPECT_EQ(cell(mixed, "card", FolderColumn::name).detail, "Credit Card");
}

TEST_F(FolderTableViewTest, CardsShowNoPriceInAnUnknownCurrency) {
    open({folderRecord("f")}, {holding("s", "f", "2", "100", ItemSubtype::stock, "ODD"),
                               holding("t", "f", "2", "100", ItemSubtype::stock, "USD1"),
                               recurring("pay", "f", ItemSubtype::salary, "0")});
    // XXX is the ISO 4217 code for no currency, so this price of 80 cannot be shown or multiplied.
    // The card falls back to the cost of 100, while the same price in dollars below gives 2 times
    // 80, or 160.
    addQuote(quote("ODD", "80", "XXX"));
    addQuote(quote("USD1", "80", "USD", "2", "78"));
    const FolderQuotes table = quotes();
    const CardView odd = cardView(*store->item("s"), {}, sources(table), TableFormatting{kLocale});
    EXPECT_EQ(odd.priceText, "");
    EXPECT_EQ(odd.valueText, "$100") << "the recorded cost, without cents";
    EXPECT_EQ(odd.sharesText, "2 shares");
    const CardView priced =
        cardView(*store->item("t"), {}, sources(table), TableFormatting{kLocale});
    // A price keeps its cents and a value drops them, so the two figures on one card are formatted
    // differently.
    EXPECT_EQ(priced.priceText, "$80.00");
    EXPECT_EQ(priced.valueText, "$160");
    EXPECT_EQ(cardView(*store->item("pay"), {}, sources(table), TableFormatting{kLocale}).valueText,
              "")
        << "no monthly amount, no figure";
}

// A group's total says what it is, so a market value and a recurring amount never read alike.
TEST_F(FolderTableViewTest, HeaderTotalsNameTheirKind) {
    // No rows are added, because the header figures come from the fields of the section itself.
    InvestmentSection holdings;
    holdings.id = "tech";
    holdings.hasHeader = true;
    holdings.value = dec("25945");
    holdings.share = dec("42.2");
    FolderSection expenses;
    expenses.id = "home";
    expenses.hasHeader = true;
    expenses.value = dec("1200");
    // Differs from expenses just in having no value, so the last case shows that the label goes
    // away together with the figure instead of standing alone.
    FolderSection unvalued = expenses;
    unvalued.value.reset();
    const TableFormatting quarterly{kLocale, Currency::USD, MonthQuarterYear::Column::quarterly};

    const struct {
        const char* name;
        // Held as a copy, since each case takes its header from a temporary view that is gone once
        // the array has been built.
        TableSectionView header;
        const char* valueText;
        const char* valueLabel;
    } cases[] = {
        {"holdings",
         investmentTableView({holdings}, {FolderColumn::name}, {}, TableFormatting{kLocale})
             .sections[0],
         "$25,945", "market value"},
        {"expenses by quarter",
         singularTableView({expenses}, ItemType::expense, quarterly).sections[0], "$1,200",
         "quarterly"},
        {"no total, no label",
         singularTableView({unvalued}, ItemType::expense, quarterly).sections[0], "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.header.valueText, c.valueText);
        EXPECT_EQ(c.header.valueLabel, c.valueLabel);
    }
}

// A name's badges are its owner and label tags, owners first; category tags and the tags the
// group already names stay off the row.
TEST_F(FolderTableViewTest, RowBadgesAreTheOwnerAndLabelTags) {
    Item rent = recurring("rent", "f", ItemSubtype::expense, "1200");
    // The owner tag alex stands third here but is expected first, so the badges cannot simply
    // follow this order.
    rent.tagIds = {"home", "fixed", "alex", "grouped"};
    open({folderRecord("f")}, {rent},
         {tagRecord("home", 1), tagRecord("fixed", 2, TagKind::label(ItemSubtype::expense)),
          tagRecord("alex", 3, TagKind::people()),
          tagRecord("grouped", 4, TagKind::label(ItemSubtype::expense))});
    const FolderQuotes table = quotes();
    // The last argument names the tags the group already shows. Both grouped and fixed are expense
    // labels, so it is the id and not the kind that keeps grouped off the row.
    FolderRow row = FolderRow::make(*store->item("rent"), sources(table), {"grouped"});
    FolderSection section;
    section.id = "s";
    section.rows = {row};
    const FolderTableView view =
        singularTableView({section}, ItemType::expense, TableFormatting{kLocale});
    std::vector<std::string> badges;
    for (const Tag& tag : cell(view, "rent", FolderColumn::name).badges) {
        badges.push_back(tag.tagId);
    }
    // Comparing whole vectors checks the order and also that home and grouped are absent.
    EXPECT_EQ(badges, (std::vector<std::string>{"alex", "fixed"}));
}

} // namespace
} // namespace tallyfern::test
