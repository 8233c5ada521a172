/*
 * Checks the logic behind selecting rows in a statement review: which actions a selection offers,
 * how it is described, and what assigning, merging and promoting do to the review model. The
 * fixture fills a document store, builds a proposal from sample spending, and turns readable row
 * names into ids. A selection is constructed from those ids and the model, and its actions then
 * change that same model and return the ids to select next. The remaining tests cover the starting
 * values for a new expense, the choice of its folder, and the searchable list of expenses already
 * in the document.
 */
#include "Tallyfern/review/logic/CandidateRowAddToExpense.h"
#include "Tallyfern/review/logic/CandidateRowSelection.h"

#include "Tallyfern/review/logic/StatementReviewTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern::test {
namespace {

// Two expenses the document knows (Food holds Coffee, Transport holds Fuel) and three
// uncategorized merchants; Grocer was bought from under two descriptions.
class CandidateRowSelectionTest : public ::testing::Test {
protected:
    // The stored expenses and merchants must be in place before build, which matches the spending
    // against them. Coffee and Fuel then land inside their expenses, while Grocer, Cinema and
    // Books have no stored merchant and stay uncategorized.
    void SetUp() override {
        f.store.storedItems = {storedExpense("i-food", "Food", "f-1"),
                               storedExpense("i-car", "Transport", "f-1")};
        f.store.storedMerchants = {storedMerchant("m-1", "Coffee", {"coffee 1"}, "i-food"),
                                   storedMerchant("m-2", "Fuel", {"fuel 9"}, "i-car")};
        f.build({spend("Coffee", "COFFEE 1", "30"), spend("Fuel", "FUEL 9", "60"),
                 spend("Grocer", "GROCER A", "50"), spend("Grocer", "GROCER B", "20"),
                 spend("Cinema", "CINEMA", "25"), spend("Books", "BOOKS", "10")});
    }

    // Finds the id of one description by its text. The raw text is the lower-case form, so "GROCER
    // B" on the statement is looked up as "grocer b". A miss records a test failure and returns a
    // default id, because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    [[nodiscard]] Uuid alias(std::string_view merchant, std::string_view raw) const {
        const auto found = f.model.merchant(f.merchantIdNamed(merchant));
        if (!found || !found->aliasDetails) {
            ADD_FAILURE() << merchant << " has no aliases";
            return {};
        }
        for (const auto& detail : *found->aliasDetails) {
            if (detail.rawAlias == raw) {
                return detail.id;
            }
        }
        ADD_FAILURE() << "no alias " << raw;
        return {};
    }
    // Rows named "item:Food", "merchant:Grocer", "alias:grocer b".
    [[nodiscard]] ReviewIdSet select(const std::vector<std::string>& rows) const {
        ReviewIdSet ids;
        for (const auto& row : rows) {
            // Only the first colon splits the row, so "alias:grocer b" gives the kind "alias" and
            // the name "grocer b".
            const auto colon = row.find(':');
            const std::string kind = row.substr(0, colon);
            const std::string name = row.substr(colon + 1);
            if (kind == "item") {
                ids.insert(f.itemIdNamed(name));
            } else if (kind == "merchant") {
                ids.insert(f.merchantIdNamed(name));
            } else {
                // Every kind other than item and merchant ends here and is looked up under Grocer,
                // the one merchant in the fixture with two descriptions. A mistyped kind therefore
                // fails in alias().
                ids.insert(alias("Grocer", name));
            }
        }
        return ids;
    }

    ReviewFixture f;
};

