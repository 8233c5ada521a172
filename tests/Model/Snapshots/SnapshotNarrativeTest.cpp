#include "Model/Snapshots/SnapshotNarrative.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Snapshots/SnapshotRows.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace testrows;
using Rows = std::vector<ItemSnapshot>;

std::vector<NarrativeRun> tell(const Rows& prior, const Rows& current) {
    const SnapshotDiff diff({kPrior, prior}, {kCurrent, current}, Currency::USD, kToday);
    return narrative(diff, CurrencyFormatter::shared("en_US"));
}

std::string text(const Rows& prior, const Rows& current) {
    return narrativePlainText(tell(prior, current));
}

TEST(SnapshotNarrativeTest, Sentences) {
    const auto chk = [](Decimal amount, const Day& day) {
        return balance("chk", ItemSubtype::checking, amount, day);
    };
    const auto salary = [](Decimal yearly, const Day& day) {
        return flow("pay", "Salary", ItemSubtype::salary, yearly, PaymentCategory::income, day);
    };
    struct Case {
        const char* name;
        Rows prior;
        Rows current;
        std::string text;
    };
    const Case cases[] = {
        {"nothing changed", {}, {}, "No material changes since Mar 3, 2025."},
        {"net worth held",
         {chk(1000, kPrior)},
         {chk(1000, kCurrent)},
         "Net worth held at $1,000 since Mar 3, 2025."},
        {"net worth rose",
         {chk(1000, kPrior)},
         {chk(1500, kCurrent)},
         "Net worth rose +$500 to $1,500 since Mar 3, 2025."},
        {"net worth fell: the change keeps its minus sign",
         {chk(1000, kPrior)},
         {chk(500, kCurrent)},
         "Net worth fell -$500 to $500 since Mar 3, 2025."},
        {"income rose",
         {salary(12000, kPrior)},
         {salary(15000, kCurrent)},
         "Yearly income rose $3,000, led by Salary."},
        {"expenses fell, income under a dollar is not told",
         {flow("r", "Rent", ItemSubtype::expense, 1000, PaymentCategory::expense, kPrior),
          flow("i", "Tips", ItemSubtype::freelance, Decimal::precise("10.00"),
               PaymentCategory::income, kPrior)},
         {flow("r", "Rent", ItemSubtype::expense, 750, PaymentCategory::expense),
          flow("i", "Tips", ItemSubtype::freelance, Decimal::precise("10.60"),
               PaymentCategory::income)},
         "Expenses fell $250, led by Rent."},
        {"one mover",
         {holding("a", ItemSubtype::stock, 10, 0, 100, kPrior),
          holding("b", ItemSubtype::stock, 10, 0, 100, kPrior)},
         {holding("a", ItemSubtype::stock, 10, 0, 110, kCurrent),
          holding("b", ItemSubtype::stock, 10, 0, 100, kCurrent)},
         "Net worth rose +$100 to $2,100 since Mar 3, 2025. a outperformed the rest by 5.0%."},
        {"one added account, names stay literal",
         {},
         {ItemSnapshot::balance("n", "<b>Main</b> *acct*", ItemSubtype::checking, Currency::USD,
                                kCurrent, 0)},
         "1 new account added (<b>Main</b> *acct*)."},
        {"added and removed",
         {balance("old", ItemSubtype::loan, 0, kPrior)},
         {balance("new", ItemSubtype::checking, 0)},
         "1 new account added; 1 debt removed."},
        {"four added expenses",
         {},
         {flow("1", "A", ItemSubtype::expense, 0, PaymentCategory::expense),
          flow("2", "B", ItemSubtype::expense, 0, PaymentCategory::expense),
          flow("3", "C", ItemSubtype::expense, 0, PaymentCategory::expense),
          flow("4", "D", ItemSubtype::expense, 0, PaymentCategory::expense)},
         "4 new expenses added."},
        {"two removed of different types",
         {flow("1", "Job", ItemSubtype::salary, 0, PaymentCategory::income, kPrior),
          balance("2", ItemSubtype::checking, 0, kPrior)},
         {},
         "2 items removed (2 and Job)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.prior, c.current), c.text);
    }
}

TEST(SnapshotNarrativeTest, AmountsAreEmphasisedRuns) {
    const auto runs = tell({balance("chk", ItemSubtype::checking, 1000, kPrior)},
                           {balance("chk", ItemSubtype::checking, 500)});
    const std::vector<NarrativeRun> expected = {
        NarrativeRun::plain("Net worth fell "), NarrativeRun::bold("-$500"),
        NarrativeRun::plain(" to "), NarrativeRun::bold("$500"),
        NarrativeRun::plain(" since Mar 3, 2025.")};
    EXPECT_EQ(runs, expected);
}

// A holding of `shares` paying `perShare` a month per share, labelled by its symbol.
ItemSnapshot payingHolding(const std::string& id, Decimal shares, Decimal perShare,
                           const Day& day) {
    std::vector<Payment> payments = {
        Payment::synthetic(Payment::Occurs::monthlyLastWeekday(), PaymentBasis::shares, perShare)};
    return ItemSnapshot(id, "Holding " + id, ItemSubtype::stock, AccountTaxStatus::standardDefault,
                        day, "S" + id, ShareSummary{day, day, shares, 0, 0}, std::nullopt,
                        Currency::USD, payments, PaymentCategory::income, std::nullopt,
                        std::nullopt, {});
}

TEST(SnapshotNarrativeTest, ShareChanges) {
    struct Move {
        std::string id;
        Decimal before, after, perShare;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
        std::string text;
    };
    const Case cases[] = {
        {"the two largest of three, the second in lower case",
         {{"A", 100, 110, 1}, {"B", 50, 47, 10}, {"C", 10, Decimal::precise("12.5"), 2}},
         "Sold 3 SB (-$360/yr) and added 10 SA (+$120/yr)."},
        {"a fraction of a share",
         {{"C", 10, Decimal::precise("12.5"), 2}},
         "Added 2.5 SC (+$60/yr)."},
        {"under a dollar a year is not told",
         {{"A", 100, 104, Decimal::precise("0.01")}},
         "No material changes since Mar 3, 2025."},
        {"a loss of a dollar or more is",
         {{"A", 100, 90, Decimal::precise("0.01")}},
         "Sold 10 SA (-$1/yr)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rows prior;
        Rows current;
        for (const Move& move : c.moves) {
            prior.push_back(payingHolding(move.id, move.before, move.perShare, kPrior));
            current.push_back(payingHolding(move.id, move.after, move.perShare, kCurrent));
        }
        EXPECT_EQ(text(prior, current), c.text);
    }
}

TEST(SnapshotNarrativeTest, TwoMoversAreSignedPercentages) {
    Rows prior;
    Rows current;
    const std::vector<std::pair<std::string, int>> moves = {
        {"a", 107}, {"b", 100}, {"c", 100}, {"d", 98}};
    for (const auto& [id, price] : moves) {
        prior.push_back(holding(id, ItemSubtype::stock, 100, 0, 100, kPrior));
        current.push_back(holding(id, ItemSubtype::stock, 100, 0, price, kCurrent));
    }
    // Portfolio return 0.0125: a is +5.75, d is -3.25, b and c (-1.25) stay under the bound.
    const auto all = text(prior, current);
    EXPECT_NE(all.find("a +5.8% and d -3.2% stood out from the rest."), std::string::npos) << all;
}

} // namespace
} // namespace tallyfern
