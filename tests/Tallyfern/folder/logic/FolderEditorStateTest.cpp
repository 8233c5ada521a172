/*
 * Checks the state object behind the folder editor: which names can be saved, which looks a
 * template name brings, how edits reach the store, and what the delete and tax-status texts say.
 * Each test fills the store with open, builds a state with forNewFolder or forFolder, edits its
 * fields and calls the method under test. Name and notes wait in the state until save, whereas
 * setEmphasis writes to the defaults at once. Texts and tax counts are read from the store passed
 * in, so unsaved edits must not show in them.
 */
#include "FolderTestSupport.h"

#include "Tallyfern/folder/logic/FolderEditorState.h"

namespace tallyfern::test {
namespace {

class FolderEditorStateTest : public FolderStoreTest {
protected:
    // Column choices land here under the key "folderCustomization." followed by the folder's id.
    MemoryDefaults defaults;
};

TEST_F(FolderEditorStateTest, TrimmedNameDecidesWhetherItCanBeSaved) {
    // Spaces and tabs are trimmed but line breaks are not, so a lone newline still counts as a
    // name while space-tab-space does not.
    const struct {
        const char* name;
        bool canSave;
    } cases[] = {{"", false}, {" \t ", false}, {"\n", true}, {"  Rent  ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FolderEditorState state = FolderEditorState::forNewFolder({});
        state.name = c.name;
        EXPECT_EQ(state.canSave(), c.canSave);
    }
}

TEST_F(FolderEditorStateTest, NewFolderTakesTemplateLooksOnceAndSortsLast) {
    // The highest sort order is 2.5 although that folder comes first, so a new folder must get 2.5
    // + 1 = 3.5.
    open({folderRecord("a", "A", 2.5), folderRecord("b", "B", 1)},
         {itemRecord("x", "a", ItemSubtype::checking), itemRecord("y", "a", ItemSubtype::savings),
          itemRecord("z", "b", ItemSubtype::savings)});
    FolderEditorState state = FolderEditorState::forNewFolder({"x", "z"});
    state.color = ColorSetting::red;
    // The template has to match despite the lower case and the surrounding spaces.
    state.name = "  income ";
    state.applyTemplateDefaults();
    EXPECT_EQ(state.symbol, SymbolSetting::arrowDownCircle);
    EXPECT_EQ(state.color, ColorSetting::red) << "the user's colour stays";
    // The name changes after a template was applied; the symbol from the first match must survive
    // the second call.
    state.name = "Expenses";
    state.applyTemplateDefaults();
    EXPECT_EQ(state.symbol, SymbolSetting::arrowDownCircle);
    // Notes of blanks are kept as typed. An empty string is what clears them, as the editing test
    // shows.
    state.notes = "  ";

    const std::string id = state.save(*store, defaults);
    const auto created = store->folder(id);
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->name, "Expenses");
    EXPECT_EQ(created->sortOrder, 3.5);
    EXPECT_EQ(created->notes, "  ");
    // x leaves folder a and z leaves folder b, so the chosen items need not share a folder.
    EXPECT_EQ(store->itemsIn(id).size(), 2U);
    EXPECT_EQ(changeNotices, 1) << "the folder and its moves are one change";
    EXPECT_FALSE(defaults.string("folderCustomization." + id).has_value());

    // With no folder to sort behind, the first one gets order 1.
    open({}, {});
    FolderEditorState first = FolderEditorState::forNewFolder({});
    first.name = "First";
    EXPECT_EQ(store->folder(first.save(*store, defaults))->sortOrder, 1);
}

TEST_F(FolderEditorStateTest, EditingKeepsLooksAndStoresColumnChoicesAtOnce) {
    Folder folder = folderRecord("f", "Stuff");
    folder.notes = "old";
    open({folder}, {holding("s", "f", "1", "1")});
    FolderEditorState state = FolderEditorState::forFolder(
        folder, FolderColumns::forItemType(ItemType::investment), FolderCustomization{});
    EXPECT_EQ(state.availableTabs(),
              (std::vector<FolderEditorTab>{FolderEditorTab::settings, FolderEditorTab::columns,
                                            FolderEditorTab::taxStatus}));
    // "Income" brings a new folder its own symbol, but a folder that already exists keeps the one
    // it has.
    state.name = "Income";
    state.applyTemplateDefaults();
    EXPECT_EQ(state.symbol, SymbolSetting::folder);
    // The name column lists no "off" choice, so it cannot be hidden.
    EXPECT_EQ(state.emphasisOptions(FolderColumn::name),
              (std::vector<ColumnEmphasis>{ColumnEmphasis::normal, ColumnEmphasis::muted}));
    const auto rows = state.columnRows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), FolderColumn::navPremium), 0)
        << "no NAV data, no row";

    state.setEmphasis(ColumnEmphasis::off, FolderColumn::price, defaults);
    EXPECT_TRUE(defaults.string("folderCustomization.f")->find("\"price\"") != std::string::npos)
        << "stored before any Save";
    // Empty notes are stored as no value rather than as an empty string.
    state.notes = "";
    state.save(*store, defaults);
    EXPECT_EQ(store->folder("f")->name, "Income");
    EXPECT_FALSE(store->folder("f")->notes.has_value());

    // Without columns, as when no table is at hand, the columns tab drops out and the other two
    // remain.
    const auto sidebar = FolderEditorState::forFolder(folder, std::nullopt, {});
    EXPECT_EQ(sidebar.availableTabs(), (std::vector<FolderEditorTab>{FolderEditorTab::settings,
                                                                     FolderEditorTab::taxStatus}));
    // Columns for an expense table give no columns tab either, so passing columns is not enough to
    // get one.
    EXPECT_EQ(
        FolderEditorState::forFolder(folder, FolderColumns::forItemType(ItemType::expense), {})
            .availableTabs()
            .size(),
        2U);
}

