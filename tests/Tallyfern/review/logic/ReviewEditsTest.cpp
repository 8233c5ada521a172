// The edits of a statement review: what each changes, what it marks, and what it leaves alone.

#include "StatementReviewTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dec;
using test::ReviewFixture;
using test::spend;
using test::storedExpense;

// Runs a review model through its edits and checks what each leaves behind: names and figures, the
// place of each merchant, and the ids in the two dirty sets. Each test, and each case inside one,
// builds its own fixture, because marks and moves pile up in a model and would leak into the next
// case. Ids are mostly fetched by name before the edit, since a rename or merge can make the name
// useless while the surviving id still finds its merchant. Names are compared as ordered lists, so
// the expectations fix the order of merchants as well as their membership.
std::vector<std::string> namesOf(const std::vector<CandidateMerchant>& merchants) {
    std::vector<std::string> names;
    for (const auto& merchant : merchants) {
        names.push_back(merchant.name);
    }
    return names;
}

// Uncategorized Lunch, Books and Taxi; the document expense "Coffee" holding Bean and Brew.
struct EditFixture : ReviewFixture {
    EditFixture() {
        store.storedItems = {storedExpense("doc-coffee", "Coffee", "f")};
        // Both merchants point at doc-coffee, and their lowercase aliases match the spends BEAN
        // and BREW below. That is how the build places those two inside Coffee and leaves the
        // other three uncategorized.
        store.storedMerchants = {test::storedMerchant("m-bean", "Bean", {"bean"}, "doc-coffee"),
                                 test::storedMerchant("m-brew", "Brew", {"brew"}, "doc-coffee")};
        build({spend("Lunch", "LUNCH", "40"), spend("Books", "BOOKS", "30"),
               spend("Taxi", "TAXI", "20"), spend("Bean", "BEAN", "12"),
               spend("Brew", "BREW", "8")});
        // The proposed item exists only once the review is built, so its id is looked up last.
        coffee = itemIdNamed("Coffee");
    }
    [[nodiscard]] bool itemMarked(const Uuid& id) const {
        return model.dirtyItemIds().contains(id);
    }
    [[nodiscard]] bool merchantMarked(const Uuid& id) const {
        return model.dirtyMerchantIds().contains(id);
    }
    Uuid coffee;
};

