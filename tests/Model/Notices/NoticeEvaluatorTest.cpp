#include "Model/Notices/NoticeEvaluator.h"
#include "NoticeTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace tallyfern {
namespace {

using namespace notices_test;

// What one evaluation on one day should show: nothing, or one notice with these days.
struct DayCase {
    const char* name;
    Day today;
    std::optional<Day> trigger;
    std::optional<Day> reference;
};

void expectOneOrNone(const std::vector<Notice>& notices, const DayCase& c) {
    SCOPED_TRACE(c.name);
    if (!c.reference) {
        EXPECT_TRUE(notices.empty()) << notices.front();
        return;
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].triggerDay(), *c.trigger);
    EXPECT_EQ(notices[0].referenceDay(), *c.reference);
}

std::vector<Notice> billsOn(const NoticeRule& rule, const Payment& bill, const Day& today) {
    const Item expense = item(ItemSubtype::expense, {bill});
    return NoticeEvaluator::evaluateBillDue(rule, expense, expense.payments, today).notices;
}

TEST(NoticeEvaluatorBillDue, MonthlyBillShowsFromTheDefaultLeadUntilItsDay) {
    const Payment bill =
        payment("rent", rrule("FREQ=MONTHLY;BYMONTHDAY=20"), "950", Day(2025, 1, 20));
    const DayCase cases[] = {
        {"the day before the trigger", Day(2025, 3, 5), {}, {}},
        {"the trigger day", Day(2025, 3, 6), Day(2025, 3, 6), Day(2025, 3, 20)},
        {"between", Day(2025, 3, 12), Day(2025, 3, 6), Day(2025, 3, 20)},
        {"the occurrence day", Day(2025, 3, 20), Day(2025, 3, 6), Day(2025, 3, 20)},
        {"the day after", Day(2025, 3, 21), {}, {}},
        {"next trigger", Day(2025, 4, 6), Day(2025, 4, 6), Day(2025, 4, 20)},
    };
    for (const auto& c : cases) {
        expectOneOrNone(billsOn(noticeRule(NoticeType::billDue), bill, c.today), c);
    }
}

TEST(NoticeEvaluatorBillDue, TriggerDaysCrossMonthsYearsAndLeapDays) {
    struct LeadCase {
        DayCase day;
        Payment bill;
        std::optional<std::int64_t> daysBefore;
    };
    const Payment january10 = payment("tax", Payment::Occurs::yearlyOnDate(1, 10), "300");
    const Payment march10 = payment("fee", rrule("FREQ=MONTHLY;BYMONTHDAY=10"), "5");
    const LeadCase cases[] = {
        {{"year wrap: before the trigger", Day(2025, 12, 26), {}, {}}, january10, {}},
        {{"year wrap: trigger in December", Day(2025, 12, 27), Day(2025, 12, 27), Day(2026, 1, 10)},
         january10,
         {}},
        {{"year wrap: on the new year's day", Day(2026, 1, 1), Day(2025, 12, 27), Day(2026, 1, 10)},
         january10,
         {}},
        {{"leap year", Day(2024, 2, 25), Day(2024, 2, 25), Day(2024, 3, 10)}, march10, {}},
        {{"leap year, a day early", Day(2024, 2, 24), {}, {}}, march10, {}},
        {{"common year", Day(2025, 2, 24), Day(2025, 2, 24), Day(2025, 3, 10)}, march10, {}},
        {{"no lead: the day before", Day(2025, 3, 9), {}, {}}, march10, 0},
        {{"no lead: the day itself", Day(2025, 3, 10), Day(2025, 3, 10), Day(2025, 3, 10)},
         march10,
         0},
        {{"a lead of 40 days reaches back two months", Day(2025, 1, 29), Day(2025, 1, 29),
          Day(2025, 3, 10)},
         payment("q", rrule("FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=10"), "5"),
         40},
    };
    for (const auto& c : cases) {
        expectOneOrNone(billsOn(noticeRule(NoticeType::billDue, c.daysBefore), c.bill, c.day.today),
                        c.day);
    }
}

TEST(NoticeEvaluatorBillDue, PaymentsWithoutAFutureOccurrenceGiveNothing) {
    const Day today(2025, 6, 10);
    const NoticeRule rule = noticeRule(NoticeType::billDue);
    EXPECT_TRUE(
        billsOn(rule, payment("once", Payment::Occurs::once(), "80", Day(2025, 6, 9)), today)
            .empty());
    EXPECT_EQ(billsOn(rule, payment("once", Payment::Occurs::once(), "80", Day(2025, 6, 24)), today)
                  .size(),
              1u);
    EXPECT_TRUE(billsOn(rule,
                        payment("ended", rrule("FREQ=MONTHLY;BYMONTHDAY=15"), "80",
                                Day(2024, 1, 15), Day(2025, 6, 9)),
                        today)
                    .empty());
    EXPECT_TRUE(NoticeEvaluator::evaluateBillDue(rule, item(ItemSubtype::expense), {}, today)
                    .notices.empty());
}

