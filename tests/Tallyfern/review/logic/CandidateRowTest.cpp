/*
 * Checks the texts and controls shown on the rows of a statement review: monthly figures,
 * transaction counts, the note about a known expense's current amount, and the tag control. Small
 * builders make merchants and expenses directly, without a review model or document store. These
 * go through the row functions with a month count, currency and formatter, and the resulting
 * strings are compared exactly. The last test covers where the current amount comes from, which is
 * the figure the expense row takes as its optional last argument.
 */
#include "Tallyfern/review/logic/CandidateRow.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/review/logic/StatementReviewTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern::test {
namespace {

// A fixed locale keeps expected strings such as "$100.00" independent of the settings of the
// machine running the tests.
const CurrencyFormatter& formatter() {
    return CurrencyFormatter::shared("en_US");
}

// Takes the spend as text so that amounts such as 105.01 are exact decimals. The fields not set
// here, including the alias details, keep their defaults.
CandidateMerchant merchantOf(std::string name, const char* spend, int count) {
    CandidateMerchant merchant;
    merchant.id = Uuid::random();
    merchant.name = std::move(name);
    merchant.totalSpend = Decimal::precise(spend);
    merchant.transactionCount = count;
    return merchant;
}

// Leaves the tag and the link to a stored expense unset, so the item counts as a new expense until
// a test fills them in.
CandidateItem itemOf(std::vector<CandidateMerchant> merchants) {
    CandidateItem item;
    item.id = Uuid::random();
    item.name = "Groceries";
    item.merchants = std::move(merchants);
    return item;
}

TEST(CandidateRow, MonthlyFiguresAndCounts) {
    struct Case {
        const char* name;
        const char* spend;
        int count;
        int monthCount;
        const char* monthly;
        const char* countText;
    };
    // 300 over three months is $100.00 and 120 over six is $20.00. With no months there is nothing
    // to divide by, so the whole 300 is shown. 100 over three months is written as $33.33.
    const Case cases[] = {
        {"three months divide", "300", 12, 3, "$100.00", "12x"},
        {"no month shows the whole spend", "300", 1, 0, "$300.00", "1x"},
        {"thirds are rounded only when written", "100", 3, 3, "$33.33", "3x"},
        {"an alias of 120 over six months", "120", 4, 6, "$20.00", "4x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto merchant = merchantOf("Corner Market", c.spend, c.count);
        const auto texts =
            merchantRowTexts(merchant, c.monthCount, Currency::USD, formatter());
        EXPECT_EQ(texts.name, "Corner Market");
        EXPECT_EQ(texts.monthlyText, c.monthly);
        EXPECT_EQ(texts.countText, c.countText);
        // A row for a single merchant has no note; that belongs to the expense row.
        EXPECT_EQ(texts.noteText, std::nullopt);

        // An alias with the same spend and month count must show the same monthly figure as the
        // merchant above.
        const AliasDetail alias{Uuid::random(), "corner market 12", "corner market 12",
                                Decimal::precise(c.spend), c.count};
        EXPECT_EQ(aliasRowTexts(alias, c.monthCount, Currency::USD, formatter()).monthlyText,
                  c.monthly);
    }
}

TEST(CandidateRow, AnExpenseRowSumsItsMerchantsAndNotesALargeDifference) {
    struct Case {
        const char* name;
        const char* monthlySpend;
        std::optional<const char*> existing;
        std::optional<std::string> note;
        bool spendsMore;
    };
    // The note needs a difference of more than five percent: 105 against 100 is exactly five and
    // stays silent, while 105.01 is noted. At 94 the difference is six percent the other way, so
    // the note appears but is not marked as spending more. A stored amount of zero gives no note,
    // and neither does an absent one.
    const Case cases[] = {
        {"exactly five percent more shows nothing", "105", "100", std::nullopt, false},
        {"more than five percent more shows the current amount", "105.01", "100",
         "Current: $100.00/mo", true},
        {"less spending is noted too", "94", "100", "Current: $100.00/mo", false},
        {"an existing amount of zero never shows a note", "50", "0", std::nullopt, false},
        {"a new expense has no current amount", "50", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two merchants over two months: the row's figure is their sum halved.
        const Decimal twice = Decimal::precise(c.monthlySpend) * Decimal(2);
        const Decimal half = twice / Decimal(2);
        // The two counts add up to the "5x" expected below. The spends given here are placeholders
        // that the next lines replace.
        const auto item = itemOf({merchantOf("A", "10", 2), merchantOf("B", "0", 3)});
        auto withSpend = item;
        withSpend.merchants[0].totalSpend = half;
        // Taking the remainder instead of the same half again makes the two spends add up to
        // exactly twice the monthly figure. For 105.01 the total is 210.02, which over two months
        // gives 105.01 again.
        withSpend.merchants[1].totalSpend = twice - half;
        // Keeps a missing amount apart from an amount of zero, since they stand for a new expense
        // and for a known one without a current payment.
        const std::optional<Decimal> existing =
            c.existing ? std::optional(Decimal::precise(*c.existing)) : std::nullopt;
        const auto texts = itemRowTexts(withSpend, 2, Currency::USD, formatter(), existing);
        EXPECT_EQ(texts.countText, "5x");
        EXPECT_EQ(texts.noteText, c.note);
        EXPECT_EQ(texts.noteSpendsMore, c.spendsMore);
    }
}

TEST(CandidateRow, TheTagShowsAsAMenuOnNewExpensesAndAsABadgeWhenKnown) {
    Tag food;
    food.tagId = "t-food";
    food.name = "Food";
    const std::vector<Tag> tags{food};
    struct Case {
        const char* name;
        std::optional<std::string> tagId;
        std::vector<Tag> expenseTags;
        bool editable;
        CandidateTagControl control;
        bool tagFound;
    };
    // An editable row offers the menu whenever the document has tags, even if the candidate's own
    // tag is not among them. A read-only row shows a badge only for a tag that was found.
    const Case cases[] = {
        {"a new expense with its tag", "t-food", tags, true, CandidateTagControl::menu, true},
        {"a new expense whose tag is unknown offers the menu", "t-gone", tags, true,
         CandidateTagControl::menu, false},
        {"a new expense without tags in the document has no control", "t-food", {}, true,
         CandidateTagControl::none, false},
        {"a recognised expense shows its tag read-only", "t-food", tags, false,
         CandidateTagControl::badge, true},
        {"a recognised expense without a tag shows nothing", std::nullopt, tags, false,
         CandidateTagControl::none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = itemOf({});
        item.tagId = c.tagId;
        const auto tag = itemRowTag(item, c.expenseTags, c.editable);
        EXPECT_EQ(tag.control, c.control);
        // The control and the tag are checked separately, because a menu can be offered with no
        // tag found.
        EXPECT_EQ(tag.tag.has_value(), c.tagFound);
    }
}

// Today's date is passed in, so which payments are active does not depend on when the test runs.
TEST(CandidateRow, TheCurrentAmountOfARecognisedExpenseComesFromItsActivePayments) {
    const Day today(2025, 6, 30);
    Item rent = storedExpense("i-rent", "Rent", "f-1");
    rent.payments.push_back(Payment("p-1", PaymentPurpose::general, std::nullopt, std::nullopt,
                                    PaymentOccurs::monthlyLastWeekday(), std::nullopt,
                                    PaymentBasis::fixed, Decimal(1200), std::nullopt));
    Item ended = storedExpense("i-old", "Gym", "f-1");
    // This payment ended on 31 December 2024, half a year before the date used as today, so it
    // must not count.
    ended.payments.push_back(Payment("p-2", PaymentPurpose::general, std::nullopt,
                                     Day(2024, 12, 31), PaymentOccurs::monthlyLastWeekday(),
                                     std::nullopt, PaymentBasis::fixed, Decimal(40),
                                     std::nullopt));
    const std::vector<Item> items{rent, ended};

    auto item = itemOf({});
    // Without a link to a stored expense there is no current amount at all.
    EXPECT_EQ(existingMonthlyAmount(item, items, Currency::USD, today), std::nullopt);
    item.existingItemId = "i-rent";
    EXPECT_EQ(existingMonthlyAmount(item, items, Currency::USD, today), Decimal(1200));
    item.existingItemId = "i-old";
    // The expense exists but has no active payment, so the amount is zero and not absent. The
    // expense row shows no note for zero.
    EXPECT_EQ(existingMonthlyAmount(item, items, Currency::USD, today), Decimal(0));
    item.existingItemId = "i-deleted";
    // A link to an expense that is no longer in the list is treated like no link.
    EXPECT_EQ(existingMonthlyAmount(item, items, Currency::USD, today), std::nullopt);
}

} // namespace
} // namespace tallyfern::test
