/*
 * Checks what comparing two lists of rows in one currency reports: summary lines, income and
 * expense changes, share count changes, investment movers, and added and removed items. The tests
 * hand their rows to a small helper that builds a SnapshotDiff, then read its lists against
 * figures worked out by hand or, in one test, against two SnapshotSummary objects. Order is part
 * of the result, so several tests copy names or ids out in sequence. The last test builds its
 * diffs directly from dividend rows and shows how one change of income divides into a share count
 * part and a rate part.
 */
#include "Model/Snapshots/SnapshotDiff.h"

#include "Model/Snapshots/SnapshotRows.h"
#include "Model/Snapshots/SnapshotSummary.h"

#include <gtest/gtest.h>

#include <map>

namespace tallyfern {
namespace {

using namespace testrows;
using Rows = std::vector<ItemSnapshot>;

// The two sides are headed kPrior and kCurrent whatever day the rows themselves carry, so a test
// can put the very same rows on either side or leave a side empty.
SnapshotDiff compare(const Rows& prior, const Rows& current, Currency currency = Currency::USD) {
    return SnapshotDiff({kPrior, prior}, {kCurrent, current}, currency, kToday);
}

// Takes each stub's name, not its item id, and keeps the list's order, so comparing the result
// also checks the sorting.
std::vector<std::string> ids(const std::vector<SnapshotDiff::ItemStub>& stubs) {
    std::vector<std::string> out;
    for (const auto& stub : stubs) {
        out.push_back(stub.name);
    }
    return out;
}

TEST(SnapshotDiffTest, ComparingACaptureWithItselfChangesNothing) {
    const Rows rows = {balance("chk", ItemSubtype::checking, 1000),
                       holding("a", ItemSubtype::stock, 10, 800, 95),
                       flow("pay", "Salary", ItemSubtype::salary, 12000, PaymentCategory::income)};
    const auto diff = compare(rows, rows);
    EXPECT_TRUE(diff.incomeChanges().empty());
    EXPECT_TRUE(diff.expenseChanges().empty());
    EXPECT_TRUE(diff.shareChanges().empty());
    EXPECT_TRUE(diff.investmentMovers().empty());
    EXPECT_TRUE(diff.added().empty());
    EXPECT_TRUE(diff.removed().empty());
    // Gathered in sequence, so the check below fixes both which lines appear and their order.
    // Expenses is absent as well, since no row is an expense.
    std::vector<std::string> labels;
    for (const auto& field : diff.summaryFields()) {
        labels.push_back(field.label);
        EXPECT_EQ(field.prior, field.current);
    }
    // No debt and no assets on either side: those lines are left out.
    EXPECT_EQ(labels, (std::vector<std::string>{"Net Worth", "Investment", "Accounts", "Income"}));
}

// A day's comparison names the same figures as the history's row of that day: its income and
// expenses are the summary's twelve projected months, debt payments included.
TEST(SnapshotDiffTest, SummaryLinesAreTheSnapshotSummarysFigures) {
    const Rows prior = {flow("pay", "Salary", ItemSubtype::salary, 12000, PaymentCategory::income,
                             kPrior),
                        flow("rent", "Rent", ItemSubtype::expense, 6000, PaymentCategory::expense,
                             kPrior)};
    // The expenses come to 6000 of rent plus 2400 of loan payments, 8400 in all. The flows add
    // nothing to net worth, which leaves the bucket's -500 as the whole of it.
    const Rows current = {
        flow("pay", "Salary", ItemSubtype::salary, 15000, PaymentCategory::income),
        flow("rent", "Rent", ItemSubtype::expense, 6000, PaymentCategory::expense),
        flow("loan", "Car loan", ItemSubtype::loan, 2400, PaymentCategory::expense),
        balance("vac", ItemSubtype::allocated, -500)};
    const auto diff = compare(prior, current);
    const auto summaryOf = [](const Day& day, const Rows& rows) {
        return SnapshotSummary(Snapshot(day, makeRows(rows), false, std::nullopt), Currency::USD,
                               std::nullopt);
    };
    const SnapshotSummary before = summaryOf(kPrior, prior);
    const SnapshotSummary after = summaryOf(kCurrent, current);
    // Keyed by label so that the order of the lines plays no part here. A label that is absent
    // makes at() throw, which fails the test.
    std::map<std::string, SnapshotDiff::SummaryField> byLabel;
    for (const auto& field : diff.summaryFields()) {
        byLabel.emplace(field.label, field);
    }
    EXPECT_EQ(byLabel.at("Income"),
              (SnapshotDiff::SummaryField{"Income", before.income(), after.income()}));
    EXPECT_EQ(byLabel.at("Expenses"),
              (SnapshotDiff::SummaryField{"Expenses", before.expenses(), after.expenses()}));
    EXPECT_EQ(byLabel.at("Net Worth"),
              (SnapshotDiff::SummaryField{"Net Worth", before.netWorth(), after.netWorth()}));
    EXPECT_EQ(after.expenses(), Decimal(8400)) << "the loan's payments are expenses";
    EXPECT_EQ(after.netWorth(), Decimal(-500)) << "the allocated bucket counts as stored";
}

// A line may be dropped when both sides are zero, but not when only one is. The card's balance is
// given as 500 and shows as a debt of -500; the other of the two lines is the net worth.
TEST(SnapshotDiffTest, LineFromZeroToAValueIsKept) {
    const auto diff = compare({}, {balance("cc", ItemSubtype::creditCard, 500)});
    ASSERT_EQ(diff.summaryFields().size(), 2U);
    EXPECT_EQ(diff.summaryFields()[1],
              (SnapshotDiff::SummaryField{"Debt", Decimal(0), Decimal(-500)}));
}

// An item found on one side only is added or removed, and its delta is the whole yearly amount,
// negative when it went away.
TEST(SnapshotDiffTest, AddedRemovedAndRecategorisedCashFlows) {
    const auto salary = flow("pay", "Salary", ItemSubtype::salary, 12000, PaymentCategory::income);
    const auto added = compare({}, {salary});
    ASSERT_EQ(added.incomeChanges().size(), 1U);
    EXPECT_EQ(added.incomeChanges()[0].kind, SnapshotDiff::ChangeKind::added);
    EXPECT_EQ(added.incomeChanges()[0].yearlyDelta, Decimal(12000));

    const auto removed = compare({salary}, {});
    ASSERT_EQ(removed.incomeChanges().size(), 1U);
    EXPECT_EQ(removed.incomeChanges()[0].kind, SnapshotDiff::ChangeKind::removed);
    EXPECT_EQ(removed.incomeChanges()[0].yearlyDelta, Decimal(-12000));

    const auto asExpense =
        flow("pay", "Salary", ItemSubtype::salary, 3000, PaymentCategory::expense);
    // The item is on both sides, so leaving the income list counts as an amount that changed from
    // 12000 to 0, not as a removal. The same item then appears among the expenses with its full
    // 3000, because each category is compared on its own.
    const auto moved = compare({salary}, {asExpense});
    ASSERT_EQ(moved.incomeChanges().size(), 1U);
    EXPECT_EQ(
        moved.incomeChanges()[0],
        (SnapshotDiff::CashFlowChange{"pay", "Salary", ItemSubtype::salary,
                                      SnapshotDiff::ChangeKind::amountChanged, 12000, 0, -12000}));
    ASSERT_EQ(moved.expenseChanges().size(), 1U);
    EXPECT_EQ(moved.expenseChanges()[0].yearlyDelta, Decimal(3000));
}

// The deltas are -500 for b, +100 for a and +50 for c. Only sorting by absolute size gives b, a,
// c: sorting by signed value would give b, c, a or its reverse.
TEST(SnapshotDiffTest, ChangesAreSortedByMagnitude) {
    const Rows prior = {flow("a", "A", ItemSubtype::salary, 1000, PaymentCategory::income),
                        flow("b", "B", ItemSubtype::salary, 1000, PaymentCategory::income)};
    const Rows current = {flow("a", "A", ItemSubtype::salary, 1100, PaymentCategory::income),
                          flow("b", "B", ItemSubtype::salary, 500, PaymentCategory::income),
                          flow("c", "C", ItemSubtype::salary, 50, PaymentCategory::income)};
    const auto diff = compare(prior, current);
    std::vector<std::string> order;
    for (const auto& change : diff.incomeChanges()) {
        order.push_back(change.itemId);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
}

// A mover's last figure is its own return less the return of all the holdings together. In the
// first case the total goes from 2000 to 2100, or 5 percent, and a gains 10 percent, so its excess
// is 0.05. Holding b trails the total by the same 5 percent but is not listed, as its price did
// not move.
TEST(SnapshotDiffTest, InvestmentMovers) {
    struct Case {
        const char* name;
        Rows prior;
        Rows current;
        std::vector<SnapshotDiff::InvestmentMover> movers;
    };
    const auto h = [](const char* id, Decimal count, Decimal price, const Day& day) {
        return holding(id, ItemSubtype::stock, count, 0, price, day);
    };
    // In the two cases about bounds the rise and the fall cancel, so the total stays at 10000 and
    // each excess equals the holding's own return: 0.02 is listed, 0.0199 is not. With 99 shares
    // at 110 the current value is still 10 times 110, or 1100, so buying shares does not pass for
    // a price move. A prior count of zero leaves no value to measure a return against, and the
    // list is empty.
    const Case cases[] = {
        {"one holding rises, the other stays",
         {h("a", 10, 100, kPrior), h("b", 10, 100, kPrior)},
         {h("a", 10, 110, kCurrent), h("b", 10, 100, kCurrent)},
         {{"a", "a", "a", 1000, 1100, Decimal::precise("0.05")}}},
        {"bounds are inclusive",
         {h("up", 50, 100, kPrior), h("down", 50, 100, kPrior)},
         {h("up", 50, 102, kCurrent), h("down", 50, 98, kCurrent)},
         // Equal magnitudes come by item id.
         {{"down", "down", "down", 5000, 4900, Decimal::precise("-0.02")},
          {"up", "up", "up", 5000, 5100, Decimal::precise("0.02")}}},
        {"just under the bounds",
         {h("up", 50, 100, kPrior), h("down", 50, 100, kPrior)},
         {h("up", 50, Decimal::precise("101.99"), kCurrent),
          h("down", 50, Decimal::precise("98.01"), kCurrent)},
         {}},
        {"valued with the prior count on both sides",
         {h("a", 10, 100, kPrior), h("b", 10, 100, kPrior)},
         {h("a", 99, 110, kCurrent), h("b", 10, 100, kCurrent)},
         {{"a", "a", "a", 1000, 1100, Decimal::precise("0.05")}}},
        {"no prior value, no movers", {h("a", 0, 100, kPrior)}, {h("a", 0, 200, kCurrent)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compare(c.prior, c.current).investmentMovers(), c.movers);
    }
}

TEST(SnapshotDiffTest, AtMostThreeMoversLargestExcessFirst) {
    Rows prior;
    Rows current;
    const std::vector<std::pair<std::string, int>> moves = {
        {"a", 105}, {"b", 80}, {"c", 110}, {"d", 103}, {"e", 100}, {"f", 100}, {"g", 100}};
    for (const auto& [id, price] : moves) {
        prior.push_back(holding(id, ItemSubtype::stock, 100, 0, 100, kPrior));
        current.push_back(holding(id, ItemSubtype::stock, 100, 0, price, kCurrent));
    }
    std::vector<std::string> order;
    const auto diff = compare(prior, current);
    for (const auto& mover : diff.investmentMovers()) {
        order.push_back(mover.itemId);
    }
    const std::vector<std::string> expected = {"b", "c", "a"};
    EXPECT_EQ(order, expected);
}

// Rows in another currency are set aside before the two sides are matched, so an item whose
// currency changed is removed in the old currency and added in the new one, as x is here.
TEST(SnapshotDiffTest, StubsMatchingAndCurrencies) {
    const Rows prior = {balance("x", ItemSubtype::checking, 5, kPrior),
                        balance("dup", ItemSubtype::checking, 1, kPrior),
                        balance("dup", ItemSubtype::checking, 2, kPrior)};
    // The three new rows are given out of name order, so the sorted list expected below cannot
    // come from keeping the input's order.
    const Rows current = {
        balance("x", ItemSubtype::checking, 5, kCurrent, Currency::EUR),
        balance("dup", ItemSubtype::checking, 2, kCurrent),
        ItemSnapshot::balance("3", "beta", ItemSubtype::cash, Currency::USD, kCurrent, 1),
        ItemSnapshot::balance("1", "Alpha", ItemSubtype::cash, Currency::USD, kCurrent, 1),
        ItemSnapshot::balance("2", "alpha", ItemSubtype::cash, Currency::USD, kCurrent, 1)};
    const auto usd = compare(prior, current);
    EXPECT_EQ(ids(usd.added()), (std::vector<std::string>{"Alpha", "alpha", "beta"}));
    EXPECT_EQ(ids(usd.removed()), (std::vector<std::string>{"x"}));
    EXPECT_EQ(usd.removed()[0].marketValue, Decimal(5));
    // Matching keeps the later duplicate only, so "dup" is no change; the balance lines add
    // every row as the balance summary does.
    EXPECT_EQ(usd.added().size(), 3u);
    EXPECT_EQ(usd.removed().size(), 1u);
    ASSERT_FALSE(usd.summaryFields().empty());
    // Net worth adds 5 for x and both dup rows, 1 and 2, although matching uses just one of them.
    EXPECT_EQ(usd.summaryFields()[0].prior, Decimal(8));

    // Nothing in the prior list is in euros, so x is new here and the dollar rows do not count as
    // removed.
    const auto eur = compare(prior, current, Currency::EUR);
    EXPECT_EQ(ids(eur.added()), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(eur.removed().empty());
}

// Without a row in the currency on either side there are no summary lines at all, not even a net
// worth of zero.
TEST(SnapshotDiffTest, NoRowsInTheCurrencyGiveAnEmptyDiff) {
    const auto diff = compare({balance("a", ItemSubtype::checking, 5, kPrior)},
                              {balance("b", ItemSubtype::checking, 5)}, Currency::GBP);
    EXPECT_TRUE(diff.summaryFields().empty());
    EXPECT_TRUE(diff.added().empty());
    EXPECT_TRUE(diff.removed().empty());
}

} // namespace
} // namespace tallyfern

namespace tallyfern {
namespace {

using namespace testrows;

// A dividend holding paying `perShare` a month per share.
ItemSnapshot dividendHolding(Decimal shares, Decimal perShare, const Day& day) {
    // The payment is per share, so the yearly income is the share count times the rate times
    // twelve: 100 shares at 1 give 1200.
    std::vector<Payment> payments = {
        Payment::synthetic(Payment::Occurs::monthlyLastWeekday(), PaymentBasis::shares, perShare)};
    return ItemSnapshot("d", "Dividends", ItemSubtype::stock, AccountTaxStatus::standardDefault,
                        day, std::string("DIV"), ShareSummary{day, day, shares, 0, 0}, std::nullopt,
                        Currency::USD, payments, PaymentCategory::income, std::nullopt,
                        std::nullopt, {});
}

// The share part is the change in count at the current rate, and the rate part is the prior count
// at the old and the new rate. From 100 shares at 1 to 150 at 2, income rises from 1200 to 3600:
// 50 more shares at 2 bring 1200, and the first 100 go from 1200 to 2400. Together the parts make
// up the whole rise of 2400, with nothing counted twice.
TEST(SnapshotDiffShareSplitTest, IncomeChangeIsSplitBetweenShareCountAndRate) {
    struct Case {
        const char* name;
        Decimal priorShares, priorRate, currentShares, currentRate;
        // An empty optional in either field means that the matching list of the diff must be
        // empty.
        std::optional<Decimal> shareImpact;
        std::optional<std::pair<Decimal, Decimal>> rateChange; // prior P, current Y0
    };
    // In the last case both sides earn 3600 a year. The two parts would be +1200 and -1200, and as
    // the total is unchanged neither is reported, even though the count and the rate both differ.
    const Case cases[] = {
        {"more shares at the same rate", 100, 1, 150, 1, Decimal(600), std::nullopt},
        {"more shares and a higher rate", 100, 1, 150, 2, Decimal(1200),
         std::pair<Decimal, Decimal>{1200, 2400}},
        {"same income, different count", 100, 3, 150, 2, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ItemSnapshot> prior = {
            dividendHolding(c.priorShares, c.priorRate, kPrior)};
        const std::vector<ItemSnapshot> current = {
            dividendHolding(c.currentShares, c.currentRate, kCurrent)};
        const SnapshotDiff diff({kPrior, prior}, {kCurrent, current}, Currency::USD, kToday);
        if (c.shareImpact) {
            ASSERT_EQ(diff.shareChanges().size(), 1U);
            EXPECT_EQ(diff.shareChanges()[0].yearlyIncomeImpact, *c.shareImpact);
            EXPECT_EQ(diff.shareChanges()[0].priorShares, c.priorShares);
            EXPECT_EQ(diff.shareChanges()[0].currentShares, c.currentShares);
        } else {
            EXPECT_TRUE(diff.shareChanges().empty());
        }
        if (c.rateChange) {
            ASSERT_EQ(diff.incomeChanges().size(), 1U);
            EXPECT_EQ(diff.incomeChanges()[0].prior, c.rateChange->first);
            EXPECT_EQ(diff.incomeChanges()[0].current, c.rateChange->second);
        } else {
            EXPECT_TRUE(diff.incomeChanges().empty());
        }
    }
}

} // namespace
} // namespace tallyfern
