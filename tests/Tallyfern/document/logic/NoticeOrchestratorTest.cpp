/*
 * Exercises the orchestrator that turns stored notice rules into a sorted list of due notices and
 * carries out the user's answers to them. A test typically collects items with addItem, writes
 * them with storeItems, adds rules, starts the orchestrator and reads its entries. Answers such as
 * approve, reject, snooze and dismiss go to the store, where the tests check the records, the
 * recorded undo edits and how often the listener was told. The clock and the timers are moved by
 * hand and separately. Table tests share one fixture, so each pass removes or replaces its records
 * before the next.
 */
#include "Tallyfern/document/logic/NoticeOrchestrator.h"

#include "Model/Notices/NoticeTestSupport.h"
#include "Model/Records/Folder.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/StoreEdit.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/logic/EditGuard.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace notices_test;

// 10 March 2026, noon UTC.
constexpr double kNow = 1773144000;
// The calendar day of kNow. Change both together, since the due days and expected entry ids are
// worked out from them.
const Day kToday(2026, 3, 10);

// Joins a store, a fake clock and hand-driven timers to one orchestrator that is not yet started,
// so a test can prepare its records before the first evaluation.
class NoticeOrchestratorTest : public ::testing::Test {
protected:
    NoticeOrchestratorTest() {
        Folder bills = Folder::make("Bills", SymbolSetting::folder, std::nullopt, std::nullopt);
        bills.folderId = "folder-bills";
        store->insertFolder(bills);
        // Recording begins after the folder is stored, so the folder is not among the edits. Items
        // and rules added later are, which is why tests clear edits before the step they want to
        // count.
        store->startRecordingEdits([this](StoreEdit edit) { edits.push_back(std::move(edit)); },
                                   [] {});
        listener = orchestrator.addListener([this] { ++published; });
    }

    // An item of the bills folder; the id is the name.
    Item& addItem(const std::string& name, ItemSubtype subtype,
                  std::vector<Payment> payments = {}) {
        Item item;
        item.itemId = name;
        item.folderId = "folder-bills";
        item.name = name;
        item.subtype = subtype;
        item.payments = std::move(payments);
        item.currency = Currency::USD;
        // The item waits in pending until storeItems, so a test can still change it through the
        // returned reference. Finish one item before adding another: growing or clearing the
        // vector can leave earlier references invalid.
        pending.push_back(item);
        return pending.back();
    }
    // Empties pending after storing, so a table test can call it once per case without inserting
    // earlier items again.
    void storeItems() {
        for (const Item& item : pending) {
            store->insertItem(item);
        }
        pending.clear();
    }
    // Adds an enabled rule and leaves its interval unset, so the default applies, such as the 14
    // days of lead for a bill.
    NoticeRule addRule(const std::string& ruleId, const std::string& itemId, NoticeType type,
                       std::optional<Decimal> lastSeen = std::nullopt) {
        NoticeRule rule(ruleId, itemId, type, true, std::nullopt, lastSeen);
        store->insertNoticeRule(rule);
        return rule;
    }
    // Reads the store at each call, so changes made since the last call show. An unknown id fails
    // the test and gives an empty rule.
    [[nodiscard]] NoticeRule rule(const std::string& ruleId) const {
        for (const NoticeRule& stored : store->noticeRules()) {
            if (stored.ruleId == ruleId) {
                return stored;
            }
        }
        ADD_FAILURE() << "no rule " << ruleId;
        return {};
    }
    // Writes each entry as rule id and reference day, such as bill@2026-03-20, in list order, so
    // one comparison covers both content and sorting.
    [[nodiscard]] std::vector<std::string> entryIds() const {
        std::vector<std::string> ids;
        for (const auto& entry : orchestrator.entries()) {
            ids.push_back(entry.notice.ruleId() + "@" + entry.notice.referenceDay().description());
        }
        return ids;
    }
    // The value -999999 stands for a missing item or summary. No case expects it as a balance, so
    // the comparison fails instead of reading an empty optional.
    [[nodiscard]] Decimal storedBalance(const std::string& itemId) const {
        const auto item = store->item(itemId);
        return item && item->summary ? item->summary->count : Decimal(-999999);
    }
    // For tests that expect exactly one entry. The result refers into the orchestrator's own list,
    // so copy the notice if it is needed after a later evaluation.
    [[nodiscard]] const NoticeEntryData& onlyEntry() const {
        EXPECT_EQ(orchestrator.entries().size(), 1u);
        return orchestrator.entries().front();
    }