TEST(NoticeEvaluatorBillDue, ARuleWithACountEndsAfterItsLastOccurrence) {
    // Three monthly payments from January 2025: the last is on 20 March.
    const Payment three = payment("p", rrule("FREQ=MONTHLY;BYMONTHDAY=20;COUNT=3"), "10",
                                  Day(2025, 1, 20));
    const NoticeRule rule = noticeRule(NoticeType::billDue, 0);
    EXPECT_EQ(billsOn(rule, three, Day(2025, 3, 20)).size(), 1u);
    EXPECT_TRUE(billsOn(rule, three, Day(2025, 4, 20)).empty());
    EXPECT_TRUE(billsOn(rule, three, Day(2031, 4, 20)).empty());
}

TEST(NoticeEvaluatorBillDue, NoticeCarriesTheRuleIdsAndTheAmountAsStored) {
    const Item expense =
        item(ItemSubtype::expense, {payment("gym", rrule("FREQ=MONTHLY;BYMONTHDAY=15"), "39.90")});
    const auto notices = NoticeEvaluator::evaluateBillDue(noticeRule(NoticeType::billDue), expense,
                                                          expense.payments, Day(2025, 6, 10))
                             .notices;
    ASSERT_EQ(notices.size(), 1u);
    const Notice expected("rule-R", "item-of-the-rule", NoticeType::billDue, Day(2025, 6, 1),
                          Day(2025, 6, 15), std::nullopt, dec("39.9"), Currency::EUR, std::nullopt,
                          std::nullopt, "gym");
    EXPECT_EQ(notices[0], expected);
    EXPECT_EQ(notices[0].id(), "rule-R_2025-06-15_gym");
}

TEST(NoticeEvaluatorBillDue, AnOldBeginDayJumpsStraightToTheNextOccurrence) {
    // A daily rule begun four centuries ago: the next occurrence is found without walking there.
    const Payment daily = payment("d", Payment::Occurs::daily(), "1", Day(1600, 1, 1));
    const auto notices = billsOn(noticeRule(NoticeType::billDue, 0), daily, Day(2025, 6, 10));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].referenceDay(), Day(2025, 6, 10));
}

TEST(NoticeEvaluatorBillDue, StoredLeadsOutsideTheSaneRangeAreClamped) {
    const Payment bill = payment("b", rrule("FREQ=MONTHLY;BYMONTHDAY=20"), "10", Day(2025, 1, 20));
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const DayCase negativeOnDay{"negative lead shows on the day", Day(2025, 3, 20),
                                Day(2025, 3, 20), Day(2025, 3, 20)};
    const DayCase negativeBefore{"negative lead, day before", Day(2025, 3, 19), {}, {}};
    const DayCase hugeLead{"huge lead shows the next occurrence", Day(2025, 3, 21),
                           Day(2025, 4, 20).addingDays(-NoticeEvaluator::kMaxDays),
                           Day(2025, 4, 20)};
    expectOneOrNone(billsOn(noticeRule(NoticeType::billDue, -5), bill, negativeOnDay.today),
                    negativeOnDay);
    expectOneOrNone(billsOn(noticeRule(NoticeType::billDue, kMin), bill, negativeBefore.today),
                    negativeBefore);
    expectOneOrNone(billsOn(noticeRule(NoticeType::billDue, kMax), bill, hugeLead.today), hugeLead);
}

TEST(NoticeEvaluatorBillDue, DismissingHidesOnlyThatOccurrence) {
    const Payment bill = payment("b", rrule("FREQ=MONTHLY;BYMONTHDAY=20"), "10", Day(2025, 1, 20));
    NoticeRule rule = noticeRule(NoticeType::billDue);
    rule.recordDismissal(std::string("b"), Day(2025, 3, 20), Day(2025, 3, 10));
    EXPECT_TRUE(billsOn(rule, bill, Day(2025, 3, 10)).empty());
    EXPECT_TRUE(billsOn(rule, bill, Day(2025, 3, 20)).empty());
    EXPECT_EQ(billsOn(rule, bill, Day(2025, 4, 6)).size(), 1u) << "the next occurrence shows";

    NoticeRule stored = noticeRule(NoticeType::billDue);
    stored.lastDismissedReferenceDay = Day(2025, 3, 20); // a rule from an older document
    EXPECT_TRUE(billsOn(stored, bill, Day(2025, 3, 10)).empty());
}