TEST_F(CandidateRowSelectionTest, TheActionBarOffersWhatTheSelectionAllows) {
    using A = CandidateRowAction;
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<A> actions;
        bool hint;
    };
    // The expected actions are listed in the order the bar must show them. An expense with its own
    // merchant offers nothing, since Coffee is already in Food. Adding an alias, or a merchant
    // from another expense, gives assign something to move. Two selected expenses offer nothing,
    // as there is no single target.
    const Case cases[] = {
        {"nothing selected", {}, {}, false},
        {"one uncategorized merchant", {"merchant:Grocer"}, {A::addToExpense}, true},
        {"two merchants inside expenses", {"merchant:Coffee", "merchant:Fuel"}, {A::merge}, false},
        {"two uncategorized merchants and an alias",
         {"merchant:Cinema", "alias:grocer b", "merchant:Books"},
         {A::merge, A::addToExpense, A::promote},
         false},
        {"an expense and its own merchant", {"item:Food", "merchant:Coffee"}, {}, false},
        {"an expense, its merchant and an alias",
         {"item:Food", "merchant:Coffee", "alias:grocer a"},
         {A::assign},
         false},
        {"an expense and a merchant from elsewhere", {"item:Food", "merchant:Fuel"}, {A::assign},
         false},
        {"two expenses with merchants", {"item:Food", "item:Transport", "merchant:Books"}, {},
         false},
        {"a record that is gone counts for nothing", {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ids = select(c.rows);
        // select() can only name records that exist, so the case about a missing record is
        // recognised by its name and gets a random id here. Renaming that case would turn it into
        // a second test of an empty selection.
        if (std::string_view(c.name).starts_with("a record")) {
            ids.insert(Uuid::random());
        }
        const CandidateRowSelection selection(ids, f.model);
        // Comparing vectors checks the order of the actions as well as which ones are present.
        EXPECT_EQ(selection.actions(), c.actions);
        EXPECT_EQ(selection.showsMoreHint(), c.hint);
    }
    const CandidateRowSelection one(select({"item:Food", "merchant:Fuel"}), f.model);
    EXPECT_EQ(one.title(A::assign), "Assign to Food");
}

TEST_F(CandidateRowSelectionTest, ChipsNameEachSelectedRecordInSelectionOrder) {
    // The set must keep insertion order for this test to hold: the chips are expected as merchant,
    // expense, alias, and not grouped by kind.
    auto ids = select({"merchant:Books", "item:Transport", "alias:grocer a"});
    const Uuid gone = Uuid::random();
    ids.insert(gone);
    const auto chips = selectionChips(ids, f.model);
    ASSERT_EQ(chips.size(), 4u);
    EXPECT_EQ((std::pair(chips[0].kind, chips[0].name)), (std::pair<std::string, std::string>("Merchant", "Books")));
    EXPECT_EQ((std::pair(chips[1].kind, chips[1].name)), (std::pair<std::string, std::string>("Expense", "Transport")));
    EXPECT_EQ((std::pair(chips[2].kind, chips[2].name)), (std::pair<std::string, std::string>("Alias", "grocer a")));
    // An id the model cannot find still gets a chip, with an empty kind and "?" as its name. It
    // keeps its id, so the chip can still be traced to the entry in the selection.
    EXPECT_EQ((std::pair(chips[3].kind, chips[3].name)), (std::pair<std::string, std::string>("", "?")));
    EXPECT_EQ(chips[3].id, gone);
}

TEST_F(CandidateRowSelectionTest, AssigningBringsMerchantsAndAliasesIntoTheExpense) {
    const Uuid food = f.itemIdNamed("Food");
    const CandidateRowSelection selection(
        select({"item:Food", "merchant:Cinema", "merchant:Fuel", "alias:grocer b"}), f.model);
    // The result is the selection to show afterwards: just the expense, because the rows that were
    // moved into it are no longer selected.
    EXPECT_EQ(selection.assign(f.model), ReviewIdSet{food});

    std::vector<std::string> names;
    const auto item = f.model.item(food);
    ASSERT_TRUE(item);
    for (const auto& merchant : item->merchants) {
        names.push_back(merchant.name);
    }
    // Coffee was there already, and the rest follow in selection order. The alias arrives as a
    // merchant of its own, named after its text.
    EXPECT_EQ(names, (std::vector<std::string>{"Coffee", "Cinema", "Fuel", "grocer b"}));
    // Transport lost its only merchant, so it is gone; Grocer kept one description.
    EXPECT_EQ(f.model.items().size(), 1u);
    // A merchant lists alias details only while it has at least two descriptions. With "grocer b"
    // gone, Grocer has one left and the list is absent rather than holding a single entry.
    EXPECT_FALSE(f.model.merchant(f.merchantIdNamed("Grocer"))->aliasDetails.has_value());
    EXPECT_TRUE(f.model.hasChanges());
}

TEST_F(CandidateRowSelectionTest, MergingAndPromotingSelectWhatTheyMade) {
    const auto merged =
        CandidateRowSelection(select({"merchant:Books", "merchant:Cinema"}), f.model).merge(f.model);
    // Cinema survives with its larger spend of 25, although Books was selected first. Its total
    // becomes 25 + 10 = 35.
    EXPECT_EQ(merged, ReviewIdSet{f.merchantIdNamed("Cinema")});
    EXPECT_EQ(f.model.merchant(f.merchantIdNamed("Cinema"))->totalSpend, Decimal(35));

    // Both descriptions of Grocer: the first promotion leaves one, which the merchant drops.
    const auto promoted = CandidateRowSelection(select({"alias:grocer a", "alias:grocer b"}), f.model)
                              .promote(f.model);
    // This has to be a fatal check, because the next line dereferences the first element of the
    // set.
    ASSERT_EQ(promoted.size(), 1u);
    EXPECT_EQ(f.model.merchant(*promoted.begin())->name, "grocer a");

    // Fewer than two merchants: nothing merges and nothing is selected.
    EXPECT_TRUE(
        CandidateRowSelection(select({"merchant:Cinema"}), f.model).merge(f.model).empty());
}

TEST_F(CandidateRowSelectionTest, AddToExpenseStartsFromThePendingMerchants) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> merchants; // name, spend
        int months;
        const char* expectedName;
        const char* amount;
    };
    // In the first case the amount is (120 + 300 + 300) / 3 = 240, and Bb names the expense
    // because it comes before Cc at the same spend. In the others 100 / 3 becomes 33.33, and 0.05
    // / 2 = 0.025 becomes 0.03.
    const Case cases[] = {
        {"the first of the largest names it", {{"Aa", "120"}, {"Bb", "300"}, {"Cc", "300"}}, 3,
         "Bb", "240"},
        {"a third is rounded to cents", {{"Aa", "100"}}, 3, "Aa", "33.33"},
        {"a half cent rounds up", {{"Aa", "0.05"}}, 2, "Aa", "0.03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewFixture review;
        std::vector<NormalizedTransaction> transactions;
        for (const auto& [merchant, amount] : c.merchants) {
            transactions.push_back(spend(merchant, merchant, amount));
        }
        // The listed merchants fill only one month. A small purchase at Zz in every further month
        // stretches the statements to the wanted length, and since Zz is not pending its spend
        // stays out of the amount.
        for (int month = 2; month <= c.months; ++month) {
            transactions.push_back(spend("Zz", "Zz", "1", month));
        }
        review.build(std::move(transactions));
        // The month count is the divisor behind the expected amounts, so the test stops here if
        // the set-up did not produce it.
        ASSERT_EQ(review.model.monthCount(), c.months);
        ReviewIdSet pending;
        for (const auto& [merchant, amount] : c.merchants) {
            pending.insert(review.unassignedId(merchant));
        }
        const auto start = CandidateRowAddToExpense::start(review.model, pending, {});
        EXPECT_EQ(start.name, c.expectedName);
        EXPECT_EQ(start.amount, Decimal::precise(c.amount));
        EXPECT_EQ(start.folderId, "");
    }
    // Nothing was built and nothing is pending, so the name is empty, the amount is zero and the
    // expense cannot be created yet.
    ReviewFixture empty;
    const auto none = CandidateRowAddToExpense::start(empty.model, {}, {});
    EXPECT_EQ(none.name, "");
    EXPECT_EQ(none.amount, Decimal(0));
    EXPECT_FALSE(none.canCreate());
    // A name of one space is enough to create an expense, and so is an empty folder id; a missing
    // amount is not. The extra parentheses keep the commas inside the braces from being read as
    // separate macro arguments.
    EXPECT_TRUE((CandidateRowAddToExpense{" ", Decimal(1), ""}.canCreate()));
    EXPECT_FALSE((CandidateRowAddToExpense{"Rent", std::nullopt, ""}.canCreate()));
}