    // The order of these members matters: the orchestrator's constructor takes the clock and the
    // timers, so both must be declared before it.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Instant::fromUnixSeconds(kNow));
    ManualTimerScheduler timers;
    std::shared_ptr<ScenarioStore> store = ScenarioStore::create(
        Scenario(ScenarioInfo("s", "Finances", Currency::USD), {}, {}, {}, {}), clock);
    NoticeOrchestrator orchestrator{*clock, timers};
    std::vector<Item> pending;
    std::vector<StoreEdit> edits;
    int published = 0;
    NoticeOrchestrator::ListenerId listener = 0;
};

// A bill of 950 on the 20th of each month: due within the default lead of 14 days from the 6th.
Payment rent() {
    return payment("rent-payment", rrule("FREQ=MONTHLY;BYMONTHDAY=20"), "950", Day(2025, 1, 20));
}

// A holding paying 0.25 a share each quarter: 1.00 a year.
Payment quarterlyDividend() {
    return dividend("div", Payment::Occurs::quarterlyOnLastWeekday(), Payment::Basis::shares,
                    "0.25");
}

// Fills both days and both amounts alike, since the tests read back just the end day and the
// count.
ShareSummary balanceOf(const char* amount, Day day = Day(2026, 1, 1)) {
    return ShareSummary{day, day, dec(amount), dec(amount), 0};
}

// ---- Lifecycle and the hourly re-evaluation ----

TEST_F(NoticeOrchestratorTest, EvaluatesAtStartAndEveryHourWithOneWaitAtATime) {
    addItem("Rent", ItemSubtype::expense, {rent()});
    storeItems();
    addRule("bill", "Rent", NoticeType::billDue);
    EXPECT_TRUE(orchestrator.entries().empty()) << "nothing before start";

    clock->set(Instant::fromUnixSeconds(kNow - 10 * 86400)); // 28 February: not yet due
    orchestrator.start(*store);
    orchestrator.start(*store); // a second start must not add a second hourly wait
    EXPECT_TRUE(orchestrator.entries().empty());
    EXPECT_EQ(timers.pendingCount(), 1u);

    clock->set(Instant::fromUnixSeconds(kNow));
    // Stops one second short of the interval, so the single second that follows is what triggers
    // the evaluation. The clock is set by hand first because advancing the timers doesn't move it.
    timers.advance(NoticeOrchestrator::kEvaluationIntervalSeconds - 1);
    EXPECT_TRUE(orchestrator.entries().empty()) << "not re-evaluated before the hour";
    timers.advance(1);
    EXPECT_EQ(entryIds(), std::vector<std::string>{"bill@2026-03-20"});
    // A count of one also shows that the empty evaluation at start told nobody.
    EXPECT_EQ(published, 1);
    EXPECT_EQ(timers.pendingCount(), 1u) << "the next hour is waited for";

    timers.advance(NoticeOrchestrator::kEvaluationIntervalSeconds);
    EXPECT_EQ(published, 1) << "the same notices are not published again";
}

TEST_F(NoticeOrchestratorTest, StoppingOrClosingCancelsTheHourlyWait) {
    orchestrator.start(*store);
    orchestrator.stop();
    EXPECT_EQ(timers.pendingCount(), 0u);
    EXPECT_FALSE(orchestrator.isRunning());

    {
        // The fixture's orchestrator has stopped, so the one pending wait belongs to this one, and
        // its destructor has to cancel it.
        NoticeOrchestrator closing(*clock, timers);
        closing.start(*store);
        EXPECT_EQ(timers.pendingCount(), 1u);
    }
    EXPECT_EQ(timers.pendingCount(), 0u) << "a closed window leaves no timer behind";
    // A wait that outlived its orchestrator would call into a destroyed object here.
    timers.advance(2 * NoticeOrchestrator::kEvaluationIntervalSeconds);
}

// The orchestrator is not started, so it has no store to work on. Both calls must do nothing, and
// the quoted rate of 2 must not replace the stored 1.
TEST_F(NoticeOrchestratorTest, WithoutAStoreNothingIsShownOrChanged) {
    addItem("Acme", ItemSubtype::stock, {quarterlyDividend()}).symbol = "ACME";
    storeItems();
    addRule("div", "Acme", NoticeType::dividendChange, dec("1"));
    orchestrator.evaluate();
    orchestrator.checkDividends({{"ACME", {dec("2"), Instant::fromUnixSeconds(kNow)}}});
    EXPECT_TRUE(orchestrator.entries().empty());
    EXPECT_EQ(rule("div").lastSeenDividendValue, dec("1"));
}

