/*
 * Checks the context menus for folder items and the texts shown on deleting and moving them. SetUp
 * opens one folder of mixed items and collects pointers to them; context bundles these with the
 * store, the folder id and the lock flags. A test passes chosen ids and a context to a menu
 * function and compares the result through titles, which turns dividers into "---" so that their
 * places are checked along with the commands. The last tests cover how withoutAction prunes a
 * finished menu and how the toasts choose their wording.
 */
#include "FolderTestSupport.h"

#include "Tallyfern/folder/logic/FolderMenu.h"

namespace tallyfern::test {
namespace {

using V = std::vector<std::string>;

class FolderMenuTest : public FolderStoreTest {
protected:
    void SetUp() override {
        // s1 and s2 differ in payment category, and of the two only s2 carries a tag, so a
        // selection of both has neither in common.
        Item s1 = holding("s1", "inv", "1", "10", ItemSubtype::stock, "AAA");
        s1.paymentCategory = PaymentCategory::reinvestment;
        Item s2 = holding("s2", "inv", "1", "10", ItemSubtype::stock, "BBB");
        s2.paymentCategory = PaymentCategory::income;
        s2.tagIds = {"tech"};
        Folder savings = folderRecord("sav", "Savings");
        savings.symbol = SymbolSetting::building;
        // The two category tags are for stocks, so they suit s1, s2 and s3 but not the coin or the
        // accounts. The people tag is what puts Owner in the menus.
        open({folderRecord("inv", "Investments"), savings},
             {s1, s2, holding("s3", "inv", "1", "10", ItemSubtype::stock, "CCC"),
              holding("coin", "inv", "1", "10", ItemSubtype::crypto, "BTC"),
              balanceItem("chk", "inv", ItemSubtype::checking, "5"),
              itemRecord("pay", "inv", ItemSubtype::salary),
              itemRecord("pot", "inv", ItemSubtype::allocated)},
             {tagRecord("tech", 1, TagKind::category(ItemSubtype::stock)),
              tagRecord("energy", 2, TagKind::category(ItemSubtype::stock)),
              tagRecord("ann", 3, TagKind::people())});
        for (const Item& item : store->items()) {
            pageItems.push_back(&item);
        }
    }
    FolderMenuContext context(bool locked = false, bool unlocked = false) const {
        return {*store, pageItems, "inv", locked, unlocked};
    }

