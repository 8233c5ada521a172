/*
 * Pins down the catalogue of widget kinds: order, sizes, flags, defaults and header titles, along
 * with the size texts and the item scope that headers read. Tables of expected values are compared
 * with WidgetRegistry, which finds a definition by its exact type text; the definition then gives
 * the header and the description. Records come from DashboardWidget::make and are adjusted per
 * case before they are passed in. The unregistered type taxes appears in several tests to show
 * that lookup, defaults and display each turn it down.
 */
#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallyfern {
namespace {

// Joins the stored texts with commas in the given order, so one comparison covers both content and
// order: small and tall give "small,tall".
std::string sizesText(const std::vector<WidgetSize>& sizes) {
    std::string text;
    for (const WidgetSize size : sizes) {
        text += (text.empty() ? "" : ",") + std::string(code(size));
    }
    return text;
}

TEST(WidgetSize, StoredTextsLabelsAndSpans) {
    struct Case {
        const char* text;
        std::optional<WidgetSize> size;
        const char* label;
        WidgetSpan spanOn4;
        WidgetSpan spanOn8;
    };
    // In this table fullWidth alone depends on the number of columns, taking 4 of 4 or 8 of 8;
    // wide stays at three columns on both grids.
    const Case kCases[] = {
        {"small", WidgetSize::small, "Small", {1, 1}, {1, 1}},
        {"medium", WidgetSize::medium, "Medium", {2, 1}, {2, 1}},
        {"tall", WidgetSize::tall, "Tall", {1, 2}, {1, 2}},
        {"large", WidgetSize::large, "Large", {2, 2}, {2, 2}},
        {"wide", WidgetSize::wide, "Wide", {3, 2}, {3, 2}},
        {"fullWidth", WidgetSize::fullWidth, "Full Width", {4, 2}, {8, 2}},
        {"sidebar", WidgetSize::sidebar, "Sidebar", {1, 1}, {1, 1}},
        // Parsing is exact; such a widget counts as small wherever a span is needed.
        {"Medium", std::nullopt, "Small", {1, 1}, {1, 1}},
        {"", std::nullopt, "Small", {1, 1}, {1, 1}},
        {"fullwidth", std::nullopt, "Small", {1, 1}, {1, 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // Parsing and fallback are separate steps: widgetSizeFromCode gives nullopt for an unknown
        // text, while the label and the span carry on with small. So "fullwidth" takes one column
        // and not the whole row.
        EXPECT_EQ(widgetSizeFromCode(c.text), c.size);
        EXPECT_EQ(label(widgetSizeOrSmall(c.text)), c.label);
        EXPECT_EQ(spanOfSizeText(c.text, 4), c.spanOn4);
        EXPECT_EQ(spanOfSizeText(c.text, 8), c.spanOn8);
        // The way back to text is checked for sizes that parsed, since an unknown text leaves no
        // size to encode.
        if (c.size) {
            EXPECT_EQ(code(*c.size), c.text);
        }
    }
}

TEST(WidgetRegistry, FifteenKindsInOrderWithTheirSizesAndFlags) {
    struct Case {
        const char* type;
        const char* name;
        const char* icon;
        const char* sizes;
        const char* flags; // s scrollable, a accent, l live-only, t title, o owns layout, h hidden
        TaxStatusSupport tax;
    };
    const auto none = TaxStatusSupport::none;
    const auto optional = TaxStatusSupport::optional;
    // The order of the rows is part of the test, because they are compared with the registry by
    // index. As an example of the flags, "slt" makes splitCalc scrollable, live-only and open to a
    // custom title. An empty text sets none of them, and the kind is still offered in the picker.
    const Case kCases[] = {
        {"netWorth", "Net Worth", "circle.grid.2x2", "small,medium,sidebar", "a", none},
        {"investments", "Investments", "chart.line.uptrend.xyaxis", "small,sidebar", "", optional},
        {"marketMovers", "Market Movers", "arrow.up.arrow.down", "small,tall", "", optional},
        {"incomeBuffer", "Income Buffer", "percent", "small,sidebar", "", none},
        {"income", "All Income", "arrow.down.circle", "small,sidebar", "", none},
        {"expenses", "All Expenses", "arrow.up.circle", "small,sidebar", "", none},
        {"incomeRemainder", "Income this Month", "calendar", "small", "", none},
        {"cash", "Available Cash", "building.columns", "small,sidebar", "t", none},
        {"projectionChart", "12 Month Outlook", "chart.bar.xaxis", "large,fullWidth", "", none},
        {"allocation", "Allocation", "chart.pie", "medium,large", "", optional},
        {"splitCalc", "Split Calculator", "percent", "large", "slt", none},
        {"notes", "Notes", "note.text", "small,medium,large", "alto", none},
        {"item", "Summary", "doc.text", "small", "oh", none},
        {"savingsGoal", "Savings Goal", "target", "small,large", "h", none},
        {"expenseLog", "Expense Log", "list.bullet.rectangle.portrait", "small", "lh", none},
    };
    const auto& kinds = WidgetRegistry::allDefinitions();
    // Stops the test when the counts differ, because the loop runs over the registry and uses the
    // same index for kCases.
    ASSERT_EQ(kinds.size(), std::size(kCases));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Case& c = kCases[i];
        const WidgetDefinition& kind = kinds[i];
        SCOPED_TRACE(c.type);
        const std::string flags = c.flags;
        EXPECT_EQ(kind.typeId, c.type);
        EXPECT_EQ(kind.displayName, c.name);
        EXPECT_EQ(kind.iconName, c.icon);
        EXPECT_EQ(sizesText(kind.supportedSizes), c.sizes);
        EXPECT_EQ(kind.isScrollable, flags.find('s') != std::string::npos);
        EXPECT_EQ(kind.supportsAccentColor, flags.find('a') != std::string::npos);
        EXPECT_EQ(kind.isLiveOnly, flags.find('l') != std::string::npos);
        EXPECT_EQ(kind.supportsCustomTitle, flags.find('t') != std::string::npos);
        EXPECT_EQ(kind.ownsCardLayout, flags.find('o') != std::string::npos);
        // This flag is tested the other way round: h marks a kind that the picker leaves out.
        EXPECT_EQ(kind.isOfferedInPicker, flags.find('h') == std::string::npos);
        EXPECT_EQ(kind.taxStatusSupport, c.tax);
        EXPECT_FALSE(kind.requiresTaxProfile);
        // Compares addresses, so the lookup has to return the entry of allDefinitions itself and
        // not a copy with equal content.
        EXPECT_EQ(WidgetRegistry::definition(c.type), &kind);
    }
}

TEST(WidgetRegistry, LookupIsExactAndTaxesIsNotRegistered) {
    // These are near misses: a capital first letter, a trailing space, and "Notes", which is a
    // display name and not the type text.
    for (const char* text : {"taxes", "", "NetWorth", "netWorth ", "Notes"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(WidgetRegistry::definition(text), nullptr);
    }
}

TEST(WidgetRegistry, PickerOffersTwelveKindsInOrder) {
    std::string types;
    // The kinds item, savingsGoal and expenseLog carry the h flag in the table above and drop out
    // here, 15 - 3 = 12. The rest keep their registry order.
    for (const WidgetDefinition* kind : WidgetRegistry::pickerDefinitions(false)) {
        types += (types.empty() ? "" : ",") + kind->typeId;
    }
    EXPECT_EQ(types, "netWorth,investments,marketMovers,incomeBuffer,income,expenses,"
                     "incomeRemainder,cash,projectionChart,allocation,splitCalc,notes");
}

TEST(WidgetRegistry, PickerDescriptionFallsBackToSummary) {
    // These are the three kinds that the picker leaves out, and each still has to give a
    // description.
    EXPECT_EQ(WidgetRegistry::definition("item")->description(),
              "Displays the item on your dashboard");
    EXPECT_EQ(WidgetRegistry::definition("savingsGoal")->description(),
              "Track progress toward a target amount");
    EXPECT_EQ(WidgetRegistry::definition("expenseLog")->description(),
              "Track spending as it happens");
}

TEST(WidgetRegistry, DefaultsReplaceWhatTheRecordHeld) {
    DashboardWidget cash = DashboardWidget::make("d", "cash", "small", std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt, 0, 0);
    // Set beforehand to show that the defaults overwrite and do not merge: loan vanishes from the
    // set, and the minimum goes from 3 to 1000.
    cash.subtypes = std::set<ItemSubtype>{ItemSubtype::loan};
    cash.minimum = 3;
    ASSERT_TRUE(WidgetRegistry::applyKindDefaults(cash));
    EXPECT_EQ(cash.subtypes,
              (std::set<ItemSubtype>{ItemSubtype::checking, ItemSubtype::savings,
                                     ItemSubtype::cash, ItemSubtype::brokerageCash,
                                     ItemSubtype::allocated, ItemSubtype::expected,
                                     ItemSubtype::creditCard}));
    EXPECT_EQ(cash.minimum, 1000);
    EXPECT_EQ(cash.target, 5000);

    DashboardWidget goal = DashboardWidget::make("d", "savingsGoal", "small", std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt, 0, 0);
    // Writes the same 1000 and 100 into the record that SavingsGoal::of gives for an empty widget,
    // so the two sets of defaults have to be changed together.
    ASSERT_TRUE(WidgetRegistry::applyKindDefaults(goal));
    EXPECT_EQ(goal.target, 1000);
    EXPECT_EQ(goal.increment, 100);

    // The copy has its values filled in already, which shows that the type alone makes the call
    // return false.
    DashboardWidget taxes = goal;
    taxes.type = "taxes";
    EXPECT_FALSE(WidgetRegistry::applyKindDefaults(taxes));
}

TEST(WidgetRegistry, HeaderTitlesByKind) {
    // The day supplies the month name, the locale its language, and the single item the title and
    // icon of widgets that point to it.
    WidgetScopeData scope;
    scope.day = Day(2026, 3, 14);
    scope.localeId = "en_US";
    scope.allItems.push_back(std::make_shared<const ItemSnapshot>(ItemSnapshot::balance(
        "chk", "Chase Checking", ItemSubtype::checking, Currency::USD, scope.day, 100)));
    struct Case {
        const char* name;
        const char* type;
        std::function<void(DashboardWidget&)> configure;
        WidgetHeader header;
    };
    // A custom title counts for cash but is ignored for allocation, and an empty one is treated as
    // not set. A linked item lends its name to the title, but whether it lends its icon depends on
    // the kind: for item the checking account brings building.columns, while savingsGoal keeps
    // target. An id that the scope does not hold falls back to the kind's own name and icon.
    const Case kCases[] = {
        {"notes with an empty title", "notes", [](auto& w) { w.title = ""; },
         {"Notes", "note.text"}},
        {"cash with a custom title", "cash", [](auto& w) { w.title = "Spending"; },
         {"Spending", "building.columns"}},
        {"allocation ignores a custom title", "allocation",
         [](auto& w) {
             w.title = "Mine";
             w.taxStatus = AccountTaxStatus::taxAdvantaged;
         },
         {"Allocation (TaxAdv)", "chart.pie"}},
        {"investments without a tax status", "investments", [](auto&) {},
         {"All Investments", "chart.line.uptrend.xyaxis"}},
        {"investments standard", "investments",
         [](auto& w) { w.taxStatus = AccountTaxStatus::standardDefault; },
         {"Investments", "chart.line.uptrend.xyaxis"}},
        {"income monthly after tax", "income",
         [](auto& w) {
             w.period = WidgetPeriod::monthly;
             w.taxMode = WidgetTaxMode::afterTax;
         },
         {"Monthly After Tax", "arrow.down.circle"}},
        {"income yearly", "income", [](auto&) {}, {"Yearly Income", "arrow.down.circle"}},
        {"expenses monthly", "expenses", [](auto& w) { w.period = WidgetPeriod::monthly; },
         {"Monthly Expenses", "arrow.up.circle"}},
        {"income buffer after tax", "incomeBuffer",
         [](auto& w) { w.taxMode = WidgetTaxMode::afterTax; }, {"After Tax Buffer", "percent"}},
        {"month income", "incomeRemainder", [](auto&) {}, {"March Income", "calendar"}},
        {"item of a known item", "item", [](auto& w) { w.itemId = "chk"; },
         {"Chase Checking", "building.columns"}},
        {"item whose item was deleted", "item", [](auto& w) { w.itemId = "gone"; },
         {"Summary", "doc.text"}},
        {"savings goal keeps its icon", "savingsGoal", [](auto& w) { w.itemId = "chk"; },
         {"Chase Checking", "target"}},
        {"expense log without an item", "expenseLog", [](auto&) {},
         {"Expense Log", "list.bullet.rectangle.portrait"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        DashboardWidget widget = DashboardWidget::make("d", c.type, "small", std::nullopt,
                                                       std::nullopt, std::nullopt, std::nullopt,
                                                       0, 0);
        c.configure(widget);
        EXPECT_EQ(WidgetRegistry::definition(c.type)->header(widget, scope), c.header);
    }
    // The month is named in the user's locale.
    scope.localeId = "de_DE";
    // Runs after the loop because the cases above expect English months. The word Income is not
    // translated, so de_DE gives a mixed title.
    const DashboardWidget remainder = DashboardWidget::make(
        "d", "incomeRemainder", "small", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0);
    EXPECT_EQ(WidgetRegistry::definition("incomeRemainder")->header(remainder, scope).title,
              "März Income");
}

TEST(WidgetRegistry, DisplayableOnlyInASupportedSize) {
    struct Case {
        const char* type;
        const char* size;
        std::optional<WidgetSize> shown;
    };
    // A size must be in the kind's own list to be shown. The fallback to small comes first and its
    // result is checked like any other size, so "bogus" works for netWorth but not for allocation,
    // which lists medium and large.
    const Case kCases[] = {
        {"notes", "medium", WidgetSize::medium},
        {"marketMovers", "wide", std::nullopt},
        {"taxes", "small", std::nullopt},
        {"netWorth", "bogus", WidgetSize::small}, // an unknown text counts as small
        {"allocation", "bogus", std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.size);
        const DashboardWidget widget = DashboardWidget::make(
            "d", c.type, c.size, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0);
        EXPECT_EQ(WidgetRegistry::displayableSize(widget), c.shown);
    }
}

TEST(WidgetScopeData, SubtypeTestsAndLookup) {
    const Day day(2026, 3, 14);
    // Each row is a balance of 1 whatever its subtype, so the amount cannot explain a difference
    // between the cases.
    const auto row = [&](const char* id, ItemSubtype subtype) {
        return std::make_shared<const ItemSnapshot>(
            ItemSnapshot::balance(id, id, subtype, Currency::USD, day, 1));
    };
    struct Case {
        const char* name;
        std::vector<ItemSubtype> subtypes;
        bool income, expense, investment, balance;
    };
    // The four groups overlap and leave gaps: crypto is both an investment and a balance, a loan
    // or credit card counts as a balance, and contribution, savingsPlan and withdrawal belong to
    // none of them.
    const Case kCases[] = {
        {"no items", {}, false, false, false, false},
        {"contribution only", {ItemSubtype::contribution}, false, false, false, false},
        {"savings plan and withdrawal",
         {ItemSubtype::savingsPlan, ItemSubtype::withdrawal}, false, false, false, false},
        {"credit card", {ItemSubtype::creditCard}, false, false, false, true},
        {"loan", {ItemSubtype::loan}, false, false, false, true},
        {"salary and expense log", {ItemSubtype::salary, ItemSubtype::expenseLog}, true, true,
         false, false},
        {"crypto", {ItemSubtype::crypto}, false, false, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WidgetScopeData scope;
        for (const ItemSubtype subtype : c.subtypes) {
            scope.allItems.push_back(row(std::string(code(subtype)).c_str(), subtype));
        }
        EXPECT_EQ(scope.hasIncomeItems(), c.income);
        EXPECT_EQ(scope.hasExpenseItems(), c.expense);
        EXPECT_EQ(scope.hasInvestmentItems(), c.investment);
        EXPECT_EQ(scope.hasBalanceItems(), c.balance);
    }

    WidgetScopeData scope;
    EXPECT_EQ(scope.item(std::string("a")), nullptr);
    // Two rows share an id on purpose: the first match wins, so the lookup must give cash and not
    // loan. Asking without an id gives null even though the scope holds items.
    scope.allItems = {row("a", ItemSubtype::cash), row("a", ItemSubtype::loan)};
    EXPECT_EQ(scope.item(std::nullopt), nullptr);
    // Ends the test on null, since the next line dereferences the result.
    ASSERT_NE(scope.item(std::string("a")), nullptr);
    EXPECT_EQ(scope.item(std::string("a"))->subtype(), ItemSubtype::cash);
}

} // namespace
} // namespace tallyfern