// ---- Evaluation ----

TEST_F(NoticeOrchestratorTest, RulesThatAreSnoozedDisabledOrOrphanedShowNothing) {
    struct Case {
        const char* name;
        std::optional<Day> snoozedUntil;
        bool enabled;
        const char* itemId;
        bool shown;
    };
    const Case cases[] = {
        {"active", std::nullopt, true, "Rent", true},
        {"snoozed until today", kToday, true, "Rent", true},
        {"snoozed until tomorrow", kToday.addingDays(1), true, "Rent", false},
        {"disabled", std::nullopt, false, "Rent", false},
        {"item gone", std::nullopt, true, "Gone", false},
    };
    addItem("Rent", ItemSubtype::expense, {rent()});
    storeItems();
    orchestrator.start(*store);
    // A snooze ends on the day it names: until 10 March shows on 10 March, until 11 March is still
    // hidden. The cases share one rule id, so the rule is deleted at the end of each pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeRule bill("bill", c.itemId, NoticeType::billDue, c.enabled);
        bill.snoozedUntil = c.snoozedUntil;
        store->insertNoticeRule(bill);
        orchestrator.evaluate();
        EXPECT_EQ(orchestrator.entries().size(), c.shown ? 1u : 0u);
        store->deleteNoticeRule("bill");
    }
}

// The stock pays 0.25 four times a year, so it holds 1.00 and a seen rate of 1.00 is no change. A
// rejection hides just the rejected value: with 1.2 rejected, a seen rate of 1.3 still shows.
TEST_F(NoticeOrchestratorTest, DividendChangeShowsOnlyANewPositiveUnrejectedRate) {
    struct Case {
        const char* name;
        std::optional<const char*> lastSeen;
        std::optional<const char*> rejected;
        bool shown;
    };
    const Case cases[] = {
        {"no rate seen", std::nullopt, std::nullopt, false},
        {"zero", "0", std::nullopt, false},
        {"negative", "-1.2", std::nullopt, false},
        {"the rate the item holds", "1.00", std::nullopt, false},
        {"a new rate", "1.2", std::nullopt, true},
        {"the rejected rate", "1.2", "1.2", false},
        {"a rate other than the rejected one", "1.3", "1.2", true},
    };
    addItem("Acme", ItemSubtype::stock, {quarterlyDividend()}).symbol = "ACME";
    storeItems();
    orchestrator.start(*store);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeRule dividendRule("div", "Acme", NoticeType::dividendChange, true);
        if (c.lastSeen) {
            dividendRule.lastSeenDividendValue = dec(*c.lastSeen);
        }
        if (c.rejected) {
            dividendRule.rejectedDividendValue = dec(*c.rejected);
        }
        store->insertNoticeRule(dividendRule);
        orchestrator.evaluate();
        // Asserted rather than expected, because onlyEntry below reads the front of the list.
        ASSERT_EQ(orchestrator.entries().size(), c.shown ? 1u : 0u);
        if (c.shown) {
            const NoticeEntryData& entry = onlyEntry();
            // The current amount is the yearly one, four times 0.25, and not a single payment.
            EXPECT_EQ(entry.currentDividendAmount, dec("1"));
            EXPECT_EQ(entry.symbol, std::optional<std::string>("ACME"));
            EXPECT_EQ(entry.folderName, std::optional<std::string>("Bills"));
        }
        store->deleteNoticeRule("div");
    }
}

