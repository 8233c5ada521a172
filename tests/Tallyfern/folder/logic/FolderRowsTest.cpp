/*
 * Checks how items become table rows and how those rows are sorted. A test opens items, adds any
 * quotes, takes the table from quotes() and hands it through sources to InvestmentRow::make or
 * FolderRow::make. The first tests look at the derived amounts, mainly where a price, a currency
 * or a divisor is missing and where a debt's sign matters. The later ones pass rows to sortRows
 * with comparators and a natural text order, and expect both kinds of row to follow the same
 * naming rules.
 */
#include "FolderTestSupport.h"

#include "Tallyfern/components/logic/NaturalTextOrder.h"

namespace tallyfern::test {
namespace {

class FolderRowsTest : public FolderStoreTest {};

TEST_F(FolderRowsTest, InvestmentRowsReadQuotesSummariesAndNav) {
    // Each item stands for one case: no symbol, an unknown currency, no shares, a NAV by symbol, a
    // NAV of zero, a NAV of its own, and a NAV in another currency.
    Item plain = holding("plain", "f", "10", "500");
    Item foreign = holding("foreign", "f", "10", "500", ItemSubtype::stock, "XYZ");
    Item flat = holding("flat", "f", "0", "300", ItemSubtype::stock, "FLT");
    Item fund = holding("fund", "f", "4", "400", ItemSubtype::stock, "FUND");
    fund.navSymbol = "NAVQ";
    Item zeroNav = holding("zeroNav", "f", "4", "400", ItemSubtype::stock, "ZN");
    zeroNav.navSymbol = "ZERO";
    Item ownNav = holding("ownNav", "f", "4", "400", ItemSubtype::stock, "OWN");
    // Both a NAV value and a NAV symbol are set, to show which one is used.
    ownNav.navValue = dec("50");
    ownNav.navSymbol = "NAVQ";
    Item euroNav = holding("euroNav", "f", "4", "400", ItemSubtype::stock, "EN");
    euroNav.navSymbol = "NAVEUR";
    open({folderRecord("f")}, {plain, foreign, flat, fund, zeroNav, ownNav, euroNav});
    // The last two arguments act as the day's change and the previous close. The daily change is a
    // percentage of them: 1 on 10 gives 10, and 2 on 100 gives 2.
    addQuote(quote("XYZ", "12", "XXX", "1", "10"));
    addQuote(quote("FLT", "5", "USD", "1", "0"));
    addQuote(quote("FUND", "110", "USD", "2", "100"));
    addQuote(quote("NAVQ", "100"));
    addQuote(quote("ZN", "90"));
    addQuote(quote("ZERO", "0"));
    addQuote(quote("OWN", "55"));
    addQuote(quote("EN", "100"));
    addQuote(quote("NAVEUR", "90", "EUR"));
    const FolderQuotes table = quotes();
    const auto row = [&](const Item& item) { return InvestmentRow::make(item, sources(table)); };

    // Without a price the value falls back to the cost of 500, so the gain is zero. The average
    // cost is 500 / 10 = 50.
    const InvestmentRow noSymbol = row(plain);
    EXPECT_EQ(noSymbol.symbol, "");
    EXPECT_FALSE(noSymbol.marketPrice.has_value());
    EXPECT_EQ(noSymbol.marketValue, dec("500")) << "the recorded cost";
    EXPECT_TRUE(noSymbol.gainLoss.isZero());
    EXPECT_EQ(noSymbol.avgCost, dec("50"));

    // The price needs a known currency, but the daily change is a ratio within the quote and does
    // not.
    const InvestmentRow unknownCurrency = row(foreign);
    EXPECT_FALSE(unknownCurrency.marketPrice.has_value());
    EXPECT_TRUE(unknownCurrency.priceSortKey().isZero());
    EXPECT_EQ(unknownCurrency.dailyChange, dec("10")) << "still from the quote";

    // Both divisors are zero here, the previous close and the number of shares. The results must
    // be zero while the cost of 300 is still reported.
    const InvestmentRow noPreviousClose = row(flat);
    EXPECT_TRUE(noPreviousClose.dailyChange.isZero());
    EXPECT_TRUE(noPreviousClose.avgCost.isZero());
    EXPECT_EQ(noPreviousClose.costBasis, dec("300"));

    // Four shares at 110 are worth 440, 40 above the cost of 400. The premium is a fraction, 110 /
    // 100 - 1 = 0.1, whereas the daily change is in percent.
    const InvestmentRow premium = row(fund);
    EXPECT_EQ(premium.navPrice, dec("100"));
    EXPECT_EQ(premium.navPremium, dec("0.1"));
    EXPECT_EQ(premium.marketValue, dec("440"));
    EXPECT_EQ(premium.gainLoss, dec("40"));
    EXPECT_EQ(premium.dailyChange, dec("2"));

    EXPECT_EQ(row(zeroNav).navPrice, dec("0"));
    EXPECT_FALSE(row(zeroNav).navPremium.has_value()) << "no division by a zero NAV";
    EXPECT_EQ(row(ownNav).navPrice, dec("50")) << "a positive NAV wins over the symbol";
    EXPECT_FALSE(row(euroNav).navPremium.has_value()) << "NAV in euros, price in dollars";
}

TEST_F(FolderRowsTest, FolderRowsKeepSignsForSortingAndShowDebtsPositive) {
    // The cleared payment category leads to paymentsAreIncome being false, although the item is a
    // salary.
    Item salary = recurring("salary", "f", ItemSubtype::salary, "3000");
    salary.paymentCategory = std::nullopt;
    // The only payment is tied to a day in 2023, and the row must report the item as paused.
    Item paused = recurring("paused", "f", ItemSubtype::expense, "10");
    paused.payments = {monthly("old", "10", *Day::parse("2023-01-01"))};
    // The coin is given a payment on purpose: the row must ignore it and report zero.
    Item crypto = holding("coin", "f", "1", "10", ItemSubtype::crypto);
    crypto.payments = {monthly("c", "5")};
    Item withdrawal = recurring("w", "f", ItemSubtype::withdrawal, "100");
    open({folderRecord("f")}, {balanceItem("card", "f", ItemSubtype::creditCard, "500"), salary,
                               paused, crypto, withdrawal});
    const FolderQuotes table = quotes();
    // The yearly column turns 3000 a month into 36000.
    const auto row = [&](const char* id) {
        return FolderRow::make(*store->item(id), sources(table, MonthQuarterYear::Column::yearly));
    };
    // The recorded 500 owed becomes -500 for sorting, so debts fall below assets, while the
    // displayed figure is 500.
    EXPECT_EQ(row("card").value, dec("-500"));
    EXPECT_EQ(row("card").sortValue, dec("-500"));
    EXPECT_EQ(row("card").displayValue, dec("500"));
    // A salary has no balance to show, but sorting still needs a number, so its key is zero.
    EXPECT_FALSE(row("salary").value.has_value());
    EXPECT_FALSE(row("salary").displayValue.has_value());
    EXPECT_TRUE(row("salary").sortValue.isZero());
    EXPECT_EQ(row("salary").payment, dec("36000"));
    EXPECT_FALSE(row("salary").paymentsAreIncome);
    EXPECT_TRUE(row("paused").isPaymentPaused);
    EXPECT_FALSE(row("coin").supportsPayments);
    EXPECT_TRUE(row("coin").payment.isZero());
    EXPECT_TRUE(row("w").paymentsAreIncome);
}

// A debt's value is shown negated, so what is owed reads positive and a credit on the card reads
// negative; taking the magnitude would show a credit as the same debt.
TEST_F(FolderRowsTest, DebtsShowTheirValueNegatedSoACreditKeepsItsSign) {
    // A card balance of 250 becomes a value of -250 and is negated again for display; a credit of
    // -250 becomes 250 and shows as -250. The bucket's sign is turned only once overall, so -250
    // shows as 250, and checking accounts are not turned at all.
    const struct {
        const char* name;
        ItemSubtype subtype;
        const char* balance;
        const char* shown;
    } cases[] = {
        {"a card's debt", ItemSubtype::creditCard, "250", "250"},
        {"a credit on the card", ItemSubtype::creditCard, "-250", "-250"},
        {"a loan paid beyond zero", ItemSubtype::loan, "-40", "-40"},
        {"an allocated bucket", ItemSubtype::allocated, "-250", "250"},
        {"an overdrawn account keeps its sign", ItemSubtype::checking, "-30", "-30"},
        {"an account", ItemSubtype::checking, "250", "250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening again replaces the previous contents, so each case can reuse the id x.
        open({folderRecord("f")}, {balanceItem("x", "f", c.subtype, c.balance)});
        const FolderQuotes table = quotes();
        const FolderRow row = FolderRow::make(*store->item("x"), sources(table));
        EXPECT_EQ(row.displayValue, dec(c.shown));
    }
}

TEST_F(FolderRowsTest, ComparatorsSortStablyAndMapBackToTheirColumn) {
    using C = FolderColumn;
    // Not each column has a sort of its own. Tags sort as the symbol column in investment tables,
    // and folder rows read back as name for columns they cannot sort by.
    const struct {
        C column;
        C readBack;
        C rowReadBack;
    } cases[] = {
        {C::name, C::name, C::name},
        {C::symbol, C::symbol, C::name},
        {C::tags, C::symbol, C::name},
        {C::value, C::value, C::value},
        {C::payment, C::payment, C::payment},
        {C::yield, C::yield, C::name},
        {C::nav, C::nav, C::name},
        {C::gainLossPct, C::gainLossPct, C::name},
        {C::allocation, C::allocation, C::name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(code(c.column)));
        EXPECT_EQ(InvestmentComparator::forColumn(c.column, true).column(), c.readBack);
        EXPECT_EQ(FolderRowComparator::forColumn(c.column, false).column(), c.rowReadBack);
    }

    // The folder order is b, a, c, d with values 20, 10, 20 and 5, so b and c tie with a lying
    // between them.
    open({folderRecord("f")}, {holding("b", "f", "1", "20"), holding("a", "f", "1", "10"),
                               holding("c", "f", "1", "20"), holding("d", "f", "1", "5")});
    const FolderQuotes table = quotes();
    std::vector<InvestmentRow> rows;
    for (const Item& item : store->items()) {
        rows.push_back(InvestmentRow::make(item, sources(table)));
    }
    const auto order = [&rows] {
        std::string ids;
        for (const auto& row : rows) {
            ids += row.id;
        }
        return ids;
    };
    const NaturalTextOrder names("en_US");
    sortRows(rows, {InvestmentComparator::forColumn(C::value, false)}, names);
    EXPECT_EQ(order(), "bcad") << "equal values keep their order";
    // This sorts the result of the previous sort, in which b already precedes c, so the tie comes
    // out as b, c again.
    sortRows(rows, {InvestmentComparator::forColumn(C::value, true)}, names);
    EXPECT_EQ(order(), "dabc");
    sortRows(rows, {InvestmentComparator::forColumn(C::name, false)}, names);
    EXPECT_EQ(order(), "dcba");
}

// Names sort as the folder sorts them: case ignored, numbers by their value, in every table.
TEST_F(FolderRowsTest, NamesSortCaseInsensitivelyAndNaturally) {
    // A plain character comparison would put the capitals first and "Fund 100" before "Fund 9";
    // the expected order needs letter case ignored and 9 < 10 < 100.
    std::vector<Item> items;
    for (const char* name : {"fund 10", "Beta", "Fund 9", "alpha", "Fund 100"}) {
        Item item = holding(name, "f", "1", "1");
        item.name = name;
        items.push_back(item);
    }
    open({folderRecord("f")}, items);
    const FolderQuotes table = quotes();
    const NaturalTextOrder names("en_US");
    std::vector<InvestmentRow> holdings;
    std::vector<FolderRow> rows;
    for (const Item& item : store->items()) {
        holdings.push_back(InvestmentRow::make(item, sources(table)));
        rows.push_back(FolderRow::make(item, sources(table), {}));
    }
    const std::vector<std::string> expected{"alpha", "Beta", "Fund 9", "fund 10", "Fund 100"};
    sortRows(holdings, {InvestmentComparator::forColumn(FolderColumn::name, true)}, names);
    sortRows(rows, {FolderRowComparator::forColumn(FolderColumn::name, true)}, names);
    std::vector<std::string> holdingNames;
    std::vector<std::string> rowNames;
    for (std::size_t index = 0; index < expected.size(); ++index) {
        holdingNames.push_back(holdings[index].name);
        rowNames.push_back(rows[index].name);
    }
    EXPECT_EQ(holdingNames, expected);
    EXPECT_EQ(rowNames, expected);
}

} // namespace
} // namespace tallyfern::test
