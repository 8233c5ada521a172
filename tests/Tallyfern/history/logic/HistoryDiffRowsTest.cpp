/*
 * Checks how a comparison of two snapshots becomes the rows of the change grid, as texts, raw
 * amounts and tones. Most tests fill a DiffContents by hand and pass it to buildDiffRows, which
 * isolates formatting from the comparison itself. Two tests start from item snapshots instead and
 * go through SnapshotDiff, so signs and totals come from the real calculation. The result maps a
 * section to its rows, and the formatter passed in decides how money is written.
 */
#include "Tallyfern/history/logic/HistoryDiffRows.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Snapshots/SnapshotNarrative.h"
#include "Model/Snapshots/SnapshotRows.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using Kind = SnapshotDiff::ChangeKind;

// The expected texts in US style depend on this locale: a dollar sign in front and commas between
// thousands.
const CurrencyFormatter& usFormatter() {
    return CurrencyFormatter::shared("en_US");
}

TEST(HistoryDiffRowsTest, PercentTexts) {
    struct Case {
        const char* name;
        Decimal change;
        Decimal base;
        std::optional<std::string> text;
    };
    // The unrounded size picks the format. Below ten, one decimal is kept and ties go away from
    // zero: 25 of 10,000 is 0.25%, written "+0.3%". From ten up the decimals are cut: -2507 of
    // 1000 is -250.7%, written "-250%". So 9.96% still counts as below ten and reads "+10.0%". The
    // sign follows the change and not the quotient, which is why 500 on a base of -1000 is "+50%".
    const Case cases[] = {
        {"one decimal below ten", 25, 1000, "+2.5%"},
        {"whole number from ten up", 333, 1000, "+33%"},
        {"large fall is truncated toward zero", -2507, 1000, "-250%"},
        {"small fall keeps its sign", -33, 10000, "-0.3%"},
        {"no change reads plus zero", 0, 5, "+0.0%"},
        {"a fall too small to show keeps its minus", -1, 10000, "-0.0%"},
        {"exactly ten", 100, 1000, "+10%"},
        {"rounding up to ten keeps the decimal", 996, 10000, "+10.0%"},
        {"a tie rounds away from zero", 25, 10000, "+0.3%"},
        {"a falling tie too", -75, 10000, "-0.8%"},
        {"no base, no percent", 500, 0, std::nullopt},
        {"rise from a negative base is a rise", 500, -1000, "+50%"},
        {"fall below a negative base is a fall", -1000, -5000, "-20%"},
        {"beyond a 64-bit whole number still completes", Decimal::precise("1000000000000000000000"),
         Decimal::precise("0.001"), "+100000000000000000000000000%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A base of zero has to give an empty optional, not an empty text, so that callers can
        // tell that there is no percentage.
        EXPECT_EQ(percentChangeText(c.change, c.base), c.text);
    }
}

TEST(HistoryDiffRowsTest, SectionsByCodeAndTitle) {
    struct Case {
        DiffSection section;
        const char* code;
        const char* title;
    };
    const Case cases[] = {
        {DiffSection::summary, "summary", "Summary"},
        {DiffSection::income, "income", "Income"},
        {DiffSection::expenses, "expenses", "Expenses"},
        {DiffSection::shares, "shares", "Shares"},
        {DiffSection::movers, "movers", "Notable Movers"},
        {DiffSection::added, "added", "Added"},
        {DiffSection::removed, "removed", "Removed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(code(c.section), c.code);
        // The code is turned back into its section, so a code changed on one side alone fails
        // here.
        EXPECT_EQ(parseDiffSection(c.code), c.section);
        EXPECT_EQ(diffSectionTitle(c.section), c.title);
    }
    // Codes are matched with their case, and a title is no substitute for a code. Unknown text
    // gives no section rather than a default one.
    EXPECT_EQ(parseDiffSection("Summary"), std::nullopt);
    EXPECT_EQ(parseDiffSection(""), std::nullopt);
}

TEST(HistoryDiffRowsTest, EmptyComparisonHasOnlyAnEmptySummary) {
    const DiffRows rows = buildDiffRows(DiffContents{}, usFormatter());
    ASSERT_EQ(rows.size(), 1U);
    // The summary is present even with no lines, so it can be read with at(). The other sections
    // are left out when they have no rows and need a contains() check first.
    EXPECT_TRUE(rows.at(DiffSection::summary).empty());
}

// The row is filled by position, so the arguments must keep the order of DiffRow's fields. The
// defaults describe a row where a rise is good and no badge is shown.
DiffRow expectRow(std::string id, std::string name, std::string value,
                  std::optional<std::string> delta, std::optional<std::string> percent, Decimal raw,
                  bool positiveIsGood = true, std::optional<DiffBadge> badge = std::nullopt) {
    return {std::move(id),      std::move(name),
            std::move(value),   std::move(delta),
            std::move(percent), raw,
            positiveIsGood,     badge};
}

TEST(HistoryDiffRowsTest, RowsOfEachSection) {
    struct Case {
        const char* name;
        DiffContents diff;
        DiffSection section;
        DiffRow row;
    };
    // The label serves as both name and identity: "Debt" gives the row id "summary-Debt". It also
    // settles the direction, since a rise in "Expenses" is expected with positiveIsGood false.
    const auto summary = [](std::string label, Decimal prior, Decimal current) {
        DiffContents diff;
        diff.summary = {{std::move(label), prior, current}};
        return diff;
    };
    // For an added or removed entry the cases leave prior and current at zero and put the yearly
    // amount in delta. A removed salary of 1200 a year therefore arrives as delta -1200.
    const auto income = [](Kind kind, Decimal prior, Decimal current, Decimal delta) {
        DiffContents diff;
        diff.incomeChanges = {{"pay", "Salary", ItemSubtype::salary, kind, prior, current, delta}};
        return diff;
    };
    // These rows are expected with positiveIsGood false, unlike income rows. An added expense
    // shows its yearly amount as the value, with no delta text and a raw change of zero.
    const auto expense = [](Kind kind, Decimal prior, Decimal current, Decimal delta) {
        DiffContents diff;
        diff.expenseChanges = {{"gym", "Gym", ItemSubtype::expense, kind, prior, current, delta}};
        return diff;
    };
    // The symbol is shown when there is one, and otherwise the holding's name. An unchanged count
    // still shows "0" and "+0.0%", whereas an unchanged summary line shows neither.
    const auto shares = [](std::optional<std::string> symbol, Decimal prior, Decimal current) {
        DiffContents diff;
        diff.shareChanges = {{"h1", "Index Fund", std::move(symbol), prior, current, 0}};
        return diff;
    };
    // The holding goes from 1000 to 1200, a rise of 20%, but the percent column shows the excess
    // given here: 0.125 reads "+12.5%". The delta stays the plain change in value, "+$200".
    const auto mover = [](Decimal excess) {
        DiffContents diff;
        diff.movers = {{"h2", "Acme", std::string("ACME"), 1000, 1200, excess}};
        return diff;
    };
    // The flag selects which of the two lists receives the car. Its value appears in the delta
    // column without a plus sign, and the raw change stays zero, so the row takes no colour as a
    // gain or loss.
    const auto stub = [](bool added, std::optional<Decimal> value) {
        DiffContents diff;
        (added ? diff.added : diff.removed) = {{"car", "Car", ItemSubtype::vehicle, value}};
        return diff;
    };
    // Amounts are rounded once, when written, and percentages come from the exact figures. From
    // 407,978.49 to 416,609.50 the change is 8,631.01, shown as "+$8,631", although the two
    // rounded figures lie 8,632 apart. Likewise 299.5 more shares on 1,200.5 is 24.9%, cut to
    // "+24%".
    const Case cases[] = {
        {"net worth rise", summary("Net Worth", 10000, 10500), DiffSection::summary,
         expectRow("summary-Net Worth", "Net Worth", "$10,500", "+$500", "+5.0%", 500)},
        {"expenses rise is unfavourable", summary("Expenses", 20000, 25000), DiffSection::summary,
         expectRow("summary-Expenses", "Expenses", "$25,000", "+$5,000", "+25%", 5000, false)},
        {"line from zero has no percent", summary("Assets", 0, 1000), DiffSection::summary,
         expectRow("summary-Assets", "Assets", "$1,000", "+$1,000", std::nullopt, 1000)},
        {"unchanged line shows its value only", summary("Accounts", 48000, 48000),
         DiffSection::summary,
         expectRow("summary-Accounts", "Accounts", "$48,000", std::nullopt, std::nullopt, 0)},
        {"the change is the exact difference, rounded as it is written",
         summary("Accounts", Decimal::precise("1000.10"), Decimal::precise("1234.56")),
         DiffSection::summary,
         expectRow("summary-Accounts", "Accounts", "$1,235", "+$234", "+23%",
                   Decimal::precise("234.46"))},
        {"not the difference of the figures as shown",
         summary("Net Worth", Decimal::precise("407978.49"), Decimal::precise("416609.50")),
         DiffSection::summary,
         expectRow("summary-Net Worth", "Net Worth", "$416,610", "+$8,631", "+2.1%",
                   Decimal::precise("8631.01"))},
        {"a change too small to show keeps its sign",
         summary("Accounts", Decimal::precise("1000.40"), Decimal::precise("1000.10")),
         DiffSection::summary,
         expectRow("summary-Accounts", "Accounts", "$1,000", "-$0", "-0.0%",
                   Decimal::precise("-0.30"))},
        {"an income change is its yearly change",
         income(Kind::amountChanged, Decimal::precise("1200.40"), Decimal::precise("1500.60"),
                Decimal::precise("300.20")),
         DiffSection::income,
         expectRow("income-pay", "Salary", "$1,501", "+$300", "+25%", Decimal::precise("300.20"))},
        {"growing debt is a fall of a negative balance", summary("Debt", -5000, -6000),
         DiffSection::summary,
         expectRow("summary-Debt", "Debt", "-$6,000", "-$1,000", "-20%", -1000)},
        {"income change", income(Kind::amountChanged, 1200, 1500, 300), DiffSection::income,
         expectRow("income-pay", "Salary", "$1,500", "+$300", "+25%", 300)},
        {"expense fall", expense(Kind::amountChanged, 900, 600, -300), DiffSection::expenses,
         expectRow("expenses-gym", "Gym", "$600", "-$300", "-33%", -300, false)},
        {"added expense", expense(Kind::added, 0, 0, 600), DiffSection::expenses,
         expectRow("expenses-gym", "Gym", "$600", std::nullopt, std::nullopt, 0, false,
                   DiffBadge::added)},
        {"removed income shows the yearly amount it took along", income(Kind::removed, 0, 0, -1200),
         DiffSection::income,
         expectRow("income-pay", "Salary", "$0", "-$1,200", std::nullopt, -1200, true,
                   DiffBadge::removed)},
        {"same share count", shares(std::string("VTI"), 10, 10), DiffSection::shares,
         expectRow("shares-h1", "VTI", "10", "0", "+0.0%", 0)},
        {"a share change too small to show keeps its sign",
         shares(std::string("VTI"), 10, Decimal::precise("9.9996")), DiffSection::shares,
         expectRow("shares-h1", "VTI", "10", "-0", "-0.0%", Decimal::precise("-0.0004"))},
        {"first shares, no percent", shares(std::nullopt, 0, 5), DiffSection::shares,
         expectRow("shares-h1", "Index Fund", "5", "+5", std::nullopt, 5)},
        {"share counts are grouped", shares(std::nullopt, Decimal::precise("1200.5"), 1500),
         DiffSection::shares,
         expectRow("shares-h1", "Index Fund", "1,500", "+299.5", "+24%",
                   Decimal::precise("299.5"))},
        {"mover keeps one decimal above ten", mover(Decimal::precise("0.125")), DiffSection::movers,
         expectRow("mover-h2", "ACME", "$1,200", "+$200", "+12.5%", 200)},
        {"mover below the portfolio", mover(Decimal::precise("-0.034")), DiffSection::movers,
         expectRow("mover-h2", "ACME", "$1,200", "+$200", "-3.4%", 200)},
        {"removed with a value shows it unsigned", stub(false, Decimal(2000)), DiffSection::removed,
         expectRow("removed-car", "Car", "", "$2,000", std::nullopt, 0, true, DiffBadge::removed)},
        {"added without a value", stub(true, std::nullopt), DiffSection::added,
         expectRow("added-car", "Car", "", std::nullopt, std::nullopt, 0, true, DiffBadge::added)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DiffRows rows = buildDiffRows(c.diff, usFormatter());
        // The next lines read the section with at() and front(), so the test has to stop here if
        // the section is missing, or below if it holds no row.
        ASSERT_TRUE(rows.contains(c.section));
        ASSERT_EQ(rows.at(c.section).size(), 1U);
        EXPECT_EQ(rows.at(c.section).front(), c.row);
        // Only the summary and the section with an entry are present.
        EXPECT_EQ(rows.size(), c.section == DiffSection::summary ? 1U : 2U);
    }
}

// A day's comparison tells its change of net worth twice, in the sentence above the grid and in
// the Summary row: one figure, the exact change rounded once, in one text, also where the figures
// as shown differ by a unit more.
TEST(HistoryDiffRowsTest, SummaryRowAndNarrativeTellOneChange) {
    using namespace testrows;
    struct Case {
        const char* name;
        const char* locale;
        Decimal prior;
        Decimal current;
        std::string change;
    };
    // The separators are part of the expected text: French groups with a narrow no-break space and
    // German puts a no-break space before the symbol. An ordinary space in their place would not
    // compare equal.
    const Case cases[] = {
        // $418,379 to $416,610 as shown, 1,769 apart.
        {"a fall", "en_US", Decimal::precise("418378.60"), Decimal::precise("416610.40"),
         "-$1,768"},
        // $407,978 to $416,610 as shown, 8,632 apart.
        {"a rise", "en_US", Decimal::precise("407978.49"), Decimal::precise("416609.50"),
         "+$8,631"},
        {"a fall in French", "fr_FR", Decimal::precise("418378.60"), Decimal::precise("416610.40"),
         "-1\u202f768\u00a0$US"},
        {"a fall in German", "de_DE", Decimal::precise("418378.60"), Decimal::precise("416610.40"),
         "-1.768\u00a0$"},
        {"a fall in Swiss German, whose minus follows the symbol", "de_CH",
         Decimal::precise("418378.60"), Decimal::precise("416610.40"), "$-1\u2019768"},
        {"a fall too small to show", "en_US", Decimal::precise("1000.40"),
         Decimal::precise("1000.10"), "-$0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CurrencyFormatter& formatter = CurrencyFormatter::shared(c.locale);
        // One checking account makes up the whole net worth, so its change is the net worth's
        // change: 416,610.40 less 418,378.60 is -1,768.20, written "-$1,768".
        const std::vector<ItemSnapshot> prior = {
            balance("chk", ItemSubtype::checking, c.prior, kPrior)};
        const std::vector<ItemSnapshot> current = {
            balance("chk", ItemSubtype::checking, c.current)};
        const SnapshotDiff diff({kPrior, prior}, {kCurrent, current}, Currency::USD, kToday);
        const DiffRows rows = buildDiffRows(diff, formatter);
        const auto& summary = rows.at(DiffSection::summary);
        // The row is found by name, so the test does not depend on where the summary lists it.
        const auto netWorth = std::find_if(summary.begin(), summary.end(), [](const DiffRow& row) {
            return row.name == "Net Worth";
        });
        ASSERT_NE(netWorth, summary.end());
        EXPECT_EQ(netWorth->delta, c.change);
        const std::vector<NarrativeRun> story = narrative(diff, formatter);
        // The second run of the sentence carries the amount. The size is asserted first because
        // indexing past the end is undefined.
        ASSERT_GE(story.size(), 2U);
        // Comparing with a bold run checks the emphasis along with the text.
        EXPECT_EQ(story[1], NarrativeRun::bold(c.change));
    }
}

// A removed expense is listed once, under "Expenses" with the yearly amount it took along. An
// item with a value (a loan with its payments, a new savings account with its deposits, a
// bought holding with its dividends) keeps its "Added" or "Removed" row as well, so the value
// stays in the comparison and the sections hold every item the narrative counts.
TEST(HistoryDiffRowsTest, AnItemWithoutValueIsListedOnceWhenAddedOrRemoved) {
    using Kind = SnapshotDiff::ChangeKind;
    DiffContents diff;
    // All four entries keep their row under expenses, whether or not the item also appears in the
    // added or removed list below.
    diff.expenseChanges = {{"gym", "Gym", ItemSubtype::expense, Kind::removed, 0, 0, -600},
                           {"pool", "Pool", ItemSubtype::expense, Kind::added, 0, 0, 300},
                           {"loan", "Car Loan", ItemSubtype::loan, Kind::removed, 0, 0, -4800},
                           {"save", "Savings", ItemSubtype::savings, Kind::added, 0, 0, 1200}};
    diff.incomeChanges = {{"fund", "Index Fund", ItemSubtype::stock, Kind::added, 0, 0, 90}};
    // The missing value of "gym" is what drops its removed row. The loan has a value and stays,
    // and its negative amount keeps its minus.
    diff.removed = {{"car", "Car", ItemSubtype::vehicle, Decimal(2000)},
                    {"loan", "Car Loan", ItemSubtype::loan, Decimal(-15000)},
                    {"gym", "Gym", ItemSubtype::expense, std::nullopt}};
    // A value of zero is still a value: the new savings account keeps its row and shows "$0",
    // while "pool" has none and is left out.
    diff.added = {{"fund", "Index Fund", ItemSubtype::stock, Decimal(5000)},
                  {"pool", "Pool", ItemSubtype::expense, std::nullopt},
                  {"save", "Savings", ItemSubtype::savings, Decimal(0)}};
    const DiffRows rows = buildDiffRows(diff, usFormatter());
    const auto texts = [&rows](DiffSection section) {
        std::vector<std::pair<std::string, std::optional<std::string>>> out;
        // A missing section yields an empty list, so the comparison below fails with a readable
        // difference instead of at() throwing.
        if (rows.contains(section)) {
            for (const auto& row : rows.at(section)) {
                out.emplace_back(row.id, row.delta);
            }
        }
        return out;
    };
    using Texts = std::vector<std::pair<std::string, std::optional<std::string>>>;
    EXPECT_EQ(texts(DiffSection::expenses).size(), 4U);
    EXPECT_EQ(texts(DiffSection::removed),
              (Texts{{"removed-car", "$2,000"}, {"removed-loan", "-$15,000"}}));
    EXPECT_EQ(texts(DiffSection::added),
              (Texts{{"added-fund", "$5,000"}, {"added-save", "$0"}}));
}

TEST(HistoryDiffRowsTest, ChangeTones) {
    struct Case {
        const char* name;
        Decimal raw;
        bool positiveIsGood;
        ChangeTone tone;
    };
    // The tone joins the sign of the raw change with the direction that counts as good: -5 is
    // favourable when positiveIsGood is false. Zero is neutral before the direction matters.
    const Case cases[] = {
        {"no change", 0, true, ChangeTone::neutral},
        {"gain where more is good", 5, true, ChangeTone::favourable},
        {"fall where more is good", -5, true, ChangeTone::unfavourable},
        {"rise where more is bad", 5, false, ChangeTone::unfavourable},
        {"fall where more is bad", -5, false, ChangeTone::favourable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The other fields keep their defaults, because the tone rests on the two set here and not
        // on the delta text.
        DiffRow row;
        row.deltaRaw = c.raw;
        row.positiveIsGood = c.positiveIsGood;
        EXPECT_EQ(row.tone(), c.tone);
    }
}

// The debt line of a real comparison: the summary signs debts negative, so a debt that grows must
// be coloured as a worsening and one that is paid down as an improvement.
TEST(HistoryDiffRowsTest, DebtThatGrowsIsAWorsening) {
    using namespace testrows;
    struct Case {
        const char* name;
        Decimal priorOwed;
        Decimal currentOwed;
        ChangeTone tone;
        std::string delta;
    };
    // The amounts go in as positive sums owed. A loan growing from 5000 to 6000 becomes -5000 and
    // -6000 in the summary, so the change is -1000 and reads "-$1,000".
    const Case cases[] = {
        {"loan grows", 5000, 6000, ChangeTone::unfavourable, "-$1,000"},
        {"loan paid down", 6000, 5000, ChangeTone::favourable, "+$1,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ItemSnapshot> prior = {
            balance("loan", ItemSubtype::loan, c.priorOwed, kPrior)};
        const std::vector<ItemSnapshot> current = {
            balance("loan", ItemSubtype::loan, c.currentOwed)};
        const SnapshotDiff diff({kPrior, prior}, {kCurrent, current}, Currency::USD, kToday);
        const DiffRows rows = buildDiffRows(diff, usFormatter());
        const auto& summary = rows.at(DiffSection::summary);
        const auto debt = std::find_if(summary.begin(), summary.end(),
                                       [](const DiffRow& row) { return row.name == "Debt"; });
        ASSERT_NE(debt, summary.end());
        // The debt line follows the usual rule that a rise is good. Treating it like expenses
        // would turn both tones round, since the negative sign already marks the worsening.
        EXPECT_EQ(debt->tone(), c.tone);
        EXPECT_EQ(debt->delta, c.delta);
    }
}

} // namespace
} // namespace tallyfern