TEST_F(NoticeOrchestratorTest, EntriesAreSortedByDayAndKeepTheKindOrderWithinADay) {
    // A bill due today and a balance recorded today that is due at once share their day; the
    // bill comes first although balances are collected last. A balance recorded on 1 March comes
    // before both.
    addItem("Phone", ItemSubtype::expense,
            {payment("phone", rrule("FREQ=MONTHLY;BYMONTHDAY=10"), "30", Day(2025, 1, 10))});
    Item& checking = addItem("Checking", ItemSubtype::checking);
    checking.shareHistory = ShareHistory::simple;
    checking.summary = balanceOf("100", kToday);
    Item& savings = addItem("Savings", ItemSubtype::savings);
    savings.shareHistory = ShareHistory::simple;
    savings.summary = balanceOf("100", Day(2026, 3, 1));
    storeItems();
    NoticeRule today("balance-today", "Checking", NoticeType::balanceUpdate, true, -100);
    store->insertNoticeRule(today); // an odd stored interval is clamped to 0: due at once
    store->insertNoticeRule(
        NoticeRule("balance-early", "Savings", NoticeType::balanceUpdate, true, 0));
    addRule("bill", "Phone", NoticeType::billDue);

    orchestrator.start(*store);
    // The first entry leads by its day, and the other two tie on 10 March. The bill's rule was
    // inserted last, so the order in which rules were added can't explain this result.
    EXPECT_EQ(entryIds(), (std::vector<std::string>{"balance-early@2026-03-01", "bill@2026-03-10",
                                                    "balance-today@2026-03-10"}));
}

TEST_F(NoticeOrchestratorTest, StaleBalanceShowsTheMagnitudeOfAnAllocatedBucket) {
    // The bucket's balance is stored negated, so -500 has to be shown as 500. It dates from
    // January 2025, more than a year back, which makes it stale without an interval in the rule.
    Item& bucket = addItem("Vacation", ItemSubtype::allocated);
    bucket.shareHistory = ShareHistory::simple;
    bucket.summary = balanceOf("-500", Day(2025, 1, 1));
    storeItems();
    addRule("balance", "Vacation", NoticeType::balanceUpdate);
    orchestrator.start(*store);
    EXPECT_EQ(onlyEntry().currentBalance, dec("500"));
    EXPECT_EQ(onlyEntry().balanceCurrency, Currency::USD);
}

// ---- Dividend checks ----

