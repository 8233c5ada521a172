/*
 * Exercises the store's edits to dashboards, widgets, notice rules, merchants and projections. The
 * tests call the store, some after opening a Scenario, then read its lists back. tick() supplies
 * the time expected in the modified stamps, and handlerCalls shows whether an edit announced a
 * change. Calls that find nothing to create or update must leave that count alone, while deletions
 * of unknown dashboards, merchants and projections still leave a tombstone and notify.
 */
#include "ScenarioStoreTestSupport.h"

namespace tallyfern::test {
namespace {

class ScenarioStoreDashboardsTest : public ScenarioStoreTest {};

TEST_F(ScenarioStoreDashboardsTest, TheMainDashboardIsMadeOnceAndStamped) {
    Scenario scenario = emptyScenario();
    // A dashboard that belongs to a folder does not count as the main one. With just this board
    // present, the first ensure call must still add its own, which gives two in total.
    scenario.dashboards = {storeDashboard("folder-board", "f")};
    open(scenario);
    const Instant now = tick();
    const Dashboard made = store->ensureMainDashboard(6);
    EXPECT_EQ(made.name, "Dashboard");
    EXPECT_EQ(made.columnCount, 6);
    EXPECT_EQ(made.sortOrder, 0);
    EXPECT_EQ(made.symbol, SymbolSetting::chartPie);
    EXPECT_FALSE(made.folderId.has_value());
    // The new dashboard is appended, so back() finds it. The stamp is read from the store's list,
    // not from the returned copy.
    EXPECT_EQ(store->dashboards().back().modified, now);
    EXPECT_EQ(handlerCalls, 1);

    // The main dashboard now exists, so asking for 3 columns returns the same id, adds nothing and
    // leaves the handler count at 1.
    EXPECT_EQ(store->ensureMainDashboard(3).dashboardId, made.dashboardId);
    EXPECT_EQ(store->dashboards().size(), 2U);
    EXPECT_EQ(handlerCalls, 1);
}

TEST_F(ScenarioStoreDashboardsTest, EnsuredNoticeRulesAreMadeOncePerKind) {
    const Instant now = tick();
    store->ensureBillDueRule("i");
    store->ensureBillDueRule("i");
    ASSERT_EQ(store->noticeRules().size(), 1U);
    EXPECT_EQ(store->noticeRules()[0].modified, now);
    EXPECT_TRUE(store->noticeRules()[0].enabled);

    // A disabled rule still counts as existing: ensuring it again must neither add a second one
    // nor switch this one back on, or a user's choice would be lost.
    NoticeRule disabled = store->noticeRules()[0];
    disabled.enabled = false;
    store->updateNoticeRule(disabled);
    store->ensureBillDueRule("i");
    EXPECT_EQ(store->noticeRules().size(), 1U);
    // The lookup by item and type finds disabled rules too, while enabledNoticeRules leaves them
    // out.
    EXPECT_EQ(store->noticeRule("i", NoticeType::billDue)->ruleId, disabled.ruleId);
    EXPECT_TRUE(store->enabledNoticeRules(NoticeType::billDue).empty());

    // Rules are appended in call order, so the indexes below rely on it: bill due 0, balance
    // update 1, dividend change 2, transfer due 3.
    store->ensureBalanceUpdateRule("i", 30);
    store->ensureDividendChangeRule("i", Decimal::precise("0.24"));
    store->ensureTransferDueRule("i");
    ASSERT_EQ(store->noticeRules().size(), 4U);
    EXPECT_EQ(store->noticeRules()[1].daysBefore, 30);
    EXPECT_EQ(store->noticeRules()[2].lastSeenDividendValue, Decimal::precise("0.24"));
    EXPECT_EQ(store->noticeRules()[3].type, NoticeType::transferDue);
    EXPECT_EQ(store->enabledNoticeRules(NoticeType::balanceUpdate).size(), 1U);
    // The count of 4 includes the disabled bill rule, because this query does not filter on
    // enabled.
    EXPECT_EQ(store->noticeRulesFor("i").size(), 4U);
}

TEST_F(ScenarioStoreDashboardsTest, NoticeRuleStateChanges) {
    store->insertNoticeRule(NoticeRule("bill", "i", NoticeType::billDue, true));
    store->insertNoticeRule(NoticeRule("transfer", "i", NoticeType::transferDue, true));
    // Drops the handler calls of the two inserts, so the 4 expected below stands for snooze, clear
    // and the two dismissals.
    resetCounts();
    const Instant now = tick();
    store->snoozeRule("bill", storeDay("2024-04-01"));
    EXPECT_EQ(store->noticeRules()[0].snoozedUntil, storeDay("2024-04-01"));
    EXPECT_EQ(store->noticeRules()[0].modified, now);
    store->clearSnooze("bill");
    EXPECT_FALSE(store->noticeRules()[0].snoozedUntil.has_value());

    // Both kinds of dismissal write to the same field, lastDismissedReferenceDay, each on its own
    // rule.
    store->dismissBillDue("bill", storeDay("2024-03-20"));
    store->dismissTransferDue("transfer", storeDay("2024-03-20"));
    NoticeRule bill = store->noticeRules()[0];
    NoticeRule transfer = store->noticeRules()[1];
    EXPECT_EQ(bill.lastDismissedReferenceDay, storeDay("2024-03-20"));
    EXPECT_EQ(transfer.lastDismissedReferenceDay, bill.lastDismissedReferenceDay);
    EXPECT_EQ(handlerCalls, 4);

    store->snoozeRule("none", storeDay("2024-04-01"));
    // This rule has the same item and type as "bill" but another ruleId. The unchanged count shows
    // that updates match on ruleId and do not insert when it is missing.
    store->updateNoticeRule(NoticeRule("none", "i", NoticeType::billDue, true));
    EXPECT_EQ(handlerCalls, 4);
}

TEST_F(ScenarioStoreDashboardsTest, WidgetEdits) {
    Scenario scenario = emptyScenario();
    Dashboard first = storeDashboard("d1");
    // The id "w" occurs twice in d1 and once in d2, to show how far a deletion by widget id
    // reaches.
    first.widgets = {storeWidget("w", "d1"), storeWidget("w", "d1"), storeWidget("x", "d1")};
    Dashboard second = storeDashboard("d2");
    second.widgets = {storeWidget("w", "d2")};
    scenario.dashboards = {first, second};
    open(scenario);

    const Instant now = tick();
    store->deleteWidget("w");
    // Both copies in d1 go, leaving "x" out of three, but the search ends at the first dashboard
    // holding the id. So d2 keeps its "w" and its old stamp.
    ASSERT_EQ(store->dashboards()[0].widgets.size(), 1U);
    EXPECT_EQ(store->dashboards()[0].modified, now);
    EXPECT_EQ(store->dashboards()[1].widgets.size(), 1U);
    EXPECT_EQ(store->dashboards()[1].modified, Instant::distantPast());
    EXPECT_EQ(handlerCalls, 1);
    // Deleting a widget directly leaves no tombstone; the change shows in the dashboard's own
    // modified stamp.
    EXPECT_TRUE(store->tombstones().empty());

    // A widget is placed through the dashboard id it carries. With no such dashboard the insert is
    // dropped and the handler stays silent.
    store->insertWidget(storeWidget("y", "nowhere"));
    DashboardWidget moved = storeWidget("x", "d2");
    moved.title = "Elsewhere";
    store->updateWidget(moved); // d2 holds no widget "x"
    EXPECT_EQ(handlerCalls, 1);

    DashboardWidget retitled = storeWidget("x", "d1");
    retitled.title = "Renamed";
    store->updateWidget(retitled);
    // Index 0 is "x", since both copies of "w" were removed from d1 above.
    EXPECT_EQ(store->widgetsFor("d1")[0].title, "Renamed");
    store->insertWidget(storeWidget("z", "d2"));
    EXPECT_EQ(store->widgetsFor("d2").size(), 2U);
    // The three calls are the deletion, the retitling and the insert into d2; the two edits
    // without a match added none.
    EXPECT_EQ(handlerCalls, 3);
}

TEST_F(ScenarioStoreDashboardsTest, DeletionsOfUnknownIdsStillRecordThem) {
    store->deleteDashboard("d");
    store->deleteMerchant("m");
    store->deleteProjection("p");
    ASSERT_EQ(store->tombstones().size(), 3U);
    // Tombstones keep the order of the calls, so the projection's is the third.
    EXPECT_EQ(store->tombstones()[2].id, "p");
    EXPECT_EQ(handlerCalls, 3);
}

TEST_F(ScenarioStoreDashboardsTest, MerchantsAreFoundByLowerCaseAliasesInTheText) {
    const auto merchant = [](std::string id, std::vector<std::string> aliases) {
        Merchant m = Merchant::make(id, std::move(aliases), std::nullopt);
        // Sets a known id in place of the one from make. The move has to come last because make
        // still reads id as its first argument.
        m.merchantId = std::move(id);
        return m;
    };
    Scenario scenario = emptyScenario();
    // Order matters, as the first merchant with a matching alias wins. An empty alias must match
    // nothing, although every text contains it, and "Coffee" cannot match because the text is
    // lowered but the alias is not.
    scenario.merchants = {merchant("empty", {""}), merchant("capital", {"Coffee"}),
                          merchant("coffee", {"zzz", "coffee"}),
                          merchant("second", {"coffee shop"}),
                          merchant("long", {"grocery store downtown"})};
    open(scenario);
    struct Case {
        const char* text;
        std::optional<std::string> merchantId;
    };
    // "POS COFFEE SHOP 1234" becomes "pos coffee shop 1234", which holds "coffee" and also the
    // longer "coffee shop" of a later merchant; the earlier one is chosen. "GROCERY STORE" is
    // merely part of an alias, and the alias has to lie within the text, so nothing is found.
    const Case cases[] = {
        {"POS COFFEE SHOP 1234", "coffee"},
        {"GROCERY STORE", std::nullopt},
        {"RENT", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto found = store->merchant(c.text);
        EXPECT_EQ(found ? std::optional(found->merchantId) : std::nullopt, c.merchantId);
    }
}

TEST_F(ScenarioStoreDashboardsTest, MerchantAndProjectionEdits) {
    Merchant m = Merchant::make("Shop", {"shop"}, "i");
    const Instant added = tick();
    store->insertMerchant(m);
    EXPECT_EQ(store->merchants()[0].modified, added);
    m.name = "Store";
    const Instant changed = tick();
    store->updateMerchant(m);
    EXPECT_EQ(store->merchants()[0].name, "Store");
    EXPECT_EQ(store->merchants()[0].modified, changed);
    EXPECT_EQ(store->merchantsForItem("i").size(), 1U);
    store->deleteMerchant(m.merchantId);
    EXPECT_TRUE(store->merchants().empty());

    Projection rule;
    rule.projectionId = "p";
    store->insertProjection(rule);
    rule.annualRate = Decimal::precise("0.05");
    store->updateProjection(rule);
    EXPECT_EQ(store->projections()[0].annualRate, Decimal::precise("0.05"));
    // The clock has not moved since the merchant update, so the projection carries that same time.
    // A tick() added in between would break this check.
    EXPECT_EQ(store->projections()[0].modified, changed);
}

} // namespace
} // namespace tallyfern::test
