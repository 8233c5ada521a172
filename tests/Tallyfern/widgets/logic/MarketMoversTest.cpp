/*
 * Checks how holdings and their quotes become the rows, lists and texts of the market movers
 * widget. Item rows go through marketMoversQuery to pick the holdings, or straight into
 * moversFromRows with a fake quote lookup, which gives one Mover for each quoted symbol.
 * splitMovers then sorts movers into gainers and losers, and moverRowLimit and moverCandidates
 * decide how many rows to try. The text functions are tested on hand-made movers, so their cases
 * need no rows or quotes. The tests share no state beyond the constants and helpers.
 */
#include "Tallyfern/widgets/logic/MarketMovers.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/logic/GainLossText.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>

namespace tallyfern {

// Found by GoogleTest beside SignedFigure, so a failure names the text and the tone.
[[maybe_unused]] static void PrintTo(const SignedFigure& figure, std::ostream* out) {
    *out << '"' << figure.text << "\" tone " << static_cast<int>(figure.tone);
}

namespace {

using namespace widget_fixtures;

// The percentage comes from change over previousClose, not from the price, so tests choose those
// two and may leave the price at 100. The currency code stays at its default unless the test sets
// it afterwards.
FetchedQuote quote(const char* change, const char* previousClose, const char* price = "100") {
    FetchedQuote q;
    q.price = dec(price);
    q.change = dec(change);
    q.previousClose = dec(previousClose);
    return q;
}

// Quotes by upper-cased symbol, as the quote service keys them.
QuoteOfSnapshot quotes(std::map<std::string, FetchedQuote> bySymbol) {
    // The map is captured by value, so the returned function keeps its own quotes and can be
    // called after the argument is gone.
    return [bySymbol](const ItemSnapshot& row) -> std::optional<FetchedQuote> {
        // A row without a symbol looks up the empty string, which finds nothing as long as no test
        // keys a quote by it.
        std::string symbol = row.symbol().value_or("");
        for (auto& c : symbol)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The row's symbol was upper-cased above, so a lower-case key in the map would never be
        // found.
        const auto found = bySymbol.find(symbol);
        return found == bySymbol.end() ? std::nullopt : std::optional(found->second);
    };
}

TEST(MarketMovers, OneMoverPerSymbolFromTheFirstRow) {
    const ItemSnapshotRows rows{
        holding("first", ItemSubtype::stock, "ABC", "10", "100"),
        holding("second", ItemSubtype::stock, "ABC", "99", "100"),
        holding("lower", ItemSubtype::stock, "abc", "2", "100"),
        holding("unquoted", ItemSubtype::stock, "ZZZ", "1", "1"),
        holding("no symbol", ItemSubtype::stock, "", "1", "1"),
    };
    // Only ABC has a quote, so "unquoted" and "no symbol" drop out. "second" repeats the symbol of
    // "first" and is skipped, while "lower" is spelled differently and stays, which leaves two
    // movers.
    const auto movers = moversFromRows(rows, quotes({{"ABC", quote("2", "100")}}));
    ASSERT_EQ(movers.size(), 2u);
    EXPECT_EQ(movers[0].name, "first");
    // The shares are those of the first row alone, 10 and not 10 + 99, so repeated rows are not
    // summed.
    EXPECT_EQ(movers[0].shares, Decimal(10));
    EXPECT_EQ(movers[0].marketValue, Decimal(1000));
    // A change of 2 on a previous close of 100 is 2 %.
    EXPECT_EQ(movers[0].changePercent, Decimal(2));
    // Symbols differing in letter case are two holdings, shown under one upper-case symbol.
    EXPECT_EQ(movers[1].symbol, "ABC");
    EXPECT_EQ(movers[1].name, "lower");
}

// A US listing held on a euro dashboard: its price and change read in dollars, its value in
// euros, as the item widget shows them.
TEST(MarketMovers, PriceAndChangeAreInTheQuotesOwnCurrency) {
    // The figures agree with each other: 193.8 - 3.8 = 190.
    FetchedQuote dollars = quote("-3.8", "193.8", "190");
    dollars.currencyCode = "USD";
    FetchedQuote unknown = quote("1", "99", "100");
    // This code stands for a currency the app does not know, to reach the fallback checked last in
    // this test.
    unknown.currencyCode = "XXX";
    const ItemSnapshotRows rows{
        holding("apple", ItemSubtype::stock, "AAPL", "2", "190", AccountTaxStatus::standardDefault,
                Currency::EUR),
        holding("odd", ItemSubtype::stock, "ODD", "1", "100", AccountTaxStatus::standardDefault,
                Currency::EUR)};
    const auto movers = moversFromRows(rows, quotes({{"AAPL", dollars}, {"ODD", unknown}}));
    ASSERT_EQ(movers.size(), 2u);
    const auto& formatter = CurrencyFormatter::shared("en_US");
    // The two currencies of a mover are kept apart: quoteCurrency formats the price and change,
    // currency is the holding's own.
    EXPECT_EQ(movers[0].quoteCurrency, Currency::USD);
    EXPECT_EQ(movers[0].currency, Currency::EUR);
    EXPECT_EQ(moverPriceText(formatter, movers[0]), "$190.00");
    EXPECT_EQ(moverChangeText(formatter, movers[0]).text, "-$3.80");
    // With no known quote currency the price falls back to the holding's currency, here euros.
    EXPECT_EQ(moverPriceText(formatter, movers[1]), "€100.00")
        << "a currency we do not know is not shown as dollars either";
}

TEST(MarketMovers, QueryKeepsHoldingsWithSharesInTheDashboardCurrency) {
    const ItemSnapshotRows rows{
        holding("held", ItemSubtype::stock, "A", "1", "10"),
        holding("sold", ItemSubtype::stock, "B", "0", "10"),
        holding("euro", ItemSubtype::stock, "C", "5", "10", AccountTaxStatus::standardDefault,
                Currency::EUR),
        holding("ira", ItemSubtype::stock, "D", "5", "10", AccountTaxStatus::taxAdvantaged)};
    // Only the tax status is set, so any difference from the first query comes from that filter.
    DashboardWidget taxAdvantaged;
    taxAdvantaged.taxStatus = AccountTaxStatus::taxAdvantaged;
    const auto all = evaluate(marketMoversQuery({}, kToday, Currency::USD), rows).items();
    // "held" and "ira" remain: "sold" has no shares and "euro" is not in dollars. A default widget
    // does not filter by tax status, so both accounts count.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->itemId(), "held");
    const auto filtered =
        evaluate(marketMoversQuery(taxAdvantaged, kToday, Currency::USD), rows).items();
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0]->itemId(), "ira");
}