TEST_F(NoticeOrchestratorTest, DividendCheckStoresFreshRatesOnly) {
    // The rule changed an hour before now, and the first two quotes lie one second to either side
    // of that moment. The outcome therefore turns on the rule's change time and not on the quote's
    // age by the clock.
    const Instant ruleChanged = Instant::fromUnixSeconds(kNow - 3600);
    struct Case {
        const char* name;
        const char* symbol;
        bool enabled;
        Instant modified;
        Instant fetchedAt;
        std::optional<const char*> stored;
        const char* quotedAs = "ACME"; // the symbol as the quote service keys its rates
    };
    const Case cases[] = {
        {"a quote newer than the rule", "ACME", true, ruleChanged, ruleChanged.adding(1), "1.5"},
        {"a quote older than the rule", "ACME", true, ruleChanged, ruleChanged.adding(-1), "1"},
        {"a rule never changed", "ACME", true, Instant::distantPast(), ruleChanged.adding(-1),
         "1.5"},
        {"a lower-case symbol", "acme", true, Instant::distantPast(), ruleChanged, "1.5"},
        {"a lower-case symbol beyond ASCII", "\u00e6on", true, Instant::distantPast(), ruleChanged,
         "1.5", "\u00c6ON"},
        {"a symbol without a quote", "OTHER", true, Instant::distantPast(), ruleChanged, "1"},
        {"a disabled rule", "ACME", false, Instant::distantPast(), ruleChanged, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken as a copy because pending is cleared before the item is used; it reaches the store
        // through loadScenario instead of storeItems.
        Item acme = addItem("Acme", ItemSubtype::stock, {quarterlyDividend()});
        acme.symbol = c.symbol;
        pending.clear();
        NoticeRule dividendRule("div", "Acme", NoticeType::dividendChange, c.enabled, std::nullopt,
                                dec("1"));
        dividendRule.modified = c.modified; // as the user's last change of the rule left it
        // Loading a whole scenario replaces the item and rule of the last case, so each case
        // begins again with a seen rate of 1, and the rule arrives with the modified time set
        // above.
        store->loadScenario(
            Scenario(store->scenario(), store->folders(), {acme}, {}, {}, {dividendRule}));
        orchestrator.start(*store);
        orchestrator.checkDividends({{c.quotedAs, {dec("1.5"), c.fetchedAt}}});
        EXPECT_EQ(rule("div").lastSeenDividendValue, dec(*c.stored));
        // The item holds 1.00 a year, so a stored 1.5 gives a dividend notice and an untouched 1
        // gives none.
        EXPECT_EQ(orchestrator.entries().size(), std::string(*c.stored) == "1.5" ? 1u : 0u)
            << "the check ends with an evaluation";
    }
}

// The check after a quote refresh is the program's own bookkeeping: no step on the user's Undo,
// and undoing the user's own change of the rule afterwards keeps the rate the check noted.
TEST_F(NoticeOrchestratorTest, TheDividendCheckStaysOffTheUsersUndo) {
    addItem("Acme", ItemSubtype::stock, {quarterlyDividend()}).symbol = "ACME";
    storeItems();
    addRule("div", "Acme", NoticeType::dividendChange, dec("1"));
    orchestrator.start(*store);
    // Drops the edits made by the setup, so that edits[0] below is the snooze.
    edits.clear();
    NoticeRule snoozed = rule("div");
    snoozed.snoozedUntil = kToday.addingDays(7);
    store->updateNoticeRule(snoozed);
    ASSERT_EQ(edits.size(), 1u);

    orchestrator.checkDividends({{"ACME", {dec("1.5"), Instant::fromUnixSeconds(kNow)}}});
    EXPECT_EQ(rule("div").lastSeenDividendValue, dec("1.5"));
    EXPECT_EQ(edits.size(), 1u);

    // The edit was recorded while the seen rate was 1. Undoing it must take back the snooze
    // without putting the whole older rule over the 1.5 noted since.
    store->applyEdit(edits[0], ScenarioStore::EditDirection::backward);
    EXPECT_EQ(rule("div").snoozedUntil, std::nullopt);
    EXPECT_EQ(rule("div").lastSeenDividendValue, dec("1.5"));
}

// ---- Approval ----

TEST_F(NoticeOrchestratorTest, ApprovingADividendChangeUpdatesThePaymentAsOneUndoStep) {
    addItem("Acme", ItemSubtype::stock, {quarterlyDividend()}).symbol = "ACME";
    storeItems();
    NoticeRule dividendRule("div", "Acme", NoticeType::dividendChange, true, std::nullopt,
                            dec("1.2"));
    // An earlier rejection is set so that the approval can be seen to clear it. It differs from
    // the seen 1.2, so the notice still shows.
    dividendRule.rejectedDividendValue = dec("0.9");
    store->insertNoticeRule(dividendRule);
    orchestrator.start(*store);
    edits.clear();

    orchestrator.approve(onlyEntry().notice);
    const auto item = store->item("Acme");
    ASSERT_EQ(item->payments.size(), 1u);
    EXPECT_EQ(item->payments[0].amount(), dec("0.3")) << "1.20 a year in four payments";
    EXPECT_EQ(rule("div").rejectedDividendValue, std::nullopt);
    // With 0.3 a quarter the item now holds 1.2 a year, equal to the seen rate, so the rule has
    // nothing left to report.
    EXPECT_TRUE(orchestrator.entries().empty()) << "approval re-evaluates";
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].name, "Update Dividend");
}

TEST_F(NoticeOrchestratorTest, ApprovingANewDividendAddsThePayment) {
    // The stock has no payments, so its entry carries no current amount and the approval has to
    // add a dividend instead of changing one.
    addItem("Acme", ItemSubtype::stock).symbol = "ACME";
    storeItems();
    addRule("div", "Acme", NoticeType::dividendChange, dec("2"));
    orchestrator.start(*store);
    EXPECT_EQ(onlyEntry().currentDividendAmount, std::nullopt);
    orchestrator.approve(onlyEntry().notice);
    const auto item = store->item("Acme");
    ASSERT_EQ(item->payments.size(), 1u);
    EXPECT_EQ(item->payments[0].purpose(), PaymentPurpose::regularDividend);
    EXPECT_TRUE(orchestrator.entries().empty());
}

TEST_F(NoticeOrchestratorTest, AnExpiredApprovalChangesNothing) {
    addItem("Acme", ItemSubtype::stock, {quarterlyDividend()}).symbol = "ACME";
    storeItems();
    addRule("div", "Acme", NoticeType::dividendChange, dec("1.2"));
    orchestrator.start(*store);
    // The copied notice describes an item that holds 1.00 a year. The user's 0.26 a quarter makes
    // that 1.04, and approving the outdated notice must not overwrite it.
    const Notice notice = onlyEntry().notice;
    // The user changed the dividend meanwhile.
    Item changed = *store->item("Acme");
    changed.payments = {
        dividend("div", Payment::Occurs::quarterlyOnLastWeekday(), Payment::Basis::shares, "0.26")};
    store->updateItem(changed);
    // Cleared after the user's own change, so an edit found below would come from the approval.
    edits.clear();

    orchestrator.approve(notice);
    EXPECT_EQ(store->item("Acme")->payments[0].amount(), dec("0.26"));
    EXPECT_TRUE(edits.empty());
}

