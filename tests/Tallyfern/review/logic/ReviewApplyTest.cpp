// Applying a statement review to the document: what is written, what is not, and the aliases and
// links it must not leave behind.

#include "Tallyfern/review/logic/ReviewFigures.h"

#include "StatementReviewTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dec;
using test::ReviewFixture;
using test::spend;
using test::storedExpense;
using test::storedFolder;
using test::storedMerchant;

// A report holding one merchant with exactly these aliases, as the finder would hand it over.
ExpenseReport reportWithMerchant(std::string name, std::vector<std::string> aliases,
                                 const char* total) {
    // One purchase gives one merchant, so front() is the right one. Its aliases are then replaced
    // directly, which lets a test hand over spellings that differ only in case.
    auto report = test::reportOf({spend(name.c_str(), "X", total)});
    report.overall.merchantBreakdown.front().merchant.aliases = std::move(aliases);
    return report;
}

// Who claims a statement text when the document's merchants are made rules again, as the next
// analysis will.
std::string claimant(const std::vector<Merchant>& merchants, std::string_view description) {
    // The rules follow the order of the stored merchants, and the first match wins. When two
    // records hold the same text, the earlier one claims it, which is why an alias left behind on
    // an old record matters.
    std::vector<MerchantRule> rules;
    for (const auto& merchant : merchants) {
        rules.push_back({merchant.name, merchant.aliases, ExpenseCategory::uncategorized});
    }
    const auto* rule = MerchantRule::firstMatch(description, rules);
    // The name is copied into the returned string, because the matched rule lives in the local
    // list. An empty result means that no merchant claims the text.
    return rule ? rule->name : "";
}

TEST(ReviewApply, NothingMarkedWritesNothing) {
    ReviewFixture review;
    review.store.storedItems = {storedExpense("doc", "Coffee", "f")};
    review.store.storedMerchants = {storedMerchant("m", "Bean", {"bean"}, "doc")};
    review.build({spend("Bean", "BEAN", "10"), spend("Taxi", "TAXI", "5")});
    // Renaming an existing expense alone does not reach the document.
    review.model.beginRename(review.itemIdNamed("Coffee"));
    review.model.setEditingName("Cafés");
    review.model.commitRename();

    const auto outcome = review.model.applyItems();
    // Bean is already linked in the document and Taxi was never touched, so neither is marked for
    // writing. The renamed expense is known to the document and keeps its stored name.
    EXPECT_TRUE(review.store.writes.empty());
    EXPECT_EQ(outcome.itemsAdded + outcome.merchantsAdded + outcome.merchantsUpdated, 0);
    EXPECT_EQ(review.store.storedItems[0].name, "Coffee");
}