// Sets only the symbol and the percentage. A test that reads another field, such as the change in
// money, must set it itself.
Mover moverOf(const char* symbol, const char* percent) {
    Mover mover;
    mover.symbol = symbol;
    mover.changePercent = dec(percent);
    return mover;
}

TEST(MarketMovers, GainersAndLosersSortedStably) {
    // A and E tie at 1 and must keep their input order, which a sort that is not stable could
    // swap. D stands at exactly 0 and belongs to neither list.
    const auto lists = splitMovers({moverOf("A", "1"), moverOf("B", "-2"), moverOf("C", "3"),
                                    moverOf("D", "0"), moverOf("E", "1"), moverOf("F", "-0.5")});
    std::vector<std::string> gainers, losers;
    for (const auto& m : lists.gainers)
        gainers.push_back(m.symbol);
    for (const auto& m : lists.losers)
        losers.push_back(m.symbol);
    EXPECT_EQ(gainers, (std::vector<std::string>{"C", "A", "E"}));
    // Losers run from the deepest fall up, so -2 comes before -0.5.
    EXPECT_EQ(losers, (std::vector<std::string>{"B", "F"}));
    // A previous close of 0 gives a flat mover, in neither list.
    const auto flat = moversFromRows({holding("x", ItemSubtype::stock, "X", "1", "1")},
                                     quotes({{"X", quote("5", "0")}}));
    // The row still yields a mover although its percentage cannot be divided out, 5 over 0. The
    // size is asserted so that an empty result cannot make the next check pass for nothing.
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_TRUE(splitMovers(flat).gainers.empty());
}