class NoticeEvaluatorSameDayBills : public ::testing::Test {
protected:
    const Day today{2025, 3, 8};
    const Item expense =
        item(ItemSubtype::expense, {payment("water", rrule("FREQ=MONTHLY;BYMONTHDAY=10"), "30"),
                                    payment("power", rrule("FREQ=MONTHLY;BYMONTHDAY=10"), "75"),
                                    payment("phone", rrule("FREQ=MONTHLY;BYMONTHDAY=20"), "20")});
    NoticeRule rule = noticeRule(NoticeType::billDue);

    std::vector<std::string> shownIds() const {
        std::vector<std::string> ids;
        for (const Notice& notice :
             NoticeEvaluator::evaluateBillDue(rule, expense, expense.payments, today).notices) {
            ids.push_back(notice.id());
        }
        return ids;
    }
    void dismiss(const char* paymentId, Day referenceDay) {
        rule.recordDismissal(std::string(paymentId), referenceDay, today);
    }
};

TEST_F(NoticeEvaluatorSameDayBills, TwoBillsOfOneDayGiveTwoNoticesWithTheirAmounts) {
    const auto notices =
        NoticeEvaluator::evaluateBillDue(rule, expense, expense.payments, today).notices;
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].billDueAmount(), dec("30"));
    EXPECT_EQ(notices[1].billDueAmount(), dec("75"));
    EXPECT_EQ(notices[0].referenceDay(), notices[1].referenceDay());
    EXPECT_NE(notices[0].id(), notices[1].id());
    EXPECT_NE(notices[0], notices[1]);
}

TEST_F(NoticeEvaluatorSameDayBills, DismissingOneBillOfADayKeepsTheOther) {
    dismiss("water", Day(2025, 3, 10));
    EXPECT_EQ(shownIds(),
              (std::vector<std::string>{"rule-R_2025-03-10_power", "rule-R_2025-03-20_phone"}));
}

TEST_F(NoticeEvaluatorSameDayBills, DismissingALaterBillKeepsEarlierDismissals) {
    dismiss("water", Day(2025, 3, 10));
    dismiss("phone", Day(2025, 3, 20));
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"rule-R_2025-03-10_power"}));
    dismiss("power", Day(2025, 3, 10));
    EXPECT_TRUE(shownIds().empty());
}

struct TransferCase {
    const char* name;
    ItemSubtype subtype;
    std::optional<std::string> linked;
    std::optional<ProposedChange> expected;
};

TEST(NoticeEvaluatorTransferDue, ProposesMovingTheAmountIntoOrOutOfTheLinkedItem) {
    const TransferCase cases[] = {
        {"withdrawal moves money out", ItemSubtype::withdrawal, "acct",
         ProposedChange::adjustLinkedBalance("acct", dec("-200"))},
        {"contribution moves money in", ItemSubtype::contribution, "acct",
         ProposedChange::adjustLinkedBalance("acct", dec("200"))},
        {"no linked item, no proposal", ItemSubtype::savingsPlan, std::nullopt, std::nullopt},
    };
    const Payment transfer = payment("t", rrule("FREQ=MONTHLY;BYMONTHDAY=1"), "200");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Item source = item(c.subtype, {transfer}, c.linked);
        const NoticeRule rule = noticeRule(NoticeType::transferDue);
        EXPECT_TRUE(
            NoticeEvaluator::evaluateTransferDue(rule, source, source.payments, Day(2025, 5, 31))
                .notices.empty())
            << "the default lead is 0 days";
        const auto notices =
            NoticeEvaluator::evaluateTransferDue(rule, source, source.payments, Day(2025, 6, 1))
                .notices;
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].type(), NoticeType::transferDue);
        EXPECT_EQ(notices[0].proposedChange(), c.expected);
        EXPECT_EQ(notices[0].billDueAmount(), dec("200")) << "never negated";
        EXPECT_EQ(notices[0].triggerDay(), Day(2025, 6, 1));
    }
}

