/*
 * Checks the rules that decide what an item's detail page contains: which body a subtype gets,
 * whether the notice switch appears and how it is worded, which tabs an investment has. It also
 * covers the values the page reads and writes, namely the interest rate, the notes and the
 * tax-free portion. The functions take items, payments and a day as arguments and share no state,
 * so the tests can run in any order.
 */
#include "Tallyfern/item/logic/ItemDetailModel.h"

#include "Model/Records/Item.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

TEST(ItemDetailModel, EverySubtypeGetsItsBody) {
    using K = DetailLayoutKind;
    using S = ItemSubtype;
    // Among the balance subtypes only some get payments: checking and mortgage do here, while
    // cash, allocated, credit card and other asset show the balance alone.
    const std::pair<S, K> cases[] = {
        {S::salary, K::cashFlow},
        {S::expense, K::cashFlow},
        {S::withdrawal, K::cashFlow},
        {S::expenseLog, K::expenseLog},
        {S::checking, K::balanceAndPayments},
        {S::mortgage, K::balanceAndPayments},
        {S::cash, K::balance},
        {S::allocated, K::balance},
        {S::creditCard, K::balance},
        {S::otherAsset, K::balance},
        {S::stock, K::investment},
        {S::crypto, K::investment},
    };
    for (const auto& [subtype, kind] : cases)
        EXPECT_EQ(detailLayoutKind(subtype), kind);
}

TEST(ItemDetailModel, NoticeSwitchByKindAndTrackedValue) {
    Item checking = Item::make("f", "Main", ItemSubtype::checking, ShareHistory::simple);
    EXPECT_TRUE(showsNoticeSwitch(checking));
    // A balance reminder needs a tracked value, so a checking account loses the switch once its
    // history is none. The expense below has it without any history being passed.
    checking.shareHistory = ShareHistory::none;
    EXPECT_FALSE(showsNoticeSwitch(checking));
    EXPECT_TRUE(showsNoticeSwitch(Item::make("f", "Rent", ItemSubtype::expense)));
    EXPECT_FALSE(showsNoticeSwitch(Item::make("f", "BTC", ItemSubtype::crypto)));
    // Salary shares the cash flow body with expense but gets no switch, so the body alone does not
    // decide this.
    EXPECT_FALSE(showsNoticeSwitch(Item::make("f", "Pay", ItemSubtype::salary)));
}

TEST(ItemDetailModel, InterestRateIsTheFirstActiveYearlyPerSharePayment) {
    const Day today(2025, 4, 5);
    const auto rate = [](const char* id, const char* amount, std::optional<Day> end,
                         PaymentBasis basis = PaymentBasis::yearlyShares) {
        return Payment(id, PaymentPurpose::general, std::nullopt, end,
                       PaymentOccurs::monthlyLastWeekday(), std::nullopt, basis,
                       Decimal::precise(amount), std::nullopt);
    };
    // The first payment has the wrong basis and the second ended on 4 April, the day before today.
    // The third is the first that fits; the fourth would fit too but comes later.
    const std::vector<Payment> payments{
        rate("fixed", "5", std::nullopt, PaymentBasis::fixed), rate("old", "0.03", Day(2025, 4, 4)),
        rate("now", "0.04256", std::nullopt), rate("later", "0.05", std::nullopt)};
    const auto found = interestRate(payments, today);
    ASSERT_TRUE(found.has_value());
    // The index counts positions in the full list, skipped payments included, so it can be used on
    // the caller's own vector.
    EXPECT_EQ(found->index, 2u);
    // The rate is stored as a fraction and shown as a percentage with two decimals: 0.04256 is
    // 4.256%, which rounds to 4.26%.
    EXPECT_EQ(interestRateText(found->payment.amount()), "4.26%");
    EXPECT_EQ(interestRateText(Decimal(0)), "0.00%");
    EXPECT_EQ(interestRateText(Decimal::precise("0.045")), "4.50%");

    // Typing goes the other way: 4.5 is meant as a percentage and stored as 0.045. Zero, negative
    // and empty input give no payment.
    const auto made = newInterestPayment("id", Decimal::precise("4.5"));
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->amount(), Decimal::precise("0.045"));
    EXPECT_EQ(made->occurs().kind(), PaymentOccurs::Kind::monthlyLastWeekday);
    EXPECT_FALSE(newInterestPayment("id", Decimal(0)));
    EXPECT_FALSE(newInterestPayment("id", Decimal(-2)));
    EXPECT_FALSE(newInterestPayment("id", std::nullopt));
}

TEST(ItemDetailModel, NotesAreTrimmedAndCutToFiveHundredCharacters) {
    // Notes made of whitespace alone become no notes rather than an empty string.
    EXPECT_EQ(savedNotes("  \n"), std::nullopt);
    EXPECT_EQ(savedNotes("\n Call the bank \t"), "Call the bank");
    std::string long_;
    for (int i = 0; i < 600; ++i)
        long_ += "e\xCC\x81"; // e with a combining accent: one character, three bytes
    const auto cut = savedNotes(long_);
    ASSERT_TRUE(cut.has_value());
    // The limit counts what a reader sees as characters: 500 × 3 bytes = 1,500. Counting bytes
    // would leave 500, and counting code points would keep 250 letters with their accents, or 750
    // bytes.
    EXPECT_EQ(cut->size(), 1500u);
}

TEST(ItemDetailModel, TabsAndTaxFreePortion) {
    EXPECT_EQ(investmentTabs(ShareHistory::cumulative).size(), 3u);
    EXPECT_EQ(investmentTabs(ShareHistory::discrete).size(), 2u);
    Item withdrawal = Item::make("f", "IRA", ItemSubtype::withdrawal);
    // A withdrawal on which no portion was set reads as zero.
    EXPECT_EQ(taxFreePortion(withdrawal), Decimal(0));
    // The fraction is cut off, not rounded; 30.7 would otherwise read 31%.
    EXPECT_EQ(taxFreePortionText(Decimal::precise("30.7")), "30%");
}

} // namespace
} // namespace tallyfern

namespace tallyfern {
namespace {

TEST(ItemDetailModel, NoticeSwitchTexts) {
    EXPECT_EQ(noticePromptText(NoticeType::balanceUpdate, false),
              "Enable balance update reminders?");
    // Without a number of days the text uses a default that depends on the subtype: 7 days for
    // checking, 180 for a vehicle.
    EXPECT_EQ(noticeDetailText(NoticeType::balanceUpdate, ItemSubtype::checking, std::nullopt),
              "Show a notice when this balance hasn't been updated in 7 days.");
    EXPECT_EQ(noticeDetailText(NoticeType::balanceUpdate, ItemSubtype::vehicle, std::nullopt),
              "Show a notice when this balance hasn't been updated in 180 days.");
    // The number of days changes the wording as well: 1 takes the singular, and 0 speaks of the
    // date itself instead of "0 days before".
    EXPECT_EQ(noticeDetailText(NoticeType::billDue, ItemSubtype::expense, 1),
              "Show a notice 1 day before each scheduled expense.");
    EXPECT_EQ(noticeDetailText(NoticeType::transferDue, ItemSubtype::contribution, 0),
              "Show a notice on each scheduled cycle date.");
    EXPECT_EQ(noticeDetailText(NoticeType::transferDue, ItemSubtype::contribution, 3),
              "Show a notice 3 days before each scheduled cycle.");
}

} // namespace
} // namespace tallyfern