TEST(CandidateRowAddToExpense, TheDefaultFolderIsTheExpensesFolder) {
    struct Case {
        const char* name;
        std::vector<Folder> folders;
        const char* expected;
    };
    // Spaces and tabs around a folder name are ignored, so " Bills\t" matches and, coming earlier,
    // beats "Expenses". A trailing line break is kept, so "Expenses\n" does not match and the
    // first folder is used instead.
    const Case cases[] = {
        {"an alias with spaces around it wins over later folders",
         {storedFolder("f-1", "Household"), storedFolder("f-2", " Bills\t"),
          storedFolder("f-3", "Expenses")},
         "f-2"},
        {"no expenses folder: the first", {storedFolder("f-1", "Income"), storedFolder("f-2", "Savings")}, "f-1"},
        {"a line break is not trimmed",
         {storedFolder("f-1", "Income"), storedFolder("f-2", "Expenses\n")},
         "f-1"},
        {"no folder at all", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CandidateRowAddToExpense::defaultExpenseFolderId(c.folders), c.expected);
    }
}

TEST_F(CandidateRowSelectionTest, TheExistingExpenseListLeavesOutProposedItemsAndLogs) {
    // The log's name contains "Parent fees", so a search for that expense would find it too. Only
    // its subtype keeps it out of the results below.
    Item log = storedExpense("i-log", "Parent fees log", "f-1");
    log.subtype = ItemSubtype::expenseLog;
    const std::vector<Item> items{storedExpense("i-rent", "Rent", "f-1"),
                                  storedExpense("i-pf", "Parent fees", "f-1"), log,
                                  storedExpense("i-food", "Food", "f-1")};
    const auto expenses = storeExpenses(items);
    // These are the document expenses the review already proposes, through Coffee and Fuel. Food
    // is therefore missing from the lists below although it is among the items.
    const auto proposed = proposedItemIds(f.model);
    EXPECT_EQ(proposed, (std::set<std::string>{"i-food", "i-car"}));

    const auto names = [&](const std::string& search) {
        std::vector<std::string> result;
        for (const auto& item : filteredExpenses(expenses, proposed, search)) {
            result.push_back(item.name);
        }
        return result;
    };
    EXPECT_EQ(names(""), (std::vector<std::string>{"Rent", "Parent fees"}));
    // The search ignores case and matches anywhere in the name, so "RENT" also finds "Parent
    // fees".
    EXPECT_EQ(names("RENT"), (std::vector<std::string>{"Rent", "Parent fees"}));
    EXPECT_EQ(names("t f"), (std::vector<std::string>{"Parent fees"}));
    // The search text is not trimmed: no name contains a space followed by "rent", so nothing is
    // found.
    EXPECT_EQ(names(" rent"), (std::vector<std::string>{}));
    EXPECT_EQ(emptyExpensesMessage(""), "No expense items in document");
    EXPECT_EQ(emptyExpensesMessage("zz"), "No matches");
}

} // namespace
} // namespace tallyfern::test