// Each transfer moves 100 on the 10th, which is today. For the bucket, stored negated, that takes
// -500 to -600, shown as 600. The savings account goes from 500 to 600, or down to 400 for a
// withdrawal.
TEST_F(NoticeOrchestratorTest, ApprovedTransfersMoveTheBalanceOfTheLinkedItem) {
    struct Case {
        const char* name;
        ItemSubtype fromSubtype;
        ItemSubtype targetSubtype;
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {
        {"into an allocated bucket, stored negated", ItemSubtype::contribution,
         ItemSubtype::allocated, "-500", "-600"},
        {"into a savings account", ItemSubtype::contribution, ItemSubtype::savings, "500", "600"},
        {"out of a savings account", ItemSubtype::withdrawal, ItemSubtype::savings, "500", "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item& target = addItem("Target", c.targetSubtype);
        target.shareHistory = ShareHistory::simple;
        target.summary = balanceOf(c.stored);
        addItem("Transfer", c.fromSubtype,
                {payment("move", rrule("FREQ=MONTHLY;BYMONTHDAY=10"), "100", Day(2025, 1, 10))})
            .linkedItemId = "Target";
        storeItems();
        addRule("transfer", "Transfer", NoticeType::transferDue);
        // Starting again on the same store must give entries built from the records this pass has
        // just added.
        orchestrator.start(*store);
        orchestrator.approve(onlyEntry().notice);
        EXPECT_EQ(storedBalance("Target"), dec(c.expected));
        // The occurrence is looked up by its payment id and its due day, which is today because
        // the payment falls on the 10th.
        EXPECT_TRUE(rule("transfer").isDismissed(std::string("move"), kToday))
            << "the occurrence is recorded as done";
        EXPECT_TRUE(orchestrator.entries().empty());
        // The next case uses the same ids, so the items and the rule have to go first.
        store->deleteItem("Target");
        store->deleteItem("Transfer");
        store->deleteNoticeRule("transfer");
    }
}

TEST_F(NoticeOrchestratorTest, ATransferIntoAnItemWithoutABalanceStaysDue) {
    // The fund has no summary, so there is no balance to add the 100 to. Approving must not invent
    // one, and because nothing was moved the notice has to remain.
    addItem("Fund", ItemSubtype::stock).shareHistory = ShareHistory::cumulative;
    addItem("Transfer", ItemSubtype::contribution,
            {payment("move", rrule("FREQ=MONTHLY;BYMONTHDAY=10"), "100", Day(2025, 1, 10))})
        .linkedItemId = "Fund";
    storeItems();
    addRule("transfer", "Transfer", NoticeType::transferDue);
    orchestrator.start(*store);
    orchestrator.approve(onlyEntry().notice);
    EXPECT_EQ(store->item("Fund")->summary, std::nullopt);
    EXPECT_EQ(orchestrator.entries().size(), 1u) << "not reported as done";
}

// ---- Rejection, snoozing, dismissal, balances ----

TEST_F(NoticeOrchestratorTest, RejectingRecordsTheSeenRateOfDividendChangesOnly) {
    addItem("Rent", ItemSubtype::expense, {rent()});
    addItem("Acme", ItemSubtype::stock, {quarterlyDividend()}).symbol = "ACME";
    storeItems();
    addRule("bill", "Rent", NoticeType::billDue);
    addRule("div", "Acme", NoticeType::dividendChange, dec("1.2"));
    orchestrator.start(*store);
    edits.clear();
    // Walks a copy, so the loop stays valid if a rejection rebuilds the orchestrator's list.
    for (const auto& entry : std::vector(orchestrator.entries())) {
        orchestrator.reject(entry.notice);
    }
    // The seen rate of 1.2 is copied into the rejected value, which hides the dividend notice. The
    // bill has no rate to reject and stays in the list.
    EXPECT_EQ(rule("div").rejectedDividendValue, dec("1.2"));
    EXPECT_EQ(rule("bill"), rule("bill"));
    EXPECT_EQ(entryIds(), std::vector<std::string>{"bill@2026-03-20"});
    EXPECT_EQ(edits.size(), 1u) << "the bill's rejection changes nothing";

    // A rule that has seen no rate loses its rejected value.
    NoticeRule unseen = rule("div");
    unseen.lastSeenDividendValue.reset();
    store->updateNoticeRule(unseen);
    // A rule without a seen rate shows no entry, so the notice is built by hand. Rejecting it
    // copies the missing rate over the earlier 1.2 and so clears it.
    orchestrator.rejectDividendChanges(
        {Notice("div", "Acme", NoticeType::dividendChange, kToday, kToday)});
    EXPECT_EQ(rule("div").rejectedDividendValue, std::nullopt);
}

TEST_F(NoticeOrchestratorTest, SnoozingManyNoticesOfOneRuleSnoozesItOnce) {
    addItem("Rent", ItemSubtype::expense, {rent()});
    storeItems();
    addRule("bill", "Rent", NoticeType::billDue);
    orchestrator.start(*store);
    const Notice notice = onlyEntry().notice;
    edits.clear();
    published = 0;

    // All three notices name the same rule, so the edit must hold one changed record and the
    // listener is told once.
    orchestrator.snoozeAll({notice, notice, notice}, kToday.addingDays(7));
    EXPECT_EQ(rule("bill").snoozedUntil, kToday.addingDays(7));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].noticeRules.records.size(), 1u);
    EXPECT_TRUE(orchestrator.entries().empty());
    EXPECT_EQ(published, 1);

    // Moves to 17 March, the day named by the snooze. The bill of 20 March is then three days away
    // and still within its lead.
    clock->set(Instant::fromUnixSeconds(kNow + 7 * 86400));
    orchestrator.evaluate();
    EXPECT_EQ(orchestrator.entries().size(), 1u) << "back on the day the snooze ends";
}

