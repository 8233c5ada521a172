/*
 * Checks the figures derived from an expense log's entries: the current month's total, the average
 * of earlier months, and the offer to make that average a recurring expense. expenseLogFigures
 * brings them together, with isSignificantDifference deciding when an existing recurring expense
 * is worth updating. The other tests cover the order of the list and the conditions for adding an
 * entry. All of it works on plain values with the day passed in, so no store or clock is needed.
 */
#include "Tallyfern/item/logic/ExpenseLogModel.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/ShareData.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

const CurrencyFormatter& usd() {
    return CurrencyFormatter::shared("en_US");
}

// The price is 1 and the amount goes in twice, in line with newExpenseEntry, whose result is
// expected to have a price of 1 and a cost equal to the amount.
Share entry(const char* id, Day day, const char* amount) {
    return Share(id, Decimal::precise(amount), Decimal(1), Decimal::precise(amount), day, false,
                 std::string("x"));
}

// The defaults give a payment that counts as the recurring expense; a different purpose or basis
// makes one that must be ignored. Its amount appears in the offer texts as it stands, so 500 reads
// as $500/mo.
Payment fixedPayment(const char* amount, PaymentPurpose purpose = PaymentPurpose::general,
                     PaymentBasis basis = PaymentBasis::fixed) {
    return Payment("rec", purpose, std::nullopt, std::nullopt, PaymentOccurs::weekly(),
                   std::nullopt, basis, Decimal::precise(amount), std::nullopt);
}

TEST(ExpenseLogModel, OffersFollowTheRoundedAverageAndTheRecurringExpense) {
    const Day today(2025, 4, 5);
    // March alone counts: the earliest entry is in March.
    const auto march = [](const char* amount) {
        // With one entry in the only month that counts, the average equals that entry, so each
        // case can state its average directly.
        return std::vector<Share>{entry("m", Day(2025, 3, 20), amount)};
    };
    struct Case {
        const char* marchTotal;
        std::vector<Payment> payments;
        bool offersButtons;
        RecurringOffer offer;
        const char* text;
    };
    // The offer uses whole dollars with halves rounded up: 122.50 gives $123, 122.49 gives $122.
    // Against a recurring 500, averages of 450 and 550 are exactly 10% off and only confirm it,
    // while 551 asks for an update. 449 is also beyond 10%, but without the buttons it falls back
    // to the confirmation.
    const std::vector<Case> cases = {
        {"122.5", {}, true, RecurringOffer::set, "Set as monthly expense · $123/mo"},
        {"122.49", {}, true, RecurringOffer::set, "Set as monthly expense · $122/mo"},
        {"122.5", {}, false, RecurringOffer::none, ""},
        {"550",
         {fixedPayment("500")},
         true,
         RecurringOffer::confirmation,
         "Recurring expense set to $500/mo"},
        {"450",
         {fixedPayment("500")},
         true,
         RecurringOffer::confirmation,
         "Recurring expense set to $500/mo"},
        {"551",
         {fixedPayment("500")},
         true,
         RecurringOffer::update,
         "Update recurring expense? $500 → $551/mo"},
        {"449",
         {fixedPayment("500")},
         false,
         RecurringOffer::confirmation,
         "Recurring expense set to $500/mo"},
        {"0",
         {fixedPayment("0")},
         true,
         RecurringOffer::update,
         "Update recurring expense? $0 → $0/mo"},
        // Units and dividend payments are never the recurring expense.
        {"40",
         {fixedPayment("500", PaymentPurpose::general, PaymentBasis::units)},
         true,
         RecurringOffer::set,
         "Set as monthly expense · $40/mo"},
        // A negative average (from edited entries) offers no payment at all.
        {"-30", {}, true, RecurringOffer::none, ""},
        {"-30",
         {fixedPayment("500")},
         true,
         RecurringOffer::confirmation,
         "Recurring expense set to $500/mo"},
    };
    for (const auto& c : cases) {
        const auto figures = expenseLogFigures(march(c.marchTotal), c.payments, c.offersButtons,
                                               Currency::USD, today, usd());
        // The total is printed on failure to help find the case; 122.5 and -30 each occur twice,
        // so the payments may be needed to tell them apart.
        EXPECT_EQ(figures.offer, c.offer) << c.marchTotal;
        EXPECT_EQ(figures.offerText, c.text) << c.marchTotal;
    }
}

TEST(ExpenseLogModel, WithoutAnAverageShowsTheConfirmationOrTheWaitingText) {
    const Day today(2025, 4, 5);
    // Both entries fall in the month of today, so there is no earlier month to average. The one on
    // 28 April lies after today and still counts towards the month: 20 + 5 = 25.
    const std::vector<Share> april{entry("a", Day(2025, 4, 3), "20"),
                                   entry("b", Day(2025, 4, 28), "5")};
    const auto waiting = expenseLogFigures(april, {}, true, Currency::USD, today, usd());
    EXPECT_TRUE(waiting.showsEmptyAverageText);
    EXPECT_EQ(waiting.monthTotalText, "$25.00");
    EXPECT_FALSE(waiting.averageText.has_value());
    // The same entries with a recurring expense of 80: its confirmation takes the place of the
    // waiting text, even without the buttons.
    const auto locked =
        expenseLogFigures(april, {fixedPayment("80")}, false, Currency::USD, today, usd());
    EXPECT_EQ(locked.offer, RecurringOffer::confirmation);
    EXPECT_FALSE(locked.showsEmptyAverageText);
}

TEST(ExpenseLogModel, EntriesNewestFirstKeepingTheOrderOfADay) {
    // Entries a and c share 1 March and have to come out in the order they went in, which takes a
    // stable sort; d from the previous December goes last.
    const auto ordered =
        expenseLogOrder({entry("a", Day(2025, 3, 1), "1"), entry("b", Day(2025, 4, 2), "1"),
                         entry("c", Day(2025, 3, 1), "1"), entry("d", Day(2024, 12, 31), "1")});
    std::string ids;
    for (const auto& share : ordered)
        ids += share.shareId();
    EXPECT_EQ(ids, "bacd");
}

TEST(ExpenseLogModel, AddingNeedsALabelAndAPositiveAmount) {
    // The label only has to be non-empty. It is not trimmed for this check, so two spaces are
    // enough.
    EXPECT_TRUE(canAddEntry("  ", Decimal(12)));
    EXPECT_FALSE(canAddEntry("", Decimal(12)));
    EXPECT_FALSE(canAddEntry("Lunch", std::nullopt));
    EXPECT_FALSE(canAddEntry("Lunch", Decimal(0)));
    EXPECT_FALSE(canAddEntry("Lunch", Decimal(-3)));
    const Share added = newExpenseEntry("Lunch", Decimal(12), Day(2025, 4, 5));
    EXPECT_EQ(added.price(), Decimal(1));
    EXPECT_EQ(added.cost(), Decimal(12));
    EXPECT_EQ(added.notes(), "Lunch");
}

TEST(ExpenseLogModel, Significance) {
    // From zero there is no percentage to work out, and the answer is yes even for zero to zero;
    // that is why the table above expects an update from $0 to $0. Otherwise the change has to
    // exceed 10%: 50 of 500 does not, 51 of 500 does.
    EXPECT_TRUE(isSignificantDifference(Decimal(0), Decimal(0)));
    EXPECT_FALSE(isSignificantDifference(Decimal(500), Decimal(550)));
    EXPECT_TRUE(isSignificantDifference(Decimal(500), Decimal(551)));
}

} // namespace
} // namespace tallyfern