TEST(ReviewApply, NewExpenseGetsOnePaymentOfItsAmount) {
    struct Case {
        const char* name;
        const char* overrideAmount;
        SimpleFrequency frequency;
        std::optional<const char*> paymentAmount; // absent: no payment
        PaymentOccurs occurs;
    };
    // An override of zero or less still creates the expense, but without a payment. The expected
    // schedule in those two cases is never compared.
    const Case kCases[] = {
        {"a yearly override", "1200", SimpleFrequency::yearly, "1200",
         PaymentOccurs::yearlyLastWeekday()},
        {"a quarterly override", "15.5", SimpleFrequency::quarterly, "15.5",
         PaymentOccurs::quarterlyOnLastWeekday()},
        {"an override of zero", "0", SimpleFrequency::monthly, std::nullopt,
         PaymentOccurs::monthlyLastWeekday()},
        {"a negative override", "-5", SimpleFrequency::monthly, std::nullopt,
         PaymentOccurs::monthlyLastWeekday()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ReviewFixture review;
        // The document's currency differs from the dollar used elsewhere, so the check below shows
        // that the new expense takes it over.
        review.store.documentCurrency = Currency::EUR;
        // The statements average (40 + 30 + 30) / 3, about 33.33 a month. None of the expected
        // payments has that amount, so a pass shows that the override decided.
        review.build({spend("Rent", "RENT", "40", 1), spend("Rent", "RENT", "30", 2),
                      spend("Rent", "RENT", "30", 3)});
        const auto made =
            review.model.createItem({review.unassignedId("Rent")}, "Rent", dec(c.overrideAmount),
                                    c.frequency, "tag-home", "f");
        ASSERT_TRUE(made);
        const auto outcome = review.model.applyItems();
        EXPECT_EQ(outcome.itemsAdded, 1);
        ASSERT_EQ(review.store.storedItems.size(), 1u);
        const Item& item = review.store.storedItems[0];
        EXPECT_EQ(item.name, "Rent");
        EXPECT_EQ(item.subtype, ItemSubtype::expense);
        EXPECT_EQ(item.folderId, "f");
        EXPECT_EQ(item.tagIds, (std::vector<std::string>{"tag-home"}));
        EXPECT_EQ(item.currency, Currency::EUR);
        EXPECT_EQ(item.taxStatus, AccountTaxStatus::standardDefault);
        EXPECT_EQ(item.itemId.size(), 22u);
        // The count must be right before the payment is read by index below.
        ASSERT_EQ(item.payments.size(), c.paymentAmount ? 1u : 0u);
        if (c.paymentAmount) {
            const Payment& payment = item.payments[0];
            EXPECT_EQ(payment.amount(), dec(*c.paymentAmount));
            EXPECT_EQ(payment.occurs(), c.occurs);
            EXPECT_EQ(payment.basis(), PaymentBasis::fixed);
            EXPECT_EQ(payment.purpose(), PaymentPurpose::general);
            // The payment has neither a begin nor an end date, so it is open-ended.
            EXPECT_FALSE(payment.begin().has_value());
            EXPECT_FALSE(payment.end().has_value());
        }
    }
}

TEST(ReviewApply, WithoutAnEnteredAmountTheStatementsDecideUnrounded) {
    CandidateMerchant rent{.id = Uuid::random(), .totalSpend = dec("100"), .transactionCount = 3};
    CandidateItem item{.id = Uuid::random(), .merchants = {rent}};
    // The stored figure keeps the full precision of 100 / 3. Rounding to cents, which gives 33.33
    // for the same sum, belongs to the suggested amount when an expense is being created.
    EXPECT_EQ(newExpenseAmount(item, 3), dec("33.333333333333333333333333333333333333"));
    // With no months the whole spend is used instead of dividing by zero.
    EXPECT_EQ(newExpenseAmount(item, 0), dec("100"));
    // An entered amount of zero counts as entered and wins over the statements.
    item.overrideAmount = dec("0");
    EXPECT_EQ(newExpenseAmount(item, 3), dec("0"));
    // Without a chosen frequency the payment is monthly.
    EXPECT_EQ(occursFor(std::nullopt), PaymentOccurs::monthlyLastWeekday());
}

TEST(ReviewApply, NewExpenseFolderFallsBackInOrder) {
    struct Case {
        const char* name;
        std::optional<std::string> candidateFolder;
        std::optional<std::string> fallback;
        std::vector<Folder> folders;
        const char* expected;
    };
    const std::vector<Folder> two = {storedFolder("first", "Income"),
                                     storedFolder("second", "Bills")};
    // The order is the candidate's own folder, then the one passed when applying, then the
    // document's first. Only an absent id moves on to the next step; an empty string counts as a
    // choice and is written as it is.
    const Case kCases[] = {
        {"the candidate's folder", "mine", "fallback", two, "mine"},
        {"an empty folder id is kept", "", "fallback", two, ""},
        {"the fallback", std::nullopt, "fallback", two, "fallback"},
        {"the document's first folder", std::nullopt, std::nullopt, two, "first"},
        {"no folder at all", std::nullopt, std::nullopt, {}, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ReviewFixture review;
        review.store.storedFolders = c.folders;
        review.build({spend("Gym", "GYM", "10")});
        review.model.createItem({review.unassignedId("Gym")}, "Gym", dec("10"),
                                SimpleFrequency::monthly, std::nullopt, c.candidateFolder);
        review.model.applyItems(c.fallback);
        ASSERT_EQ(review.store.storedItems.size(), 1u);
        EXPECT_EQ(review.store.storedItems[0].folderId, c.expected);
        // Without a tag the list must be empty, not hold one empty id.
        EXPECT_TRUE(review.store.storedItems[0].tagIds.empty());
    }
}

TEST(ReviewApply, MerchantsAreWrittenWithTheirLinks) {
    ReviewFixture review;
    review.store.storedItems = {storedExpense("coffee", "Coffee", "f"),
                                storedExpense("gym", "Gym", "f")};
    review.store.storedMerchants = {storedMerchant("m-bean", "Bean", {"bean"}, "coffee"),
                                    storedMerchant("m-brew", "Brew", {"brew"}, "coffee"),
                                    storedMerchant("m-lift", "Lift", {"lift"}, "gym"),
                                    storedMerchant("m-run", "Run", {"run"}, "gym")};
    review.build({spend("Bean", "BEAN", "10"), spend("Brew", "BREW", "9"),
                  spend("Lift", "LIFT", "8"), spend("Run", "RUN", "7"), spend("Taxi", "TAXI", "6"),
                  spend("Bus", "BUS", "5")});
    auto& model = review.model;
    // The ids are looked up by name before any edit, because the rename below changes what a
    // lookup by name would find.
    const Uuid bean = review.merchantIdNamed("Bean");
    const Uuid brew = review.merchantIdNamed("Brew");
    const Uuid lift = review.merchantIdNamed("Lift");
    // Brew leaves its expense; Bean goes to a new one together with Taxi; Lift is renamed in
    // place; Bus stays uncategorized and untouched.
    model.moveToUncategorized(brew);
    // With Brew and Bean both gone, Coffee has no merchants left and drops out of the proposal.
    // The stored expense is not deleted, which is why the store holds three expenses at the end.
    model.moveToUncategorized(bean);
    const auto travel = model.createItem({bean, review.unassignedId("Taxi")}, "Mixed", dec("3"),
                                         SimpleFrequency::monthly, std::nullopt, "f");
    model.beginRename(lift);
    model.setEditingName("Lift Club");
    model.commitRename();
    ASSERT_TRUE(travel);

    const auto outcome = model.applyItems();
    const auto& store = review.store;
    ASSERT_EQ(store.storedItems.size(), 3u);
    // The new expense is appended after the two stored ones, so it is at index 2. Its id is made
    // while applying, so the test has to read it back from the store.
    const std::string mixedId = store.storedItems[2].itemId;
    EXPECT_EQ(store.merchantNamed("Bean")->itemId, mixedId);
    ASSERT_NE(store.merchantNamed("Taxi"), nullptr);
    EXPECT_EQ(store.merchantNamed("Taxi")->itemId, mixedId);
    EXPECT_EQ(store.merchantNamed("Taxi")->aliases, (std::vector<std::string>{"taxi"}));
    // Moved to Uncategorized: the link to the expense it left is dropped.
    EXPECT_FALSE(store.merchantNamed("Brew")->itemId.has_value());
    EXPECT_EQ(store.merchantNamed("Lift Club")->itemId, "gym");
    // The record keeps its id under the new name: a rename updates the stored merchant instead of
    // adding another.
    EXPECT_EQ(store.merchantNamed("Lift Club")->merchantId, "m-lift");
    EXPECT_EQ(store.merchantNamed("Run")->itemId, "gym");
    EXPECT_EQ(store.merchantNamed("Bus"), nullptr);
    EXPECT_EQ(outcome.itemsAdded, 1);
    // Taxi is the only merchant added. Bean, Brew and Lift are the three updated; Run was not
    // edited and does not count.
    EXPECT_EQ(outcome.merchantsAdded, 1);
    EXPECT_EQ(outcome.merchantsUpdated, 3);
    // The four stored merchants plus Taxi. Bus was never touched, so it is not written.
    EXPECT_EQ(store.merchants().size(), 5u);
    // All writes go through one named batch, however many records they touch.
    EXPECT_EQ(store.batchNames, (std::vector<std::string>{StatementReviewModel::kApplyStepName}));
    // Applying reads the review and leaves it as it was.
    EXPECT_TRUE(model.dirtyMerchantIds().contains(brew));
    // Gym and Mixed remain in the review.
    EXPECT_EQ(model.items().size(), 2u);
}

TEST(ReviewApply, AliasesAreLowerCasedOnceAndSorted) {
    struct Case {
        const char* name;
        std::vector<Merchant> stored;
        std::vector<std::string> candidateAliases;
        std::vector<std::string> written;
    };
    // For a new merchant, three spellings shrink to two once they are lower-cased. For a matched
    // one, the stored "Cafe" stays as it is and the candidate's "cafe" is added beside it. Sorting
    // compares characters, so the upper-case "Cafe" comes before "alpha".
    const Case kCases[] = {
        {"a new merchant",
         {},
         {"Coffee Shop", "COFFEE SHOP", "coffee shop 12"},
         {"coffee shop", "coffee shop 12"}},
        {"a matched merchant keeps its stored texts as stored",
         {storedMerchant("m", "Cafe", {"Cafe", "zeta"})},
         {"cafe", "Alpha"},
         {"Cafe", "alpha", "cafe", "zeta"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ReviewFixture review;
        review.store.storedMerchants = c.stored;
        review.model.buildCandidates(reportWithMerchant("Cafe", c.candidateAliases, "5"));
        const auto id = review.model.unassignedMerchants().at(0).id;
        // Committing a rename without changing the text still marks the merchant. Without a mark,
        // applying would skip it and nothing would be written.
        review.model.beginRename(id);
        review.model.commitRename();
        review.model.applyItems();
        ASSERT_EQ(review.store.storedMerchants.size(), 1u);
        EXPECT_EQ(review.store.storedMerchants[0].aliases, c.written);
    }
}

TEST(ReviewApply, AnExpenseDeletedMeanwhileIsReportedNotLinked) {
    ReviewFixture review;
    review.store.storedItems = {storedExpense("coffee", "Coffee", "f")};
    review.store.storedMerchants = {storedMerchant("m-bean", "Bean", {"bean"}, "coffee")};
    review.build({spend("Bean", "BEAN", "10"), spend("Taxi", "TAXI", "5")});
    // This edit marks Taxi, so applying will try to write it with a link to Coffee.
    review.model.assignMerchant(review.unassignedId("Taxi"), review.itemIdNamed("Coffee"));
    review.store.storedItems.clear(); // deleted in the window while the review was open

    const auto outcome = review.model.applyItems();
    // The missing expense is reported by name, and Taxi is left out entirely instead of being
    // stored without its link.
    EXPECT_EQ(outcome.missingExpenses, (std::vector<std::string>{"Coffee"}));
    EXPECT_EQ(review.store.merchantNamed("Taxi"), nullptr);
    // Bean was not edited, so its stored record is left alone.
    EXPECT_EQ(review.store.merchantNamed("Bean")->itemId, "coffee");
    EXPECT_EQ(outcome.merchantsAdded + outcome.merchantsUpdated, 0);
}

TEST(ReviewApply, APromotedAliasNoLongerMatchesItsOldMerchant) {
    ReviewFixture review;
    review.store.storedMerchants = {storedMerchant("m", "Cafe Group", {"cafe a", "cafe b"})};
    review.build({spend("Cafe Group", "CAFE A", "30"), spend("Cafe Group", "CAFE B", "15")});
    // Before the edit both descriptions belong to Cafe Group, which makes the change of claimant
    // below meaningful.
    ASSERT_EQ(claimant(review.store.storedMerchants, "CAFE B"), "Cafe Group");
    // This refers into the model's own list, so it is not used again once promoteAlias has changed
    // the model.
    const auto& owner = review.model.unassignedMerchants().at(0);
    // The second detail is "cafe b", with a spend of 15 after the 30 of "cafe a".
    const auto promoted = review.model.promoteAlias((*owner.aliasDetails)[1].id);
    ASSERT_TRUE(promoted);

    const auto outcome = review.model.applyItems();
    // Adding the new merchant is not enough. The promoted text must also leave the old record,
    // which comes first in the store and would otherwise go on claiming it.
    EXPECT_EQ(review.store.merchantNamed("Cafe Group")->aliases,
              (std::vector<std::string>{"cafe a"}));
    EXPECT_EQ(review.store.merchantNamed("cafe b")->aliases, (std::vector<std::string>{"cafe b"}));
    EXPECT_EQ(claimant(review.store.storedMerchants, "CAFE B"), "cafe b");
    EXPECT_EQ(claimant(review.store.storedMerchants, "CAFE A"), "Cafe Group");
    // Removing an alias from a stored merchant has its own count in the outcome.
    EXPECT_EQ(outcome.merchantsTrimmed, 1);
}

TEST(ReviewApply, AMergedMerchantTakesItsAliasesFromTheAbsorbedOne) {
    ReviewFixture review;
    // The absorbed merchant's document record comes first, so its equal alias would win.
    review.store.storedMerchants = {storedMerchant("m-brew", "Brew", {"Brew"}),
                                    storedMerchant("m-bean", "Bean", {"bean"})};
    review.build({spend("Bean", "BEAN", "20"), spend("Brew", "BREW", "10")});
    // Bean survives with a spend of 20 against 10, although Brew is both first in the store and
    // first in the selection.
    const auto survivor = review.model.mergeMerchants(
        {review.merchantIdNamed("Brew"), review.merchantIdNamed("Bean")});
    ASSERT_TRUE(survivor);

    review.model.applyItems();
    // The text taken over from Brew is written in lower case, next to Bean's own.
    EXPECT_EQ(review.store.merchantNamed("Bean")->aliases,
              (std::vector<std::string>{"bean", "brew"}));
    // The absorbed record stays in the document but loses its aliases, so it can no longer claim a
    // transaction.
    EXPECT_TRUE(review.store.merchantNamed("Brew")->aliases.empty());
    EXPECT_EQ(claimant(review.store.storedMerchants, "BREW"), "Bean");
    EXPECT_EQ(review.store.storedMerchants.size(), 2u) << "no stored merchant is deleted";
}

} // namespace
} // namespace tallyfern
