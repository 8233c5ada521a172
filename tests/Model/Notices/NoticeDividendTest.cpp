#include "Model/Notices/NoticeEvaluator.h"
#include "NoticeTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {

// Readable failures for the approval's deltas.
void PrintTo(const NoticeEvaluator::Update& update, std::ostream* out) {
    *out << "Update(" << update.paymentId << ", " << update.amount << ", " << code(update.basis)
         << ")";
}
void PrintTo(const NoticeEvaluator::Insert& insert, std::ostream* out) {
    *out << "Insert(" << insert.payment << ")";
}
void PrintTo(const NoticeEvaluator::AdjustBalance& adjust, std::ostream* out) {
    *out << "AdjustBalance(" << adjust.itemId << ", " << adjust.delta << ")";
}

namespace {

using namespace notices_test;
using Basis = Payment::Basis;
using Occurs = Payment::Occurs;

const Day kToday(2025, 6, 10);

NoticeRule dividendRule(std::optional<Decimal> lastSeen) {
    return NoticeRule("rule-D", "holding", NoticeType::dividendChange, true, std::nullopt,
                      lastSeen);
}

NoticeEvaluator::DividendChangeResult evaluate(std::optional<Decimal> lastSeen,
                                               const std::vector<Payment>& payments,
                                               std::optional<Decimal> fetched) {
    return NoticeEvaluator::evaluateDividendChange(dividendRule(lastSeen), payments, fetched,
                                                   kToday);
}

TEST(NoticeDividendChange, ANoticeOnlyWhenAPositiveRateDiffersFromTheLastSeen) {
    const struct {
        const char* name;
        std::optional<Decimal> lastSeen;
        std::optional<Decimal> fetched;
        bool notice;
    } cases[] = {
        {"same rate, other spelling", dec("1.5"), dec("1.50"), false},
        {"first rate seen", std::nullopt, dec("0.88"), true},
        {"changed rate", dec("0.88"), dec("0.92"), true},
        {"zero", dec("0.88"), dec("0"), false},
        {"negative", std::nullopt, dec("-1"), false},
        {"nothing fetched", dec("0.88"), std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = evaluate(c.lastSeen, {}, c.fetched);
        EXPECT_EQ(result.updatedLastSeen, c.fetched);
        EXPECT_EQ(result.notice.has_value(), c.notice);
    }
}

TEST(NoticeDividendChange, ProposesUpdatingTheActiveDividendWithItsYearlyRate) {
    const struct {
        const char* name;
        Payment dividend;
        const char* currentYearlyRate;
    } cases[] = {
        {"per share and quarter",
         dividend("div", Occurs::quarterlyOnLastWeekday(), Basis::shares, "0.25"), "1.00"},
        {"yearly per share",
         dividend("div", Occurs::quarterlyMidMonth(), Basis::yearlyShares, "1.00"), "1"},
        {"fixed amount as stored", dividend("div", Occurs::monthlyMidMonth(), Basis::fixed, "40"),
         "40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Payment> payments = {
            payment("salary", Occurs::monthlyLastWeekday(), "100"), c.dividend};
        const auto result = evaluate(dec("1.00"), payments, dec("1.10"));
        ASSERT_TRUE(result.notice);
        EXPECT_EQ(
            *result.notice,
            Notice("rule-D", "holding", NoticeType::dividendChange, kToday, kToday,
                   ProposedChange::updateDividend("div", dec(c.currentYearlyRate), dec("1.10"))));
        EXPECT_EQ(result.notice->id(), "rule-D_2025-06-10");
    }
}

TEST(NoticeDividendChange, ProposesANewQuarterlyPaymentWhenNoDividendIsActive) {
    const std::vector<Payment> payments = {dividend("old", Occurs::quarterlyOnLastWeekday(),
                                                    Basis::shares, "0.2", Day(2020, 3, 31),
                                                    Day(2025, 5, 31))};
    const auto first = evaluate(std::nullopt, payments, dec("0.88"));
    const auto second = evaluate(std::nullopt, payments, dec("0.88"));
    ASSERT_TRUE(first.notice && second.notice);
    const auto* add = first.notice->proposedChange()->asAddPayment();
    ASSERT_NE(add, nullptr);
    const Payment expected(add->payment.paymentId(), PaymentPurpose::regularDividend, std::nullopt,
                           std::nullopt, Occurs::quarterlyOnLastWeekday(), std::nullopt,
                           Basis::yearlyShares, dec("0.88"), std::nullopt);
    EXPECT_EQ(add->payment, expected);
    EXPECT_EQ(add->payment.paymentId().size(), 22u);
    EXPECT_NE(add->payment.paymentId(),
              second.notice->proposedChange()->asAddPayment()->payment.paymentId());
}

NoticeEvaluator::ApprovalResult approveUpdate(const char* currentYearlyRate,
                                              const std::vector<Payment>& payments,
                                              const char* newAmount = "1.10") {
    const Notice notice(
        "rule-D", "holding", NoticeType::dividendChange, kToday, kToday,
        ProposedChange::updateDividend("div", dec(currentYearlyRate), dec(newAmount)));
    return NoticeEvaluator::approve(notice, payments, kToday);
}

TEST(NoticeApproval, AnUpdateExpiresWhenItsPaymentChangedEndedOrWentAway) {
    const Payment quarterly =
        dividend("div", Occurs::quarterlyOnLastWeekday(), Basis::shares, "0.25");
    const struct {
        const char* name;
        std::vector<Payment> payments;
        const char* currentYearlyRate;
        const char* newAmount;
        bool applied;
    } cases[] = {
        {"unchanged", {quarterly}, "1.00", "1.10", true},
        {"deleted", {payment("other", Occurs::quarterlyOnLastWeekday(), "5")}, "1", "1.10", false},
        {"amount edited",
         {dividend("div", Occurs::quarterlyOnLastWeekday(), Basis::shares, "0.3")},
         "1",
         "1.10",
         false},
        {"ended before today",
         {dividend("div", Occurs::quarterlyOnLastWeekday(), Basis::shares, "0.25", std::nullopt,
                   Day(2025, 6, 9))},
         "1",
         "1.10",
         false},
        {"proposal without a rate",
         {dividend("div", Occurs::monthlyMidMonth(), Basis::fixed, "9")},
         "0",
         "1.10",
         true},
        {"a rate of zero is never applied", {quarterly}, "1", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(approveUpdate(c.currentYearlyRate, c.payments, c.newAmount).isExpired(),
                  !c.applied);
    }
}

TEST(NoticeApproval, OtherProposalsApplyUnchangedAndNoticesWithoutOneExpire) {
    const Payment added =
        dividend("new", Occurs::quarterlyOnLastWeekday(), Basis::yearlyShares, "0.88");
    const auto approve = [](std::optional<ProposedChange> change) {
        return NoticeEvaluator::approve(
            Notice("r", "i", NoticeType::transferDue, kToday, kToday, std::move(change)), {},
            kToday);
    };
    EXPECT_EQ(approve(ProposedChange::adjustLinkedBalance("acct", dec("-200"))).applied,
              NoticeEvaluator::ApprovalDelta(NoticeEvaluator::AdjustBalance{"acct", dec("-200")}));
    EXPECT_EQ(approve(ProposedChange::addPayment(added)).applied,
              NoticeEvaluator::ApprovalDelta(NoticeEvaluator::Insert{added}));
    EXPECT_TRUE(approve(std::nullopt).isExpired());
}

TEST(NoticeApproval, AnUpdateStoresTheRateTheWayThePaymentCountsIt) {
    const struct {
        const char* name;
        Payment dividend;
        const char* newAmount;
        const char* amount;
        Basis basis;
    } cases[] = {
        {"per share and quarter: a quarter of the yearly rate",
         dividend("div", Occurs::quarterlyOnLastWeekday(), Basis::shares, "0.25"), "1.10", "0.275",
         Basis::shares},
        {"per share and month: a twelfth",
         dividend("div", Occurs::monthlyMidMonth(), Basis::shares, "0.1"), "1.26", "0.105",
         Basis::shares},
        {"per share and month: 1.10 does not split into twelve equal amounts",
         dividend("div", Occurs::monthlyMidMonth(), Basis::shares, "0.1"), "1.10", "1.10",
         Basis::yearlyShares},
        {"per share and week: 52.143 weeks a year",
         dividend("div", Occurs::weekly(), Basis::shares, "0.02"), "1.04286", "0.02",
         Basis::shares},
        {"yearly per share", dividend("div", Occurs::quarterlyMidMonth(), Basis::yearlyShares, "1"),
         "1.10", "1.10", Basis::yearlyShares},
        {"a fixed sum becomes a rate per share",
         dividend("div", Occurs::quarterlyMidMonth(), Basis::fixed, "40"), "1.10", "1.10",
         Basis::yearlyShares},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = approveUpdate("0", {c.dividend}, c.newAmount);
        ASSERT_FALSE(result.isExpired());
        EXPECT_EQ(*result.applied, NoticeEvaluator::ApprovalDelta(
                                       NoticeEvaluator::Update{"div", dec(c.amount), c.basis}));
    }
}

// The notices screen's listing of dividend notices, as its orchestrator does it: a stored
// last-seen rate that the active dividend payment does not pay yet, and that was not rejected.
std::optional<Notice> listed(const NoticeRule& stored, const std::vector<Payment>& payments) {
    const auto& lastSeen = stored.lastSeenDividendValue;
    if (!lastSeen || !(*lastSeen > Decimal()) || stored.rejectedDividendValue == lastSeen) {
        return std::nullopt;
    }
    const auto current = activeRegularDividend(payments, kToday);
    const auto rate = current ? current->annualizedPerShareRate() : std::nullopt;
    if (rate == lastSeen) {
        return std::nullopt;
    }
    NoticeRule copy = stored;
    copy.lastSeenDividendValue = rate;
    return NoticeEvaluator::evaluateDividendChange(copy, payments, lastSeen, kToday).notice;
}

std::vector<Payment> applied(std::vector<Payment> payments,
                             const NoticeEvaluator::ApprovalDelta& delta) {
    if (const auto* insert = std::get_if<NoticeEvaluator::Insert>(&delta)) {
        payments.push_back(insert->payment);
    } else if (const auto* update = std::get_if<NoticeEvaluator::Update>(&delta)) {
        for (Payment& p : payments) {
            if (p.paymentId() == update->paymentId) {
                p = Payment(p.paymentId(), p.purpose(), p.begin(), p.end(), p.occurs(), p.shares(),
                            update->basis, update->amount, p.units());
            }
        }
    }
    return payments;
}

TEST(NoticeApproval, AnApprovedChangeIsNotProposedAgain) {
    const struct {
        const char* name;
        std::vector<Payment> payments;
        const char* fetched;
    } cases[] = {
        {"quarterly per share",
         {dividend("div", Occurs::quarterlyOnLastWeekday(), Basis::shares, "0.25")},
         "1.10"},
        {"monthly per share, not divisible by twelve",
         {dividend("div", Occurs::monthlyMidMonth(), Basis::shares, "0.08")},
         "1.00"},
        {"weekly per share", {dividend("div", Occurs::weekly(), Basis::shares, "0.02")}, "1.04"},
        {"fixed sum", {dividend("div", Occurs::quarterlyMidMonth(), Basis::fixed, "40")}, "1.6"},
        {"no dividend payment yet", {}, "0.88"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeRule rule = dividendRule(std::nullopt);
        rule.lastSeenDividendValue =
            NoticeEvaluator::evaluateDividendChange(rule, c.payments, dec(c.fetched), kToday)
                .updatedLastSeen;
        const auto notice = listed(rule, c.payments);
        ASSERT_TRUE(notice);
        const auto approval = NoticeEvaluator::approve(*notice, c.payments, kToday);
        ASSERT_FALSE(approval.isExpired());
        const auto after = applied(c.payments, *approval.applied);
        const auto current = activeRegularDividend(after, kToday);
        ASSERT_TRUE(current);
        EXPECT_EQ(current->annualizedPerShareRate(), dec(c.fetched));
        EXPECT_EQ(NoticeEvaluator::currentYearlyRate(*current), dec(c.fetched));
        EXPECT_FALSE(listed(rule, after)) << *listed(rule, after);
    }
}

} // namespace
} // namespace tallyfern
