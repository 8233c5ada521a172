/*
 * Checks the steps that bring a scenario from an older version up to version 7, first one by one
 * and then as a chain. Each step changes the object it is given in place, so the tests build a
 * fresh scenario or widget for a case and compare it with expected values or an untouched copy.
 * The chain tests share one scenario that gives several steps something to change, and start it at
 * different version numbers to see which steps ran. Order matters there, because a later step can
 * depend on a name or link that another step changes.
 */
#include "Model/Store/Migrator.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;

// An absent config and an empty one are different inputs: for a notes widget the empty string is
// text to take over, while nullopt leaves the widget alone.
DashboardWidget widgetWithConfig(std::string type, std::optional<std::string> config) {
    DashboardWidget widget = testWidget("w", std::move(type), "small");
    widget.config = std::move(config);
    return widget;
}

TEST(MigratorTest, WidgetKindsAreRenamed) {
    struct Case {
        const char* old;
        const char* current;
    };
    // The last two rows must come through unchanged. "GrossSpread" differs from a renamed kind
    // only in its first letter, so it shows that the match is case-sensitive.
    const Case cases[] = {
        {"grossSpread", "incomeBuffer"},
        {"availableCash", "cash"},
        {"monthlyRemainingIncome", "incomeRemainder"},
        {"yearlyExpenses", "expenses"},
        {"yearlyIncome", "income"},
        {"yearlyTaxes", "taxes"},
        {"GrossSpread", "GrossSpread"},
        {"netWorth", "netWorth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old);
        Scenario scenario = sampleScenario();
        scenario.dashboards = {testDashboard("d", 100, {testWidget("w", c.old, "small")})};
        Migrator::migrateToV2(scenario);
        EXPECT_EQ(scenario.dashboards[0].widgets[0].type, c.current);
    }
    // Six rows above change their name, so a rename added to the table without a row here fails.
    EXPECT_EQ(Migrator::widgetKindRenames().size(), 6u);
}

TEST(MigratorTest, PaymentCategoriesFollowTheSubtype) {
    struct Case {
        ItemSubtype subtype;
        bool linked;
        std::optional<PaymentCategory> expected;
    };
    // A link changes the result for stock: without one it is a reinvestment, with one it is
    // income. Subtypes that expect nullopt must be left without a category and not be given a
    // default.
    const Case cases[] = {
        {ItemSubtype::salary, false, PaymentCategory::income},
        {ItemSubtype::savings, false, PaymentCategory::income},
        {ItemSubtype::mortgage, false, PaymentCategory::expense},
        {ItemSubtype::creditCard, false, std::nullopt},
        {ItemSubtype::stock, false, PaymentCategory::reinvestment},
        {ItemSubtype::stock, true, PaymentCategory::income},
        {ItemSubtype::savingsPlan, false, PaymentCategory::contribution},
        {ItemSubtype::withdrawal, true, PaymentCategory::withdrawal},
        {ItemSubtype::crypto, false, std::nullopt},
        {ItemSubtype::property, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(code(c.subtype)) + (c.linked ? " linked" : ""));
        Scenario scenario = sampleScenario();
        Item item = testItem("i", c.subtype);
        if (c.linked) {
            // The scenario holds only item "i", so this link leads to no item. Its presence alone
            // decides the category.
            item.linkedItemId = "other";
        }
        scenario.items = {item};
        Migrator::migrateToV3(scenario);
        EXPECT_EQ(scenario.items[0].paymentCategory, c.expected);
    }
}

TEST(MigratorTest, ItemsWithACategoryKeepIt) {
    Scenario scenario = sampleScenario();
    Item item = testItem("i", ItemSubtype::creditCard);
    // The table above gives a credit card no category, so a withdrawal that survives shows that
    // the step fills only missing categories and does not correct existing ones.
    item.paymentCategory = PaymentCategory::withdrawal; // not allowed for the subtype
    scenario.items = {item};
    Migrator::migrateToV3(scenario);
    EXPECT_EQ(scenario.items[0].paymentCategory, PaymentCategory::withdrawal);
}

TEST(MigratorTest, LegacyWidgetSettingsBecomeFields) {
    DashboardWidget buffer =
        widgetWithConfig("incomeBuffer", R"({"minimum": 10, "target": 20, "bufferMode": "net"})");
    MigratorV5::migrateWidget(buffer);
    EXPECT_EQ(buffer.minimum, 10.0);
    EXPECT_EQ(buffer.target, 20.0);
    EXPECT_EQ(buffer.taxMode, WidgetTaxMode::afterTax);
    // Once the settings are moved into fields, the config is cleared.
    EXPECT_FALSE(buffer.config);

    DashboardWidget income = widgetWithConfig(
        "income", R"({"displayMode": "monthly", "incomeMode": "gross", "extra": 1})");
    // Set beforehand to show that "gross" does not reset the tax mode: it is still afterTax after
    // the migration. The unknown key "extra" does not stop the other settings from being read.
    income.taxMode = WidgetTaxMode::afterTax;
    MigratorV5::migrateWidget(income);
    EXPECT_EQ(income.period, WidgetPeriod::monthly);
    EXPECT_EQ(income.taxMode, WidgetTaxMode::afterTax);
    EXPECT_FALSE(income.config);

    DashboardWidget taxes =
        widgetWithConfig("taxes", R"({"displayMode": "annual", "incomeMode": "afterTax"})");
    MigratorV5::migrateWidget(taxes);
    // The old value "annual" becomes the yearly period.
    EXPECT_EQ(taxes.period, WidgetPeriod::yearly);
    EXPECT_EQ(taxes.taxMode, WidgetTaxMode::afterTax);

    DashboardWidget cash = widgetWithConfig(
        "cash", R"({"includedSubtypes": ["chk", "sav", "chk"], "minimum": 1.5, "target": 3})");
    // The subtypes from the config replace this set and are not merged into it, so stock is gone
    // afterwards. The repeated "chk" counts once.
    cash.subtypes = std::set<ItemSubtype>{ItemSubtype::stock};
    MigratorV5::migrateWidget(cash);
    EXPECT_EQ(cash.subtypes, (std::set<ItemSubtype>{ItemSubtype::checking, ItemSubtype::savings}));
    EXPECT_EQ(cash.minimum, 1.5);
    EXPECT_EQ(cash.target, 3.0);

    DashboardWidget goal = widgetWithConfig("savingsGoal", R"({"amount": 5000, "increment": 250})");
    MigratorV5::migrateWidget(goal);
    // The goal's old "amount" is stored in target, the same field the buffer and cash widgets use.
    EXPECT_EQ(goal.target, 5000.0);
    EXPECT_EQ(goal.increment, 250.0);
    EXPECT_FALSE(goal.config);

    // For notes the config is plain text, so an empty string is a valid value and overwrites the
    // old notes.
    DashboardWidget emptyNotes = widgetWithConfig("notes", "");
    emptyNotes.notes = "old";
    MigratorV5::migrateWidget(emptyNotes);
    EXPECT_EQ(emptyNotes.notes, "");
    EXPECT_FALSE(emptyNotes.config);
}

TEST(MigratorTest, SettingsThatDoNotDecodeLeaveTheWidgetAlone) {
    // Each row fails for its own reason, among them a missing target, an unknown subtype, a
    // wrongly cased mode, a number given as text and broken JSON. The first row has a usable
    // minimum, which must not be taken over alone: settings are applied completely or not at all.
    const DashboardWidget cases[] = {
        widgetWithConfig("cash", R"({"includedSubtypes": ["chk"], "minimum": 1})"),
        widgetWithConfig("cash", R"({"includedSubtypes": ["nope"], "minimum": 1, "target": 2})"),
        widgetWithConfig("incomeBuffer", R"({"minimum": 1, "target": 2, "bufferMode": "NET"})"),
        widgetWithConfig("income", R"({"displayMode": "weekly", "incomeMode": "gross"})"),
        widgetWithConfig("savingsGoal", R"({"amount": "5000", "increment": 1})"),
        widgetWithConfig("savingsGoal", "{not json"),
        widgetWithConfig("expenses", ""),
        widgetWithConfig("expenses", std::nullopt),
        widgetWithConfig("netWorth", R"({"displayMode": "monthly", "incomeMode": "gross"})"),
        widgetWithConfig("notes", std::nullopt),
    };
    for (const auto& widget : cases) {
        SCOPED_TRACE(widget.type + " " + widget.config.value_or("(none)"));
        DashboardWidget migrated = widget;
        MigratorV5::migrateWidget(migrated);
        // Compares the whole widget, so the config that could not be decoded must still be there
        // as well.
        EXPECT_EQ(migrated, widget);
    }
}

TEST(MigratorTest, SizesTakeTheFirstMatchingRewrite) {
    struct Case {
        const char* kind;
        const char* size;
        const char* expected;
    };
    // A size is rewritten once. Allocation goes from medium to large and stops there, although
    // large to wide is also a rule; applying the rules in sequence would turn medium into wide.
    const Case cases[] = {
        {"marketMovers", "medium", "tall"},  {"allocation", "medium", "large"},
        {"allocation", "large", "wide"},     {"savingsGoal", "medium", "large"},
        {"splitCalc", "medium", "large"},    {"cashFlowMap", "large", "medium"},
        {"cashFlowMap", "medium", "medium"}, {"netWorth", "medium", "medium"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.size);
        Scenario scenario = sampleScenario();
        DashboardWidget widget = testWidget("w", c.kind, c.size);
        // The position is set so that the test notices a rewrite of the size that also moves the
        // widget.
        widget.column = 2;
        widget.row = 3;
        scenario.dashboards = {testDashboard("d", 100, {widget})};
        Migrator::migrateToV6(scenario);
        const DashboardWidget& migrated = scenario.dashboards[0].widgets[0];
        EXPECT_EQ(migrated.displaySize, c.expected);
        EXPECT_EQ(migrated.column, 2);
        EXPECT_EQ(migrated.row, 3);
    }
}

TEST(MigratorTest, OnlyTransfersKeepTheirLinks) {
    Scenario scenario = sampleScenario();
    scenario.items.clear();
    // Going through every subtype means that one added later is checked too, and is expected to
    // lose its link unless it is named below.
    for (const ItemSubtype subtype : allItemSubtypes()) {
        Item item = testItem(std::string(code(subtype)), subtype);
        item.linkedItemId = "nowhere";
        scenario.items.push_back(item);
    }
    Migrator::migrateToV7(scenario);
    for (const Item& item : scenario.items) {
        SCOPED_TRACE(item.itemId);
        const bool transfer = item.subtype == ItemSubtype::contribution ||
                              item.subtype == ItemSubtype::savingsPlan ||
                              item.subtype == ItemSubtype::withdrawal;
        EXPECT_EQ(item.linkedItemId.has_value(), transfer);
    }
}

// Builds a scenario with work for several steps: a widget under an old name with settings, a cash
// widget with settings, an allocation of medium size, and a linked stock without a category. Calls
// with the same version must give equal scenarios, since the tests below compare whole results.
Scenario everyStepScenario(std::int64_t version) {
    Scenario scenario = sampleScenario();
    scenario.version = version;
    Item stock = testItem("stock", ItemSubtype::stock, 900);
    stock.linkedItemId = "item-1";
    scenario.items = {testItem("card", ItemSubtype::creditCard, 800), stock};
    scenario.dashboards = {testDashboard(
        "d", 700,
        {widgetWithConfig("yearlyIncome", R"({"displayMode":"monthly","incomeMode":"gross"})"),
         widgetWithConfig("cash", R"({"includedSubtypes":["chk"],"minimum":1,"target":2})"),
         testWidget("w3", "allocation", "medium")})};
    return scenario;
}

TEST(MigratorTest, ChainRunsTheStepsOfEachVersion) {
    Scenario v1 = everyStepScenario(1);
    Migrator::migrate(v1);
    EXPECT_EQ(v1.version, 7);
    EXPECT_EQ(v1.dashboards[0].widgets[0].type, "income");
    EXPECT_EQ(v1.dashboards[0].widgets[0].period, WidgetPeriod::monthly);
    EXPECT_FALSE(v1.dashboards[0].widgets[0].config);
    // Income shows that the category was chosen while the link was still there. Had the link been
    // removed first, the stock would have become a reinvestment.
    EXPECT_EQ(v1.items[1].paymentCategory, PaymentCategory::income);
    EXPECT_FALSE(v1.items[1].linkedItemId);

    Scenario v0 = everyStepScenario(0);
    Scenario negative = everyStepScenario(-5);
    Migrator::migrate(v0);
    Migrator::migrate(negative);
    // Versions below 1 are treated as version 1, and the results match down to the final version
    // number.
    EXPECT_EQ(v0, v1);
    EXPECT_EQ(negative, v1);

    Scenario v3 = everyStepScenario(3);
    Scenario v4 = everyStepScenario(4);
    Migrator::migrate(v3);
    Migrator::migrate(v4);
    // Starting at 3 or 4 gives the same result. The renames and categories belong to earlier
    // versions and are skipped, so the old widget name stays, while the later settings and size
    // steps still run.
    EXPECT_EQ(v3, v4);
    EXPECT_EQ(v4.dashboards[0].widgets[0].type, "yearlyIncome");
    EXPECT_FALSE(v4.items[1].paymentCategory);
    EXPECT_EQ(v4.dashboards[0].widgets[1].subtypes, std::set<ItemSubtype>{ItemSubtype::checking});
    EXPECT_EQ(v4.dashboards[0].widgets[2].displaySize, "large");

    Scenario v6 = everyStepScenario(6);
    Migrator::migrate(v6);
    // Built at version 7 and then changed in one field, so the comparison proves that from version
    // 6 only the link is removed. Widget names, configs and sizes stay old.
    Scenario expected6 = everyStepScenario(7);
    expected6.items[1].linkedItemId.reset();
    EXPECT_EQ(v6, expected6);

    // The current version and newer ones are left alone, and 8 or 100 is not lowered to 7.
    for (const std::int64_t unchanged : {7, 8, 100}) {
        Scenario scenario = everyStepScenario(unchanged);
        Migrator::migrate(scenario);
        EXPECT_EQ(scenario, everyStepScenario(unchanged));
    }
}

TEST(MigratorTest, NoModificationTimeChanges) {
    const Scenario before = everyStepScenario(1);
    Scenario after = before;
    Migrator::migrate(after);
    EXPECT_EQ(after.scenario.modified, before.scenario.modified);
    // Items are compared by position, which relies on the migration neither removing nor
    // reordering them.
    for (std::size_t i = 0; i < before.items.size(); ++i) {
        EXPECT_EQ(after.items[i].modified, before.items[i].modified);
    }
    // Only the time is compared here, because the widgets inside the dashboard do change. The
    // lists below have no step that touches them and must be equal as a whole.
    EXPECT_EQ(after.dashboards[0].modified, before.dashboards[0].modified);
    EXPECT_EQ(after.folders, before.folders);
    EXPECT_EQ(after.tags, before.tags);
    EXPECT_EQ(after.noticeRules, before.noticeRules);
    EXPECT_EQ(after.merchants, before.merchants);
    EXPECT_EQ(after.projections, before.projections);
    EXPECT_EQ(after.tombstones, before.tombstones);
}

} // namespace
} // namespace tallyfern