TEST_F(NoticeOrchestratorTest, ADismissedBillStaysDismissedBesideEarlierDismissals) {
    // Two bills of one item; the first was marked paid before, so the rule keeps dismissals by
    // payment. Dismissing the second must not bring the first back, nor keep the second.
    addItem("Utilities", ItemSubtype::expense,
            {payment("water", rrule("FREQ=MONTHLY;BYMONTHDAY=18"), "40", Day(2025, 1, 18)),
             payment("power", rrule("FREQ=MONTHLY;BYMONTHDAY=20"), "80", Day(2025, 1, 20))});
    storeItems();
    addRule("bill", "Utilities", NoticeType::billDue);
    orchestrator.start(*store);
    ASSERT_EQ(orchestrator.entries().size(), 2u);
    // Entries are sorted by day, so the first is the water bill of 18 March. Once it is dismissed,
    // the power bill of 20 March moves to the front.
    orchestrator.dismiss(orchestrator.entries()[0].notice);
    ASSERT_EQ(orchestrator.entries().size(), 1u);
    orchestrator.dismiss(orchestrator.entries()[0].notice);
    EXPECT_TRUE(orchestrator.entries().empty());
    EXPECT_EQ(edits.back().name, "Mark Paid");
}

// The typed amount is in the form shown to the user: 500 for a bucket becomes -500 in the store,
// while the checking account keeps 1250.40 as typed.
TEST_F(NoticeOrchestratorTest, AnEnteredBalanceIsStoredTodayInStoredForm) {
    struct Case {
        const char* name;
        ItemSubtype subtype;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"an allocated bucket", ItemSubtype::allocated, "500", "-500"},
        {"a checking account", ItemSubtype::checking, "1250.40", "1250.40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item& account = addItem("Account", c.subtype);
        account.shareHistory = ShareHistory::simple;
        // A balance from January 2025 makes the notice due, and its amount of 1 can't be mistaken
        // for either expected result.
        account.summary = balanceOf("1", Day(2025, 1, 1));
        storeItems();
        addRule("balance", "Account", NoticeType::balanceUpdate);
        orchestrator.start(*store);
        edits.clear();
        orchestrator.updateBalance(onlyEntry().notice, dec(c.typed));
        EXPECT_EQ(storedBalance("Account"), dec(c.stored));
        // The new end day is what settles the notice, since a balance still dated January 2025
        // would be stale.
        EXPECT_EQ(store->item("Account")->summary->end, kToday);
        EXPECT_TRUE(orchestrator.entries().empty());
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_EQ(edits[0].name, "Update Balance");
        store->deleteItem("Account");
        store->deleteNoticeRule("balance");
    }
}