TEST_F(FolderEditorStateTest, DeleteMessagesCountEveryItemAndNameTheStoredFolder) {
    // The contribution item in "two" counts towards the 2 in the delete text, although the
    // tax-status summary leaves such items out.
    open({folderRecord("e", "Empty"), folderRecord("one", "Solo"), folderRecord("two", "Pair")},
         {itemRecord("a", "one", ItemSubtype::savings),
          itemRecord("b", "two", ItemSubtype::savings),
          itemRecord("c", "two", ItemSubtype::contribution)});
    const auto message = [&](const char* id) {
        FolderEditorState state = FolderEditorState::forFolder(*store->folder(id), {}, {});
        // The new name is never saved, so the message must take "Solo" or "Pair" from the store
        // and not from the state.
        state.name = "Edited";
        return state.deleteMessage(*store);
    };
    EXPECT_EQ(message("e"), "This folder is empty and will be deleted.");
    EXPECT_EQ(message("one"), "This will permanently delete 1 item inside \"Solo\", including "
                              "all balances, shares, and payment history.");
    EXPECT_EQ(message("two"), "This will permanently delete 2 items inside \"Pair\", including "
                              "all balances, shares, and payment history.");
}

TEST_F(FolderEditorStateTest, TaxStatusSummaryOffersAndAppliesInOneBatch) {
    // Folder f has a and c at the standard status, b tax-advantaged, and the contribution p, which
    // is not counted. That gives the counts 2 and 1 and the label "Mixed".
    Item advantaged = itemRecord("b", "f", ItemSubtype::savings);
    advantaged.taxStatus = AccountTaxStatus::taxAdvantaged;
    open({folderRecord("f"), folderRecord("plans")},
         {itemRecord("a", "f", ItemSubtype::savings), advantaged,
          itemRecord("c", "f", ItemSubtype::checking),
          itemRecord("p", "f", ItemSubtype::contribution),
          itemRecord("q", "plans", ItemSubtype::contribution)});
    const FolderEditorState state = FolderEditorState::forFolder(*store->folder("f"), {}, {});
    const TaxStatusSummary mixed = state.taxStatusSummary(*store);
    EXPECT_EQ(mixed.label, "Mixed");
    EXPECT_EQ(mixed.counts,
              (std::vector<std::pair<AccountTaxStatus, std::size_t>>{
                  {AccountTaxStatus::standardDefault, 2}, {AccountTaxStatus::taxAdvantaged, 1}}));
    // While the statuses are mixed, either one would change something, so both are offered.
    EXPECT_EQ(state.offeredTaxStatuses(*store).size(), 2U);
    EXPECT_EQ(
        state.taxStatusFooter(*store),
        "Contribution items (1) are excluded — their tax status is determined by their type.");
    // The 3 items are a, b and c: those already standard are counted too, but p is not.
    EXPECT_EQ(state.bulkTaxMessage(AccountTaxStatus::standardDefault, *store),
              "This will change the tax status of 3 items in this folder to \"Standard\".");
    EXPECT_EQ(bulkTaxButtonTitle(AccountTaxStatus::standardDefault), "Change All to Standard");

    // Taken before the batch, so that the modification time can be compared afterwards.
    const Item planBefore = *store->item("p");
    state.applyBulkTaxStatus(AccountTaxStatus::standardDefault, *store);
    EXPECT_EQ(changeNotices, 1);
    EXPECT_EQ(state.taxStatusSummary(*store).label, "Standard");
    // Once the countable items are all standard, that status is no longer offered.
    EXPECT_EQ(state.offeredTaxStatuses(*store),
              std::vector<AccountTaxStatus>{AccountTaxStatus::taxAdvantaged});
    EXPECT_EQ(store->item("p")->modified, planBefore.modified) << "plan items are not written";

    // A folder holding nothing but contributions behaves as if empty here: no items to count, yet
    // both statuses are still offered.
    const FolderEditorState plans = FolderEditorState::forFolder(*store->folder("plans"), {}, {});
    EXPECT_EQ(plans.taxStatusSummary(*store).label, "No Items");
    EXPECT_EQ(plans.offeredTaxStatuses(*store).size(), 2U);
    EXPECT_EQ(plans.bulkTaxMessage(AccountTaxStatus::taxAdvantaged, *store),
              "This will change the tax status of 0 items in this folder to \"Tax-Advantaged\".");
}

} // namespace
} // namespace tallyfern::test
