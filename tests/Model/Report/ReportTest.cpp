#include "Model/Report/Report.h"

#include "Model/Report/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tallyfern {
namespace {

using namespace reporttest;

Report build(const std::vector<ItemSnapshot>& items, const std::vector<Tag>& tags = {},
             Currency currency = Currency::USD) {
    return Report::build(items, kDay, currency, std::nullopt, tags);
}

// The groups of a section as "Title[a,b] (untitled)[c]".
std::string describeGroups(const ReportSection& section) {
    std::ostringstream out;
    for (const ReportGroup& group : section.groups) {
        if (out.tellp() > 0) {
            out << ' ';
        }
        out << group.title.value_or("(untitled)") << '[';
        for (std::size_t i = 0; i < group.items.size(); ++i) {
            out << (i > 0 ? "," : "") << group.items[i].name;
        }
        out << ']';
    }
    return out.str();
}

const ReportSection* sectionOf(const Report& report, ItemType type) {
    for (const ReportSection& section : report.sections) {
        if (section.type == type) {
            return &section;
        }
    }
    return nullptr;
}

TEST(ReportTest, SectionsComeInFixedOrderAndTransfersStayOut) {
    const Report report = build({flow("Gym", ItemSubtype::expense, "600"),
                                 account("401k", ItemSubtype::contribution, "2500"),
                                 flow("Salary", ItemSubtype::salary, "90000"),
                                 account("Visa", ItemSubtype::creditCard, "300"),
                                 account("House", ItemSubtype::property, "400000"),
                                 holding("ACME", ItemSubtype::stock, "10", "800", "95"),
                                 account("Checking", ItemSubtype::checking, "1000")});

    std::vector<ItemType> types;
    for (const ReportSection& section : report.sections) {
        types.push_back(section.type);
    }
    EXPECT_EQ(types,
              (std::vector<ItemType>{ItemType::balance, ItemType::investment, ItemType::asset,
                                     ItemType::liability, ItemType::income, ItemType::expense}));
    EXPECT_EQ(sectionOf(report, ItemType::transfer), nullptr);
    // The contribution's recorded amount still counts in the summary's net worth.
    EXPECT_EQ(report.summary.netWorth(),
              dec("1000") + dec("950") + dec("400000") - dec("300") + dec("2500"));
    EXPECT_EQ(report.day, kDay);
    EXPECT_EQ(report.currency, Currency::USD);
}

TEST(ReportTest, NoItemsGiveNoSectionsAndAZeroSummary) {
    const Report report = build({});
    EXPECT_TRUE(report.sections.empty());
    EXPECT_TRUE(report.summary.netWorth().isZero());
    EXPECT_TRUE(report.summary.income().isZero());
    EXPECT_FALSE(report.hasForeignCurrencyItems());
}

TEST(ReportTest, LinesCarryTheSnapshotValues) {
    struct Case {
        const char* name;
        ItemSnapshot snapshot;
        std::optional<std::string_view> marketValue;
        std::optional<std::string_view> costBasis;
        std::optional<std::string_view> gainLoss;
        std::optional<std::string_view> annualCashFlow;
    };
    const auto opt = [](std::optional<std::string_view> text) {
        return text ? std::optional<Decimal>(dec(*text)) : std::nullopt;
    };
    const Case cases[] = {
        {"priced stock gains", holding("s", ItemSubtype::stock, "10", "800", "95"), "950", "800",
         "150", std::nullopt},
        {"priced crypto loses", holding("c", ItemSubtype::crypto, "2", "500", "100"), "200", "500",
         "-300", std::nullopt},
        {"unpriced stock is worth its cost", holding("u", ItemSubtype::stock, "10", "800", {}),
         "800", "800", "0", std::nullopt},
        {"stock without a summary has no values", bareHolding("b"), {}, {}, {}, {}},
        {"stock at zero cost has no gain",
         holding("z", ItemSubtype::stock, "5", "0", "10"),
         "50",
         "0",
         {},
         {}},
        {"checking never has a gain",
         holding("k", ItemSubtype::checking, "1", "700", {}),
         "700",
         "700",
         {},
         {}},
        {"loan counts negative",
         account("l", ItemSubtype::loan, "12000"),
         "-12000",
         "12000",
         {},
         {}},
        {"salary has its yearly amount",
         flow("p", ItemSubtype::salary, "48000"),
         {},
         {},
         {},
         "48000"},
        {"ended payments give no cash flow", endedFlow("e", ItemSubtype::pension), {}, {}, {}, {}},
        {"zero yearly amount gives no cash flow",
         flow("n", ItemSubtype::expense, "0"),
         {},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportItem item = ReportItem::fromSnapshot(c.snapshot);
        EXPECT_EQ(item.name, c.snapshot.name());
        EXPECT_EQ(item.subtype, c.snapshot.subtype());
        EXPECT_EQ(item.currency, c.snapshot.currency());
        EXPECT_EQ(item.marketPrice, c.snapshot.marketPrice());
        EXPECT_EQ(item.marketValue, opt(c.marketValue));
        EXPECT_EQ(item.costBasis, opt(c.costBasis));
        EXPECT_EQ(item.gainLoss, opt(c.gainLoss));
        EXPECT_EQ(item.annualCashFlow, opt(c.annualCashFlow));
        EXPECT_EQ(item.shareCount.has_value(), c.snapshot.summary().has_value());
    }
}

TEST(ReportTest, InvestmentGroupsByTaxStatusStandardFirst) {
    const auto standard = [](const std::string& name) {
        return holding(name, ItemSubtype::stock, "1", "100", "120");
    };
    const auto advantaged = [](const std::string& name) {
        return holding(name, ItemSubtype::crypto, "1", "100", "80",
                       AccountTaxStatus::taxAdvantaged);
    };
    struct Case {
        const char* name;
        std::vector<ItemSnapshot> items;
        std::string groups;
    };
    const Case cases[] = {
        {"all standard", {standard("a"), standard("b")}, "Standard[a,b]"},
        {"only tax-advantaged", {advantaged("a")}, "Tax-Advantaged[a]"},
        {"tax-advantaged listed first",
         {advantaged("t1"), standard("s1"), advantaged("t2"), standard("s2")},
         "Standard[s1,s2] Tax-Advantaged[t1,t2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Report report = build(c.items);
        ASSERT_EQ(report.sections.size(), 1U);
        EXPECT_EQ(describeGroups(report.sections[0]), c.groups);
        for (const ReportGroup& group : report.sections[0].groups) {
            EXPECT_EQ(group.taxStatus, group.items[0].taxStatus);
        }
    }

    const Report mixed = build({advantaged("t"), standard("s1"), standard("s2")});
    const ReportSection& section = mixed.sections[0];
    EXPECT_EQ(section.groups[0].subtotal, dec("240"));
    EXPECT_EQ(section.groups[1].subtotal, dec("80"));
    EXPECT_EQ(section.subtotal, dec("320"));
}

TEST(ReportTest, ExpenseGroupsFollowCategoryTagsInSortOrder) {
    const Tag a = tag("A", "Alpha", 2);
    const Tag b = tag("B", "Beta", 1);
    const Tag c = tag("C", "Gamma", 1);
    const auto expense = [](const std::string& name, std::vector<std::string> tagIds) {
        return flow(name, ItemSubtype::expense, "120", std::move(tagIds));
    };
    struct Case {
        const char* name;
        std::vector<Tag> tags;
        std::vector<ItemSnapshot> items;
        std::string groups;
    };
    const Case cases[] = {
        {"no category tags: one untitled group",
         {},
         {expense("e1", {"A"}), expense("e2", {})},
         "(untitled)[e1,e2]"},
        {"sort order, ties keep the tag list's order",
         {a, b, c},
         {expense("ea", {"A"}), expense("ec", {"C"}), expense("eb", {"B"})},
         "Beta[eb] Gamma[ec] Alpha[ea]"},
        {"an item joins the first selected tag among its own ids",
         {a, b},
         {expense("e1", {"X", "A", "B"}), expense("e2", {"B", "A"})},
         "Beta[e2] Alpha[e1]"},
        {"tags exist but no item carries one",
         {a, b},
         {expense("e1", {}), expense("e2", {"X"})},
         "(untitled)[e1,e2]"},
        {"untagged items come last as Other",
         {a},
         {expense("e1", {}), expense("e2", {"A"}), expense("e3", {})},
         "Alpha[e2] Other[e1,e3]"},
        {"all items tagged: no Other group",
         {a, b},
         {expense("e1", {"A"}), expense("e2", {"B"})},
         "Beta[e2] Alpha[e1]"},
        {"expense log categories, labels and people make no group",
         {tag("L", "Alpha", 0, TagKind::category(ItemSubtype::expenseLog)),
          tag("T", "Alpha", 0, TagKind::label(ItemSubtype::expense)),
          tag("P", "Sam", 0, TagKind::people())},
         {expense("e1", {"L"}), expense("e2", {"T", "P"})},
         "(untitled)[e1,e2]"},
        {"an expense log item joins its category like any expense",
         {a},
         {flow("log", ItemSubtype::expenseLog, "50", {"A"}), expense("e1", {})},
         "Alpha[log] Other[e1]"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Report report = build(testCase.items, testCase.tags);
        ASSERT_EQ(report.sections.size(), 1U);
        EXPECT_EQ(report.sections[0].type, ItemType::expense);
        EXPECT_EQ(describeGroups(report.sections[0]), testCase.groups);
        for (const ReportGroup& group : report.sections[0].groups) {
            EXPECT_FALSE(group.taxStatus.has_value());
        }
    }
}

TEST(ReportTest, SubtotalsAddPresentValuesOfTheGroup) {
    const Report report = build({account("Visa", ItemSubtype::creditCard, "250.50"),
                                 account("Mortgage", ItemSubtype::mortgage, "200000"),
                                 flow("Salary", ItemSubtype::salary, "60000"),
                                 endedFlow("Old pension", ItemSubtype::pension),
                                 flow("Groceries", ItemSubtype::expense, "6000", {"F"}),
                                 flow("Rent", ItemSubtype::expense, "18000", {"H"}),
                                 flow("Gym", ItemSubtype::expense, "480")},
                                {tag("F", "Food", 1), tag("H", "Housing", 2)});

    const ReportSection* liabilities = sectionOf(report, ItemType::liability);
    ASSERT_NE(liabilities, nullptr);
    EXPECT_EQ(liabilities->subtotal, dec("-200250.50"));

    const ReportSection* income = sectionOf(report, ItemType::income);
    ASSERT_NE(income, nullptr);
    EXPECT_EQ(income->groups[0].items.size(), 2U) << "a line without cash flow is kept";
    EXPECT_EQ(income->subtotal, dec("60000"));

    const ReportSection* expenses = sectionOf(report, ItemType::expense);
    ASSERT_NE(expenses, nullptr);
    ASSERT_EQ(expenses->groups.size(), 3U);
    EXPECT_EQ(expenses->groups[0].subtotal, dec("6000"));
    EXPECT_EQ(expenses->groups[1].subtotal, dec("18000"));
    EXPECT_EQ(expenses->groups[2].subtotal, dec("480"));
    EXPECT_EQ(expenses->subtotal, dec("24480"));

    const Report lapsed = build({endedFlow("Old pension", ItemSubtype::pension)});
    EXPECT_TRUE(lapsed.sections[0].subtotal.isZero());
}

// No exchange rates exist in the model: a line of another currency must not be added into the
// statement-currency subtotal as if it were the same money; it is totalled apart, per currency.
TEST(ReportTest, OtherCurrencyLinesAreTotalledApartNeverAddedIn) {
    const Report report = build({holding("US Fund", ItemSubtype::stock, "10", "900", "100"),
                                 holding("Euro Fund", ItemSubtype::stock, "20", "3000", "160",
                                         AccountTaxStatus::standardDefault, Currency::EUR),
                                 holding("Gilt Fund", ItemSubtype::stock, "5", "400", "90",
                                         AccountTaxStatus::taxAdvantaged, Currency::GBP),
                                 holding("Bund Fund", ItemSubtype::stock, "1", "50", "60",
                                         AccountTaxStatus::taxAdvantaged, Currency::EUR),
                                 flow("Lyon rent", ItemSubtype::rental, "12000", {}, Currency::EUR),
                                 endedFlow("Old pension", ItemSubtype::pension)});

    EXPECT_TRUE(report.hasForeignCurrencyItems());

    const ReportSection* investments = sectionOf(report, ItemType::investment);
    ASSERT_NE(investments, nullptr);
    const ReportGroup& standard = investments->groups[0];
    EXPECT_EQ(describeGroups(*investments), "Standard[US Fund,Euro Fund] "
                                            "Tax-Advantaged[Gilt Fund,Bund Fund]");
    EXPECT_EQ(standard.subtotal, dec("1000"));
    EXPECT_EQ(standard.otherCurrencySubtotals,
              (std::vector<ReportCurrencyTotal>{{Currency::EUR, dec("3200")}}));
    const ReportGroup& advantaged = investments->groups[1];
    EXPECT_TRUE(advantaged.subtotal.isZero());
    EXPECT_EQ(
        advantaged.otherCurrencySubtotals,
        (std::vector<ReportCurrencyTotal>{{Currency::EUR, dec("60")}, {Currency::GBP, dec("450")}}))
        << "one total per currency, by code";
    EXPECT_EQ(investments->subtotal, dec("1000"));
    EXPECT_EQ(investments->otherCurrencySubtotals,
              (std::vector<ReportCurrencyTotal>{{Currency::EUR, dec("3260")},
                                                {Currency::GBP, dec("450")}}));

    // The foreign line keeps its own currency and unconverted values.
    EXPECT_EQ(standard.items[1].currency, Currency::EUR);
    EXPECT_EQ(standard.items[1].marketValue, dec("3200"));

    const ReportSection* income = sectionOf(report, ItemType::income);
    ASSERT_NE(income, nullptr);
    EXPECT_TRUE(income->subtotal.isZero());
    EXPECT_EQ(income->otherCurrencySubtotals,
              (std::vector<ReportCurrencyTotal>{{Currency::EUR, dec("12000")}}));

    // The summary counts the statement's currency alone.
    EXPECT_EQ(report.summary.investment(), dec("1000"));
    EXPECT_TRUE(report.summary.income().isZero());
}

TEST(ReportTest, SingleCurrencyReportsHaveNoOtherTotals) {
    const Report usd = build({holding("US Fund", ItemSubtype::stock, "10", "900", "100"),
                              flow("Salary", ItemSubtype::salary, "1000")});
    EXPECT_FALSE(usd.hasForeignCurrencyItems());
    for (const ReportSection& section : usd.sections) {
        EXPECT_TRUE(section.otherCurrencySubtotals.empty());
        for (const ReportGroup& group : section.groups) {
            EXPECT_TRUE(group.otherCurrencySubtotals.empty());
        }
    }

    // The same EUR line is foreign in a USD statement and at home in a EUR one.
    const std::vector<ItemSnapshot> euro = {
        account("Konto", ItemSubtype::checking, "500", Currency::EUR)};
    EXPECT_TRUE(build(euro).hasForeignCurrencyItems());
    const Report inEuro = build(euro, {}, Currency::EUR);
    EXPECT_FALSE(inEuro.hasForeignCurrencyItems());
    EXPECT_EQ(inEuro.sections[0].subtotal, dec("500"));
    EXPECT_EQ(inEuro.summary.balance(), dec("500"));
}

// Each line prints to the cent; a subtotal adds the printed amounts, so it equals the sum a reader
// makes of the lines above it, and a section total the sum of its subtotals.
TEST(ReportTest, TotalsAddTheLinesAsPrinted) {
    const Report report = build({account("Checking", ItemSubtype::checking, "10.005"),
                                 account("Savings", ItemSubtype::savings, "10.005"),
                                 account("Cash", ItemSubtype::cash, "10.005"),
                                 flow("Rent", ItemSubtype::expense, "100.006", {"H"}),
                                 flow("Gym", ItemSubtype::expense, "100.006", {"F"}),
                                 account("Konto", ItemSubtype::checking, "0.125", Currency::EUR)},
                                {tag("H", "Housing", 1), tag("F", "Fitness", 2)});
    const ReportSection* cash = sectionOf(report, ItemType::balance);
    ASSERT_NE(cash, nullptr);
    // Each line prints 10.00 (ties to even, as the formatter writes it), not 30.02 in all.
    EXPECT_EQ(cash->groups[0].subtotal, dec("30"));
    EXPECT_EQ(cash->subtotal, dec("30"));
    EXPECT_EQ(cash->otherCurrencySubtotals,
              (std::vector<ReportCurrencyTotal>{{Currency::EUR, dec("0.12")}}));

    const ReportSection* expenses = sectionOf(report, ItemType::expense);
    ASSERT_NE(expenses, nullptr);
    ASSERT_EQ(expenses->groups.size(), 2U);
    EXPECT_EQ(expenses->groups[0].subtotal, dec("100.01"));
    EXPECT_EQ(expenses->groups[1].subtotal, dec("100.01"));
    EXPECT_EQ(expenses->subtotal, dec("200.02")) << "not 200.012 printed as 200.01";
}

TEST(ReportTest, SummaryHoldsTheYearsCashFlow) {
    const Report report = build({flow("Salary", ItemSubtype::salary, "60000"),
                                 flow("Rent", ItemSubtype::expense, "24000"),
                                 flow("Lyon rent", ItemSubtype::rental, "9000", {}, Currency::EUR),
                                 account("Checking", ItemSubtype::checking, "100")});
    EXPECT_EQ(report.summary.income(), dec("60000"));
    EXPECT_EQ(report.summary.expenses(), dec("24000"));
    EXPECT_TRUE(report.summary.taxes().isZero()) << "no tax profile, no taxes";
    // Net cash flow in is income (and withdrawals) less taxes; the statement's net income also
    // takes off the expenses printed above it.
    EXPECT_EQ(report.summary.netCashFlowIn(), dec("60000"));
    EXPECT_EQ(report.netIncome(), dec("36000"));
    EXPECT_TRUE(report.summary.deferredExpense().isZero());
    EXPECT_EQ(report.summary.balance(), dec("100"));
}

// The cash flow and the sections answer two questions. The cash flow's income and expenses are
// every item's payments of that category over the year (an account's interest, a loan's
// repayments), the sections list only the income and expense items themselves; a contribution is
// neither an expense nor an income.
TEST(ReportTest, CashFlowCountsEveryItemsPaymentsSectionsOnlyTheirOwnItems) {
    const auto paying = [](const std::string& name, ItemSubtype subtype, std::string_view yearly,
                           PaymentCategory category) {
        return ItemSnapshot::flow(name, name, subtype, Currency::USD, kDay, dec(yearly), category);
    };
    const Report report = build(
        {flow("Salary", ItemSubtype::salary, "60000"),
         paying("Savings", ItemSubtype::savings, "1080", PaymentCategory::income),
         flow("Rent", ItemSubtype::expense, "24000"),
         paying("Auto Loan", ItemSubtype::loan, "5820", PaymentCategory::expense),
         paying("401(k)", ItemSubtype::contribution, "22500", PaymentCategory::contribution)});
    struct Case {
        const char* name;
        Decimal shown;
        const char* expected;
    };
    const ReportSection* income = sectionOf(report, ItemType::income);
    const ReportSection* expense = sectionOf(report, ItemType::expense);
    ASSERT_NE(income, nullptr);
    ASSERT_NE(expense, nullptr);
    const Case cases[] = {
        {"gross income takes the savings interest", report.summary.income(), "61080"},
        {"the income section lists the salary alone", income->subtotal, "60000"},
        {"expenses take the loan's repayments, not the contribution", report.summary.expenses(),
         "29820"},
        {"the expense section lists the rent alone", expense->subtotal, "24000"},
        {"net income is the cash flow printed above it", report.netIncome(), "31260"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shown, dec(c.expected));
    }
}

} // namespace
} // namespace tallyfern