TEST(MarketMovers, RowLimitsAndCandidates) {
    struct Case {
        const char* size;
        int limit;
    };
    // The capitalised "Small" is also expected to get five rows.
    const Case cases[] = {{"small", 5}, {"sidebar", 5},   {"medium", 5},
                          {"tall", 9},  {"fullWidth", 9}, {"Small", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(moverRowLimit(c.size), c.limit);
    }
    MoverLists lists;
    lists.gainers.assign(3, moverOf("G", "1"));
    lists.losers.assign(7, moverOf("L", "-1"));
    // The longer list sets the start: 7 losers cut to the limit of 5, although there are only 3
    // gainers. The counts then fall to 1, so a layout can take the first that fits.
    EXPECT_EQ(moverCandidates(lists, 5), (std::vector<int>{5, 4, 3, 2, 1}));
    // With both lists empty there is no count to try, not even 1.
    EXPECT_TRUE(moverCandidates({}, 5).empty());
}

// The row shows the size of the move with its side's arrow; the popover signs each line by what it
// shows, "+" only above zero, and a line that shows as zero takes no gain or loss colour.
TEST(MarketMovers, RowAndPopoverTexts) {
    constexpr auto gain = GainLossTone::gain, loss = GainLossTone::loss,
                   none = GainLossTone::neutral;
    const struct {
        const char* name;
        const char* percent;
        const char* change;
        const char* arrow;
        const char* row;
        SignedFigure changeLine;
        SignedFigure percentLine;
    } cases[] = {
        {"gainer", "3.14159", "1.5", "\u25B2", "3.1%", {"+$1.50", gain}, {"+3.14%", gain}},
        {"loser", "-0.5", "-0.25", "\u25BC", "0.5%", {"-$0.25", loss}, {"-0.50%", loss}},
        {"a fall that shows as no change", "-0.004", "-0.004", "\u25BC", "0.0%",
         {"$0.00", none}, {"0.00%", none}},
        {"a rise that shows as no change", "0.004", "0.001", "\u25B2", "0.0%", {"$0.00", none},
         {"0.00%", none}},
        {"a cent's fall too small in percent", "-0.003", "-0.01", "\u25BC", "0.0%",
         {"-$0.01", loss}, {"0.00%", none}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mover mover = moverOf("A", c.percent);
        // Change and percentage are set independently, so a case can round one to zero and not the
        // other: a fall of 0.01 with -0.003 % shows a coloured amount beside a neutral percentage.
        mover.change = dec(c.change);
        // The arrow follows the exact sign, not the rounded text: -0.004 % still points down
        // beside "0.0%".
        EXPECT_EQ(moverArrow(mover), c.arrow);
        EXPECT_EQ(moverPercentText(mover), c.row);
        // The whole figure is compared, text and tone together, so a right text in the wrong
        // colour fails as well.
        EXPECT_EQ(moverChangeText(formatter(), mover), c.changeLine);
        EXPECT_EQ(moverChangePercentText(mover), c.percentLine);
    }
}

// A move is rounded by the one rule of every percentage, on its exact decimal with ties away from
// zero, in the row and the popover alike: a fall of 0.75 % reads 0.8 % and -0.75 %, never 0.7 %.
TEST(MarketMovers, PercentsAreRoundedByTheOneRule) {
    struct Case {
        const char* percent;
        const char* row;
        const char* popover;
    };
    // Each text is rounded from the exact value, not from the other text: -0.745 is 0.7 to one
    // place and 0.75 to two. Rounding the 0.75 again would give 0.8.
    const Case cases[] = {
        {"-0.75", "0.8%", "-0.75%"},
        {"0.25", "0.3%", "+0.25%"},
        {"-0.745", "0.7%", "-0.75%"},
        {"12.25", "12.3%", "+12.25%"},
        {"0.005", "0.0%", "+0.01%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        const Mover mover = moverOf("A", c.percent);
        EXPECT_EQ(moverPercentText(mover), c.row);
        EXPECT_EQ(moverChangePercentText(mover).text, c.popover);
        // The row text carries no sign, so the shared function gets the absolute value, with 1 for
        // one decimal place.
        EXPECT_EQ(plainPercentText(dec(c.percent).abs(), 1), c.row);
    }
}

} // namespace
} // namespace tallyfern