// ---- Batches ----

TEST_F(NoticeOrchestratorTest, ApprovingAllIsOneStoreBatchAndOneEvaluation) {
    addItem("Acme", ItemSubtype::stock, {quarterlyDividend()}).symbol = "ACME";
    addItem("Bolt", ItemSubtype::stock).symbol = "BOLT";
    storeItems();
    addRule("div-a", "Acme", NoticeType::dividendChange, dec("1.2"));
    addRule("div-b", "Bolt", NoticeType::dividendChange, dec("3"));
    orchestrator.start(*store);
    std::vector<Notice> notices;
    for (const auto& entry : orchestrator.entries()) {
        notices.push_back(entry.notice);
    }
    ASSERT_EQ(notices.size(), 2u);
    edits.clear();
    published = 0;

    // Acme has a dividend to change, 1.2 over four payments being 0.3, while Bolt has none and
    // gains one. Both changes must land in a single edit, so one Undo takes back the whole
    // approval, and the listener is told once at the end.
    orchestrator.approveAll(notices);
    EXPECT_EQ(store->item("Acme")->payments[0].amount(), dec("0.3"));
    EXPECT_EQ(store->item("Bolt")->payments.size(), 1u);
    EXPECT_TRUE(orchestrator.entries().empty());
    EXPECT_EQ(published, 1);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].name, "Approve Dividend Changes");
}

// ---- The edit lock ----

TEST_F(NoticeOrchestratorTest, LockedItemsWaitForThePin) {
    EditGuard guard(timers, [](std::string_view pin) { return "hash:" + std::string(pin); });
    guard.setPinHashProvider([] { return std::optional<std::string>("hash:1234"); });
    orchestrator.setEditGuard(&guard);
    Item& acme = addItem("Acme", ItemSubtype::stock, {quarterlyDividend()});
    acme.symbol = "ACME";
    acme.editRule = EditRule::readOnly;
    Item& bucket = addItem("Vacation", ItemSubtype::allocated);
    bucket.shareHistory = ShareHistory::simple;
    bucket.summary = balanceOf("-500", Day(2025, 1, 1));
    bucket.editRule = EditRule::increaseOnly;
    storeItems();
    addRule("div", "Acme", NoticeType::dividendChange, dec("1.2"));
    addRule("balance", "Vacation", NoticeType::balanceUpdate);
    orchestrator.start(*store);
    // A copy keeps the two notices picked below valid when later calls rebuild the list. They are
    // picked by type, so the test doesn't depend on the order of the entries.
    const auto entries = orchestrator.entries();
    ASSERT_EQ(entries.size(), 2u);
    const Notice& dividendNotice = entries[0].notice.type() == NoticeType::dividendChange
                                       ? entries[0].notice
                                       : entries[1].notice;
    const Notice& balanceNotice = entries[0].notice.type() == NoticeType::balanceUpdate
                                      ? entries[0].notice
                                      : entries[1].notice;

    // A raised allocation (-700 stored is a lower value) is not an increase: it waits.
    orchestrator.updateBalance(balanceNotice, dec("700"));
    EXPECT_EQ(storedBalance("Vacation"), dec("-500"));
    EXPECT_TRUE(guard.hasPendingAction());
    std::string typed = "0000";
    guard.handlePinResponse(EditGuard::Response::cancel, typed);
    EXPECT_FALSE(guard.hasPendingAction());
    EXPECT_EQ(storedBalance("Vacation"), dec("-500")) << "a cancelled prompt drops the write";

    // Under readOnly the approval is held, so the payment stays at 0.25 a share until the right
    // PIN runs it and sets 0.3.
    orchestrator.approve(dividendNotice);
    EXPECT_EQ(store->item("Acme")->payments[0].amount(), dec("0.25"));
    typed = "1234";
    EXPECT_EQ(guard.handlePinResponse(EditGuard::Response::unlock, typed),
              EditGuard::Outcome::unlocked);
    EXPECT_EQ(store->item("Acme")->payments[0].amount(), dec("0.3"));
    // The remaining entry is the balance notice, whose write was dropped by the cancelled prompt.
    EXPECT_EQ(orchestrator.entries().size(), 1u) << "the held approval evaluates when it runs";
}

} // namespace
} // namespace tallyfern