TEST(ReviewEdits, RenameTrimsCommitsAndMarks) {
    struct Case {
        const char* name;
        const char* target; // merchant or item name; "" for no rename in progress
        const char* typed;
        const char* expectedName;
        bool marksMerchant;
        bool marksItem;
    };
    // The two flags are independent: renaming Lunch marks a merchant alone, renaming Coffee an
    // item alone, and renaming Bean marks Bean and the item that holds it.
    const Case kCases[] = {
        {"spaces around a word are dropped", "Lunch", "  Deli  ", "Deli", true, false},
        {"blank text ends without renaming", "Lunch", "   ", "Lunch", false, false},
        {"tabs count as blank", "Lunch", "\t", "Lunch", false, false},
        {"an unchanged name still counts", "Lunch", "Lunch", "Lunch", true, false},
        {"a merchant in an item marks both", "Bean", "Bean Bar", "Bean Bar", true, true},
        {"an item marks itself", "Coffee", "Coffee Shops", "Coffee Shops", false, true},
        {"nothing in progress changes nothing", "", "Anything", "Lunch", false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EditFixture review;
        // With no rename in progress there is still a merchant to watch: Lunch must keep its name
        // and stay unmarked.
        const std::string target = *c.target ? c.target : "Lunch";
        const bool isItem = target == "Coffee";
        const Uuid id = isItem ? review.coffee : review.merchantIdNamed(target);
        if (*c.target) {
            review.model.beginRename(id);
            EXPECT_EQ(review.model.editingName(), target);
            EXPECT_EQ(review.model.editingId(), id);
        }
        // Typing and committing also run when no rename was begun, so the last case shows that
        // both are harmless then.
        review.model.setEditingName(c.typed);
        review.model.commitRename();

        // Every commit ends the edit, even one whose blank text was refused.
        EXPECT_FALSE(review.model.editingId().has_value());
        const std::string now =
            isItem ? review.model.item(id)->name : review.model.merchant(id)->name;
        EXPECT_EQ(now, c.expectedName);
        // For the Coffee case this id is an item's, so the check also shows that item ids stay out
        // of the merchant set.
        EXPECT_EQ(review.merchantMarked(id), c.marksMerchant);
        // Always asks about Coffee, whichever name was edited, so the Lunch cases show that an
        // unrelated item is left unmarked.
        EXPECT_EQ(review.itemMarked(review.coffee), c.marksItem);
    }
}

TEST(ReviewEdits, CancelRenameClearsTheFieldAndKeepsTheName) {
    EditFixture review;
    const Uuid lunch = review.unassignedId("Lunch");
    review.model.beginRename(lunch);
    review.model.setEditingName("Dinner");
    review.model.cancelRename();
    EXPECT_FALSE(review.model.editingId().has_value());
    EXPECT_EQ(review.model.editingName(), "");
    // A commit after the cancel would expose a rename still pending: "Dinner" must not reach the
    // merchant.
    review.model.commitRename();
    EXPECT_EQ(review.model.merchant(lunch)->name, "Lunch");
    EXPECT_FALSE(review.merchantMarked(lunch));
    // Alias details and unknown ids have no rename.
    review.model.beginRename(Uuid::random());
    EXPECT_FALSE(review.model.editingId().has_value());
}

TEST(ReviewEdits, MovingKeepsEveryMerchantInOnePlace) {
    EditFixture review;
    auto& model = review.model;
    const Uuid bean = review.merchantIdNamed("Bean");
    const Uuid brew = review.merchantIdNamed("Brew");
    const Uuid taxi = review.unassignedId("Taxi");
    // Taxi is used up here as the first merchant of Travel, which is why it is absent from the
    // uncategorized list further down.
    const auto travel = *model.createItem({taxi}, "Travel", dec("20"), SimpleFrequency::monthly,
                                          std::nullopt, std::nullopt);
    // Marks made so far are kept as the baseline, so the two moves that do nothing are compared
    // with this set rather than with an empty one.
    const ReviewIdSet markedItems = model.dirtyItemIds();

    // Within its own item, or for an uncategorized merchant, a move does nothing.
    model.moveMerchant(bean, review.coffee);
    model.moveMerchant(review.unassignedId("Books"), travel);
    EXPECT_EQ(model.dirtyItemIds(), markedItems);
    EXPECT_EQ(namesOf(model.item(review.coffee)->merchants),
              (std::vector<std::string>{"Bean", "Brew"}));

    // A real move appends: Bean lands after Taxi. Both the merchant and the item it left are
    // marked.
    model.moveMerchant(bean, travel);
    EXPECT_EQ(namesOf(model.item(travel)->merchants), (std::vector<std::string>{"Taxi", "Bean"}));
    EXPECT_EQ(model.itemId(bean), travel);
    EXPECT_TRUE(review.itemMarked(review.coffee));
    EXPECT_TRUE(review.merchantMarked(bean));

    // The last merchant leaving an item takes the item out of the list.
    model.moveToUncategorized(brew);
    EXPECT_FALSE(model.item(review.coffee).has_value());
    // Brew joins at the end, behind the merchants that were uncategorized all along.
    EXPECT_EQ(namesOf(model.unassignedMerchants()),
              (std::vector<std::string>{"Lunch", "Books", "Brew"}));
    // Brew was recognized from a stored merchant, but out of its item it counts as a new proposal
    // again.
    EXPECT_EQ(model.merchant(brew)->status, CandidateStatus::newProposal);
    EXPECT_FALSE(model.itemId(brew).has_value());

    // Assigning takes an uncategorized merchant only.
    model.assignMerchant(bean, travel);
    // Bean already sits in Travel, so the count stays at two instead of listing it twice.
    EXPECT_EQ(model.item(travel)->merchants.size(), 2u);
    model.assignMerchant(brew, travel);
    EXPECT_EQ(namesOf(model.item(travel)->merchants),
              (std::vector<std::string>{"Taxi", "Bean", "Brew"}));
    EXPECT_TRUE(review.merchantMarked(brew));
}

TEST(ReviewEdits, MergeKeepsTheLargestWithEveryFigure) {
    ReviewFixture review;
    // Tiny has two transactions under one raw text, the second of zero, so it brings a single
    // alias with a total of 30.
    review.build({spend("Small", "SMALL", "50", 1, 2), spend("Big", "BIG", "120", 1, 3),
                  spend("Tiny", "TINY", "30", 1, 4), spend("Tiny", "TINY", "0", 1, 5)});
    const Uuid small = review.unassignedId("Small");
    const Uuid big = review.unassignedId("Big");
    const Uuid tiny = review.unassignedId("Tiny");
    review.model.beginRename(small); // absorbed merchants are no longer marked
    review.model.setEditingName("Small");
    review.model.commitRename();

    const auto survivor = review.model.mergeMerchants({small, big, tiny});
    ASSERT_EQ(survivor, big);
    ASSERT_EQ(review.model.unassignedMerchants().size(), 1u);
    const auto& merged = review.model.unassignedMerchants().front();
    EXPECT_EQ(merged.name, "Big");
    // 50 + 120 + 30 + 0 = 200. The zero transaction adds nothing here but still counts among the
    // four below.
    EXPECT_EQ(merged.totalSpend, dec("200"));
    EXPECT_EQ(merged.transactionCount, 4);
    ASSERT_TRUE(merged.aliasDetails.has_value());
    std::vector<std::pair<std::string, Decimal>> details;
    for (const auto& detail : *merged.aliasDetails) {
        details.emplace_back(detail.name, detail.totalSpend);
    }
    // One line for each merged merchant, with Big leading although the set named Small first.
    EXPECT_EQ(details, (std::vector<std::pair<std::string, Decimal>>{
                           {"Big", dec("120")}, {"Small", dec("50")}, {"Tiny", dec("30")}}));
    EXPECT_EQ((*merged.aliasDetails)[0].rawAlias, "big");
    EXPECT_TRUE(review.model.dirtyMerchantIds().contains(big));
    // The rename above had marked Small. Its id no longer names a merchant after the merge, so it
    // has to leave the set.
    EXPECT_FALSE(review.model.dirtyMerchantIds().contains(small));
}

TEST(ReviewEdits, MergeEdgeCases) {
    {
        SCOPED_TRACE("equal totals: the first of the set survives");
        ReviewFixture review;
        review.build({spend("A", "A", "10"), spend("B", "B", "10")});
        const Uuid a = review.unassignedId("A");
        const Uuid b = review.unassignedId("B");
        // B is passed first on purpose: the tie at 10 is settled by the order of the argument, not
        // by name or build order.
        EXPECT_EQ(review.model.mergeMerchants({b, a}), b);
    }
    {
        SCOPED_TRACE("fewer than two merchants found changes nothing");
        ReviewFixture review;
        review.build({spend("A", "A", "10")});
        // The random id matches nothing, which leaves one merchant to merge: no survivor is
        // returned and nothing is marked.
        EXPECT_FALSE(review.model.mergeMerchants({review.unassignedId("A"), Uuid::random()}));
        EXPECT_FALSE(review.model.hasChanges());
        EXPECT_EQ(review.model.unassignedMerchants().size(), 1u);
    }
    {
        SCOPED_TRACE("a shared alias is kept once");
        ReviewFixture review;
        review.build({spend("A", "SHOP", "10"), spend("A", "A ONLY", "5"), spend("B", "SHOP", "1"),
                      spend("B", "B ONLY", "1")});
        auto merged =
            review.model.mergeMerchants({review.unassignedId("A"), review.unassignedId("B")});
        ASSERT_TRUE(merged);
        const auto aliases = review.model.merchant(*merged)->aliases;
        EXPECT_EQ(std::count(aliases.begin(), aliases.end(), "shop"), 1);
        // Two aliases on each side make four, less the shared one: "shop", "a only" and "b only".
        EXPECT_EQ(aliases.size(), 3u);
    }
    {
        SCOPED_TRACE("merging the only merchant of an item out removes the item");
        EditFixture review;
        const Uuid lunch = review.unassignedId("Lunch");
        const Uuid brew = review.merchantIdNamed("Brew");
        const Uuid bean = review.merchantIdNamed("Bean");
        // Bean leaves first so that Brew is the only merchant left in Coffee.
        review.model.moveToUncategorized(bean);
        // Lunch survives with 40 against 8, so Brew is the one absorbed and Coffee is left empty.
        EXPECT_EQ(review.model.mergeMerchants({lunch, brew}), lunch);
        EXPECT_FALSE(review.model.item(review.coffee).has_value());
    }
}

TEST(ReviewEdits, PromoteMakesAnAliasAMerchantOfItsOwn) {
    for (const bool insideItem : {false, true}) {
        SCOPED_TRACE(insideItem ? "owner inside an item" : "uncategorized owner");
        ReviewFixture review;
        // Two aliases come out of three transactions: "cafe a" with 30, and "cafe b" with 10 + 5 =
        // 15.
        review.build({spend("Cafe", "CAFE A", "30"), spend("Cafe", "CAFE B", "10"),
                      spend("Cafe", "CAFE B", "5")});
        Uuid owner = review.unassignedId("Cafe");
        std::optional<Uuid> item;
        if (insideItem) {
            item = review.model.addMerchants({owner}, storedExpense("doc", "Food", "f"));
        }
        // Taken as a copy, because the promotion below changes the owner.
        const auto before = *review.model.merchant(owner);
        ASSERT_EQ(before.aliasDetails->size(), 2u);
        // The second detail is "cafe b", the smaller of the two.
        const auto detail = (*before.aliasDetails)[1];
        EXPECT_EQ(review.model.aliasOwner(detail.id)->itemId, item);

        const auto promoted = review.model.promoteAlias(detail.id);
        ASSERT_TRUE(promoted);
        const auto after = *review.model.merchant(owner);
        // With one alias left there is nothing to break down, so the details go away entirely
        // rather than shrink to one line.
        EXPECT_FALSE(after.aliasDetails.has_value());
        EXPECT_EQ(after.aliases, (std::vector<std::string>{"cafe a"}));
        EXPECT_EQ(after.totalSpend, dec("30"));
        EXPECT_EQ(after.transactionCount, 1);
        EXPECT_EQ(review.model.itemId(owner), item);

        const auto made = *review.model.merchant(*promoted);
        // The new merchant is named after the alias text itself, in lowercase, not after its
        // former owner.
        EXPECT_EQ(made.name, "cafe b");
        EXPECT_EQ(made.aliases, (std::vector<std::string>{"cafe b"}));
        EXPECT_EQ(made.totalSpend, dec("15"));
        EXPECT_EQ(made.transactionCount, 2);
        EXPECT_EQ(made.status, CandidateStatus::newProposal);
        EXPECT_EQ(made.categoryHint, ExpenseCategory::uncategorized);
        EXPECT_FALSE(made.existingMerchantId.has_value());
        // The promoted merchant goes to the end of the uncategorized list even when its owner sits
        // inside an item.
        EXPECT_EQ(review.model.unassignedMerchants().back().id, *promoted);
        EXPECT_TRUE(review.model.dirtyMerchantIds().contains(owner));
        EXPECT_TRUE(review.model.dirtyMerchantIds().contains(*promoted));
        // Covers both rounds in one line: without an item both sides are false, and with one the
        // item must be marked.
        EXPECT_EQ(item.has_value(), item && review.model.dirtyItemIds().contains(*item));
        // The detail's id is gone once promoted, so a second attempt finds nothing.
        EXPECT_FALSE(review.model.promoteAlias(detail.id).has_value());
    }
}

TEST(ReviewEdits, NewAndExistingExpensesTakeUncategorizedMerchantsOnly) {
    EditFixture review;
    auto& model = review.model;
    const Uuid bean = review.merchantIdNamed("Bean");
    // Bean already belongs to Coffee, which leaves no merchant to take, so no expense is made.
    EXPECT_FALSE(model.createItem({bean}, "X", dec("1"), SimpleFrequency::monthly, std::nullopt,
                                  std::nullopt));
    EXPECT_EQ(model.items().size(), 1u);

    const Uuid lunch = review.unassignedId("Lunch");
    const Uuid books = review.unassignedId("Books");
    const auto made = model.createItem({books, lunch, bean}, " Eating out ", dec("0"),
                                       SimpleFrequency::quarterly, "tag", "");
    ASSERT_TRUE(made);
    const auto item = *model.item(*made);
    // Unlike a rename, creating an expense keeps the spaces around its name.
    EXPECT_EQ(item.name, " Eating out ");
    // Bean is dropped without failing the call, and the other two follow the review's order, not
    // the order they were passed in.
    EXPECT_EQ(namesOf(item.merchants), (std::vector<std::string>{"Lunch", "Books"}));
    // Zero is kept as an amount of its own, not read as no override.
    EXPECT_EQ(item.overrideAmount, dec("0"));
    EXPECT_EQ(item.frequency, SimpleFrequency::quarterly);
    EXPECT_EQ(item.folderId, "");
    EXPECT_EQ(item.tagId, "tag");
    EXPECT_EQ(item.status, CandidateStatus::newProposal);
    EXPECT_TRUE(review.itemMarked(*made));
    EXPECT_TRUE(review.merchantMarked(lunch) && review.merchantMarked(books));

    // A document expense the review already proposes receives the merchants itself.
    const auto taxi = review.unassignedId("Taxi");
    // The stored id doc-coffee matches the proposed item, so that item's id comes back and Taxi is
    // appended to it; the count stays at two.
    EXPECT_EQ(model.addMerchants({taxi}, storedExpense("doc-coffee", "Coffee", "f")),
              review.coffee);
    EXPECT_EQ(namesOf(model.item(review.coffee)->merchants),
              (std::vector<std::string>{"Bean", "Brew", "Taxi"}));
    EXPECT_EQ(model.items().size(), 2u);

    model.setTag(*made, std::nullopt);
    EXPECT_FALSE(model.item(*made)->tagId.has_value());
}

} // namespace
} // namespace tallyfern