    // Borrowed from the store's list and gathered once in SetUp; a test that adds or removes items
    // has to gather them again before calling context.
    std::vector<const Item*> pageItems;
};

// Flattens one level only. The entries of a submenu are checked by calling this again on its
// children.
std::vector<std::string> titles(const FolderMenu& menu) {
    std::vector<std::string> result;
    for (const auto& entry : menu) {
        result.push_back(entry.kind == FolderMenuEntry::Kind::divider ? "---" : entry.title);
    }
    return result;
}

TEST_F(FolderMenuTest, TableMenuEntriesFollowTheSelectionAndTheLock) {
    // Reallocate needs exactly two holdings: two shares or a share and a coin qualify, three
    // shares or a share with an account do not. Category and Dividends go as soon as one chosen
    // item is not a share, and Set NAV needs a single share. A lock leaves Add to Dashboard for
    // one share and Reallocate for a pair, with no dividers around them.
    const struct {
        const char* name;
        std::set<std::string> ids;
        bool locked;
        V expected;
    } cases[] = {
        {"two shares",
         {"s1", "s2"},
         false,
         V{"Move to", "Category", "Owner", "---", "Dividends", "Reallocate…", "---", "Delete"}},
        {"three shares",
         {"s1", "s2", "s3"},
         false,
         V{"Move to", "Category", "Owner", "---", "Dividends", "---", "Delete"}},
        {"one share",
         {"s1"},
         false,
         V{"Move to", "Category", "Owner", "---", "Add to Dashboard", "---", "Dividends",
           "Set NAV…", "---", "Delete"}},
        {"share and coin",
         {"s1", "coin"},
         false,
         V{"Move to", "Owner", "---", "Reallocate…", "---", "Delete"}},
        {"share and checking", {"s1", "chk"}, false, V{"Move to", "Owner", "---", "Delete"}},
        {"one salary", {"pay"}, false, V{"Move to", "Owner", "---", "Delete"}},
        {"one allocated bucket",
         {"pot"},
         false,
         V{"Move to", "Owner", "---", "Add to Dashboard", "---", "Delete"}},
        {"locked share", {"s1"}, true, V{"Add to Dashboard"}},
        {"locked pair", {"s1", "s2"}, true, V{"Reallocate…"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(itemContextMenu(c.ids, context(c.locked))), c.expected);
    }
}

TEST_F(FolderMenuTest, SubmenusMarkWhatEveryChosenItemCarries) {
    // The first menu holds the stock categories in tag order. Both tags are listed whether or not
    // a chosen item carries them; only the mark depends on the selection.
    const FolderMenu tags = tagMenus({"s1", "s2"}, context());
    ASSERT_EQ(tags.size(), 2U);
    EXPECT_EQ(titles(tags[0].children), (std::vector<std::string>{"tech", "energy"}));
    EXPECT_EQ(tags[0].children[0].symbol, "") << "only one of two carries it";
    EXPECT_EQ(tags[0].children[0].action->kind, FolderMenuAction::Kind::toggleTag);
    EXPECT_EQ(titles(tagMenus({"s2"}, context())[0].children), (V{"tech", "energy"}));
    EXPECT_EQ(tagMenus({"s2"}, context())[0].children[0].symbol, "checkmark");

    // s1 reinvests and s2 takes income, so neither choice holds for both and neither is marked.
    // With s1 alone the first choice is marked.
    const auto dividends = dividendsMenu({"s1", "s2"}, context());
    ASSERT_TRUE(dividends.has_value());
    EXPECT_EQ(dividends->children[0].symbol, "");
    EXPECT_EQ(dividends->children[1].symbol, "");
    EXPECT_EQ(dividendsMenu({"s1"}, context())->children[0].symbol, "checkmark");

    // The folder the item is already in is not offered as a target, which leaves Savings and the
    // entry for a new folder.
    const FolderMenuEntry move = moveToMenu({"s1"}, context());
    EXPECT_EQ(titles(move.children), (V{"Savings", "---", "New Folder…"}));
    EXPECT_EQ(move.children[0].symbol, "building.columns");
}

TEST_F(FolderMenuTest, LockMenuNeedsAPinAndAnOpenEditor) {
    // Delete closes every unlocked menu; the lock menu comes before it.
    const auto withoutDelete = [](FolderMenu menu) {
        return withoutAction(std::move(menu), FolderMenuAction::Kind::deleteItems);
    };
    // The editor is unlocked but the scenario has no PIN yet, so no Lock entry follows the
    // dashboard command.
    EXPECT_EQ(titles(withoutDelete(itemContextMenu({"chk"}, context(false, true)))).back(),
              "Add to Dashboard")
        << "no PIN";
    // The default rule matters as well as the PIN: its name appears in the title of the first lock
    // choice.
    ScenarioInfo info = store->scenario();
    info.pinHash = "abc";
    info.defaultEditRule = EditRule::readOnly;
    store->updateScenario(info);
    const FolderMenu menu = withoutDelete(itemContextMenu({"chk"}, context(false, true)));
    ASSERT_EQ(menu.back().title, "Lock");
    EXPECT_EQ(titles(menu.back().children),
              (V{"Default (View Only)", "---", "View Only", "Allow Balance Increases"}));
    // The account was given no rule of its own, so the mark sits on the default and not on the
    // "View Only" row that has the same effect.
    EXPECT_EQ(menu.back().children[0].symbol, "checkmark");
    // The PIN is still set here, but with the editor not unlocked the Lock entry goes away again.
    EXPECT_EQ(titles(withoutDelete(itemContextMenu({"chk"}, context(false, false)))).back(),
              "Add to Dashboard");
}

TEST_F(FolderMenuTest, CardMenuActsOnTheSelectionOnlyWhenItHoldsTheCard) {
    // A card outside the selection is acted on alone, so s1 and s2 stay untouched. A card inside
    // it brings the whole selection along.
    EXPECT_EQ(cardMenuTargets("s3", {"s1", "s2"}), std::set<std::string>{"s3"});
    EXPECT_EQ(cardMenuTargets("s1", {"s1", "s2"}), (std::set<std::string>{"s1", "s2"}));
    const Item s1 = *store->item("s1");
    // Unlike the table menu, a card's menu has no Move to, Set NAV or Reallocate. For two cards
    // Add to Dashboard goes too, and with it the divider before it.
    EXPECT_EQ(titles(cardMenu({"s1"}, s1, context())),
              (V{"Category", "Owner", "---", "Add to Dashboard", "Dividends", "---", "Delete"}));
    EXPECT_EQ(titles(cardMenu({"s1", "s2"}, s1, context())),
              (V{"Category", "Owner", "Dividends", "---", "Delete"}));
    EXPECT_EQ(titles(cardMenu({"s1"}, s1, context(true))), (V{"Add to Dashboard"}))
        << "locked cards offer no tag, payout or delete";
    // auto copies the last entry, so it stays usable after the temporary menu is gone.
    const auto remove = cardMenu({"s1", "s2"}, s1, context()).back();
    ASSERT_TRUE(remove.action);
    EXPECT_EQ(remove.action->kind, FolderMenuAction::Kind::deleteItems);
    EXPECT_EQ(remove.action->itemIds, (std::set<std::string>{"s1", "s2"}));
}

TEST_F(FolderMenuTest, LeavingOutACommandTidiesItsDividers) {
    using Kind = FolderMenuAction::Kind;
    // In the table menu for one share the dashboard command stands alone between two dividers;
    // taking it out must leave one divider, not two in a row. In the locked menu it is the sole
    // entry, so the result is empty.
    const struct {
        const char* name;
        FolderMenu menu;
        V expected;
    } cases[] = {
        {"one share", itemContextMenu({"s1"}, context()),
         V{"Move to", "Category", "Owner", "---", "Dividends", "Set NAV…", "---", "Delete"}},
        {"one checking account", itemContextMenu({"chk"}, context()),
         V{"Move to", "Owner", "---", "Delete"}},
        {"locked share", itemContextMenu({"s1"}, context(true)), V{}},
        {"card of a share", cardMenu({"s1"}, *store->item("s1"), context()),
         V{"Category", "Owner", "---", "Dividends", "---", "Delete"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(withoutAction(c.menu, Kind::addToDashboard)), c.expected);
    }
    // This action sits inside the Dividends submenu, so the removal has to reach into children and
    // then drop the parent left with none.
    const FolderMenu noPayout =
        withoutAction(itemContextMenu({"s1"}, context()), Kind::setPaymentCategory);
    EXPECT_EQ(titles(noPayout), (V{"Move to", "Category", "Owner", "---", "Add to Dashboard", "---",
                                   "Set NAV…", "---", "Delete"}))
        << "an emptied submenu goes too";
}

TEST_F(FolderMenuTest, DeleteAndMoveTexts) {
    const Item rent = itemRecord("r", "f", ItemSubtype::expense, "Rent");
    const std::vector<const Item*> items{&rent};
    EXPECT_EQ(deleteConfirmationTitle({"r"}, items), "Delete \"Rent\"?");
    // The title counts the ids and not the items found: x is not in the list but still makes 2.
    EXPECT_EQ(deleteConfirmationTitle({"r", "x"}, items), "Delete 2 items?");
    // With no matching item there is no name to quote, so even a single id takes the counted form.
    EXPECT_EQ(deleteConfirmationTitle({"x"}, items), "Delete 1 items?");
    EXPECT_EQ(deletedToast(1, std::string("Rent")), "Deleted \"Rent\"");
    EXPECT_EQ(deletedToast(3, std::nullopt), "Deleted 3 items");
    EXPECT_EQ(movedToast(1, "Savings"), "Moved 1 item to Savings");
    EXPECT_EQ(movedToast(2, "Savings"), "Moved 2 items to Savings");
}

} // namespace
} // namespace tallyfern::test