TEST(NoticeEvaluatorBalanceUpdate, DueOnceTheIntervalHasPassedSinceTheLastBalance) {
    struct Case {
        DayCase day;
        ItemSubtype subtype;
        std::optional<std::int64_t> daysBefore;
    };
    const Day march1(2025, 3, 1);
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {{"checking, day 6", Day(2025, 3, 7), {}, {}}, ItemSubtype::checking, {}},
        {{"checking, day 7", Day(2025, 3, 8), Day(2025, 3, 8), march1}, ItemSubtype::checking, {}},
        {{"checking, long overdue", Day(2026, 1, 1), Day(2025, 3, 8), march1},
         ItemSubtype::checking,
         {}},
        {{"savings waits 30 days", Day(2025, 3, 30), {}, {}}, ItemSubtype::savings, {}},
        {{"savings after 30 days", Day(2025, 3, 31), Day(2025, 3, 31), march1},
         ItemSubtype::savings,
         {}},
        {{"other asset waits a year", Day(2026, 2, 28), {}, {}}, ItemSubtype::otherAsset, {}},
        {{"other asset after a year", Day(2026, 3, 1), Day(2026, 3, 1), march1},
         ItemSubtype::otherAsset,
         {}},
        {{"the rule's interval wins", Day(2025, 3, 4), Day(2025, 3, 4), march1},
         ItemSubtype::otherAsset,
         3},
        {{"a zero interval is due at once", Day(2025, 3, 1), march1, march1},
         ItemSubtype::otherAsset,
         0},
        {{"a huge interval is not over in 2100", Day(2100, 1, 1), {}, {}},
         ItemSubtype::checking,
         kMax},
        {{"a negative interval counts as zero", Day(2025, 3, 1), march1, march1},
         ItemSubtype::checking,
         -30},
    };
    for (const auto& c : cases) {
        const Item account = withBalance(item(c.subtype), march1, "1234.56");
        const auto notice =
            NoticeEvaluator::evaluateBalanceUpdate(
                noticeRule(NoticeType::balanceUpdate, c.daysBefore), account, c.day.today)
                .notice;
        expectOneOrNone(notice ? std::vector<Notice>{*notice} : std::vector<Notice>{}, c.day);
        if (notice) {
            EXPECT_EQ(*notice, Notice("rule-R", "item-of-the-rule", NoticeType::balanceUpdate,
                                      *c.day.trigger, march1, std::nullopt, std::nullopt,
                                      std::nullopt, dec("1234.56"), Currency::EUR));
            EXPECT_EQ(notice->id(), "rule-R_2025-03-01");
        }
    }
}

TEST(NoticeEvaluatorBalanceUpdate, NeedsABalanceAndIgnoresDismissals) {
    NoticeRule rule = noticeRule(NoticeType::balanceUpdate);
    EXPECT_FALSE(
        NoticeEvaluator::evaluateBalanceUpdate(rule, item(ItemSubtype::checking), Day(2030, 1, 1))
            .notice);
    rule.lastDismissedReferenceDay = Day(2025, 3, 1);
    EXPECT_TRUE(
        NoticeEvaluator::evaluateBalanceUpdate(
            rule, withBalance(item(ItemSubtype::checking), Day(2025, 3, 1), "5"), Day(2025, 4, 1))
            .notice);
}

TEST(NoticeEvaluatorBalanceUpdate, OnlyItemsWhoseValueIsTrackedAreReminded) {
    const NoticeRule rule = noticeRule(NoticeType::balanceUpdate);
    struct Case {
        const char* name;
        ItemSubtype subtype;
        ShareHistory history;
        bool reminded;
    };
    const Case cases[] = {
        {"a checking balance", ItemSubtype::checking, ShareHistory::simple, true},
        {"a loan's discrete entries", ItemSubtype::loan, ShareHistory::discrete, true},
        {"a checking account without a history", ItemSubtype::checking, ShareHistory::none, false},
        {"shares bought over time", ItemSubtype::stock, ShareHistory::cumulative, false},
        {"a stock holding's entries", ItemSubtype::stock, ShareHistory::simple, false},
        {"a crypto holding's entries", ItemSubtype::crypto, ShareHistory::simple, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Item account = withBalance(item(c.subtype), Day(2025, 3, 1), "10");
        account.shareHistory = c.history;
        EXPECT_EQ(NoticeEvaluator::evaluateBalanceUpdate(rule, account, Day(2026, 3, 1))
                      .notice.has_value(),
                  c.reminded);
    }
}

TEST(NoticeEvaluatorBalanceUpdate, DefaultIntervalsBySubtype) {
    const std::pair<ItemSubtype, std::int64_t> cases[] = {
        {ItemSubtype::checking, 7},      {ItemSubtype::creditCard, 14},
        {ItemSubtype::loan, 90},         {ItemSubtype::mortgage, 90},
        {ItemSubtype::vehicle, 180},     {ItemSubtype::property, 365},
        {ItemSubtype::collectible, 365}, {ItemSubtype::otherAsset, 365},
        {ItemSubtype::savings, 30},      {ItemSubtype::lineOfCredit, 30},
        {ItemSubtype::salary, 30},
    };
    for (const auto& [subtype, days] : cases) {
        EXPECT_EQ(NoticeEvaluator::defaultBalanceInterval(subtype), days) << code(subtype);
    }
    EXPECT_EQ(NoticeEvaluator::defaultBillDueLeadDays, 14);
}

} // namespace
} // namespace tallyfern
